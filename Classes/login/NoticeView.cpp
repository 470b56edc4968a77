/*
 * Builds the popup that shows one notice text in a scrolling list. create runs init, which loads
 * the layout, finds the list, takes the item template out and pushes one holder with the formatted
 * text. Without the layout root or the list, init gives up and create answers null; the item
 * template and the close button may be missing.
 */
#include "Classes/login/NoticeView.h"

#include "Classes/ui/KroUI.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/RichText.h"

namespace {

const float kTextInset = 24;
const int kWhite = 0xFFFFFF;

}  // namespace

NoticeView* NoticeView::create(const std::string& text) {
    auto* view = new NoticeView();
    if (!view->init(text)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool NoticeView::init(const std::string& text) {
    if (!PopBox::init()) return false;
    m_pRootWidget = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_pRootWidget) return false;
    addChild(m_pRootWidget);
    m_pListView = eng::ui::Helper::seekByName<eng::ui::ListView*>(m_pRootWidget, "ListView_29");
    if (!m_pListView) return false;
    ScrollBar::create(m_pListView);  // stands beside the list
    if (eng::ui::Widget* item = eng::ui::Helper::seekWidgetByName(m_pRootWidget, "Panel_21")) {
        // Held before it leaves its parent: the other way round, the parent's reference could be
        // the last one and the widget gone.
        m_pItemTemplate = item;
        item->removeFromParent();
    }

    const eng::Size listSize = m_pListView->getContentSize();
    eng::ui::RichText* rich = eng::ui::RichText::create();
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize(eng::Size(listSize.width - kTextInset, listSize.height));
    rich->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    rich->setNormalizedPosition(eng::Vec2(0.48f, 0.5f));
    KroUI::initRichText(rich, text, kFontSize, kWhite);
    rich->formatText();

    eng::ui::Layout* holder = eng::ui::Layout::create();
    holder->setColor(eng::Color3B::RED);
    // The holder copies the size the text has at this point, so formatText has to come first;
    // nothing here resizes the holder afterwards.
    holder->setContentSize(rich->getContentSize());
    holder->addChild(rich);
    m_pListView->pushBackCustomItem(holder);

    addTouchEventListener(m_pRootWidget, eng::ui::Helper::seekWidgetByName(m_pRootWidget, "Image_2"));
    if (eng::ui::Widget* close = eng::ui::Helper::seekWidgetByName(m_pRootWidget, "Button_6"))
        registerBtnClose(close);
    return true;
}
