/*
 * Turns seat touches, button presses, bus events and guide steps into calls on the line-up rules,
 * then redraws from them. A press on a seat runs through began, moved and ended or cancelled,
 * which share m_dragSource, m_dragging and the drag copy until endDrag resets them. The go button
 * stores the line-up before it sends the request of the mode, and for the battle requests the view
 * stays open until onUpdate gets the answer. Buying a seat passes reqUnlock twice, once to ask and
 * once to send, and m_pendingSeat carries the seat over to onSeatBought.
 */
#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/model/SaveDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/popups/ResultFlow.h"
#include "Classes/battle/popups/SelectPlayerView.h"
#include "Classes/battle/popups/UnlockSeatPopBox.h"
#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/base/UiGuide.h"
#include "framework/core/Log.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/ui/Helper.h"

// The team selection's input: seat taps and drags, the buttons, the go, the bus and the guide.

namespace {

using eng::ui::Helper;
using eng::ui::Widget;

}  // namespace

// True claims the step for this view, false leaves it unclaimed. Until the view is ready, or on a
// quiet call, the pick, seat lock, go and close steps are claimed without being shown, while the
// energy step is not claimed.
bool SelectPlayerView::onGuideStep(GuideStep* step, bool quiet) {
    UiGuide* guide = UiGuide::get();
    if (!guide) return false;
    const int type = guide->getStepType(step);
    // Before the view is ready nothing is pointed at.
    if (!m_ready || quiet || !m_lineUp)
        return type == kGuideStepPick || type == kGuideStepSeatLock || type == kGuideStepGo ||
               type == kGuideStepClose;
    switch (type) {
        case kGuideStepPick: {
            const int next = m_lineUp->getCanSelectedChar();
            // Only a candidate with an index below one page size is pointed at. For a later one,
            // or when no hero can be picked, the step is still claimed but nothing is shown.
            if (next >= 0 && next < SeatLineUp::kPageSize && cell(next)) guide->showStep(step, cell(next));
            return true;
        }
        case kGuideStepEnergy:
            if (Widget* energy = Helper::seekWidgetByName(m_root, "myenergy")) guide->showStep(step, energy);
            return false;
        case kGuideStepSeatLock: {
            // The seat-purchase guide teaches the second seat, every other guide the first.
            const int seat = guide->isGuideWithStep(kGuideSeatPurchase, kGuideStepSeatLock) ? 1 : 0;
            // The seat is already open, so there is nothing to teach: the lock and buy steps are
            // both forced through. The pick step goes too when no seat or no hero is left for it,
            // since the player could not carry it out.
            if (!m_lineUp->isLocked(seat)) {
                guide->doStep(kGuideStepSeatLock, kGuideFlagForce);
                guide->doStep(kGuideStepSeatBuy, kGuideFlagForce);
                if (m_lineUp->isFull() || m_lineUp->getCanSelectedChar() == SeatLineUp::kEmpty)
                    guide->doStep(kGuideStepPick, kGuideFlagForce);
                return true;
            }
            if (m_seatTouch[seat]) guide->showStep(step, m_seatTouch[seat]);
            return false;
        }
        case kGuideStepGo:
            guide->showStep(step, m_go);
            return true;
        case kGuideStepClose:
            if (Widget* close = Helper::seekWidgetByName(m_root, "Button_44")) guide->showStep(step, close);
            return true;
        default:
            return false;
    }
}

// Tests the seats in order and returns the first one hit, or -1 when the point is off every seat.
// A seat without its own touch area is tested by its whole widget.
int SelectPlayerView::seatAt(const eng::Vec2& worldPoint) const {
    for (int k = 0; k < SeatLineUp::kSeats; ++k) {
        Widget* area = m_seatTouch[k] ? m_seatTouch[k] : m_seats[k];
        if (area->hitTest(worldPoint)) return k;
    }
    return -1;
}

// The null check on the line-up here covers the four handlers below, which use m_lineUp with no
// check of their own in most places.
void SelectPlayerView::onSeatTouch(int seat, Widget* widget, Widget::TouchEventType type) {
    if (!m_lineUp) return;
    switch (type) {
        case Widget::TouchEventType::BEGAN:
            onSelectPlayerTouchBegan(seat, widget->getTouchBeganPosition());
            return;
        case Widget::TouchEventType::MOVED:
            onSelectPlayerTouchMoved(widget->getTouchMovePosition());
            return;
        case Widget::TouchEventType::ENDED:
            onSelectPlayerTouchEnded();
            return;
        case Widget::TouchEventType::CANCELED:
            onSelectPlayerTouchCancelled();
            return;
    }
}

void SelectPlayerView::onSelectPlayerTouchBegan(int seat, const eng::Vec2& point) {
    // Must come before m_dragSource is overwritten: endDrag uses the old source to show a hero
    // hidden by a press that never got its release.
    endDrag();
    m_dragging = false;
    m_dragSource = seat;
    m_touchDown = point;
    m_touchPoint = m_touchDown;
    // An empty or locked seat gets no copy but is still recorded as the source, so that a tap on
    // it works.
    if (m_lineUp->seat(seat) >= 0 && m_appear[seat]) {
        // A copy of the seated hero follows the finger, over everything.
        m_dragCopy = eng::Armature::create("ui_selectplayer");
        if (m_dragCopy) {
            m_dragCopy->setName("drag_copy");
            m_dragCopy->getAnimation()->play(kAppearMovement);
            // Jumps to the last frame, so the copy stands fully drawn at once instead of playing
            // the arrival again.
            m_dragCopy->getAnimation()->gotoAndPause(m_dragCopy->getAnimation()->getRawDuration());
            updateCharAnimi(m_dragCopy.get(), m_lineUp->seat(seat), -1);
            // The copy is a child of the view, not of the seat, so the position has to go through
            // world space to land exactly on the seated hero.
            m_dragCopy->setPosition(convertToNodeSpace(m_appear[seat]->convertToWorldSpace(eng::Vec2::ZERO)));
            m_dragCopy->setScale(1.5f);
            addChild(m_dragCopy.get(), 100);
            // Hidden, not removed: endDrag shows it again if the seat still holds a hero.
            m_appear[seat]->setVisible(false);
        }
    }
}

void SelectPlayerView::onSelectPlayerTouchMoved(const eng::Vec2& p) {
    // A locked seat never starts a drag, so its release always counts as a tap and leads to the
    // purchase.
    if (m_dragSource < 0 || m_lineUp->isLocked(m_dragSource)) return;
    // Only the horizontal distance from the press decides whether a drag starts. Once it has
    // started, the copy follows in both directions.
    if (!m_dragging && SeatLineUp::dragStarts(p.x - m_touchDown.x)) m_dragging = true;
    if (!m_dragging) return;
    // m_touchPoint stays at the press until the drag starts, so the first step makes up the whole
    // distance. With a press at x 100 and a drag that starts at 130, the copy moves by 30 at once,
    // and by 5 when the finger reaches 135.
    if (m_dragCopy) m_dragCopy->setPosition(m_dragCopy->getPosition() + (p - m_touchPoint));
    m_touchPoint = p;
    // The hero under the finger shrinks back to show where the drop goes.
    const int under = seatAt(p);
    for (int k = 0; k < SeatLineUp::kSeats; ++k) {
        if (!m_appear[k]) continue;
        // The source seat's own hero is hidden while its copy is dragged, so it does not shrink
        // when the finger is still over it.
        const bool target = k == under && m_appear[k]->isVisible();
        m_appear[k]->setScale(target ? 0.5f : 1.0f);
        m_appear[k]->setOpacity(target ? 125 : 255);
    }
}

void SelectPlayerView::onSelectPlayerTouchEnded() {
    // Both values are read before endDrag, which resets them. m_touchPoint is left alone by
    // endDrag and still holds the drop position below.
    const int source = m_dragSource;
    const bool dragged = m_dragging;
    endDrag();
    if (dragged) {
        const int target = seatAt(m_touchPoint);
        // A drop off every seat changes nothing, as endDrag has already put the hero back.
        if (target >= 0) onChangeSeat(source, target);
        return;
    }
    if (source < 0) return;
    if (m_lineUp->isLocked(source)) {
        reqUnlock(static_cast<unsigned>(source), true);
        return;
    }
    // A tap on an open seat takes its hero out. The rules change first, and refreshSeats then
    // draws the result.
    m_lineUp->clearSeat(source);
    onClickSelectSeat(source);
    refreshSeats();
    onCharacterSelectedOver();
}

void SelectPlayerView::onSelectPlayerTouchCancelled() {
    // The seat's own listener reports a release off the seat as cancelled: a drag in progress is
    // dropped where the finger left it; anything else is no tap.
    const int source = m_dragSource;
    const bool dragged = m_dragging;
    endDrag();
    if (!dragged || source < 0) return;
    const int target = seatAt(m_touchPoint);
    if (target >= 0) onChangeSeat(source, target);
}

// The rules decide on the swap. A refusal leaves both the line-up and the drawing as they were, so
// the drop handlers can ignore the result.
bool SelectPlayerView::onChangeSeat(int from, int to) {
    if (!m_lineUp || !m_lineUp->swapSeats(from, to)) return false;
    refreshSeats();
    onCharacterSelectedOver();
    return true;
}

// Puts the seats back to their normal look and forgets the press. It may run with no drag in
// progress, as it does at the start of each press.
void SelectPlayerView::endDrag() {
    if (m_dragCopy) {
        m_dragCopy->removeFromParent();
        m_dragCopy = nullptr;
    }
    // Undoes the shrinking on all seats, because the finger may have been over any of them when
    // the drag ended.
    for (int k = 0; k < SeatLineUp::kSeats; ++k) {
        if (!m_appear[k]) continue;
        m_appear[k]->setScale(1.0f);
        m_appear[k]->setOpacity(255);
    }
    // A hero that did not move shows on its seat again.
    if (m_dragSource >= 0 && m_lineUp && m_lineUp->seat(m_dragSource) >= 0 && m_appear[m_dragSource])
        m_appear[m_dragSource]->setVisible(true);
    // Reset last, since the check above still needs the source seat.
    m_dragging = false;
    m_dragSource = -1;
}

// One listener serves several widgets and tells them apart by their layout names, so renaming a
// widget in the layout cuts its action off. Only a completed tap counts.
void SelectPlayerView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    auto* w = dynamic_cast<Widget*>(sender);
    if (!w) return;
    const std::string& name = w->getName();
    if (name == "Image_go") {
        onGo(true);
    } else if (name == "Button_48") {
        if (m_page >= 1) onPageTo(m_page - 1);
    } else if (name == "Button_47") {
        if (m_page < m_pageCount - 1) onPageTo(m_page + 1);
    } else if (name == "myenergy") {
        doGuideStep(kGuideStepEnergy, kGuideFlagDone);
    } else if (name == "character_item" && m_lineUp) {
        const int index = w->getTag();
        // A tap on a hero card toggles it, with the tag as the candidate index. The attempt to
        // seat stands first in the condition and so runs in every mode; the toast follows only
        // when it was refused in tour mode and the hero may not fight.
        if (m_lineUp->isSelected(index)) {
            onClickCharacterItem(index, false, true);
        } else if (onClickCharacterItem(index, true, true) < 0 && m_mode == ModeTour && !mayFight(index)) {
            showToast(kHeroDeadText);
        }
    }
}

// With ask set it only opens the purchase box, whose confirmation calls back with ask false, and
// that second call sends the request. The lock is tested both times, so a seat opened in the
// meantime is not bought again.
void SelectPlayerView::reqUnlock(unsigned seat, bool ask) {
    if (!m_lineUp || !m_lineUp->isLocked(static_cast<int>(seat))) return;
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (ask) {
        doGuideStep(kGuideStepSeatLock, kGuideFlagDone);
        UnlockSeatPopBox* box =
            UnlockSeatPopBox::create(this, static_cast<int>(seat), UnlockSeatPopBox::priceOf(seat),
                                     [this](unsigned bought) { reqUnlock(bought, false); });
        if (!box) return;
        box->setTag(static_cast<int>(seat));
        if (GameApp* app = GameApp::peekInstance()) app->showPopBox(box, true);
        return;
    }
    if (!handler) return;
    handler->onReqBuyCharPlace(static_cast<uint16_t>(seat));
    // Kept for onSeatBought, which opens this seat when the answer arrives.
    m_pendingSeat = static_cast<int>(seat);
    doGuideStep(kGuideStepSeatBuy, kGuideFlagDone);
}

namespace {

// The next battle starts without automatic play: the flag the battle keeps between battles, and a
// battle scene that stands.
void clearAutoPlay() {
    FightController::setAutoFlag(false);
    GameAppScreens::fightSceneSetAuto(false);
}

}  // namespace

// The button passes true. The confirmation of a short team calls again with false, so the question
// is not asked twice, but isCanGo is tested anew.
void SelectPlayerView::onGo(bool askWhenShort) {
    if (!m_lineUp || !m_lineUp->isCanGo()) return;
    if (askWhenShort && m_lineUp->asksWhenShort()) {
        // The callback holds a counted reference, so the view outlives the question even if it is
        // closed meanwhile.
        eng::RefPtr<SelectPlayerView> self(this);
        MessageTipBox* query = MessageTipBox::createQuery(
            kShortTeamText, [self](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
                if (e == MessageTipBox::MessageBoxEventConfirm) self->onGo(false);
                return true;
            });
        if (query)
            if (GameApp* app = GameApp::peekInstance()) app->showPopBox(query, true);
        return;
    }
    uint32_t ids[SeatLineUp::kSeats];
    m_lineUp->lineUpIds(ids);
    PlayerDatas* player = PlayerDatas::getInstance();
    // The mode is the row index, so a mode outside the table is not stored at all, and its battle
    // request still goes out.
    if (player && m_mode >= 0 && m_mode < PlayerDatas::kLineUpRows) {
        for (int k = 0; k < SeatLineUp::kSeats; ++k) player->m_lineUps[m_mode][k] = ids[k];
        // A campaign line-up is stored twice: in the row of the mode and in the row that lineUpRow
        // gives for the stage.
        if (m_mode == ModeCampaign && m_stage)
            for (int k = 0; k < SeatLineUp::kSeats; ++k) player->m_stageLineUps[lineUpRow()][k] = ids[k];
        // A failed save is only logged and does not hold up the battle.
        if (SaveDatas* saves = SaveDatas::getInstance())
            if (!saves->writeBattleCharacters()) tw::Log("SelectPlayerView: the line-up was not saved");
    }
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    switch (m_mode) {
        case ModeCampaign:
        case ModeGuildChapter:
            clearAutoPlay();
            if (handler) {
                if (m_stage) handler->setCurrentSection(m_stage);
                handler->onReqPVEBeginStory(m_mode);
            }
            break;
        case ModeTour:
        case ModeArenaChallenge:
        case ModeFriend:
            if (handler) {
                const tw::Kro::KroPvpPlayerInfo* opponent = handler->getOpponent().Get();
                // Without a known opponent the target id sent is 0.
                handler->onReqPveGenericReq(m_mode, handler->m_battleKind, opponent ? opponent->targetId : 0);
            }
            break;
        case ModeWorldBoss:
            clearAutoPlay();
            if (handler) {
                // This battle has no chapter section, so one left by an earlier campaign battle is
                // cleared.
                handler->setCurrentSection(nullptr);
                handler->onReqPVEWorldBossBeginStory();
            }
            break;
        case ModeLiveArena:
            close(false);
            if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
                bus->dispatchListener(kUpdatePvpSearchOpen);
            break;
        case ModeArenaDefence:
            close(false);
            if (handler) {
                handler->onReqSetLineUp();
                if (m_defenceWasEmpty) handler->onReqPvpRankingRefresh();
            }
            break;
        // ModeSaveOnly ends up here: the line-up has been stored and no request is sent.
        default:
            break;
    }
    doGuideStep(kGuideStepGo, kGuideFlagDone);
}

void SelectPlayerView::onUpdate(void*, UpdateListenerEvent& event) {
    GameApp* app = GameApp::peekInstance();
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    switch (event.type) {
        case kCampaignBegin:
            // The view is closed and the listeners are told before the battle is entered.
            close(false);
            if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
                bus->dispatchListener(kBattleEntered);
            ResultFlow::enterCampaignBattle(event);
            return;
        case kGenericBegin:
            close(false);
            if (app && handler) {
                app->initPveGeneric(handler->getCampaignBattleBegin().Get(), m_mode);
                app->gotoFight(FightModeNormal);
            }
            return;
        case kSeatBought:
            onSeatBought();
            return;
        case kUpdatePvpResultConfirmed:
            close(true);
            return;
        default:
            return;
    }
}

void SelectPlayerView::onSeatBought() {
    // The answer does not carry the player record: the seat asked for is open from now on.
    if (m_pendingSeat >= 0) {
        KroNetworkHandler* handler = KroNetworkHandler::getInstance();
        // Bit k of the mask stands for seat k. Buying seat 2 sets 1 << 2 = 4, so a mask of 3
        // becomes 7; a bit that is already set stays as it is.
        if (tw::Kro::KroPlayerInfo* info = handler ? handler->getKroPlayerInfo() : nullptr)
            info->seatMask = static_cast<uint16_t>(info->seatMask | (1u << m_pendingSeat));
    }
    const int bought = m_pendingSeat;
    // Cleared at once, so that a further answer with no purchase pending sets no bit.
    m_pendingSeat = -1;
    // The lock of each seat opened now plays its unlock, then hides.
    for (int k = 1; k < SeatLineUp::kSeats; ++k) {
        // Seat 0 has no lock armature, hence the loop from 1 and the movement index k - 1: seat 1
        // plays movement 0. A lock that is already hidden is passed over.
        eng::Armature* lock = m_lockArmature[k];
        if (lock && lock->isVisible() && m_lineUp && !m_lineUp->isLocked(k))
            lock->getAnimation()->playWithIndex(k - 1);
    }
    refreshSeats();
    // The new seat becomes the selected one if it is empty. The test for 1 or more also drops the
    // -1 of an answer with no purchase pending.
    if (m_lineUp && bought >= 1 && !m_lineUp->isLocked(bought) &&
        m_lineUp->seat(bought) == SeatLineUp::kEmpty) {
        m_lineUp->selectSeat(bought);
        blinkSelectedSeat();
    }
}
