/*
 * Shows the damage of both sides' fighters, with a counting number and a growing bar per row. init
 * gathers the two sides, builds one scale from all their damages together and fills a list for
 * each side by cloning the layout's sample row. The popup also suspends a running guide when it
 * enters, and its destructor puts back the state it found.
 */
#include "Classes/battle/popups/BattleResultDataPopbox.h"

#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/popups/ResultRules.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/actions/BarActions.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "platform/engine/actions/ActionEase.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/Text.h"

namespace {

using eng::ui::Helper;
using eng::ui::Widget;

// With a battle the fighters come from its teams, the assist last if there is one; without it they
// come from the app's teams. Side 0 is the own side, 1 the enemy. Empty slots are skipped, so
// callers can use each pointer unchecked. The pointers are borrowed, not owned.
std::vector<CCharacterData*> sideOf(const FightController* battle, int side) {
    std::vector<CCharacterData*> out;
    if (battle) {
        const __CBattleTeam& team = battle->teams()[side];
        for (CCharacterData* f : team.m_roles)
            if (f) out.push_back(f);
        if (team.m_assist) out.push_back(team.m_assist);
        return out;
    }
    if (GameApp* app = GameApp::peekInstance())
        for (const tw::Ref<CCharacterData>& f : side == 0 ? app->getOwnTeam() : app->getEnemyTeam())
            if (f) out.push_back(f.Get());
    return out;
}

}  // namespace

BattleResultDataPopbox* BattleResultDataPopbox::create(const FightController* battle) {
    auto* box = new BattleResultDataPopbox();
    if (!box->init(battle)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

// Restores the guide only if the popup was entered; before that m_guideWasSuspended holds nothing
// read from it.
BattleResultDataPopbox::~BattleResultDataPopbox() {
    if (m_entered)
        if (UiGuide* guide = UiGuide::get()) guide->setSuspend(m_guideWasSuspended);
}

bool BattleResultDataPopbox::init(const FightController* battle) {
    if (!PopBox::init()) return false;
    auto* root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!root) return false;
    addChild(root);
    const std::vector<CCharacterData*> own = sideOf(battle, 0);
    const std::vector<CCharacterData*> enemies = sideOf(battle, 1);
    std::vector<int64_t> damages;
    for (const std::vector<CCharacterData*>* side : {&own, &enemies})
        for (CCharacterData* f : *side) damages.push_back(f->m_totalDamage);
    // Both sides share this scale, so bars can be compared across the two lists. It must be set
    // before fillSide, which reads it for each bar.
    m_bars = DamageScale(damages);
    fillSide(own, "ListView_13", "Panel_10");
    fillSide(enemies, "ListView_13_0", "Panel_12");
    addTouchEventListener(root, Helper::seekWidgetByName(root, "datawindow"));
    if (Widget* back = Helper::seekWidgetByName(root, "back")) registerBtnClose(back);
    return true;
}

void BattleResultDataPopbox::fillSide(const std::vector<CCharacterData*>& fighters, const char* listName,
                                      const char* rowName) {
    auto* list = Helper::seekByName<eng::ui::ListView*>(this, listName);
    Widget* row = list ? Helper::seekWidgetByName(list, rowName) : nullptr;
    if (!list || !row) return;
    const float rowHeight = row->getContentSize().height;
    // Spreads four rows over the list's height with three gaps between them: a height of 430 with
    // rows of 100 gives (430 - 400) / 3 = 10.
    list->setItemsMargin((list->getContentSize().height - 4 * rowHeight) / 3);
    for (size_t i = 0; i < fighters.size(); ++i) {
        CCharacterData* f = fighters[i];
        Widget* copy = row->clone();
        copy->setName(std::string(rowName) + "_" + std::to_string(i));
        copy->setVisible(true);
        list->pushBackCustomItem(copy);
        if (Widget* place = Helper::seekWidgetByName(copy, "card1")) {
            if (RoleIconLayer* icon = RoleIconLayer::create(f)) {
                icon->setPosition(place->getPosition());
                copy->addChild(icon);
            }
        }
        const int64_t damage = f->m_totalDamage;
        if (auto* num = Helper::seekByName<eng::ui::TextBMFont*>(copy, "num")) {
            num->setString("0");
            // Progress runs from 0 to 100 over the same kCountSeconds as the bar. The damage is
            // captured by value because the action runs on after this call.
            num->runAction(
                CallBackNProgressFromTo::create(kCountSeconds, 0, 100, [damage](eng::Node* n, int progress) {
                    if (auto* label = dynamic_cast<eng::ui::TextBMFont*>(n))
                        label->setString(std::to_string(DamageScale::countAt(damage, progress)));
                }));
        }
        if (Widget* bar = Helper::seekWidgetByName(copy, "xuetiao")) {
            bar->runAction(eng::EaseIn::create(
                LoadingBarFromTo::create(kCountSeconds, 0.0f, static_cast<float>(m_bars.percent(damage))),
                2.0f));
        }
    }
    // The sample row only serves as a pattern, so it is hidden once the copies are made.
    row->setVisible(false);
}

void BattleResultDataPopbox::onEnter() {
    PopBox::onEnter();
    // A running guide must not block the statistics: suspended while the popup stands.
    if (UiGuide* guide = UiGuide::get()) {
        // Read on the first entry only: on a second one the guide would report the suspension set
        // here, and the destructor would then leave it suspended.
        if (!m_entered) m_guideWasSuspended = guide->isSuspend();
        guide->setSuspend(true);
    }
    m_entered = true;
}
