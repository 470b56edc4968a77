/*
 * Shows the outcome of a world boss battle and drives its repetition. init fills the popup once
 * from the story's end detail, the notice and the damage of the own team; afterwards the update
 * bus calls in, and a tick redraws the cool-down. The repetition is a chain: the again button asks
 * for the battle, or first for the clearing of the cool-down, whose accepted answer asks for the
 * battle. The begin event then closes the popup and enters the battle.
 */
#include "Classes/tour/WorldBossWinPopBox.h"

#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/ItemValue.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/battle/model/CCharacterData.h"
#include "Classes/battle/popups/BattleResultDataPopbox.h"
#include "Classes/battle/popups/ResultFlow.h"
#include "Classes/data/PlayerLevelData.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "Classes/protocol/KroWorldBossReplies.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/tour/WorldBossRules.h"
#include "Classes/ui/actions/BarActions.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"

using eng::ui::Helper;
using eng::ui::Widget;

namespace {
KroNetworkHandler* net() { return KroNetworkHandler::getInstance(); }
const tw::Kro::KroWorldBossNofifyInfo* notice() {
    return net() ? net()->getWorldBossNotice().Get() : nullptr;
}
}  // namespace

WorldBossWinPopBox* WorldBossWinPopBox::create() {
    auto* box = new WorldBossWinPopBox();
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

WorldBossWinPopBox::~WorldBossWinPopBox() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

// The label is set to 0 at once, so that the layout's own text does not show before the action's
// first step. For 1200 it then runs from 0 to 1200 in kCountSeconds, one second; a missing label
// is passed over.
void WorldBossWinPopBox::countUp(const char* name, long long to) {
    if (Widget* label = Helper::seekWidgetByName(m_root, name)) {
        NamedWidgets::setText(m_root, name, "0");
        label->runAction(NumberFromTo::create(kCountSeconds, 0, to));
    }
}

bool WorldBossWinPopBox::init() {
    if (!PopBox::init()) return false;
    setName("WorldBossWinPopBox");
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    for (const char* name : {"Button_data", "Button_back_0", "Button_again"})
        if (Widget* button = Helper::seekWidgetByName(m_root, name))
            button->addTouchEventListener(
                [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    KroNetworkHandler* handler = net();
    // Without an end detail the popup still opens: both counts run to 0 and the reward list stays
    // empty.
    const tw::Kro::KroPveEndStoryDetail* end = handler ? handler->getStoryEndDetail().Get() : nullptr;
    const tw::Kro::KroWorldBossNofifyInfo* state = notice();
    NamedWidgets::show(m_root, "Image_52", end && end->extra == 1);
    NamedWidgets::show(m_root, "Image_baikuang", true);
    countUp("BitmapLabel_6", end ? end->rewardA : 0);
    countUp("BitmapLabel_7", end ? end->rewardB : 0);
    const PlayerDatas* player = PlayerDatas::getInstance();
    // The flag picks between Image_84 and the pair of Image_zhandui and BitmapLabel_6, whose count
    // has already been started above. A missing player counts as level 0.
    const bool team =
        WorldBossRules::showsTeamExperience(player ? player->m_level : 0, PlayerLevelData::getDatas().size());
    NamedWidgets::show(m_root, "Image_84", !team);
    NamedWidgets::show(m_root, "Image_zhandui", team);
    NamedWidgets::show(m_root, "BitmapLabel_6", team);
    if (auto* list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_jiangli")) {
        list->removeAllItems();
        list->setClippingEnabled(true);
        for (size_t i = 0; end && i < end->rewards.size(); ++i) {
            const tw::Kro::KroMailAttachment& reward = end->rewards[i];
            tw::Ref<ItemValue> item = ItemValue::createByType(reward.kind, reward.id);
            if (!item) continue;  // an item without a definition shows nothing
            // The item is made from kind and id alone, so the reward's count is put in before the
            // icon is created from it.
            item->m_count = reward.count;
            if (BagItemIconWidget* icon = BagItemIconWidget::create(item.Get())) {
                icon->showCount(true);
                icon->showTouchTip(true);
                list->pushBackCustomItem(icon);
            }
        }
    }
    std::vector<int64_t> damages;
    // Null entries of the team are skipped, and without an app the list stays empty; the total is
    // left to WorldBossRules::teamDamage.
    if (GameApp* app = GameApp::peekInstance())
        for (const tw::Ref<CCharacterData>& fighter : app->getOwnTeam())
            if (fighter) damages.push_back(fighter->m_totalDamage);
    countUp("BitmapLabel_58", WorldBossRules::teamDamage(damages));
    NamedWidgets::setText(m_root, "BitmapLabel_59", Tools::getFormatString("%u", state ? state->myRank : 0u));
    // Both stay hidden until the first tick, when showCoolDown decides from the notice.
    NamedWidgets::show(m_root, "Image_daojishi", false);
    NamedWidgets::show(m_root, "Image_kuang2", false);
    // Added once the layout is in place, as the tick's redraw searches under m_root. The lambda
    // holds a bare this, so the destructor has to remove the listener.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, [this](void*, UpdateListenerEvent& event) { onUpdate(event); },
                         {kCoolDownCleared, ResultFlow::kCampaignBegin, kUpdateWorldBossTick});
    return true;
}

void WorldBossWinPopBox::showCoolDown() {
    const tw::Kro::KroWorldBossNofifyInfo* state = notice();
    if (!state) return;
    const int64_t coolDown = static_cast<int64_t>(state->cooldownMs);
    // At zero or below, both pictures are hidden and the two texts keep their last values, unseen
    // or not.
    const bool running = coolDown > 0;
    NamedWidgets::show(m_root, "Image_daojishi", running);
    NamedWidgets::show(m_root, "Image_kuang2", running);
    if (!running) return;
    NamedWidgets::setText(m_root, "Label_cd_time", WorldBossRules::countdownText(coolDown));
    NamedWidgets::setText(m_root, "BitmapLabel_cost_cd", Tools::getFormatString("%u", state->param));
}

void WorldBossWinPopBox::onUpdate(UpdateListenerEvent& event) {
    if (event.type == kUpdateWorldBossTick) {
        showCoolDown();
    } else if (event.type == kCoolDownCleared) {
        // A refused clearing starts nothing: the cool-down still runs.
        auto* answer = static_cast<UpdateTypeNetworkEventHandValue&>(event).getEvent();
        // event.data is tested before the result is read, so an event without an answer is passed
        // over. Success sends the begin request straight on, so one tap on the again button covers
        // both steps.
        if (event.data && answer->result == 0 && net()) net()->onReqPVEWorldBossBeginStory();
    } else if (event.type == ResultFlow::kCampaignBegin) {
        // The current scene is left before the new battle is entered. After close the code uses
        // only the app and the event, no member, since closing can release the popup.
        close(true);
        if (GameApp* app = GameApp::peekInstance()) app->gobackScene();
        ResultFlow::enterCampaignBattle(event);
    }
}

void WorldBossWinPopBox::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    if (type != Widget::TouchEventType::ENDED || !widget) return;
    const std::string& name = widget->getName();
    GameApp* app = GameApp::getInstance();
    if (name == "Button_back_0") {
        ResultFlow::leaveBattle();
    } else if (name == "Button_data") {
        if (BattleResultDataPopbox* data = BattleResultDataPopbox::create()) app->showPopBox(data, true);
    } else if (name == "Button_again") {
        const tw::Kro::KroWorldBossNofifyInfo* state = notice();
        if (!state || !net()) return;
        // A cool-down of zero or less goes straight to the begin request. Otherwise only the
        // clearing is sent, and the battle waits for its answer in onUpdate.
        if (static_cast<int64_t>(state->cooldownMs) <= 0) {
            net()->onReqPVEWorldBossBeginStory();
            return;
        }
        const tw::Kro::KroWorldBossInfo* boss = net()->getWorldBossInfo().Get();
        if (boss)
            net()->SendCommand(new tw::Kro::KroGameServerWorldBossCleanCdCommand(boss->param), true, 1.0f);
    }
}
