/*
 * Shows the player's data on a card and opens the popup behind each of its buttons. init loads the
 * layout, binds five named widgets to one handler and calls updateInfo, which reads PlayerDatas
 * afresh on each call. onButtonTouchEvent picks the action by widget name; the nickname and head
 * popups receive a callback to updateInfo, so the card follows their changes. The channel service
 * decides whether the gift-code entry is visible and whether Button_6 opens the channel's user
 * center or asks about logging out.
 */
#include "Classes/city/TeamDetailPopBox.h"

#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/services/KroChannelService.h"
#include "Classes/city/ChangeHeadPopBox.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/city/ExchangeCodePopBox.h"
#include "Classes/city/ModifyNickNamePopBox.h"
#include "Classes/city/SettingView.h"
#include "Classes/data/TextTables.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

namespace {
// The logout question of the message table.
const int kMessageLogout = 34;
// Channels whose players redeem no gift codes.
bool hidesGiftCodes(unsigned channel) { return channel == 1 || channel == 2; }
}  // namespace

TeamDetailPopBox* TeamDetailPopBox::create() {
    auto* box = new TeamDetailPopBox();
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool TeamDetailPopBox::init() {
    if (!PopBox::init()) return false;
    setName("TeamDetailPopBox");
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    // 2 degrees every 0.1 s is 20 degrees a second, a full turn in 18 seconds.
    if (eng::ui::Widget* glow = CityWidgets::seek(m_root, "shiziguang"))
        glow->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.1f, 2.0f)));
    KroUI::setTextShadowByName("Label_13", m_root, eng::Color4B(255, 255, 255, 150), eng::Size(0, -2), 2);
    KroUI::setTextShadowByName("Label_18", m_root, eng::Color4B(0, 0, 0, 150), eng::Size(0, -2), 2);
    KroChannelService* channel = KroChannelService::getInstance();
    // With no channel service the entry stays visible; only channels 1 and 2 hide it.
    if (eng::ui::Widget* gift = CityWidgets::seek(m_root, "touxiang"))
        gift->setVisible(!channel || !hidesGiftCodes(channel->m_channelId));
    auto act = [this](const std::string& name) { onButtonTouchEvent(name); };
    // onButtonTouchEvent compares these same strings, so a renamed widget must change in both
    // places.
    for (const char* name : {"nicheng", "touxiang", "touxiangqu", "xitong", "Button_6"})
        CityWidgets::onEnded(m_root, name, act);
    // The same test in onButtonTouchEvent turns this button from logout into the user center, so
    // picture and action must stay in step.
    if (channel && channel->getUserCenterSet())
        if (auto* logout = dynamic_cast<eng::ui::Button*>(CityWidgets::seek(m_root, "Button_6")))
            logout->loadTextureNormal("team/usercenter.png");
    // The protocol client carries no forum switch: the forum entry stays hidden.
    if (eng::ui::Widget* forum = CityWidgets::seek(m_root, "Button_luntan")) {
        forum->setVisible(false);
        forum->setTouchEnabled(false);
    }
    if (eng::ui::Widget* close = CityWidgets::seek(m_root, "close")) registerBtnClose(close);
    updateInfo();
    addTouchEventListener(m_root, CityWidgets::seek(m_root, "Image_2"));
    return true;
}

void TeamDetailPopBox::updateInfo() {
    PlayerDatas* p = PlayerDatas::getInstance();
    // Without player data the card keeps what it already shows.
    if (!p) return;
    if (eng::ui::Widget* frame = CityWidgets::seek(m_root, "touxiangqu")) {
        // Removes the head left by the previous call, found by its tag; otherwise each refresh
        // would stack another image on the frame.
        frame->removeChildByTag(kHeadTag);
        if (eng::ui::Widget* head = KroUI::createPlayerHeadImage(static_cast<int>(p->m_headId), 1.0f, 0)) {
            head->setTag(kHeadTag);
            // The head lies on the frame, so it must not take the touches that open the head
            // popup.
            head->setTouchEnabled(false);
            frame->addChild(head);
        }
    }
    CityWidgets::setText(m_root, "Label_10", p->m_name);
    if (auto* name = dynamic_cast<eng::ui::Text*>(CityWidgets::seek(m_root, "Label_10")))
        KroUI::setTextShadow(name, eng::Color4B(0, 0, 0, 150), eng::Size(0, -2), -2);
    // Levels are stored from 0 and shown from 1, so a stored 29 appears as 30. Widening before the
    // addition keeps the sum from overflowing a narrower type.
    CityWidgets::setNumber(m_root, "Label_23", static_cast<long long>(p->m_level) + 1);
    CityWidgets::setText(m_root, "Label_24", std::to_string(p->m_exp) + "/" + std::to_string(p->m_expMax));
    CityWidgets::setNumber(m_root, "Label_25", static_cast<long long>(p->getCharacterLimitLevel()) + 1);
    CityWidgets::setNumber(m_root, "Label_26", p->m_playerId);
}

void TeamDetailPopBox::onButtonTouchEvent(const std::string& widget) {
    KroChannelService* channel = KroChannelService::getInstance();
    if (widget == "nicheng") {
        if (ModifyNickNamePopBox* box = ModifyNickNamePopBox::create()) {
            // The nickname popup keeps a counted reference to this card in m_owner, so the
            // captured this stays valid for the refresh.
            box->setOwner(this, [this] { updateInfo(); });
            CityWidgets::show(box, true);
        }
    } else if (widget == "touxiang") {
        CityWidgets::show(ExchangeCodePopBox::create(), true);
    } else if (widget == "touxiangqu") {
        if (ChangeHeadPopBox* box = ChangeHeadPopBox::create()) {
            box->setOwner(this, [this] { updateInfo(); });
            CityWidgets::show(box, true);
        }
    } else if (widget == "xitong") {
        CityWidgets::show(SettingView::create(), true);
    } else if (widget == "Button_6") {
        if (channel && channel->getUserCenterSet()) {
            channel->openSDKUserCenterView();
            return;
        }
        CityWidgets::show(
            MessageTipBox::createQuery(g_strMessages[kMessageLogout],
                                       [](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
                                           // Any answer other than confirm leaves the session as
                                           // it is.
                                           if (e != MessageTipBox::MessageBoxEventConfirm) return true;
                                           // The game returns to its login view first, then the
                                           // channel is asked to log out; either step is skipped
                                           // when its object is missing.
                                           if (GameApp* app = GameApp::peekInstance()) app->returnLoginView();
                                           if (KroChannelService* c = KroChannelService::getInstance())
                                               c->reqSDKLogout();
                                           return true;
                                       }),
            true);
    }
}
