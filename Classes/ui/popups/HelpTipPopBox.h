// A help window: a title and a help text in the colour markup (or content of the caller's own).
#pragma once

#include <functional>
#include <string>

// PopBox.h holds a touch listener that it only declares.
#include "Classes/ui/base/PopBox.h"
#include "platform/engine/input/EventListener.h"
#include "platform/engine/ui/Widget.h"

class HelpTipPopBox : public PopBox {
  public:
    using ContentFactory = std::function<eng::Node*(eng::ui::Widget*)>;
    static constexpr const char* kLayout = "peoplelv-windows.csb";
    static const unsigned kFontSize = 25;
    static constexpr float kMargin = 20;

    static HelpTipPopBox* create(const char* title, const char* text);
    virtual bool init(const char* title, const char* text);
    // Without a factory the popup has no working back button.
    virtual bool init(const char* title, const ContentFactory& content);

    const std::string& getText() const { return m_text; }
    std::string getDescription() const override { return "HelpTipPopBox"; }

  protected:
    HelpTipPopBox() = default;
    ~HelpTipPopBox() override {}
    using PopBox::init;

  private:
    eng::Node* layOutText(eng::ui::Widget* panel);

    std::string m_text;
};
