/*
 * Builds a popup that lists rewards as rows of icon and label, with either a text or a second list
 * under its own heading. The init overloads pass TipMessagePopBox::init a factory that leads to
 * buildPanel, which turns the reward records into items, has RewardListLayout work out the heights
 * and then creates the widgets. A row for a hero card also involves RewardHeroCards, which tells
 * whether the hero is owned and shows the card. The guide is told of the popup's end in the
 * destructor.
 */
#include "Classes/ui/popups/AwardItemsMessagePopBox.h"

#include <memory>

#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/app/services/SoundService.h"
#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/CCharacterFragmentData.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/popups/RewardHeroCards.h"
#include "Classes/ui/popups/RewardListLayout.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/Text.h"

namespace {

const char* const kFont = "hk.TTF";
const float kRowFontSize = 30;
const float kTextFontSize = 28;
const float kIconScale = 0.7f;
const eng::Color4B kHeadingColour(255, 244, 105, 255);
const char* const kHeadingBar = "common/common-di-2.png";
const int kStepRewardClosed = 85;
const int kStepRewardShown = 87;

// Finishes a create: the caller runs init as an argument, so its result is known here. A failed
// box gives up the reference it got from new, and a good one is handed out autoreleased.
template <class P>
P* made(P* box, bool ok) {
    if (!ok) {
        box->release();
        return nullptr;
    }
    box->autorelease();
    return box;
}

eng::ui::Text* label(const std::string& text, float size) { return eng::ui::Text::create(text, kFont, size); }

// The records that give an item; the others get no row.
std::vector<tw::Ref<ItemValue>> itemsOf(const AwardItemsMessagePopBox::Rewards& rewards) {
    std::vector<tw::Ref<ItemValue>> items;
    for (const tw::Kro::KroMailAttachment& r : rewards)
        if (tw::Ref<ItemValue> item = KroNetworkUitls::createItemValue(r)) items.push_back(item);
    return items;
}

}  // namespace

AwardItemsMessagePopBox* AwardItemsMessagePopBox::create(const char* title, Rewards& rewards) {
    auto* box = new AwardItemsMessagePopBox();
    return made(box, box->init(title, rewards));
}

AwardItemsMessagePopBox* AwardItemsMessagePopBox::create(const char* title, const char* text,
                                                         Rewards& rewards) {
    auto* box = new AwardItemsMessagePopBox();
    return made(box, box->init(title, text, rewards));
}

AwardItemsMessagePopBox* AwardItemsMessagePopBox::create(const char* title, Rewards& rewards,
                                                         Rewards& secondRewards) {
    auto* box = new AwardItemsMessagePopBox();
    return made(box, box->init(title, rewards, secondRewards));
}

AwardItemsMessagePopBox::~AwardItemsMessagePopBox() {
    // Both steps are reported whichever init was used. Only the removal depends on
    // m_guideListener, because the form with two lists does not register a listener.
    if (UiGuide* guide = UiGuide::get()) {
        guide->doStep(kStepRewardClosed, UiGuide::kFlagAdvance);
        guide->doStep(kStepRewardShown, UiGuide::kFlagAdvance);
        if (m_guideListener) guide->removeListener(this);
    }
}

bool AwardItemsMessagePopBox::init(const char* title, Rewards& rewards) { return init(title, "", rewards); }

bool AwardItemsMessagePopBox::init(const char* title, const char* text, Rewards& rewards) {
    // A null text counts as an empty one, and buildPanel then makes no text widget and reserves no
    // height for it.
    m_text = text ? text : "";
    auto factory = [](TipMessagePopBox* box, eng::ui::Widget* inner) {
        // The cast relies on the base class passing back the very box whose init was called, which
        // is an AwardItemsMessagePopBox.
        return static_cast<AwardItemsMessagePopBox*>(box)->buildPanel(inner, nullptr);
    };
    if (!TipMessagePopBox::init(title, factory, nullptr)) return false;
    m_rewards = rewards;
    SoundService::getInstance()->playEffect(kSound, false);
    pushGuideListener();
    return true;
}

bool AwardItemsMessagePopBox::init(const char* title, Rewards& rewards, Rewards& secondRewards) {
    m_text.clear();
    // The factory owns a copy of the second list through a shared pointer, so it does not depend
    // on the caller's vector, and copies of the factory share one list instead of duplicating it.
    auto second = std::make_shared<Rewards>(secondRewards);
    auto factory = [second](TipMessagePopBox* box, eng::ui::Widget* inner) {
        return static_cast<AwardItemsMessagePopBox*>(box)->buildPanel(inner, second.get());
    };
    if (!TipMessagePopBox::init(title, factory, nullptr)) return false;
    m_rewards = rewards;
    SoundService::getInstance()->playEffect(kSound, false);
    return true;
}

void AwardItemsMessagePopBox::pushGuideListener() {
    UiGuide* guide = UiGuide::get();
    // Without a guide the flag stays false and the destructor has nothing to remove.
    if (!guide) return;
    m_guideListener = true;
    guide->pushListener(
        this, [](NewhandGuide*) { return false; },
        [this](GuideStep* step, bool second) {
            UiGuide* g = UiGuide::get();
            // The button is pointed at only while the popup is running in the scene; the step may
            // come up before or after that.
            if (g && isRunning() && !second && g->getStepType(step) == kStepRewardShown)
                g->showStep(step, eng::ui::Helper::seekWidgetByName(getLayoutRoot(), "Button_7"));
            return false;
        });
}

eng::Node* AwardItemsMessagePopBox::buildPanel(eng::ui::Widget* inner, const Rewards* second) {
    const eng::Size innerSize = inner->getContentSize();
    eng::ui::Layout* panel = eng::ui::Layout::create();
    // A first size, needed for the width: an inner widget of 520 by 300 gives a panel 500 wide.
    // The height of 290 is replaced at the end by the one the layout works out.
    panel->setContentSize(eng::Size(innerSize.width - 20, innerSize.height - 10));
    const float W = panel->getContentSize().width;

    // Created before the layout because its measured height goes into it; it is placed and added
    // to the panel last.
    eng::ui::Text* text = m_text.empty() ? nullptr : label(m_text, kTextFontSize);
    std::vector<tw::Ref<ItemValue>> firstItems = itemsOf(m_rewards);
    std::vector<tw::Ref<ItemValue>> secondItems =
        second ? itemsOf(*second) : std::vector<tw::Ref<ItemValue>>();
    // Counts items, not records: five records of which one gives no item make four rows, without a
    // gap.
    RewardListLayout layout(firstItems.size(), secondItems.size(), text ? text->getContentSize().height : 0);

    // Both lists become one sequence of item and height, so the loop below treats their rows
    // alike.
    std::vector<std::pair<tw::Ref<ItemValue>, float>> rows;
    for (size_t i = 0; i < firstItems.size(); ++i) rows.emplace_back(firstItems[i], layout.firstRowYs[i]);
    for (size_t i = 0; i < secondItems.size(); ++i) rows.emplace_back(secondItems[i], layout.secondRowYs[i]);
    for (const auto& row : rows) {
        ItemValue* item = row.first.Get();
        float y = row.second;
        BagItemIconWidget* icon = BagItemIconWidget::create(item);
        // A row without an icon is left out whole, label included, but its place stays empty,
        // since the heights are already fixed.
        if (!icon) continue;
        icon->setCustomScale(kIconScale);
        icon->setPosition(eng::Vec2(RewardListLayout::kIconX, y));
        // The count is shown in the label beside the icon instead.
        icon->showCount(false);
        panel->addChild(icon);
        eng::ui::Text* name =
            label(RewardListLayout::rowLabel(item->getItem()->m_name, item->m_count), kRowFontSize);
        // Anchored at the middle of its left edge, so a longer name grows to the right and stays
        // centred on the row's y.
        name->setAnchorPoint(eng::Vec2(0, 0.5f));
        name->setPosition(eng::Vec2(RewardListLayout::labelX(icon->getContentSize().width), y));
        panel->addChild(name);
        if (item->isMainType(tw::Kro::KroPlayerItemTypeHeroCard)) {
            RewardHeroCards* cards = RewardHeroCards::get();
            unsigned heroId = item->getItemId();
            // Without RewardHeroCards the hero counts as not owned: the row keeps its ordinary
            // label and no card is shown.
            bool owned = cards && cards->isHeroOwned(heroId);
            if (owned) {
                CCharacterFragmentData* fragment = CCharacterFragmentData::getDataByCharacterId(heroId);
                std::string line;
                const std::string fragmentName = fragment ? fragment->m_name.str() : std::string();
                // An unknown hero's piece count is -1: its own line stays rather than a negative count.
                if (RewardListLayout::ownedHeroLabel(
                        fragment ? &fragmentName : nullptr,
                        CCharacterDataBase::getFragPieceCount(static_cast<int>(heroId)), item->m_count,
                        &line))
                    name->setString(line);
            }
            // Called for new and owned heroes alike, but the row's icon is passed only for an
            // owned one.
            if (cards) cards->showHeroCard(heroId, owned, owned ? icon : nullptr);
        }
    }
    if (layout.hasHeading) {
        eng::Sprite* bar = eng::Sprite::create(kHeadingBar);
        bar->setPosition(eng::Vec2(W * 0.5f, layout.headingY));
        eng::ui::Text* heading = label(kSecondHeading, kRowFontSize);
        heading->setTextColor(kHeadingColour);
        const eng::Size& barSize = bar->getContentSize();
        // The heading is a child of the bar, so its position is in the bar's coordinates: on a bar
        // of 400 by 40 it stands at (200, 20).
        heading->setPosition(eng::Vec2(barSize.width * 0.5f, barSize.height * 0.5f));
        bar->addChild(heading);
        panel->addChild(bar);
    }
    if (text) {
        text->setPosition(eng::Vec2(W * 0.5f, layout.textY));
        panel->addChild(text);
    }
    // Only the height changes; the width must stay W, as the heading and the text were centred on
    // it.
    panel->setContentSize(eng::Size(W, layout.height));
    return panel;
}
