// A hero's attributes in a scrolling rich text: each name, the value without equipment, and in
// green what the worn equipment adds. Sends nothing, hears nothing.
#pragma once

#include <string>

#include "Classes/app/model/CharacterItem.h"
#include "Classes/ui/base/PopBox.h"

class CharAttributePopBox : public PopBox {
  public:
    static CharAttributePopBox* create(CharacterItem* hero);
    bool init(CharacterItem* hero);
    using PopBox::init;
    std::string getDescription() const override { return "CharAttributePopBox"; }

  protected:
    CharAttributePopBox() = default;
    ~CharAttributePopBox() override {}

  private:
    tw::Ref<CharacterItem> m_hero;
};
