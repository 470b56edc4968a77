/*
 * Runs the rename dialog: the player types a name or rolls one with the dice, and confirming
 * checks it and sends it to the server. A free rename is sent at once, while a paid one first
 * passes a confirmation query that calls the same request method again without the payment flag.
 * Sending does not close the box; the player-data update event does, through the listener set in
 * init. The box also takes part in the newcomer guide, so it registers with both the event bus and
 * the guide and leaves both when destroyed.
 */
#include "Classes/city/ModifyNickNamePopBox.h"

#include <algorithm>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/KroChannelService.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/city/NicknameRules.h"
#include "Classes/data/TextTables.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/base/UiGuide.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/TextField.h"

ModifyNickNamePopBox* ModifyNickNamePopBox::create() {
    auto* box = new ModifyNickNamePopBox();
    if (!box->init()) {
        // Plain delete is right here because the box has not yet been handed to autorelease; on
        // success the caller gets a pointer it does not own and must attach or retain it.
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

ModifyNickNamePopBox::~ModifyNickNamePopBox() {
    // Both listeners capture this as a raw pointer, so they have to be gone before the object is;
    // a later event would otherwise call into freed memory.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    const GameAppHooks::Guide& hooks = GameAppHooks::get().guide;
    UiGuide* guide = UiGuide::get();
    // The closing step is reported from the destructor, so it is reached whichever way the box was
    // closed, but only while the rename guide is the current one.
    if (guide && hooks.currentGuideType && hooks.currentGuideType() == kGuideRename)
        guide->doStep(kStepRenameClosed, UiGuide::kFlagAdvance);
    if (guide) guide->removeListener(this);
}

bool ModifyNickNamePopBox::init() {
    if (!PopBox::init()) return false;
    setName("ModifyNickNamePopbox");
    const GameAppHooks::Guide& hooks = GameAppHooks::get().guide;
    // Opening the box is enough to end the naming guide, whether or not a name is then sent.
    if (!GameAppHooks::guideOver(kNamingGuide)) {
        if (hooks.finishWithType) hooks.finishWithType(kNamingGuide);
        if (hooks.reqOver) hooks.reqOver(kNamingGuide);
    }
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    // Null when the layout gives no node or its root is not a Widget; create then discards the
    // box.
    if (!m_root) return false;
    addChild(m_root);
    auto act = [this](const std::string& name) { onButtonTouchEvent(name); };
    for (const char* name : {"Button_quxiao", "Button_queding", "Button_shaizi"})
        CityWidgets::onEnded(m_root, name, act);
    m_edit = KroUI::createEditBox(eng::ui::Helper::seekByName<eng::ui::TextField*>(m_root, "TextField_1"));
    if (m_edit) m_edit->setName("TextField_1");
    PlayerDatas* player = PlayerDatas::getInstance();
    // The field starts with the current name, so confirming without an edit is judged against that
    // same name in onReqUpdate.
    if (m_edit && player && !player->m_name.empty()) m_edit->setText(player->m_name.c_str());
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, tw::Kro::KroNetworkServiceEvent::EventTypePlayerUpdateData,
                         [this](void*, UpdateListenerEvent&) { onRenamed(); });
    addTouchEventListener(m_root, CityWidgets::seek(m_root, "Image_dakuang"));
    if (UiGuide* guide = UiGuide::get()) {
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool skip) {
                UiGuide* g = UiGuide::get();
                // The step is shown only once the enter transition has finished, and only if it is
                // the dice step and is not being skipped.
                if (g && isPopboxEnterTransitionDidFinish() && !skip && g->getStepType(step) == kStepDice)
                    if (eng::ui::Widget* dice = CityWidgets::seek(m_root, "Button_shaizi"))
                        g->showStep(step, dice);
                return false;
            });
    }
    return true;
}

// With an owner set, its refresh callback runs if there is one; without an owner the role info
// goes to the channel service instead. The box closes in either case.
void ModifyNickNamePopBox::onRenamed() {
    if (m_owner) {
        if (m_refreshOwner) m_refreshOwner();
    } else if (KroChannelService* channel = KroChannelService::getInstance()) {
        channel->submitRoleInfo(true, false);
    }
    close(false);
}

void ModifyNickNamePopBox::onButtonTouchEvent(const std::string& widget) {
    if (widget == "Button_quxiao") {
        close(false);
    } else if (widget == "Button_queding") {
        // Without a player record this asks for payment, but onReqUpdate then returns before doing
        // anything.
        PlayerDatas* player = PlayerDatas::getInstance();
        // The first rename is free while the player record says so.
        onReqUpdate(!player || player->m_bNickChanged);
    } else if (widget == "Button_shaizi") {
        if (UiGuide* guide = UiGuide::get()) guide->doStep(kStepDice, UiGuide::kFlagAdvance);
        // The name parts are GBK, so the joined name is converted to UTF-8 before it reaches the
        // edit box.
        if (m_edit) m_edit->setText(Tools::GBKToUTF(randomName()).c_str());
    }
}

std::string ModifyNickNamePopBox::randomName() {
    const int i = Tools::getRand(kro::kNameFirstPartsCount);
    const int j = Tools::getRand(kro::kNameSecondPartsCount);
    return nameOf(i, j);
}

// The indexes are not checked here: i must lie below kNameFirstPartsCount and j below
// kNameSecondPartsCount.
std::string ModifyNickNamePopBox::nameOf(int i, int j) {
    // A few parts of the table end in a space, which the name check refuses: the dice leaves
    // spaces out.
    std::string name = std::string(g_strNameFirstParts[i]) + g_strNameSecondParts[j];
    // Erasing single bytes cannot split a character, because no byte of a two-byte GBK character
    // equals a space. Parts "Ab " and "Cd" give "AbCd".
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
}

void ModifyNickNamePopBox::onReqUpdate(bool needPay) {
    PlayerDatas* player = PlayerDatas::getInstance();
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!player || !handler) return;
    const NicknameRules::Result r = NicknameRules::check(m_edit ? m_edit->getText() : "", player->m_name);
    switch (r.verdict) {
        case NicknameRules::Empty:
        case NicknameRules::HasSpace:
        case NicknameRules::TooLong:
            // The box stays open after a refusal, so the text can be corrected.
            CityWidgets::toast(r.message);
            return;
        case NicknameRules::Unchanged:
            // An unchanged name costs nothing and sends no request.
            close(false);
            return;
        case NicknameRules::Accepted:
            break;
    }
    if (!needPay) {
        // The request carries head and name together, so the present head is passed along with the
        // new name.
        handler->onReqUpdatePlayerData(player->m_headId, r.name);
        return;
    }
    // The query's callback may run after this box has been closed, so it holds a counted reference
    // that keeps the box alive until then.
    eng::RefPtr<ModifyNickNamePopBox> self(this);
    CityWidgets::show(MessageTipBox::createQuery(NicknameRules::paidQuery(),
                                                 [self](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
                                                     if (e != MessageTipBox::MessageBoxEventConfirm)
                                                         return true;
                                                     PlayerDatas* p = PlayerDatas::getInstance();
                                                     // Checked at confirmation, not when the query opens,
                                                     // so the current balance counts. A balance equal to
                                                     // the price is enough.
                                                     if (p && p->m_diamond < NicknameRules::kRenamePrice) {
                                                         if (GameApp* app = GameApp::peekInstance())
                                                             app->queryBuyDiamond(false);
                                                         return false;
                                                     }
                                                     // Goes through the whole check again with the text
                                                     // as it stands now, then sends, since needPay is
                                                     // false this time.
                                                     self->onReqUpdate(false);
                                                     return true;
                                                 }),
                      true);
}
