// The battle HUD (time, waves, coins and boxes, action-power blocks, cards left), its buttons, the
// per-kind panels, and the popups the battle opens through the installed set.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/battle/popups/BattlePopups.h"
#include "Classes/battle/scene/FightScene.h"
#include "Classes/battle/scene/SceneBattleGuide.h"
#include "Classes/data/InstanceKinds.h"
#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroPvpRecords.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Log.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/scene/ProgressTimer.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

// Writes the battle's figures into widgets looked up by name in the layout, and a widget that
// isn't found is passed over. initPanels picks the panel and the buttons from the mode, and those
// buttons come back through onButtonTouchEvent to the pause menu or the give-up query. Action
// power is shown in three steps: initActionPowerView fixes how many blocks each side has,
// setActionPower repaints both sides when a turn starts, and updateActionPower repaints the own
// side while the strip is swiped. The power and the side to move are read from m_controller, so
// those methods return early without it. Popups are built by the makers in BattlePopups and put up
// by openPopup.
const char* const FightScene::kGiveUpQuery = "确定要放弃本局对战吗？";
const char* const FightScene::kActionPowerTipLayout = "zhuangtai.csb";

namespace {

const char* const kGreen = "FightScene/0-fightscene-green.png";
const char* const kGray = "FightScene/0-fightscene-gray.png";
const char* const kRed = "FightScene/0-fightscene-red.png";
const char* const kYellow = "FightScene/0-fightscene-yellow.png";
// One block of the bar stands for this much action power; a remainder lights nothing, so 3999
// lights three blocks.
constexpr int kPointsPerBlock = 1000;
constexpr int kActiveOpacity = 255;
constexpr int kIdleOpacity = 122;
constexpr int kBlinkOpacity = 60;
constexpr float kBlinkSeconds = 0.3f;
constexpr float kPulseSeconds = 0.5f;
constexpr int kPulseFrom = 6;  // seconds left when the own turn's time starts to pulse
// The bar's width is this much per block plus the fixed kBarFrame, as worked out in
// initActionPowerView.
constexpr int kBlockWidth = 23;
constexpr int kBarFrame = 139;

// The casts pick the setter by the node's real label type, so callers needn't know which of the
// three the layout uses. A null node or another type fails each cast and is left alone.
void setText(eng::Node* node, const std::string& text) {
    if (auto* bm = dynamic_cast<eng::ui::TextBMFont*>(node)) {
        bm->setString(text);
    } else if (auto* t = dynamic_cast<eng::ui::Text*>(node)) {
        t->setString(text);
    } else if (auto* a = dynamic_cast<eng::ui::TextAtlas*>(node)) {
        a->setString(text);
    }
}

std::string number(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", n);
    return buf;
}

// Levels are stored from 0 and shown from 1: a stored 0 reads "Lv1" and a stored 4 reads "Lv5".
std::string levelText(unsigned level) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "Lv%u", level + 1);
    return buf;
}

}  // namespace

// Shows just the seconds within the minute, in two digits: 75 gives "15", 60 gives "00", and a
// negative time also gives "00". With s below 60 the text is two characters, well within the
// buffer.
std::string FightScene::timeText(int t) {
    int s = t >= 0 ? t % 60 : 0;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%d%d", s / 10, s % 10);
    return buf;
}

// Whole blocks for an amount of power, held between 0 and kEnergyBlocks so that callers can loop
// over the layout's blocks with it: 3500 gives 3, a negative amount of a full block or more gives
// 0.
int FightScene::litBlocks(int actionPower) {
    int n = actionPower / kPointsPerBlock;
    return n < 0 ? 0 : n > kEnergyBlocks ? kEnergyBlocks : n;
}

void FightScene::setRound(int wave, int waveCount) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%d/%d", wave, waveCount);
    if (eng::ui::Widget* w = findPath("round", "money-no_0")) setText(w, buf);
}

void FightScene::setCoin(int n) {
    if (eng::ui::Widget* w = findPath("money", "money-no")) setText(w, number(n));
}

void FightScene::setBox(int n) {
    if (eng::ui::Widget* w = findPath("box", "box-no")) setText(w, number(n));
}

void FightScene::setTime(int seconds) {
    std::string text = timeText(seconds);
    eng::ui::Widget* label = findPath("time", "time-no");
    int s = seconds >= 0 ? seconds % 60 : 0;
    if (label) {
        setText(label, text);
        bool ownTurn = m_controller && m_controller->currentSide() == 0;
        if (ownTurn) {
            // m_timePulsing keeps the pulse to one start. Without it each later call in the same
            // turn would add another endless action to the label. Under automatic play no pulse is
            // started.
            if (!m_timePulsing && !FightController::isAuto() && s < kPulseFrom) {
                label->runAction(eng::RepeatForever::create(
                    eng::Sequence::create(eng::ScaleTo::create(kPulseSeconds, 1.5f),
                                          eng::ScaleTo::create(kPulseSeconds, 1.0f), nullptr)));
                m_timePulsing = true;
            }
        } else {
            // On the opponent's turn the pulse is cut off wherever it stands, so the scale has to
            // be put back by hand; a label stopped at 1.3 would otherwise stay that size.
            label->stopAllActions();
            label->setScale(1.0f);
            m_timePulsing = false;
        }
    }
    // This second label gets the same text without the pulse, and is written even when "time-no"
    // is missing.
    if (eng::ui::Widget* w = find("BitmapLabel_time")) setText(w, text);
}

// The blocks of side 0 ("energyblock%d") or side 1 ("energyblock%d_0"), k from 1 to 9.
static eng::ui::ImageView* energyBlock(eng::Node* text, int side, int k) {
    // Side 1's names carry the suffix "_0": block 3 is "energyblock3" for side 0 and
    // "energyblock3_0" for side 1. A block the layout lacks comes back null, and callers test for
    // that.
    char name[24];
    std::snprintf(name, sizeof name, side == 0 ? "energyblock%d" : "energyblock%d_0", k);
    return text ? eng::ui::Helper::seekByName<eng::ui::ImageView*>(text, name) : nullptr;
}

// Shows as many blocks as each side's maximum power fills, and hides the rest. What is lit among
// them is left to setActionPower, which colours hidden blocks too.
void FightScene::initActionPowerView() {
    eng::ui::Widget* text = findPath("myenergy", "text");
    if (!m_controller || !text) return;
    int maxBlocks[2];
    for (int side = 0; side < 2; ++side) {
        maxBlocks[side] = litBlocks(m_controller->team(side).m_maxActionPower);
        for (int k = 1; k <= kEnergyBlocks; ++k)
            if (eng::ui::ImageView* b = energyBlock(text, side, k)) b->setVisible(k - 1 < maxBlocks[side]);
    }
    if (eng::ui::Widget* frame = find("myenergy")) {
        // Both rows share one frame, so the side with more blocks sets its width. With maxima of 5
        // and 3 blocks that is 5 * 23 + 139 = 254; the height stays as it was.
        int m = std::max(maxBlocks[0], maxBlocks[1]);
        frame->setContentSize(
            eng::Size(static_cast<float>(m * kBlockWidth + kBarFrame), frame->getContentSize().height));
    }
}

void FightScene::setActionPower() {
    eng::ui::Widget* text = findPath("myenergy", "text");
    if (!m_controller || !text) return;
    bool ownTurn = m_controller->currentSide() == 0;
    for (int side = 0; side < 2; ++side) {
        int lit = litBlocks(m_controller->team(side).m_actionPower);
        // The side whose turn it is stands at full opacity and the other is dimmed. On the own
        // turn side 0 is active; otherwise side 1 is.
        bool active = (side == 0) == ownTurn;
        for (int k = 1; k <= kEnergyBlocks; ++k) {
            eng::ui::ImageView* b = energyBlock(text, side, k);
            if (!b) continue;
            b->setOpacity(static_cast<uint8_t>(active ? kActiveOpacity : kIdleOpacity));
            // k counts from 1 and lit is a count, so with lit at 3 the blocks 1 to 3 take the
            // side's colour and the rest go grey.
            b->loadTexture(k - 1 < lit ? (side == 0 ? kGreen : kRed) : kGray);
        }
    }
    // The turn bar has two positions here: empty on the own turn, full on the other side's.
    if (m_turnBar) m_turnBar->setPercentage(ownTurn ? 0.0f : 100.0f);
}

void FightScene::updateActionPower() {
    if (!m_controller) return;
    eng::ui::Widget* text = findPath("myenergy", "text");
    if (text && m_controller->currentSide() == 0) {
        int power = m_controller->team(0).m_actionPower;
        // Never more blocks than the layout has, however much power the side holds.
        int n = litBlocks(power);
        // Each card the centre has moved past the strip's first card marks one block as about to
        // be spent. With power 5000 and the centre 2 cards on, this is 4 - 2 = 2, so blocks 4 and
        // 5 blink yellow and 1 to 3 stay green. The power is not capped here: power beyond the
        // shown blocks is counted as spent first, so at 12000 a move of 2 cards makes none of nine
        // blocks blink.
        int spentFrom = (power / kPointsPerBlock - 1) - (m_strip.current() - m_strip.first());
        for (int k = 1; k <= n; ++k) {
            eng::ui::ImageView* b = energyBlock(text, 0, k);
            if (!b) continue;
            // This runs on each frame of a swipe, so the old blink must go before a new one is
            // added, and the opacity it stopped at is reset.
            b->stopAllActions();
            b->setOpacity(kActiveOpacity);
            if (k - 1 > spentFrom) {
                b->loadTexture(kYellow);
                b->runAction(eng::RepeatForever::create(
                    eng::Sequence::create(eng::FadeTo::create(kBlinkSeconds, kBlinkOpacity),
                                          eng::FadeTo::create(kBlinkSeconds, kActiveOpacity), nullptr)));
            } else {
                b->loadTexture(kGreen);
            }
        }
        if (power < kEnergyBlocks * kPointsPerBlock) {
            // Blocks above the present power may still be blinking from when there was more of it.
            // They are stopped and made opaque; their picture is left as it was.
            for (int k = n + 1; k <= kEnergyBlocks; ++k) {
                if (eng::ui::ImageView* b = energyBlock(text, 0, k)) {
                    b->stopAllActions();
                    b->setOpacity(kActiveOpacity);
                }
            }
        }
    }
    if (m_mode == FightModeNormal || m_mode == FightModeStory) showCardsLeft(m_controller->cardsLeft());
}

void FightScene::refreshActionPower() { setActionPower(); }

eng::Node* FightScene::makeActionPowerTip() {
    // This is the step whose finger showGuidePointer puts on "myenergy". It is reported before the
    // layout is loaded, so it goes through even when no tip can be made.
    if (m_guide) m_guide->doStep(81, 1);
    eng::Node* layout = eng::ui::LayoutReader::createNode(kActionPowerTipLayout);
    auto* panel = layout ? eng::ui::Helper::seekByName<eng::ui::Widget*>(layout, "Image_5") : nullptr;
    if (!panel || !m_controller) return nullptr;
    // The panel found belongs to the loaded layout, so a copy is returned instead: it has no
    // parent yet, and the caller can add it where it wants.
    eng::ui::Widget* tip = panel->clone();
    tip->setPosition(eng::Vec2(140, 30));
    const __CBattleTeam& own = m_controller->team(0);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d/%d", own.m_actionPower, own.m_maxActionPower);
    if (eng::ui::Widget* w = find("Label_num", tip)) setText(w, buf);
    // What the side regains in a turn is the sum over its living fighters; a dead one adds
    // nothing, so the figure drops as fighters fall.
    int regained = 0;
    for (CCharacterData* f : own.m_roles)
        if (!f->isDead()) regained += f->getActionRe(CCharacterData::RGN_BATTLE);
    std::snprintf(buf, sizeof buf, "%d/回合", regained);
    if (eng::ui::Widget* w = find("Label_10", tip)) setText(w, buf);
    return tip;
}

void FightScene::showCardsLeft(int count) {
    if (m_cardsLeftLabel) setText(m_cardsLeftLabel, number(count));
}

void FightScene::initPanels() {
    eng::ui::Widget* pve = find("pve");
    eng::ui::Widget* pvp = find("pvp");
    if (!pve || !pvp) return;
    // Sets up one button: shown and touchable together, or neither. The listener is added just for
    // a button that is on, and a missing button is skipped.
    auto listen = [this](eng::ui::Widget* b, bool on) {
        if (!b) return;
        b->setVisible(on);
        b->setTouchEnabled(on);
        if (on)
            b->addTouchEventListener(
                [this](eng::Ref* s, eng::ui::Widget::TouchEventType e) { onButtonTouchEvent(s, e); });
    };
    const PlayerDatas* player = PlayerDatas::getInstance();
    const KroNetworkHandler* h = KroNetworkHandler::getInstance();
    int deck = static_cast<int>(m_setup.deck.size());
    // The PvE panel is for campaign stages alone. A normal battle of another PvE kind uses the PvP
    // panel below, as replays and live battles do.
    bool stage = m_mode == FightModeNormal && m_setup.pveMode == PveCampaign;
    if (stage) {
        pve->setVisible(true);
        pvp->setVisible(false);
        pvp->setTouchEnabled(false);
        showCardsLeft(deck);
        // The first battles' guides play the battle by hand.
        int guide = SceneBattleGuide::currentType();
        if (m_autoBox && (guide == 2 || guide == 4 || guide == 6)) m_autoBox->setVisible(false);
        bool guild = h && h->getCurrentInstanceKind() == InstanceKindGuild;
        // Leaving a stage needs a stored level of 4, which levelText shows as "Lv5", and is closed
        // in a guild instance at any level. Without player data the button stays hidden.
        bool exit = player && player->m_level >= 4 && !guild;
        listen(find("Button_exit", pve), exit);
        if (eng::ui::Widget* b = find("Button_exit", pvp)) b->setTouchEnabled(false);
        return;
    }
    pve->setVisible(false);
    pvp->setVisible(true);
    eng::ui::Widget* left = find("left", pvp);
    eng::ui::Widget* right = find("right", pvp);
    auto fill = [this](eng::ui::Widget* block, unsigned level, const std::string& name, int head) {
        fillPlayerBlock(block, level, name, head);
    };
    // A replay keeps just its exit button, and returns before either player's header is filled in.
    if (m_mode == FightModeReplay) {
        if (eng::ui::Widget* s = find("shengyu")) s->setVisible(false);
        listen(find("Button_give_up", pvp), false);
        listen(find("Button_exit", pvp), true);
        if (eng::ui::Widget* t = find("Image_tuoguan", right)) t->setVisible(false);
        showCardsLeft(deck);
        return;
    }
    if (player) fill(left, player->m_level, player->m_name, static_cast<int>(player->m_headId));
    // Giving up is a live battle's: any other battle hides the button.
    listen(find("Button_give_up", pvp), m_mode == FightModePvp);
    // A live battle offers giving up in place of the exit. Tour and arena battles get neither
    // button here, since give-up is tied to the live mode.
    bool exitHidden = m_mode == FightModePvp || m_setup.pveMode == PveTour || m_setup.pveMode == PveArena;
    listen(find("Button_exit", pvp), !exitHidden);
    // The right-hand head is mirrored through its holder. fillPlayerBlock adds the picture as a
    // child of this widget, so the picture turns with it, whichever of the two comes first.
    if (eng::ui::Widget* img = find("Image_head", right)) img->setScaleX(-1.0f);
    if (eng::ui::Widget* t = find("Image_tuoguan", right)) t->setVisible(false);
    const tw::Kro::KroPvpPlayerInfo* opponent = h ? h->getOpponent().Get() : nullptr;
    if (opponent) fill(right, opponent->level, opponent->name.c_str(), static_cast<int>(opponent->head));
    showCardsLeft(deck);
}

// Used for both sides when the panels are set up, and again by showOpponent when the server's
// state arrives, so it must work on a block already filled.
void FightScene::fillPlayerBlock(eng::ui::Widget* block, unsigned level, const std::string& name, int head) {
    if (!block) return;
    if (eng::ui::Widget* w = find("BitmapLabel_lv", block)) setText(w, levelText(level));
    if (eng::ui::Widget* w = find("Label_name", block)) setText(w, name);
    if (eng::ui::Widget* img = find("Image_head", block)) {
        // A header shown again replaces the head it showed.
        img->removeChildByName("head");
        if (eng::ui::Widget* headImage = KroUI::createPlayerHeadImage(head, 1.0f, 0)) {
            headImage->setName("head");
            headImage->setPosition(
                eng::Vec2(img->getContentSize().width / 2, img->getContentSize().height / 2));
            img->addChild(headImage);
        }
    }
}

void FightScene::onClickCheckBox(eng::Ref*, eng::ui::CheckBox::EventType event) {
    // Where automatic play is locked the battle puts the box back (showAutoFight), after the
    // guide's step and the hint's reset.
    if (!m_controller) {
        // The box has changed its own tick by the time this event comes. With no controller to
        // take the choice, it is set back to the actual setting.
        if (m_autoBox) m_autoBox->setSelected(FightController::isAuto());
        return;
    }
    m_controller->setAuto(event == eng::ui::CheckBox::EventType::SELECTED);
}

void FightScene::onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType event) {
    // A press counts when the finger lifts on the button; the touch's other events are ignored.
    if (event != eng::ui::Widget::TouchEventType::ENDED) return;
    auto* w = dynamic_cast<eng::ui::Widget*>(sender);
    if (!w) return;
    // Both panels have a "Button_exit", and either one leads to the pause menu, so the name is all
    // that matters here.
    const std::string& name = w->getName();
    if (name == "Button_give_up") {
        showGiveUpQuery();
    } else if (name == "Button_exit") {
        showPauseMenu();
    }
}

// The battle is held before the menu is built, and just when a menu is installed: otherwise it
// would stop with no continue button to start it again.
void FightScene::showPauseMenu() {
    // The battle holds while the menu stands; its continue button lets it go on (10017). The menu
    // stands at once, without its enter animation.
    if (m_controller && BattlePopups::installed().pauseMenu) m_controller->onPauseMenu(true);
    openPopup("pause menu", BattlePopups::installed().pauseMenu, false);
}

void FightScene::showGiveUpQuery() {
    // Only a live battle has an opponent to give up to.
    if (m_mode != FightModePvp) {
        tw::Log("FightScene: give up outside a live battle ignored");
        return;
    }
    MessageTipBox* box =
        MessageTipBox::createQuery(kGiveUpQuery, [](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
            // The handler and the opponent are looked up when the button is pressed, not when the
            // box is made. The callback holds nothing of the scene, so it doesn't depend on the
            // scene still being there.
            KroNetworkHandler* h = KroNetworkHandler::getInstance();
            if (e == MessageTipBox::MessageBoxEventConfirm && h) {
                const tw::Kro::KroPvpPlayerInfo* opponent = h->getOpponent().Get();
                // With no opponent known, the command still goes out, with id 0.
                uint64_t id = opponent ? opponent->playerId : 0;
                h->SendCommand(
                    tw::Ref<tw::Kro::KroGameServerCommand>(new tw::Kro::KroGameServerPvpGiveUpCommand(id)),
                    true, 1.0f);
            }
            return true;
        });
    if (box && m_app) m_app->showPopBox(box, true);
}

void FightScene::openPopup(const char* what, const std::function<PopBox*(FightController&)>& make,
                           bool animate) {
    // The maker takes the controller by reference, so there must be one before it is called. The
    // name in "what" serves the log alone.
    if (!make || !m_controller) {
        tw::Log("FightScene: no %s installed", what);
        return;
    }
    PopBox* box = make(*m_controller);
    if (!box) {
        tw::Log("FightScene: the %s could not be made", what);
        return;
    }
    // With an app the box goes through its popup handling, and the animate choice applies. Without
    // one it becomes a plain child of this scene, and animate is not used.
    if (m_app)
        m_app->showPopBox(box, animate);
    else
        addChild(box, PopBox::kPopupZOrder);
}

bool FightScene::showDialog(const std::string& text) {
    const BattlePopups& popups = BattlePopups::installed();
    // The wave's dialog is its text; one the box refuses does not hold the battle.
    eng::Node* dialog = popups.dialogText && !text.empty() ? popups.dialogText(text) : nullptr;
    // False tells the caller that no dialog stands, so there is nothing to wait for. Empty text,
    // no installed maker, a refused text and a missing root all end here.
    if (!dialog || !m_root) {
        tw::Log("FightScene: no dialog box for the wave's dialog");
        return false;
    }
    m_root->addChild(dialog, 9999999);
    m_seen.saw(BattleSightings::Dialogs);
    return true;
}

void FightScene::showResult(bool won) { showEndPopup(won ? EndWin : EndLose); }

// The last branch is the fallback as well as the win: a world-boss battle with no popup of its own
// installed shows the victory popup. A replay summary has no such fallback, and openPopup just
// logs that it is missing.
void FightScene::showEndPopup(EndPopup popup) {
    const BattlePopups& popups = BattlePopups::installed();
    if (popup == EndLose)
        openPopup("defeat popup", popups.defeat);
    else if (popup == EndWorldBoss && popups.worldBoss)
        openPopup("world-boss result", popups.worldBoss);
    else if (popup == EndReplaySummary)
        openPopup("replay summary", popups.replaySummary);
    else
        openPopup("victory popup", popups.victory);
}

// Any result other than PvpWin shows the defeat popup.
void FightScene::showPvpResult(PvpResult result) { showEndPopup(result == PvpWin ? EndWin : EndLose); }

void FightScene::showEndRetry(const std::string& message) {
    MessageTipBox* box =
        MessageTipBox::createQuery(message, [this](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
            // Confirming sends the battle's end again. Any other answer leaves the scene, and so
            // does confirming once there is no controller to retry with.
            if (e == MessageTipBox::MessageBoxEventConfirm && m_controller)
                m_controller->retryPveEnd();
            else if (m_app)
                m_app->gobackScene();
            return true;
        });
    if (box && m_app) m_app->showPopBox(box, true);
}
