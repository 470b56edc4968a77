/*
 * Reveals a list of sweep results one row at a time, followed by a closing row. init keeps the
 * results, takes the row templates out of the layout and adds the first row. From then on each
 * addItem call clones the templates, appends the row and books the next call with a delayed
 * action, with m_rowCounter carrying the position between calls. The close button stays hidden and
 * untouchable until the first result row brings it in, and a guide listener can point the player
 * to it.
 */
#include "Classes/battle/popups/SaoDangPopbox.h"

#include "Classes/protocol/KroStoryBattle.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionEase.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/Text.h"

namespace {

using eng::ui::Helper;
using eng::ui::Widget;

const float kScrollSeconds = 0.5f;

// Takes a template out of the layout, keeping it.
eng::RefPtr<Widget> takeOut(Widget* root, const char* name) {
    // The RefPtr takes its reference before the widget leaves its parent; without it the removal
    // could free the template.
    eng::RefPtr<Widget> kept(Helper::seekWidgetByName(root, name));
    if (kept && kept->getParent()) kept->removeFromParent();
    return kept;
}

}  // namespace

SaoDangPopbox* SaoDangPopbox::create(const eng::Vector<SaoDangData*>& results) {
    auto* box = new SaoDangPopbox();
    if (!box->init(results)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

SaoDangPopbox::~SaoDangPopbox() {
    UiGuide* guide = UiGuide::get();
    if (!guide) return;
    // If the guide is waiting on the close step, the box going away counts as that step done.
    if (guide->isGuideWithStep(UiGuide::kGuideMessageBox, kGuideStepClose))
        guide->doStep(kGuideStepClose, UiGuide::kFlagAdvance);
    // The listener's callback captured this box, so it must not outlive it.
    guide->removeListener(this);
}

bool SaoDangPopbox::init(const eng::Vector<SaoDangData*>& results) {
    if (!PopBox::init()) return false;
    // Null entries are dropped here because addItem dereferences every result it shows.
    for (SaoDangData* r : results)
        if (r) m_results.pushBack(r);
    auto* root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!root) return false;
    addChild(root);
    m_title = takeOut(root, "Image_title");
    m_expGold = takeOut(root, "Panel_exp_gold");
    m_itemsRow = takeOut(root, "Image_items_bg");
    m_finish = takeOut(root, "Panel_finish_animi");
    m_list = Helper::seekByName<eng::ui::ListView*>(root, "ListView_29");
    m_close = Helper::seekWidgetByName(root, "Button_6");
    // addItem clones the templates and uses the list and button without checks, so a layout
    // lacking one of them fails the box here.
    if (!m_title || !m_expGold || !m_itemsRow || !m_finish || !m_list || !m_close) return false;
    m_list->setClippingEnabled(true);
    m_title->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    m_close->setVisible(false);
    m_close->setTouchEnabled(false);
    registerBtnClose(m_close);
    addItem(m_rowCounter);
    if (UiGuide* guide = UiGuide::get()) {
        // Both callbacks return false. The second one only shows the close step on the button,
        // which is why it needs this box.
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool) {
                UiGuide* g = UiGuide::get();
                if (g && g->getStepType(step) == kGuideStepClose) g->showStep(step, m_close);
                return false;
            });
    }
    return true;
}

void SaoDangPopbox::appendRow(Widget* row) {
    m_list->pushBackCustomItem(row);
    // The list is laid out again first, so that the scroll's bottom includes the row just added.
    m_list->refreshView();
    m_list->scrollToBottom(kScrollSeconds, true);
}

void SaoDangPopbox::addItem(int row) {
    const int n = static_cast<int>(m_results.size());
    // Rows 0 to n - 1 are results and row n is the closing one: with two results, the calls for 0
    // and 1 add results, 2 adds the closing row and books nothing more, and a higher number does
    // nothing.
    if (row > n) return;
    m_rowCounter = row + 1;
    if (row == n) {
        Widget* closing = m_finish->clone();
        closing->setName("finish_row");
        if (Widget* turn = Helper::seekWidgetByName(closing, "Image_17"))
            turn->runAction(eng::RepeatForever::create(eng::RotateBy::create(2.0f, 360.0f)));
        appendRow(closing);
        return;
    }
    if (row == 0) {
        // The first fade runs while the button is still hidden and only brings its opacity to 0,
        // so that Show does not flash it at full strength. Touches are accepted after 0.1 + 0.5
        // seconds, which may be before the last row has appeared.
        m_close->runAction(eng::Sequence::create(
            eng::FadeOut::create(0.1f), eng::Show::create(), eng::FadeIn::create(0.5f),
            eng::CallFunc::create([this] { m_close->setTouchEnabled(true); }), nullptr));
    }
    const SaoDangData& result = *m_results.at(static_cast<size_t>(row));
    const float width = m_list->getContentSize().width;
    Widget* title = m_title->clone();
    if (Widget* reward = Helper::seekWidgetByName(title, "Label_jiangli")) reward->setVisible(false);
    if (auto* index = Helper::seekByName<eng::ui::Text*>(title, "Label_index_num"))
        index->setString(std::to_string(row + 1));
    Widget* expGold = m_expGold->clone();
    if (auto* exp = Helper::seekByName<eng::ui::TextBMFont*>(expGold, "BitmapLabel_exp"))
        exp->setString(std::to_string(result.m_exp));
    if (auto* gold = Helper::seekByName<eng::ui::TextBMFont*>(expGold, "BitmapLabel_gold"))
        gold->setString(std::to_string(result.m_gold));
    eng::ui::Layout* items = eng::ui::Layout::create();
    Widget* firstRow = m_itemsRow->clone();
    const float rowHeight = firstRow->getContentSize().height;
    items->setContentSize(eng::Size(width, rowHeight));
    firstRow->setPosition(eng::Vec2(width / 2, rowHeight / 2));
    items->addChild(firstRow);
    const int icons = SweepReveal::shownIcons(result.m_rewards.size());
    Widget* noReward = Helper::seekWidgetByName(firstRow, "Label_49");
    if (noReward) noReward->setVisible(icons == 0);
    Widget* secondRow = nullptr;
    if (icons > SweepReveal::kIconsPerRow) {
        secondRow = m_itemsRow->clone();
        if (Widget* none = Helper::seekWidgetByName(secondRow, "Label_49")) none->setVisible(false);
        // With a row height of 80 the box is 170 high. The first row's centre goes to 130 and the
        // second's to 40, so centred rows span 90-170 and 0-80 with the gap of 10 between them.
        items->setContentSize(eng::Size(width, 2 * rowHeight + 10));
        firstRow->setPosition(eng::Vec2(width / 2, 1.5f * rowHeight + 10));
        secondRow->setPosition(eng::Vec2(width / 2, rowHeight / 2));
        items->addChild(secondRow);
    }
    float step = 0;
    for (int k = 0; k < icons; ++k) {
        BagItemIconWidget* icon = BagItemIconWidget::create(result.m_rewards[static_cast<size_t>(k)].Get());
        if (!icon) continue;
        // The spacing comes from the first icon that could be created: its width plus a gap of 4.
        if (step == 0) step = icon->getContentSize().width + 4;
        Widget* holder = k < SweepReveal::kIconsPerRow ? firstRow : secondRow;
        const int column = k < SweepReveal::kIconsPerRow ? k : k - SweepReveal::kIconsPerRow;
        icon->setName("icon");
        icon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        icon->setScale(1.2f);
        // Column 2 sits in the middle of the row. With a step of 100, column 0 is 200 to the left
        // of it and column 4 is 200 to the right. Columns start again at 0 in the second row.
        icon->setPosition(eng::Vec2((column - 2) * step + holder->getContentSize().width / 2,
                                    holder->getContentSize().height / 2));
        // Each icon stays hidden for its delay, then appears at 1.2 and settles to normal size in
        // 0.3 seconds. The delay uses k, not the column, so the second row carries on where the
        // first ended.
        icon->setVisible(false);
        icon->runAction(eng::Sequence::create(
            eng::DelayTime::create(k * SweepReveal::kIconSeconds), eng::Show::create(),
            eng::EaseQuarticActionOut::create(eng::ScaleTo::create(0.3f, 1.0f)), nullptr));
        holder->addChild(icon);
    }
    eng::ui::Layout* whole = eng::ui::Layout::create();
    whole->setName("row_" + std::to_string(row));
    const float heights[3] = {title->getContentSize().height, expGold->getContentSize().height,
                              items->getContentSize().height};
    // The parts are stacked downwards by their bottom edges. Heights of 30, 40 and 90 make a total
    // of 160, and the title, the exp and gold panel and the items get bottoms at 130, 90 and 0.
    float top = heights[0] + heights[1] + heights[2];
    whole->setContentSize(eng::Size(width, top));
    Widget* parts[3] = {title, expGold, items};
    for (int i = 0; i < 3; ++i) {
        top -= heights[i];
        parts[i]->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
        parts[i]->setPosition(eng::Vec2(width / 2, top));
        whole->addChild(parts[i]);
    }
    appendRow(whole);
    // The wait depends on this row's number of rewards. The action runs on the box itself, so it
    // ends with the box and the captured pointer is not used afterwards.
    const float next = SweepReveal::nextRowSeconds(result.m_rewards.size());
    runAction(eng::Sequence::create(eng::DelayTime::create(next),
                                    eng::CallFunc::create([this] { addItem(m_rowCounter); }), nullptr));
}
