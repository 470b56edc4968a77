// A help window: a title and a help text in the colour markup (or content of the caller's own).
#pragma once

#include <functional>
#include <string>

#include "Classes/ui/base/PopBox.h"
#include "platform/engine/ui/Widget.h"

class HelpTipPopBox : public PopBox {
  public:
    using ContentFactory = std::function<eng::Node*(eng::ui::Widget*)>;
    static constexpr const char* kLayout = "peoplelv-windows.csb";
    static const unsigned kFontSize = 25;
    static constexpr float kMargin = 20;

    static HelpTipPopBox* create(const char* title, const char* text);
    // The help row of a help button's key, its title as the title and its text as the body; null
    // when the table has no such row.
    static HelpTipPopBox* createForHelp(unsigned helpKey);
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
