/*
 * Shows the own guild's headquarters and leads to the other guild screens. init hides what depends
 * on the record, subscribes and asks for the guild information; the answer is stored through
 * GuildNet, and reLoad draws from it. Other guild code reads the same shared record, and update
 * counts its remaining time down in place, asking for a new one when it runs out. Buttons are told
 * apart by their widget names, and requests such as leaving or entering the adventure take effect
 * only in onUpdate, once the server has answered.
 */
#include "Classes/guild/GuildView.h"

#include <cstdio>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/data/Tools.h"
#include "Classes/guild/GuildNet.h"
#include "Classes/guild/GuildPopups.h"
#include "Classes/guild/GuildRules.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/social/SocialEvents.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "framework/core/Time.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/LoadingBar.h"

namespace {

using E = tw::Kro::KroNetworkServiceEvent;

// The shop kind of the guild shop.
constexpr int kGuildShop = 7;

// Visibility and touch are set together, so a button the player may not use is neither seen nor
// pressed.
void setShown(eng::Node* root, const char* name, bool shown, bool touchable) {
    eng::ui::Widget* w = CityWidgets::seek(root, name);
    if (!w) return;
    w->setVisible(shown);
    w->setTouchEnabled(touchable);
}

void show(eng::Node* root, const char* name, bool shown) {
    if (eng::ui::Widget* w = CityWidgets::seek(root, name)) w->setVisible(shown);
}

// Rounds down to whole seconds and does not clamp, so callers must pass a value that is not
// negative; reLoad calls it only with more than 0 left.
std::string timeLeftText(int64_t ms) { return Tools::getTimeDownString(static_cast<uint64_t>(ms / 1000)); }

}  // namespace

GuildView* GuildView::create() {
    auto* view = new GuildView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool GuildView::init() {
    if (!PopBox::init()) return false;
    setName("GuildView");
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    // These depend on the guild record and the player's post, so they stay hidden until reLoad has
    // a record to judge by.
    for (const char* name : {"Image_29", "Button_cancel", "Button_member", "Button_set", "Button_leave"})
        show(m_root, name, false);
    auto press = [this](const std::string& name) { onButton(name); };
    for (const char* name :
         {"Button_cancel", "Button_member", "Button_set", "Button_leave", "Button_paihangbang",
          "Button_xiangtang", "Button_fuli", "Button_guyong", "Button_maoxian"})
        CityWidgets::onEnded(m_root, name, press);
    // The red spot is looked up inside the adventure button, not from the root, and kept for
    // reLoad, which shows it when the record's mark is not 0.
    if (eng::ui::Widget* adventure = CityWidgets::seek(m_root, "Button_maoxian")) {
        m_redSpot = CityWidgets::seek(adventure, "Image_redspot");
        if (m_redSpot) m_redSpot->setVisible(false);
    }
    // Features the guild does not run yet: they stand, and do nothing.
    for (const char* name : {"Button_liansai", "Button_shiyan", "Button_bingong"})
        if (eng::ui::Widget* w = CityWidgets::seek(m_root, name)) w->setTouchEnabled(false);
    setShown(m_root, "Button_leave", false, false);
    if (auto* bar = dynamic_cast<eng::ui::LoadingBar*>(CityWidgets::seek(m_root, "ProgressBar_17"))) {
        bar->setPercent(0);
        bar->setVisible(false);
    }
    show(m_root, "Image_34", false);
    if (eng::ui::Widget* close = CityWidgets::seek(m_root, "Button_guanbi")) registerBtnClose(close);
    // Subscribed before the request below goes out, so its answer is not missed.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(this, [this](void* target, UpdateListenerEvent& event) { onUpdate(target, event); },
                         {E::EventTypeGuildInfo, E::EventTypeGuildLeave, E::EventTypeGuildInherit,
                          E::EventTypeGuildPveInfo});
    }
    GuildNet::askGuildInfo();
    scheduleUpdate();
    return true;
}

GuildView::~GuildView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

// Runs after every guild information answer, so each part is set for both outcomes, and whatever
// an earlier record switched on is switched off again.
void GuildView::reLoad() {
    tw::Kro::KroGuildDetail* guild = GuildNet::ownGuild();
    if (!guild) return;
    show(m_root, "Button_member", true);
    if (m_redSpot) m_redSpot->setVisible(guild->mark != 0);
    show(m_root, "Image_29", true);
    // The rules turn the player's post into three flags; each one drives both the visibility and
    // the touch of its button.
    const GuildRules::HeadquartersButtons buttons =
        GuildRules::headquartersButtons(static_cast<int>(guild->myRole));
    setShown(m_root, "Button_cancel", buttons.requests, buttons.requests);
    setShown(m_root, "Button_set", buttons.settings, buttons.settings);
    setShown(m_root, "Button_leave", buttons.leave, buttons.leave);

    // Image_34 stands for a running countdown and Image_18 for none; both are hidden first and
    // exactly one is shown again.
    show(m_root, "Image_34", false);
    show(m_root, "Image_18", false);
    const int64_t left = static_cast<int64_t>(guild->countdownMs);
    if (left > 0) {
        show(m_root, "Image_34", true);
        CityWidgets::setText(m_root, "Label_time", timeLeftText(left));
        // Bound on the first record that has a countdown, and only once, because reLoad runs again
        // with every answer on the same widget.
        if (!m_presidencyBound)
            CityWidgets::onEnded(m_root, "Button_chengwei",
                                 [this](const std::string& name) { onButton(name); });
        m_presidencyBound = true;
    } else {
        show(m_root, "Image_18", true);
    }
    char text[64];
    CityWidgets::setText(m_root, "Label_12", guild->name.c_str());
    std::snprintf(text, sizeof text, "%d", static_cast<int>(guild->guildId));
    CityWidgets::setText(m_root, "Label_idd", text);
    std::snprintf(text, sizeof text, "%d/%d", guild->memberCount, guild->memberLimit);
    CityWidgets::setText(m_root, "Label_63", text);
    // The record counts levels from 0, the display from 1: a stored 0 shows as 1.
    CityWidgets::setNumber(m_root, "AtlasLabel_18", guild->level + 1);
    std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(guild->exp), static_cast<int>(guild->expMax));
    CityWidgets::setText(m_root, "BitmapLabel_15", text);
    if (auto* bar = dynamic_cast<eng::ui::LoadingBar*>(CityWidgets::seek(m_root, "ProgressBar_17"))) {
        // No experience hides the bar. Otherwise 30 of 120 gives 30 * 100.0 / 120 = 25 percent;
        // the 100.0 keeps the sum in floating point, so the fraction survives. A maximum of 0
        // counts as full, which avoids the division by zero.
        bar->setVisible(guild->exp != 0);
        if (guild->exp != 0)
            bar->setPercent(guild->expMax ? static_cast<float>(guild->exp * 100.0 / guild->expMax) : 100.0f);
    }
    CityWidgets::setText(m_root, "Label_19", guild->notice.c_str());
    if (auto* icon = dynamic_cast<eng::ui::ImageView*>(CityWidgets::seek(m_root, "Image_icon"))) {
        const std::string path = "icon/skill/s" + std::to_string(guild->iconId) + ".png";
        // An icon id without a picture file keeps the layout's icon. Id 12, for example, looks for
        // icon/skill/s12.png.
        if (eng::FileUtils::getInstance()->isFileExist(path)) icon->loadTexture(path);
    }
}

void GuildView::update(float) {
    tw::Kro::KroGuildDetail* guild = GuildNet::ownGuild();
    if (!guild) return;
    int64_t left = static_cast<int64_t>(guild->countdownMs);
    int64_t last = static_cast<int64_t>(guild->countdownBaseMs);
    // Also true after the countdown has ended, so the request below goes out once and not on every
    // frame while the answer is on its way.
    if (left <= 0) return;
    const bool ended = GuildRules::countDown(left, last, tw::GetCurrentTimeMillis());
    // Kept in the record, signed as the server sends it: at or below 0 it is left alone until the
    // answer replaces the record.
    guild->countdownMs = static_cast<uint64_t>(left);
    guild->countdownBaseMs = static_cast<uint64_t>(last);
    // The labels are left as they are here; reLoad redraws them when the new record arrives.
    if (ended) {
        GuildNet::askGuildInfo();
        return;
    }
    show(m_root, "Image_34", true);
    CityWidgets::setText(m_root, "Label_time", timeLeftText(left));
}

// Does nothing without a guild record, since every action here concerns the own guild.
void GuildView::onButton(const std::string& name) {
    tw::Kro::KroGuildDetail* guild = GuildNet::ownGuild();
    if (!guild) return;
    GameApp* app = GameApp::peekInstance();
    if (name == "Button_leave") {
        char text[256];
        // snprintf cuts a long guild name at the end of the buffer instead of writing past it.
        std::snprintf(text, sizeof text, kLeaveQuery, guild->name.c_str());
        MessageTipBox* query =
            MessageTipBox::createQuery(text, [](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
                if (e == MessageTipBox::MessageBoxEventConfirm)
                    GuildNet::send(new tw::Kro::KroGameServerGuildLeaveCommand(GuildNet::guildId()));
                return true;
            });
        CityWidgets::show(query, true);
    } else if (name == "Button_maoxian") {
        // Only asks; the scene changes in onUpdate when the answer reports success.
        GuildNet::send(new tw::Kro::KroGameServerGuildPveInfoCommand());
    } else if (name == "Button_fuli") {
        CityWidgets::show(GameAppScreens::createPopup(GameApp::PopupStore, kGuildShop), false);
    } else if (app) {
        // Every remaining button, Button_chengwei included, is opened by its name.
        GuildPopups::open(name);
    }
}

void GuildView::onUpdate(void*, UpdateListenerEvent& event) {
    if (auto* info = serviceEventAs<tw::Kro::KroGuildInfoEvent>(event)) {
        // An answer without a detail keeps the record already stored, and the popup stays as
        // drawn.
        if (!info->detail) return;
        GuildNet::setOwnGuild(info->detail);
        reLoad();
    } else if (event.type == E::EventTypeGuildLeave) {
        // After closing, this branch uses only static calls and no member of the view. The guild
        // id is cleared before the guild search opens, so that popup starts with the player in no
        // guild.
        close(false);
        GuildNet::setGuildId(0);
        // The list, through the shell: the two popups open each other.
        CityWidgets::show(GameAppScreens::createPopup(GameApp::PopupGuildSearch, 0), true);
    } else if (event.type == E::EventTypeGuildPveInfo) {
        // The cast relies on the event type tested just above; getEvent may still return null,
        // which is checked before the result is read.
        auto* service = static_cast<UpdateTypeNetworkEventHandValue&>(event).getEvent();
        GameApp* app = GameApp::peekInstance();
        if (!service || !app) return;
        // Result 0 is success and enters the guild instance scene; any other value stays here and
        // shows the server's message.
        if (service->result == 0)
            app->gotoScene(SCENE_GUILD_INSTANCE, false, false);
        else
            CityWidgets::toast(service->message.c_str());
    } else if (event.type == E::EventTypeGuildInherit) {
        GuildNet::askGuildInfo();
    }
}
