/*
 * Builds the three-bar recruitment screen and keeps it in step with the server and the newbie
 * guide. init() hides the bars, registers for bus events and asks for the roulette list; the
 * list's arrival in onUpdate() shows the bars, and later draw replies are applied to the same
 * records. Those records, m_roulettes, are what a tap hands on to the lottery popup or the map
 * recruitment popup, so a gold or diamond tap opens nothing before they are there. Red spots and
 * the map timer follow events of their own.
 */
#include "Classes/recruit/HerosBarView.h"

#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/SoundService.h"
#include "Classes/protocol/KroFriendReplies.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/recruit/HerosLotteryView.h"
#include "Classes/recruit/HerosMapRecruitment.h"
#include "Classes/recruit/MapRecruitRules.h"
#include "Classes/recruit/RouletteRules.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/feedback/TouchWiget.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;
using Ev = tw::Kro::KroNetworkServiceEvent;

const char* const HerosBarView::kBarArmatures[kBars] = {"ui_jinbizhaomu", "ui_zhuanshizhaomu",
                                                        "ui_dituzhaomu"};

namespace {
// Parallel to the first two bars: Image_9 belongs to bar 0 and Image_43 to bar 1. The map bar has
// none, so loops over badges and red spots stop at 2.
const char* const kBadges[2] = {"Image_9", "Image_43"};
// The newbie guide's steps on the bar.
constexpr int kStepGoldBar = 12, kStepDiamondBar = 14, kStepMapBar = 19, kStepMapLocked = 16, kStepBack = 86;
constexpr int kFlagForce = 3;
// The enter animation is over once the scale is back near 1.
constexpr float kEnteredScaleLow = 0.98f, kEnteredScaleHigh = 1.02f;

void guideStep(int step, int flag) {
    if (UiGuide* guide = UiGuide::get()) guide->doStep(step, flag);
}
constexpr int kArmatureZ = 1000;

std::string barName(int i) { return "Button_bar0" + std::to_string(i + 1); }

// The position is in the parent's own coordinates, half its content size each way: a parent of 200
// by 100 gets the armature at (100, 50). The armature's file must be registered with
// ArmatureDataManager beforehand. A missing armature or parent gives null and adds nothing.
eng::Armature* centred(const char* name, eng::Node* parent, int movement) {
    eng::Armature* a = eng::Armature::create(name);
    if (!a || !parent) return nullptr;
    a->setPosition(eng::Vec2(parent->getContentSize().width / 2, parent->getContentSize().height / 2));
    a->getAnimation()->playWithIndex(movement);
    parent->addChild(a, kArmatureZ);
    return a;
}
}  // namespace

// A view whose init() fails is deleted here, so the destructor also runs on a half-built view and
// must not rely on any widget being set.
HerosBarView* HerosBarView::create() {
    auto* view = new HerosBarView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool HerosBarView::init() {
    if (!PopBox::init()) return false;
    auto* root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!root) return false;
    addChild(root);
    m_root = root;
    auto press = [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); };
    for (int i = 0; i < kBars; ++i) {
        Widget* bar = Helper::seekWidgetByName(root, barName(i));
        if (!bar) continue;
        m_bars[i] = bar;
        bar->setVisible(false);  // until the roulette list arrives
        if (auto* button = dynamic_cast<eng::ui::Button*>(bar)) button->setPressedActionEnabled(false);
        eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(std::string(kBarArmatures[i]) + ".csb");
        centred(kBarArmatures[i], bar, 0);
        // The bounce wrapper stands where the bar stood and holds it at its centre.
        if (eng::Node* parent = bar->getParent()) {
            if (TouchWiget* wrapper = TouchWiget::create(bar)) {
                const eng::Vec2 at = bar->getPosition();
                const int z = bar->getLocalZOrder();
                // Leaving the old parent drops that parent's reference, so the extra retain keeps
                // the bar alive until the wrapper has taken it. Passing false for the cleanup
                // leaves the bar's running actions in place. The position and z-order are read
                // first because the bar's own position is overwritten below.
                bar->retain();
                bar->removeFromParentAndCleanup(false);
                wrapper->setPosition(at);
                parent->addChild(wrapper, z);
                bar->setPosition(
                    eng::Vec2(wrapper->getContentSize().width / 2, wrapper->getContentSize().height / 2));
                wrapper->addChild(bar);
                bar->release();
            }
        }
        if (Widget* spot = Helper::seekWidgetByName(bar, "Image_redspot")) {
            spot->setVisible(false);
            if (i < 2) m_redSpots[i] = spot;
        }
        if (i < 2)
            if (Widget* badge = Helper::seekWidgetByName(bar, kBadges[i])) badge->setVisible(false);
        bar->addTouchEventListener(press);
    }
    if (m_bars[2]) centred(kBarArmatures[2], Helper::seekWidgetByName(m_bars[2], "Image_biao"), 1);
    if (Widget* back = Helper::seekWidgetByName(root, "Button_back")) back->addTouchEventListener(press);
    updateMapTime();
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        auto relay = [](void* target, UpdateListenerEvent& e) {
            static_cast<HerosBarView*>(target)->onUpdate(e);
        };
        // Registered ahead of the request below, so the list's reply finds a listener. The bus is
        // given a raw pointer to this view, hence the removal by target in the destructor.
        bus->addListener(this, relay, Ev::EventTypeGetRouletteList, Ev::EventTypeRoulette, kUpdateRedDot,
                         kUpdateMapRecruitTick);
    }
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance()) handler->onReqGetRouletteList(true);
    if (SoundService* sound = SoundService::getInstance()) sound->playBackgroundMusic(kMusic, true);
    setName("HeroBarView");
    if (UiGuide* guide = UiGuide::get())
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool onlyAsked) { return doGuideStep(step, onlyAsked); });
    setRechargeSystemName("酒吧抽卡");
    return true;
}

HerosBarView::~HerosBarView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    guideStep(kStepBack, UiGuide::kFlagAdvance);
    if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
    for (const char* name : kBarArmatures)
        eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(std::string(name) + ".csb");
}

const tw::Kro::KroRouletteData* HerosBarView::find(uint32_t id) const {
    for (const tw::Kro::KroRouletteData& r : m_roulettes)
        if (r.rouletteType == id) return &r;
    return nullptr;
}

// The lottery view copies the record in its init(), so the pointer into m_roulettes needs to last
// only for the create call. The whole list follows because the popup's arrows look up the other
// roulette in it. An id that is not in the list opens nothing.
void HerosBarView::openLottery(uint32_t id) {
    const tw::Kro::KroRouletteData* roulette = find(id);
    if (!roulette) return;
    HerosLotteryView* view = HerosLotteryView::create(roulette);
    if (!view) return;
    view->setRoulettes(m_roulettes);
    if (GameApp* app = GameApp::getInstance()) app->showPopBox(view, false);
}

void HerosBarView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget) return;
    const std::string name = widget->getName();
    if (name == barName(0)) {
        // The popup registers its guide listener while it is created, so it is opened first and
        // the guide moves on after; steps 13 and 15 then point at the popup's draw button.
        openLottery(recruit::kGoldRoulette);
        guideStep(kStepGoldBar, UiGuide::kFlagAdvance);
    } else if (name == barName(1)) {
        openLottery(recruit::kDiamondRoulette);
        guideStep(kStepDiamondBar, UiGuide::kFlagAdvance);
    } else if (name == barName(2)) {
        guideStep(kStepMapBar, UiGuide::kFlagAdvance);
        PlayerDatas* player = PlayerDatas::getInstance();
        if (!player || !player->checkViewOpen(PlayerDatas::ViewMapRecruit, true)) {
            guideStep(kStepMapLocked, kFlagForce);
            return;
        }
        if (HerosMapRecruitment* popup = HerosMapRecruitment::create(m_roulettes))
            if (GameApp* app = GameApp::getInstance()) app->showPopBox(popup, true);
    } else if (name == "Button_back") {
        guideStep(kStepBack, UiGuide::kFlagAdvance);
        close(false);
        SoundService::playMainloopMusic();
    }
}

bool HerosBarView::doGuideStep(GuideStep* step, bool onlyAsked) {
    UiGuide* guide = UiGuide::get();
    if (!guide || !m_root) return false;
    const int type = guide->getStepType(step);
    Widget* target = nullptr;
    switch (type) {
        case kStepGoldBar:
        case kStepDiamondBar:
            // While the enter animation still scales the view, the step is claimed but not shown:
            // at 0.9 the answer is true without a pointer, at 1.0 the bar is pointed at. Answering
            // false would say that the step isn't the bar's.
            if (getScale() < kEnteredScaleLow || getScale() > kEnteredScaleHigh) return true;
            target = m_bars[type == kStepGoldBar ? 0 : 1];
            break;
        case kStepMapBar:
            target = m_bars[2];
            break;
        case kStepBack:
            target = Helper::seekWidgetByName(m_root, "Button_back");
            // With the guide pointing at the back button, the bars stop taking touches so that a
            // tap can't open a popup instead. A mere question, onlyAsked, must change nothing.
            if (!onlyAsked)
                for (Widget* bar : m_bars)
                    if (bar) bar->setTouchEnabled(false);
            break;
        default:
            return false;
    }
    if (!onlyAsked && target && target->isVisible()) guide->showStep(step, target);
    return true;
}

void HerosBarView::onUpdate(UpdateListenerEvent& event) {
    auto* service = static_cast<Ev*>(event.data);
    if (event.type == Ev::EventTypeGetRouletteList && service) {
        m_roulettes = static_cast<tw::Kro::KroGetRouletteListEvent*>(service)->roulettes;
        if (PlayerDatas* player = PlayerDatas::getInstance()) player->updateBarCountdownTime(m_roulettes);
        for (Widget* bar : m_bars)
            if (bar) bar->setVisible(true);
        updateList();
    } else if (event.type == Ev::EventTypeRoulette && service) {
        if (service->result != 0) return;
        auto* reply = static_cast<tw::Kro::KroRouletteEvent*>(service);
        // The draw may have been sent from the lottery popup, which updates its own copy; this
        // keeps the bar's records current for the next time a popup is opened from them.
        for (tw::Kro::KroRouletteData& r : m_roulettes)
            if (r.rouletteType == reply->playType) recruit::applyDraw(r, *reply);
        if (PlayerDatas* player = PlayerDatas::getInstance()) player->updateBarCountdownTime(m_roulettes);
        updateList();
    } else if (event.type == kUpdateRedDot) {
        updateRedSpots();
    } else if (event.type == kUpdateMapRecruitTick) {
        updateMapTime();
    }
}

void HerosBarView::updateRedSpots() {
    PlayerDatas* player = PlayerDatas::getInstance();
    if (!player) return;
    // Index 0 is gold and 1 diamond in both arrays; a countdown of exactly 0 means the free draw
    // is due. Without player data the spots stay as they are.
    for (int i = 0; i < 2; ++i)
        if (m_redSpots[i]) m_redSpots[i]->setVisible(player->m_barCountdown[i] == 0);
}

void HerosBarView::updateList() {
    for (int i = 0; i < 2; ++i) {
        // Roulette ids are the bar index plus one here: bar 0 looks up id 1, bar 1 id 2. A
        // roulette missing from the list leaves its badge unchanged.
        const tw::Kro::KroRouletteData* r = find(static_cast<uint32_t>(i + 1));
        if (!r || !m_bars[i]) continue;
        if (Widget* badge = Helper::seekWidgetByName(m_bars[i], kBadges[i]))
            badge->setVisible(recruit::drawMark(*r) == 0);
    }
}

// Without player info the time left counts as 0. The text from mapTimeText() alone decides what
// shows: when it is empty, the holder and the frame are both hidden and the label isn't touched.
void HerosBarView::updateMapTime() {
    if (!m_bars[2]) return;
    Widget* holder = Helper::seekWidgetByName(m_bars[2], "Image_biao");
    Widget* frame = Helper::seekWidgetByName(m_bars[2], "Image_kuang");
    tw::Kro::KroPlayerInfo* info = nullptr;
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance()) info = handler->getKroPlayerInfo();
    const std::string text = recruit::mapTimeText(info ? info->recruitCountdownMs : 0);
    for (Widget* w : {holder, frame})
        if (w) w->setVisible(!text.empty());
    if (!text.empty()) NamedWidgets::setText(m_bars[2], "BitmapLabel_9", text);
}
