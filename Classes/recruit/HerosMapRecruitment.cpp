/*
 * Shows the map roulettes of a list and keeps one of them selected. One index ties everything
 * together: position i in m_maps is also button i (carried in its tag), label i in m_names and the
 * value of m_selected. Touches arrive in onButtonTouchEvent; server answers, player changes and
 * time ticks arrive in onUpdate. The recruitment count is a loop between updateReqCount, which
 * sends when m_poll allows it, and onUpdate, which tells m_poll about the answer. The event bus
 * and the guide are handed a plain pointer to the popup, so the destructor has to take it back
 * from both.
 */
#include "Classes/recruit/HerosMapRecruitment.h"

#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/CharacterItem.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/data/CCharacterDataBase.h"
#include "Classes/protocol/KroFriendReplies.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/recruit/HerosLotteryView.h"
#include "Classes/recruit/RouletteRules.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

using eng::ui::Helper;
using eng::ui::Widget;
using Ev = tw::Kro::KroNetworkServiceEvent;

namespace {
constexpr int kPortraitZ = 1000;
constexpr int kStepTapAnywhere = 16;
constexpr int kCatcherZ = 24557;
constexpr float kPortraitScale = 0.7f;
std::string indexed(const char* pattern, size_t i) { return pattern + std::to_string(i); }
}  // namespace

// A popup whose init fails is deleted here, so the destructor also runs for one that never reached
// the bus or the guide. A successful one is autoreleased: the caller has to show or retain it.
HerosMapRecruitment* HerosMapRecruitment::create(const std::vector<tw::Kro::KroRouletteData>& list) {
    auto* popup = new HerosMapRecruitment();
    if (!popup->init(list)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool HerosMapRecruitment::init(const std::vector<tw::Kro::KroRouletteData>& list) {
    if (!PopBox::init()) return false;
    setName("HerosMapRecruitment");
    // The popup works on its own filtered copy, so the caller's list need not outlive this call.
    m_maps = recruit::mapsOf(list);
    auto* root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!root) return false;
    addChild(root);
    m_root = root;
    KroUI::setTextShadowByName("Label_19", root, eng::Color4B(255, 255, 255, 150), eng::Size(0, -2), 2);
    KroUI::setTextShadowByName("Label_map_name", root, eng::Color4B(0, 0, 0, 150), eng::Size(0, -2), 2);
    auto press = [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); };
    for (size_t i = 0; i < recruit::kMapButtons; ++i) {
        Widget* button = Helper::seekWidgetByName(root, indexed("Button_map_", i));
        if (!button) continue;
        m_names[i] = Helper::seekWidgetByName(button, "Label_35");
        if (i >= m_maps.size()) {
            button->setVisible(false);
            continue;
        }
        // The tag carries the map index to the touch handler: button 2 gets 1002, and
        // onButtonTouchEvent subtracts 1000 to get 2 again.
        button->setTag(kMapTagBase + static_cast<int>(i));
        // A locked map stays visible but dimmed, and gets no listener, so a touch cannot select
        // it.
        if (recruit::isLocked(m_maps[i])) {
            button->setBright(false);
            button->setTouchEnabled(false);
        } else {
            button->addTouchEventListener(press);
        }
    }
    for (const char* name : {"Button_18", "Button_chongzhi"})
        if (Widget* w = Helper::seekWidgetByName(root, name)) w->addTouchEventListener(press);
    if (Widget* close = Helper::seekWidgetByName(root, "Button_27")) registerBtnClose(close);
    updateMapTime();
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        // The relay captures nothing; it finds its popup through the target pointer registered
        // with it.
        auto relay = [](void* target, UpdateListenerEvent& e) {
            static_cast<HerosMapRecruitment*>(target)->onUpdate(e);
        };
        bus->addListener(this, relay, kUpdatePlayerInfo, Ev::EventTypeGetMapRouletteCount,
                         kUpdateMapRecruitTick);
    }
    // This has to follow the button loop, because the selection reads the m_names entries filled
    // there. When no map is open, m_selected stays -1 and the recruit button does nothing.
    const int first = recruit::firstOpenMap(m_maps);
    if (first >= 0) updateMapRecruitment(static_cast<unsigned>(first));
    // Placeholder until the first count answer arrives.
    NamedWidgets::setText(root, "BitmapLabel_5", "0");
    if (PlayerDatas* player = PlayerDatas::getInstance())
        NamedWidgets::setText(root, "Label_17", std::to_string(player->m_diamond));
    // The first request goes out at once, since the schedule below first fires after a full
    // period. The bus listener is already registered by now, so the answer finds the popup
    // listening.
    updateReqCount();
    schedule([this](float) { updateReqCount(); }, kPollSeconds, "countPoll");
    if (UiGuide* guide = UiGuide::get())
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool onlyAsked) { return doGuideStep(step, onlyAsked); });
    return true;
}

// For a tap-anywhere step, lays a touchable widget of the root's size over the popup and shows the
// step on it. The tap returns through onButtonTouchEvent, which knows the catcher by its name and
// advances the guide. A call that only asks changes nothing.
bool HerosMapRecruitment::doGuideStep(GuideStep* step, bool onlyAsked) {
    UiGuide* guide = UiGuide::get();
    if (!guide || !m_root || onlyAsked || guide->getStepType(step) != kStepTapAnywhere) return false;
    // The first tap anywhere goes on with the guide; one catcher however often the step is offered.
    if (m_root->getChildByName(kCatcher)) return false;
    Widget* catcher = Widget::create();
    catcher->setName(kCatcher);
    catcher->setTouchEnabled(true);
    catcher->setContentSize(m_root->getContentSize());
    catcher->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    catcher->setPosition(eng::Vec2(m_root->getContentSize().width / 2, m_root->getContentSize().height / 2));
    catcher->addTouchEventListener(
        [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    m_root->addChild(catcher, kCatcherZ);
    guide->showStep(step, catcher);
    return false;
}

HerosMapRecruitment::~HerosMapRecruitment() {
    unscheduleAllCallbacks();
    // The guide's callbacks captured this popup, so they must not outlive it; the same holds for
    // the bus target below.
    if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

// Acts on a completed press only, so one that is cancelled has no effect. The sender's name
// selects the action; the map buttons share one branch because their names differ only in the
// number at the end.
void HerosMapRecruitment::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    auto* w = dynamic_cast<Widget*>(sender);
    if (!w) return;
    const std::string name = w->getName();
    GameApp* app = GameApp::getInstance();
    if (name.find("Button_map") != std::string::npos) {
        const int index = w->getTag() - kMapTagBase;
        if (index >= 0) updateMapRecruitment(static_cast<unsigned>(index));
    } else if (name == "Button_18") {
        if (m_selected < 0 || static_cast<size_t>(m_selected) >= m_maps.size()) return;
        if (HerosLotteryView* view = HerosLotteryView::create(&m_maps[static_cast<size_t>(m_selected)]))
            if (app) app->showPopBox(view, false);
    } else if (name == "Button_chongzhi") {
        if (app) app->jumpView(PlayerDatas::ViewVip, true, false);
    } else if (name == kCatcher) {
        if (UiGuide* guide = UiGuide::get()) guide->doStep(kStepTapAnywhere, UiGuide::kFlagAdvance);
        // Not inside its own touch handler: it goes on the next frame.
        w->setTouchEnabled(false);
        // Touch is already off, so a second tap before the removal cannot advance the guide twice.
        w->setVisible(false);
        w->runAction(eng::RemoveSelf::create());
    }
}

// Choosing the current map again returns early and leaves its portraits as they are. The check
// against kMapButtons protects the fixed-size m_names even when the list holds more maps than
// buttons.
void HerosMapRecruitment::updateMapRecruitment(unsigned index) {
    if (index >= m_maps.size() || index >= recruit::kMapButtons || static_cast<int>(index) == m_selected)
        return;
    m_selected = static_cast<int>(index);
    const tw::Kro::KroRouletteData& map = m_maps[index];
    // The names are the layout's own, one per button.
    if (auto* name = dynamic_cast<eng::ui::Text*>(m_names[index]))
        NamedWidgets::setText(m_root, "Label_map_name", name->getString());
    for (int j = 0; j < kPortraits; ++j) {
        Widget* portrait = Helper::seekWidgetByName(m_root, indexed("Image_char_", static_cast<size_t>(j)));
        if (!portrait) continue;
        // The old icon goes before any of the skips below, so no hero of the previous map lingers:
        // a map with three ids leaves slots 3 and 4 empty. The tag set in addChild is what makes
        // the icon findable here.
        portrait->removeChildByTag(kPortraitTag);
        if (static_cast<size_t>(j) >= map.ids.size()) continue;
        const CCharacterDataBase* d =
            CCharacterDataBase::getCharacterBase(static_cast<int>(map.ids[static_cast<size_t>(j)]));
        if (!d) continue;
        // The icon needs a CharacterItem, so a temporary one is built from the hero's base data
        // and shown at its starting star.
        tw::Ref<CharacterItem> hero = CharacterItem::create();
        if (!hero || !hero->init(d)) continue;
        hero->m_star = static_cast<int>(d->m_startStar);
        RoleIconLayer* icon = RoleIconLayer::create(hero.Get());
        if (!icon) continue;
        icon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        icon->setPosition(
            eng::Vec2(portrait->getContentSize().width / 2, portrait->getContentSize().height / 2));
        icon->setScale(kPortraitScale);
        icon->showTouchTip(true, false);
        icon->showLevel(false);
        portrait->addChild(icon, kPortraitZ, kPortraitTag);
    }
    NamedWidgets::setText(m_root, "BitmapLabel_4", std::to_string(recruit::singlePrice(map)));
}

// The text alone decides visibility: 999 ms gives an empty text and hides both widgets, 1000 ms
// shows them. Missing player info counts as no time left.
void HerosMapRecruitment::updateMapTime() {
    tw::Kro::KroPlayerInfo* info = nullptr;
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance()) info = handler->getKroPlayerInfo();
    const std::string text = recruit::mapTimeText(info ? info->recruitCountdownMs : 0);
    for (const char* name : {"Image_xianshi", "Label_5"})
        if (Widget* w = Helper::seekWidgetByName(m_root, name)) w->setVisible(!text.empty());
    if (!text.empty()) NamedWidgets::setText(m_root, "Label_5", text);
}

// Asking m_poll changes its state, so it is asked exactly once per period. It counts the request
// as under way even when there is no handler to send it; then the next period is skipped and the
// one after tries again.
void HerosMapRecruitment::updateReqCount() {
    if (!m_poll.poll()) return;
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
        handler->SendCommand(
            tw::Ref<tw::Kro::KroGameServerCommand>(new tw::Kro::KroGameServerGetMapRouletteCountCommand()),
            false, 1.0f);
}

void HerosMapRecruitment::onUpdate(UpdateListenerEvent& event) {
    if (event.type == Ev::EventTypeGetMapRouletteCount) {
        // Reported before the data is looked at, so an answer without data also frees the next
        // poll.
        m_poll.answered();
        if (auto* count = static_cast<tw::Kro::KroGetMapRouletteCountEvent*>(static_cast<Ev*>(event.data)))
            NamedWidgets::setText(m_root, "BitmapLabel_5", std::to_string(count->mapCount));
    } else if (event.type == kUpdateMapRecruitTick) {
        updateMapTime();
    } else if (event.type == kUpdatePlayerInfo) {
        // The event serves only as a signal; the amount is read afresh from PlayerDatas.
        if (PlayerDatas* player = PlayerDatas::getInstance())
            NamedWidgets::setText(m_root, "Label_17", std::to_string(player->m_diamond));
    }
}
