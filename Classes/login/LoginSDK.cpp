/*
 * Builds the start screen and takes it from the cover animation to the login buttons. init loads
 * the layout, hooks the touch handlers and then either shows the own-logo artwork with the server
 * panel at once or starts the cover through buildCover. With the cover, the panel stays hidden
 * until the front animation completes and onIntroEnd fades it in, offers quick registration when
 * no account is saved and shows the server notice. A server list goes on to the list view, whose
 * selection callback ends in onServerSelected. The destructor takes back what was registered with
 * the bus, the scheduler and the armature data.
 */
#include "Classes/login/LoginSDK.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/SaveDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/KroChannelService.h"
#include "Classes/data/Tools.h"
#include "Classes/login/LogDialogPopBox.h"
#include "Classes/login/LoginController.h"
#include "Classes/login/NoticeView.h"
#include "Classes/login/ServerListView.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/KroUI.h"
#include "framework/core/Log.h"
#include "framework/io/FileStream.h"
#include "framework/io/IFile.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/armature.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/core/Scheduler.h"
#include "platform/engine/input/Event.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;
const eng::Vec2 kCentre(0.5f, 0.5f);
const float kPanelFadeIn = 0.3f;
const float kFlameFadeIn = 0.5f;
const eng::Size kUrlSwitchSize(100, 100);

// An armature of the cover files, centred on its parent, playing the movement with its own
// settings; null when the armature is not registered.
eng::Armature* playCentred(eng::Node* parent, const char* armature, int index, const char* movement,
                           int z = 0) {
    eng::Armature* a = eng::Armature::create(armature);
    if (!a) return nullptr;
    a->setNormalizedPosition(kCentre);
    // A movement name wins over the index, so callers that pass a name give 0 as a mere filler.
    if (movement)
        a->getAnimation()->play(movement);
    else
        a->getAnimation()->playWithIndex(index);
    if (parent) parent->addChild(a, z);
    return a;
}

bool completed(eng::MovementEventType type) { return type == eng::MovementEventType::COMPLETE; }

// The notice sent with the server list; empty while there is no list.
std::string serverNotice() {
    // No handler, no service and an empty list all end in the same empty string, which onIntroEnd
    // takes as nothing to show.
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    tw::Kro::KroNetworkService* service = handler ? handler->getKroNetworkService() : nullptr;
    if (!service || service->GetServerList().empty()) return std::string();
    return service->GetNotice().c_str();
}

// Empties the log file the developer popup shows, leaving a mark where it was cleared.
void clearLogFile() {
    tw::FileStream stream;
    if (!stream.Open(LogDialogPopBox::kLogFile, tw::FileModeReplace)) return;
    static const char kMark[] = "---cls---\n";
    // sizeof kMark is 11 with the terminating zero, so 10 bytes are written and no zero byte lands
    // in the log.
    stream.Write(kMark, static_cast<int>(sizeof kMark - 1), 0);
    stream.Close();
}

bool isOwnLogoEdition() {
    // Without a channel service the answer is false, so the screen plays the ordinary cover.
    KroChannelService* channel = KroChannelService::getInstance();
    return channel && channel->m_channelId == LoginSDK::kOwnLogoChannel;
}

}  // namespace

// Switched on so that onKeyReleased receives the back key.
LoginSDK::LoginSDK() { setKeyboardEnabled(true); }

LoginSDK* LoginSDK::create() {
    auto* layer = new LoginSDK();
    // A layer whose init failed is not yet in the autorelease pool, so it is deleted directly. On
    // success the pool holds the only reference, and the caller must add the layer to a parent to
    // keep it.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Searches the layout anew at each call. The result is null before the layout is loaded or when it
// has no such widget, so callers test it before use.
eng::ui::Widget* LoginSDK::widget(const char* name) const {
    return m_pRootWidget ? eng::ui::Helper::seekWidgetByName(m_pRootWidget, name) : nullptr;
}

size_t LoginSDK::savedAccounts() { return SaveDatas::getInstance()->m_accounts.size(); }

bool LoginSDK::init() {
    if (!LoginBaseLayer::init()) return false;
    m_pRootWidget = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_pRootWidget) return false;
    addChild(m_pRootWidget);

    m_pServerListView = ServerListView::create();
    if (!m_pServerListView) return false;
    m_pServerListView->onShowServerList(false);
    // The callback holds a bare this and so relies on the list view, a child of this layer, not
    // outliving it.
    m_pServerListView->m_onSelectServer = [this] { onServerSelected(); };
    addChild(m_pServerListView);

    m_pServerNameLabel = dynamic_cast<eng::ui::Text*>(widget("Label_4"));
    // Clears the layout's own text; the label stays blank until onServerSelected fills in a name.
    if (m_pServerNameLabel) m_pServerNameLabel->setString("");
    if (auto* version = dynamic_cast<eng::ui::Text*>(widget("Label_6")))
        version->setString("ver " + GameApp::getInstance()->getVersion());

    // All of these widgets share one handler, which tells them apart by widget name. A name absent
    // from the layout is skipped, not treated as an error.
    for (const char* name : {"Image_1", "Button_2", "Button_3", "Button_16"}) {
        if (eng::ui::Widget* w = widget(name)) {
            w->setTouchEnabled(true);
            w->addTouchEventListener([this](eng::Ref* s, TouchType t) { onButtonTouchEvent(s, t); });
        }
    }
    // The log file's developer buttons stay hidden in every build.
    for (const char* name : {"Button_log", "Button_6", "Button_7"}) {
        if (eng::ui::Widget* w = widget(name)) {
            w->setVisible(false);
            w->setTouchEnabled(false);
            w->addTouchEventListener([this](eng::Ref* s, TouchType t) { onButtonTouchEvent(s, t); });
        }
    }
    // With a debug URL an extra touch area is laid near the top left: for a layout 640 high it
    // sits at (50, 540). The bare widget draws nothing itself, and its name is what
    // onButtonTouchEvent matches to switch the URL.
    if (KroNetworkHandler::isDebugUrl()) {
        eng::ui::Widget* area = eng::ui::Widget::create();
        area->setName("url_switch");
        area->setContentSize(kUrlSwitchSize);
        area->setPosition(eng::Vec2(50, m_pRootWidget->getContentSize().height - 100));
        area->setTouchEnabled(true);
        area->addTouchEventListener([this](eng::Ref* s, TouchType t) { onButtonTouchEvent(s, t); });
        m_pRootWidget->addChild(area, 100);
    }
    // Hidden first in both editions: the own-logo branch shows it again right below, the cover
    // branch leaves that to onIntroEnd.
    if (eng::ui::Widget* panel = widget("Image_1")) panel->setVisible(false);

    // Kept in a member because the destructor must know which branch was taken here, whatever the
    // channel service answers by then.
    m_bOwnLogo = isOwnLogoEdition();
    const bool ownLogo = m_bOwnLogo;
    tw::Log("LoginSDK::init() isTupChannel (%d)", ownLogo ? 1 : 0);
    if (ownLogo) {
        if (eng::ui::Widget* panel = widget("Image_1")) panel->setVisible(true);
        if (eng::ui::Widget* mark = widget("Image_mao")) mark->setVisible(false);
        if (auto* logo = dynamic_cast<eng::ui::ImageView*>(widget("Image_25")))
            logo->loadTexture("denglu/logo02_Tup.jpg");
    } else {
        buildCover();
    }

    // Disabling the button keeps a second tap from starting another login after the first has
    // succeeded. The listener is registered under this, the same target by which the destructor
    // removes it.
    SystemUpdateDispatcher::getInstance()->addListener(this, kLoginDoneEvent,
                                                       [this](void*, UpdateListenerEvent&) {
                                                           if (eng::ui::Widget* start = widget("Button_2"))
                                                               start->setTouchEnabled(false);
                                                       });
    return true;
}

// Stacks the cover from separate armatures: a back one carrying two fires, the front intro, the
// title, the off-screen flicker and a top layer. The later stages are chained by movement and
// frame events, so the timing comes from the animation data and not from timers here.
void LoginSDK::buildCover() {
    eng::ui::Widget* backHolder = widget("Image_zhback");
    eng::ui::Widget* frontHolder = widget("Image_zhfront");

    eng::Armature* back = playCentred(backHolder, kCoverArmature, 1, nullptr);

    // Made by hand and not with playCentred, because playCentred starts playing at once and both
    // callbacks have to be in place before the first frame.
    if (eng::Armature* front = eng::Armature::create(kCoverArmature)) {
        front->setNormalizedPosition(kCentre);
        front->getAnimation()->setMovementEventCallFunc(
            [this](eng::Armature*, eng::MovementEventType type, const std::string&) {
                // This is the one call that leads to onIntroEnd, so the server panel and the
                // first-run registration of the cover edition depend on this movement completing.
                if (completed(type)) onIntroEnd();
            });
        front->getAnimation()->setFrameEventCallFunc(
            [frontHolder](eng::Bone*, const std::string& name, int, int) {
                // The intro data fires "star" at a chosen frame, and a separate star animation
                // then starts on the same holder.
                if (name == "star") playCentred(frontHolder, kCoverArmature, 0, "Action0_star");
            });
        front->getAnimation()->playWithIndex(0);
        if (frontHolder) frontHolder->addChild(front);
    }

    if (eng::Armature* title = eng::Armature::create(kTitleArmature)) {
        title->setNormalizedPosition(kCentre);
        title->getAnimation()->setMovementEventCallFunc(
            [frontHolder](eng::Armature*, eng::MovementEventType type, const std::string&) {
                // Other movement events, such as the start, are ignored. At the end of the title
                // two new armatures take over side by side, one with the closing movement and one
                // with "shandian".
                if (!completed(type)) return;
                playCentred(frontHolder, kTitleArmature, 0, kTitleClosingMovement);
                playCentred(frontHolder, kTitleArmature, 0, "shandian");
            });
        title->getAnimation()->setFrameEventCallFunc(
            [frontHolder](eng::Bone*, const std::string& name, int, int) {
                if (name != "start") return;
                // Order -1 draws it behind the title and intro, which were added with order 0. It
                // starts fully transparent and fades in over half a second.
                if (eng::Armature* flame = playCentred(frontHolder, kTitleArmature, 0, "huo", -1)) {
                    flame->setOpacity(0);
                    flame->runAction(eng::FadeIn::create(kFlameFadeIn));
                }
            });
        title->getAnimation()->playWithIndex(0);
        if (frontHolder) frontHolder->addChild(title);
    }

    // The fires hang on bones of the back armature, so without it there is nothing to attach them
    // to. "huo1" gets movement 3 and "huo2" movement 5.
    if (back) {
        addFire(back, kFireBones[0], 3);
        addFire(back, kFireBones[1], 5);
    }

    // The idle flicker: off screen, replayed after a random pause each time it completes.
    if (eng::Armature* idle = eng::Armature::create(kCoverArmature)) {
        idle->setTag(kFireTag);
        // This armature never enters the scene, so its updates have to come from an explicit
        // scheduler entry.
        keepScheduled(idle);
        m_idleHolder = eng::ui::Widget::create();
        m_idleHolder->addChild(idle);
        idle->getAnimation()->setMovementEventCallFunc(
            [this](eng::Armature* a, eng::MovementEventType type, const std::string&) {
                if (completed(type)) replayIdle(a);
            });
        idle->getAnimation()->playWithIndex(2);
    }

    // Order 10 keeps this layer above the intro, the title and whatever their events add to the
    // same holder later.
    playCentred(frontHolder, kCoverArmature, 6, nullptr, 10);
}

// Has the scheduler update the armature directly, at priority 0 and not paused. The vector keeps a
// reference to each one, so the scheduler's target stays alive until the destructor has
// unscheduled it.
void LoginSDK::keepScheduled(eng::Armature* armature) {
    m_armatures.pushBack(armature);
    eng::Director::getInstance()->getScheduler()->scheduleUpdate(armature, 0, false);
}

// Ties a fire to the back's skeleton: the armature goes into a holder widget, the holder becomes
// the display of a new bone, and that bone is added under fireBone so that it follows its
// movement. For "huo1" the new bone is called "huo12".
void LoginSDK::addFire(eng::Armature* back, const char* fireBone, int movement) {
    eng::Bone* joint = back->getBone(fireBone);
    eng::Armature* fire = eng::Armature::create(kCoverArmature);
    if (!joint || !fire) return;
    fire->setTag(kFireTag);
    fire->getAnimation()->playWithIndex(movement);
    keepScheduled(fire);
    eng::ui::Widget* holder = eng::ui::Widget::create();
    holder->addChild(fire);
    eng::Bone* bone = KroUI::createBone(holder, std::string(fireBone) + "2", 0);
    if (!bone) return;
    // Taking over the joint's order draws the fire at the same depth as the bone it belongs to.
    bone->setLocalZOrder(joint->getLocalZOrder());
    back->addBone(bone, fireBone);
}

void LoginSDK::replayIdle(eng::Armature* idle) {
    // The division drops the remainder before 3 is added, so the pause is in whole seconds: a draw
    // of 457 gives 4 + 3 = 7, and a draw below 100 gives the shortest pause, 3.
    const float pause = static_cast<float>(Tools::getRand(1000) / 100 + 3);
    // The reference captured by the lambda keeps the armature alive through the pause. The wait
    // runs on the root widget, because the idle armature is outside the scene and its own actions
    // would not advance.
    eng::RefPtr<eng::Armature> keep(idle);
    m_pRootWidget->runAction(eng::Sequence::create(
        eng::DelayTime::create(pause),
        eng::CallFunc::create([keep] { keep->getAnimation()->playWithIndex(2); }), nullptr));
}

void LoginSDK::onIntroEnd() {
    // Runs once only; a second completion would add another background loop and open the popups
    // again.
    if (m_bIntroOver) return;
    m_bIntroOver = true;
    playCentred(widget("Image_zhback"), kCoverArmature, 0, "bg_xunhuan");
    tw::Log("LoginSDK::init() getAccountDatas()->size()  (%d)", static_cast<int>(savedAccounts()));
    if (savedAccounts() == 0 && m_pLoginController)
        m_pLoginController->show(LoginController::ViewFlagQuickRegister);
    if (eng::ui::Widget* panel = widget("Image_1")) {
        // Opacity goes to 0 in the same step as the panel becomes visible, so it does not flash at
        // full strength before the fade.
        panel->setVisible(true);
        panel->setOpacity(0);
        panel->runAction(eng::FadeIn::create(kPanelFadeIn));
    }
    // Read only now, so a list that arrived during the intro still brings its notice; with no list
    // by this point no notice opens.
    const std::string notice = serverNotice();
    if (!notice.empty())
        if (NoticeView* view = NoticeView::create(notice)) GameApp::getInstance()->showPopBox(view, true);
}

void LoginSDK::onServerList(const std::vector<tw::Kro::KroServerInfo>& list) {
    // Needs no null check, since init fails when the list view cannot be made.
    m_pServerListView->onServerList(list);
}

void LoginSDK::onServerSelected() {
    const tw::Kro::KroServerInfo& entry = m_pServerListView->getSelected();
    if (m_pServerNameLabel) m_pServerNameLabel->setString(entry.name.c_str());
    // The controller takes the chosen id when there is one; otherwise it goes straight into the
    // saves, so the choice is still recorded.
    if (m_pLoginController)
        m_pLoginController->setServerId(entry.id);
    else
        SaveDatas::getInstance()->m_lastServerId = entry.id;
    ServerListView::showStatusIcon(widget("Image_qu"), entry.status);
}

void LoginSDK::onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    auto* w = dynamic_cast<eng::ui::Widget*>(sender);
    // Only a finished tap counts; press, move and cancel are dropped here for every widget of the
    // screen.
    if (!w || type != TouchType::ENDED) return;
    const std::string& name = w->getName();
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (name == "Button_2" || name == "Button_16") {
        if (!m_pLoginController) return;
        // With no saved account both buttons lead to quick registration, as there is nothing to
        // log in with or change from. They differ only once an account exists.
        if (savedAccounts() == 0)
            m_pLoginController->show(LoginController::ViewFlagQuickRegister);
        else if (name == "Button_2")
            m_pLoginController->onClickLogin();
        else
            m_pLoginController->onClickChangeAccount();
    } else if (name == "Button_3" || name == "Image_1") {
        // The whole panel acts like its button, and until a server list has arrived neither opens
        // the view.
        if (handler && handler->isHasServerList()) m_pServerListView->onShowServerList(true);
    } else if (name == "Button_log") {
        if (LogDialogPopBox* box = LogDialogPopBox::create()) GameApp::getInstance()->showPopBox(box, true);
    } else if (name == "Button_6") {
        // Writing the log file is for developers only.
        if (KroNetworkHandler::isDebugUrl()) clearLogFile();
    } else if (name == "Button_7") {
        // The switch is flipped first, so the title is chosen from the new state and names what
        // the next tap will do.
        Tools::setLogOpen(!Tools::getLogOpen());
        if (auto* button = dynamic_cast<eng::ui::Button*>(w))
            button->setTitleText(Tools::getLogOpen() ? "CLOSE LOG" : "SHOW LOG");
    } else if (name == "url_switch") {
        if (handler) handler->switchUrlIndex();
    }
}

void LoginSDK::onKeyReleased(eng::KeyCode keyCode, eng::Event*) {
    // Backspace is treated like the back key. What leaving means is up to the channel service;
    // without one the key does nothing.
    if (keyCode == eng::KeyCode::KEY_BACK || keyCode == eng::KeyCode::KEY_BACKSPACE)
        if (KroChannelService* channel = KroChannelService::getInstance()) channel->exit();
}

LoginSDK::~LoginSDK() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    // Only the cover edition uses the armature files and fills m_armatures, so the own-logo
    // edition skips this.
    if (!m_bOwnLogo) {
        eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(LoginController::kCoverFile);
        eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(LoginController::kTitleFile);
        // Has to come before the clear below: the vector's references keep the armatures valid
        // here, and a scheduler entry left behind would go on updating an armature this screen has
        // given up.
        for (eng::Armature* a : m_armatures)
            eng::Director::getInstance()->getScheduler()->unscheduleUpdate(a);
    }
    m_armatures.clear();
}
