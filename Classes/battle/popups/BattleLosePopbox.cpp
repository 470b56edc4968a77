/*
 * Builds the defeat popup from its layout and routes its buttons through one touch handler that
 * goes by widget name. init wires the buttons, hides the draw panel and picks between a lone back
 * button and the back-and-again pair; setFightMode and setDrawImage then adapt the finished popup
 * for the live arena. Repeating a stage takes two steps: the again button only sends the request,
 * and the bus event that init listens for closes the popup and enters the battle.
 */
#include "Classes/battle/popups/BattleLosePopbox.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/battle/popups/BattlePopups.h"
#include "Classes/battle/popups/ResultFlow.h"
#include "Classes/battle/popups/ResultRules.h"
#include "Classes/protocol/KroPvpRecords.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/KroUI.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

namespace {

using eng::ui::Helper;
using eng::ui::Widget;

void fadeInButton(Widget* w) {
    w->setVisible(true);
    w->setOpacity(0);
    w->runAction(eng::FadeIn::create(0.3f));
}

}  // namespace

// Autoreleased only once init has succeeded; a popup whose layout fails to load is deleted here
// and the caller gets null.
BattleLosePopbox* BattleLosePopbox::create(FightController* battle) {
    auto* box = new BattleLosePopbox();
    if (!box->init(battle)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

// The bus callback captures this popup, so it has to be removed before the object goes.
BattleLosePopbox::~BattleLosePopbox() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

bool BattleLosePopbox::init(FightController* battle) {
    if (!PopBox::init()) return false;
    m_battle = battle;
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    for (const char* name : {"Label_16", "Label_18"})
        KroUI::setTextShadowByName(name, m_root, eng::Color4B(255, 255, 255, 150), eng::Size(0, -2), 2);
    KroUI::setTextShadowByName("Label_data", m_root, eng::Color4B(0, 0, 0, 150), eng::Size(0, -2), 2);
    auto handler = [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); };
    for (const char* name : {"sure_1", "Button_data", "Button_bar"})
        if (Widget* b = Helper::seekWidgetByName(m_root, name)) b->addTouchEventListener(handler);
    if (Widget* data = Helper::seekWidgetByName(m_root, "Button_data")) {
        data->setTouchEnabled(true);
        data->setLocalZOrder(100);
    }
    if (Widget* draw = Helper::seekWidgetByName(m_root, "Panel_pingju")) draw->setVisible(false);
    showBackBtn(ResultFlow::againRule(battle).afterLoss());
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(this, ResultFlow::kCampaignBegin, [this](void*, UpdateListenerEvent& e) {
            close(true);
            ResultFlow::enterCampaignBattle(e);
        });
    }
    return true;
}

// Shows one of two button sets. A layout without Image_again falls back to the single back button
// even when repeating is allowed, and m_againOffered then reads false, so it tells what is really
// on offer.
void BattleLosePopbox::showBackBtn(bool againAllowed) {
    m_againOffered = againAllowed;
    Widget* again = Helper::seekWidgetByName(m_root, "Image_again");
    Widget* sure = Helper::seekWidgetByName(m_root, "sure_1");
    if (againAllowed && again) {
        if (sure) {
            sure->setVisible(false);
            sure->setTouchEnabled(false);
        }
        fadeInButton(again);
        auto handler = [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); };
        // The pair has its own back button, named "sure" and not "sure_1", and the search starts
        // at Image_again to stay within the pair.
        for (const char* name : {"sure", "Button_again"})
            if (Widget* b = Helper::seekWidgetByName(again, name)) b->addTouchEventListener(handler);
        return;
    }
    m_againOffered = false;
    if (again) again->setVisible(false);
    if (sure) {
        sure->setTouchEnabled(true);
        fadeInButton(sure);
    }
}

// Modes other than the live arena only store the number. The scores are widened to signed 64 bits
// before subtracting: 1185 after 1200 gives -15, where an unsigned subtraction would wrap. If
// either record is missing the label shows 0.
void BattleLosePopbox::setFightMode(int mode) {
    m_mode = mode;
    if (mode != kLiveArena) return;
    if (Widget* draw = Helper::seekWidgetByName(m_root, "Panel_pingju")) draw->setVisible(true);
    KroNetworkHandler* net = KroNetworkHandler::getInstance();
    const tw::Kro::KroPvpEndInfo* end = net ? net->getLiveEnd().Get() : nullptr;
    const tw::Kro::KroPvpInfo* mine = net ? net->getLiveBattleInfo().Get() : nullptr;
    // The rating change; negative for a loss.
    const long long change =
        end && mine ? static_cast<long long>(end->newScore) - static_cast<long long>(mine->score) : 0;
    if (auto* label = Helper::seekByName<eng::ui::TextBMFont*>(m_root, "BitmapLabel_6"))
        label->setString(std::to_string(change));
}

void BattleLosePopbox::setDrawImage() {
    if (auto* icon = Helper::seekByName<eng::ui::ImageView*>(m_root, "loseicon"))
        icon->loadTexture(kDrawImage);
}

// Only a finished touch counts, and none while the popup is closing, so no action starts from a
// popup on its way out.
void BattleLosePopbox::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED || isClosing()) return;
    auto* w = dynamic_cast<Widget*>(sender);
    if (!w) return;
    const std::string& name = w->getName();
    GameApp* app = GameApp::peekInstance();
    // Comparing the first four characters catches both back buttons, "sure" and "sure_1".
    if (name.compare(0, 4, "sure") == 0) {
        ResultFlow::leaveBattle();
    } else if (name == "Button_data") {
        // The statistics popup comes from the installed set; without an installed one, or without
        // a battle, the tap does nothing.
        const BattlePopups& popups = BattlePopups::installed();
        if (popups.statistics && m_battle)
            if (PopBox* stats = popups.statistics(*m_battle))
                if (app) app->showPopBox(stats, true);
    } else if (name == "Button_again") {
        if (KroNetworkHandler* net = KroNetworkHandler::getInstance()) net->onReqPVEBeginStory(0);
    } else if (name == "Button_bar") {
        if (app) app->jumpView(PlayerDatas::ViewHeroBar, true, false);
    }
}
