/*
 * Shows the privileges text of one VIP level at a time and lets the arrows step through the
 * levels. init makes an empty page for each level, then reLoad fills the header and opens the page
 * of the player's level. Every page change goes through show, which has createVipIntro make the
 * text if needed, scrolls, and updates the arrows and their numbers. m_shown holds the level on
 * view, counted from 1, while pages and m_texts are indexed from 0.
 */
#include "Classes/shop/VipIntroView.h"

#include <string>

#include "Classes/data/VipPrivilege.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/actions/BarActions.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/RichText.h"

using eng::ui::Helper;
using eng::ui::Widget;

namespace {
constexpr float kBarSeconds = 0.3f;
constexpr int kTextColour = 0xFFFFFF;
constexpr unsigned kTextSize = 24;
constexpr float kTextInset = 30;
}  // namespace

VipIntroView* VipIntroView::create(VipTabHost* host) {
    auto* view = new VipIntroView();
    if (!view->init(host)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

void VipIntroView::addUI() {
    m_kind = KindIntro;
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
}

bool VipIntroView::init(VipTabHost* host) {
    if (!VipBaseView::init(host)) return false;
    setName("VipIntroView");
    m_statisticsPage = kStatisticsPage;
    m_left = Helper::seekWidgetByName(m_root, "Button_left");
    m_right = Helper::seekWidgetByName(m_root, "Button_right");
    auto press = [this](eng::Ref* s, Widget::TouchEventType t) { onIntroButtonTouchEvent(s, t); };
    for (Widget* arrow : {m_left, m_right})
        if (arrow) arrow->addTouchEventListener(press);
    m_pages = Helper::seekByName<eng::ui::PageView*>(m_root, "PageView_50");
    if (!m_pages) return false;
    m_pages->setTouchEnabled(false);  // pages turn by the arrows only
    // An empty bar at the start makes the first reLoad fill it from 0.
    if (m_bar) m_bar->setPercent(0);
    // All pages exist before the first show, so level 7 can scroll straight to page index 6 while
    // the others are still empty.
    for (unsigned i = 0; i < VipRules::kTopLevel; ++i) {
        eng::ui::Layout* page = eng::ui::Layout::create();
        page->setContentSize(m_pages->getContentSize());
        m_pages->addPage(page);
    }
    // Comes last because show needs m_pages with its pages and the arrows.
    reLoad();
    return true;
}

void VipIntroView::reLoad() {
    const VipRules::Figures f = showHeader("BitmapLabel_21");
    if (m_bar) m_bar->runAction(LoadingBarTo::create(kBarSeconds, f.percent));
    // Level 0 has no page and opens page 1. When the tab is selected again this also returns to
    // the player's level: someone at level 4 who had browsed to 9 sees 4.
    show(f.level == 0 ? 1 : static_cast<int>(f.level));
}

void VipIntroView::show(int level) {
    if (level == m_shown || level < 1 || level > static_cast<int>(VipRules::kTopLevel)) return;
    createVipIntro(level);
    m_pages->scrollToPage(level - 1);
    NamedWidgets::setText(m_root, "AtlasLabel_103_0_1", std::to_string(level));
    // At either end the label for the missing neighbour keeps its old text.
    if (level > 1) NamedWidgets::setText(m_root, "AtlasLabel_left_vip_lv", std::to_string(level - 1));
    if (level < static_cast<int>(VipRules::kTopLevel))
        NamedWidgets::setText(m_root, "AtlasLabel_right_vip_lv", std::to_string(level + 1));
    if (m_left) m_left->setVisible(level > 1);
    if (m_right) m_right->setVisible(level < static_cast<int>(VipRules::kTopLevel));
    m_shown = level;
}

// A filled slot in m_texts means the page is done, so a second visit adds no second text. A level
// without a row leaves the slot null and is looked up again next time.
void VipIntroView::createVipIntro(int level) {
    if (level < 1 || level > static_cast<int>(VipRules::kTopLevel) || m_texts[level - 1]) return;
    // A level without its row in the table gets an empty page.
    const VipPrivilege* row = VipPrivilege::getData(static_cast<unsigned>(level));
    Widget* page = m_pages->getPage(level - 1);
    if (!row || !page) return;
    const eng::Size size = m_pages->getContentSize();
    eng::ui::RichText* text = eng::ui::RichText::create();
    text->ignoreContentAdaptWithSize(false);
    // The inset is taken off both sides: a 600 wide page gives a 540 wide text. The anchor at the
    // top left lets the text grow downwards from the top of the page.
    text->setContentSize(eng::Size(size.width - 2 * kTextInset, 0));
    text->setAnchorPoint(eng::Vec2(0, 1));
    text->setPosition(eng::Vec2(kTextInset - size.width / 2, size.height));
    KroUI::initRichText(text, row->m_desc, kTextSize, kTextColour);
    page->addChild(text);
    m_texts[level - 1] = text;
}

eng::ui::RichText* VipIntroView::getPageText(int level) const {
    return level >= 1 && level <= static_cast<int>(VipRules::kTopLevel) ? m_texts[level - 1] : nullptr;
}

void VipIntroView::next() {
    if (m_shown < static_cast<int>(VipRules::kTopLevel)) show(m_shown + 1);
}

void VipIntroView::prev() {
    if (m_shown > 1) show(m_shown - 1);
}

void VipIntroView::onIntroButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    if (sender == m_right)
        next();
    else if (sender == m_left)
        prev();
}
