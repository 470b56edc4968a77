// One queued toast: its text and how long it stands, in tenths of a second.
#pragma once

#include <string>

#include "platform/engine/base/Ref.h"

class ShowMessageItem : public eng::Ref {
  public:
    // Autoreleased.
    static ShowMessageItem* create(const std::string& text, unsigned duration);

    const std::string& getText() const { return m_text; }
    unsigned getDuration() const { return m_duration; }

  private:
    ShowMessageItem(const std::string& text, unsigned duration) : m_text(text), m_duration(duration) {}

    std::string m_text;
    unsigned m_duration;
};
