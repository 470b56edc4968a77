// The notice sent with the server list: the whole text as one rich text in a scrolling list.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/ListView.h"

class NoticeView : public PopBox {
  public:
    static constexpr const char* kLayout = "gonggao.csb";
    static const unsigned kFontSize = 24;

    static NoticeView* create(const std::string& text);
    virtual bool init(const std::string& text);

    std::string getDescription() const override { return "NoticeView"; }

  protected:
    NoticeView() = default;
    using PopBox::init;

  private:
    eng::ui::ListView* m_pListView = nullptr;
    eng::ui::Widget* m_pRootWidget = nullptr;
    // Taken out of the layout and never shown; held until the popup goes.
    eng::RefPtr<eng::ui::Widget> m_pItemTemplate;
};
