/*
 * Two victory popups fill themselves from the network handler's records and the app's teams.
 * ArenaWinView lays out its whole entrance in init: one running delay places the icons, crosses
 * and badges in time, and its final value calls onEntranceEnded, which brings up the buttons.
 * PvpWinPopbox loads its resources in init but waits for the popup's enter transition before
 * playing the armature and hanging hero pictures on its bones. In both, a button press is told
 * apart by the widget's name, and the way out is to close first and then call
 * ResultFlow::leaveBattle.
 */
#include "Classes/arena/ArenaResultViews.h"

#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/ChatMessages.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/arena/ArenaPopups.h"
#include "Classes/arena/PvpLobbyRules.h"
#include "Classes/arena/ReplayRules.h"
#include "Classes/battle/model/CCharacterData.h"
#include "Classes/battle/popups/BattlePopups.h"
#include "Classes/battle/popups/RecordPopBox.h"
#include "Classes/battle/popups/ResultFlow.h"
#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroPveBattle.h"
#include "Classes/protocol/KroPvpRecords.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/armature/Bone.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/resources/SpriteFrameCache.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"

using eng::ui::Helper;
using eng::ui::Widget;

namespace {
// Both share buttons post to the world channel; the sub type tells a ranked battle from a live
// match.
constexpr int kArenaShareSubType = 2;
constexpr int kLiveShareSubType = 1;
const eng::Color4B kLightShadow(255, 255, 255, 150);
const eng::Color4B kDarkShadow(0, 0, 0, 150);

// Init starts its actions all at once, so this leading delay is what gives each one its place in
// the entrance.
eng::FiniteTimeAction* after(float delay, eng::FiniteTimeAction* then) {
    return eng::Sequence::createWithTwoActions(eng::DelayTime::create(delay), then);
}

// Ends at normal size and full opacity whatever the start. The badges are set to scale 2 and
// opacity 0 beforehand, so they shrink into place while fading in.
eng::FiniteTimeAction* growIn(float seconds) {
    return eng::Spawn::create(eng::ScaleTo::create(seconds, 1.0f), eng::FadeIn::create(seconds), nullptr);
}

// The level is stored from 0 and shown from 1: a stored 29 reads "30". A missing panel or head
// picture is skipped, and the texts are still set when just the picture is missing.
void fillPanel(Widget* panel, int head, const std::string& name, unsigned level) {
    if (!panel) return;
    if (Widget* holder = Helper::seekWidgetByName(panel, "Image_touxiang"))
        if (Widget* picture = KroUI::createPlayerHeadImage(head, 1.0f, 0)) holder->addChild(picture);
    NamedWidgets::setText(panel, "Label_name", name);
    NamedWidgets::setText(panel, "Label_dengji", std::to_string(level + 1));
}

std::string playerName() {
    PlayerDatas* player = PlayerDatas::getInstance();
    return player ? player->m_name : std::string();
}
}  // namespace

// ---- the arena result ---------------------------------------------------------------------------

ArenaWinView* ArenaWinView::create(FightController* battle) {
    auto* view = new ArenaWinView();
    // Until autorelease is called the view has no other owner, so a failed init must delete it
    // here. After success the pool holds the reference, and the caller has to show or retain the
    // view.
    if (!view->init(battle)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ArenaWinView::init(FightController* battle) {
    if (!PopBox::init()) return false;
    // A plain pointer that this popup neither owns nor deletes; it is used again when the
    // statistics button is pressed, so the battle has to outlive the popup.
    m_battle = battle;
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    setName("ArenaWinView");
    // The buttons are bound now but stay hidden until onEntranceEnded.
    for (const char* name : {"Button_share", "Button_data", "Button_back_1"})
        NamedWidgets::show(m_root, name, false);
    ArenaPopups::bind(m_root, {"Button_share", "Button_data", "Button_back_1"},
                      [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    Widget* own = Helper::seekWidgetByName(m_root, "Image_win");
    Widget* other = Helper::seekWidgetByName(m_root, "Image_fail");
    if (other) other->setOpacity(0);
    KroNetworkHandler* net = ArenaPopups::net();
    const tw::Kro::KroPveEndStoryDetail* end = net ? net->getStoryEndDetail().Get() : nullptr;
    PlayerDatas* player = PlayerDatas::getInstance();
    GameApp* app = GameApp::peekInstance();
    // Start time of the next step, in seconds. With three fighters a side and all widgets present,
    // own icons start at 0, 0.1 and 0.2, the own badge at 0.3, the opponent's panel at 0.6, its
    // icons at 0.7, 0.8 and 0.9, the crosses at 0.8, 0.9 and 1.0, and the opponent's badge and the
    // buttons at 1.0.
    float t = 0.0f;
    if (own) {
        NamedWidgets::setText(own, "Label_up", std::to_string(end ? end->resultValues[1] : 0u));
        fillPanel(own, player ? static_cast<int>(player->m_headId) : 0, playerName(),
                  player ? player->m_level : 0);
        Widget* badge = Helper::seekWidgetByName(own, "Image_54");
        if (badge) {
            badge->setScale(2.0f);
            badge->setOpacity(0);
        }
        if (auto* list = dynamic_cast<eng::ui::ListView*>(Helper::seekWidgetByName(own, "ListView_62"))) {
            list->removeAllItems();
            list->setInertiaScrollEnabled(false);
            for (const auto& fighter : app ? app->getOwnTeam() : CCharacterData::Team()) {
                // A null fighter or an icon that can't be made takes no slot, since the delay
                // grows only for icons that are added.
                RoleIconLayer* icon = fighter ? RoleIconLayer::create(fighter.Get()) : nullptr;
                if (!icon) continue;
                // Transparent before it joins the list; otherwise it would be visible during its
                // delay.
                icon->setOpacity(0);
                list->pushBackCustomItem(icon);
                icon->runAction(after(t, eng::FadeIn::create(0.2f)));
                t += 0.1f;
            }
        }
        if (badge) badge->runAction(after(t, growIn(0.3f)));
        // Added even without a badge, so the opponent's panel waits 0.3 seconds after the last own
        // icon's slot either way.
        t += 0.3f;
    }
    if (other) other->runAction(after(t, eng::FadeIn::create(0.1f)));
    t += 0.1f;
    if (other) {
        const tw::Kro::KroPvpPlayerInfo* enemy = net ? net->getOpponent().Get() : nullptr;
        Widget* badge = Helper::seekWidgetByName(other, "Image_63");
        if (badge) {
            badge->setScale(2.0f);
            badge->setOpacity(0);
        }
        fillPanel(other, enemy ? static_cast<int>(enemy->head) : 0, enemy ? enemy->name.c_str() : "",
                  enemy ? enemy->level : 0);
        if (auto* list = dynamic_cast<eng::ui::ListView*>(Helper::seekWidgetByName(other, "ListView_62"))) {
            list->removeAllItems();
            list->setInertiaScrollEnabled(false);
            for (const auto& fighter : app ? app->getEnemyTeam() : CCharacterData::Team()) {
                RoleIconLayer* icon = fighter ? RoleIconLayer::create(fighter.Get()) : nullptr;
                if (!icon) continue;
                icon->setIconGray(true);
                icon->setOpacity(0);
                list->pushBackCustomItem(icon);
                // Uses the delay before it is raised, while the cross below uses the raised one.
                // An icon starting at 0.7 therefore gets its cross at 0.8, when its own 0.2 second
                // fade is half done.
                icon->runAction(after(t, eng::FadeIn::create(0.2f)));
                t += 0.1f;
                // Each cross lands as the next icon starts.
                eng::ui::ImageView* cross = eng::ui::ImageView::create(kCross);
                cross->setPosition(
                    eng::Vec2(icon->getContentSize().width / 2, icon->getContentSize().height / 2));
                cross->setScale(2.0f);
                cross->setOpacity(2);
                // A child of the icon, so the cross is placed in the icon's coordinates and moves
                // with it in the list.
                icon->addChild(cross);
                cross->runAction(after(t, eng::Spawn::create(eng::ScaleTo::create(0.2f, 1.0f),
                                                             eng::FadeIn::create(0.2f), nullptr)));
            }
        }
        if (badge) badge->runAction(after(t, growIn(0.3f)));
    }
    // Counts up to the start of the opponent's badge, not its end: the buttons appear while that
    // badge still has 0.3 seconds to run.
    m_entrance = t;
    runAction(after(t, eng::CallFunc::create([this]() { onEntranceEnded(); })));
    return true;
}

ArenaWinView::~ArenaWinView() {
    if (eng::AudioEngine* audio = eng::AudioEngine::getInstance()) audio->unloadEffect(kWinSound);
}

// Reads the end record afresh instead of keeping it from init. The record popup needs both values
// to be non-zero; a missing record or a single 0 goes straight to the buttons.
void ArenaWinView::onEntranceEnded() {
    KroNetworkHandler* net = ArenaPopups::net();
    const tw::Kro::KroPveEndStoryDetail* end = net ? net->getStoryEndDetail().Get() : nullptr;
    if (end && end->resultValues[0] != 0 && end->resultValues[1] != 0)
        ArenaPopups::show(RecordPopBox::create(), true);
    for (const char* name : {"Button_share", "Button_data", "Button_back_1"})
        NamedWidgets::show(m_root, name, true);
}

void ArenaWinView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    const std::string* name = ArenaPopups::endedName(sender, type);
    if (!name) return;
    KroNetworkHandler* net = ArenaPopups::net();
    if (*name == "Button_share") {
        const tw::Kro::KroPveBeginBattleInfo* begin = net ? net->getCampaignBattleBegin().Get() : nullptr;
        // A null handler leaves begin null, so the first test also protects the reads of net after
        // it. Battle kinds outside 1 to 3 are not shared.
        if (!begin || net->m_battleKind < 1 || net->m_battleKind > 3) return;
        net->onReqShareReplay(
            ChatMessageData::ChannelWorld, static_cast<ChatMessageData::ChatSubType>(kArenaShareSubType),
            ReplayRules::shareText(playerName(), begin->opponentText.c_str(), ReplayRules::ResultWon),
            begin->beginIdA);
    } else if (*name == "Button_data") {
        const BattlePopups& popups = BattlePopups::installed();
        // Without an installed statistics popup or a battle, the press does nothing.
        if (popups.statistics && m_battle) ArenaPopups::show(popups.statistics(*m_battle), true);
    } else if (*name == "Button_back_1") {
        // No member is touched after the close; leaveBattle is called on the class, not on this
        // popup.
        close(false);
        ResultFlow::leaveBattle();
    }
}

// ---- the live win ------------------------------------------------------------------------------

PvpWinPopbox* PvpWinPopbox::create(FightController* battle) {
    auto* box = new PvpWinPopbox();
    if (!box->init(battle)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool PvpWinPopbox::init(FightController* battle) {
    if (!PopBox::init()) return false;
    m_battle = battle;
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    setName("PvpWinPopbox");
    KroUI::setTextShadowByName("Label_16", m_root, kLightShadow, eng::Size(0, -2), 2);
    KroUI::setTextShadowByName("Label_18", m_root, kLightShadow, eng::Size(0, -2), 2);
    KroUI::setTextShadowByName("Label_data", m_root, kDarkShadow, eng::Size(0, -2), 2);
    // The armature data has to be registered before the enter transition ends, because the
    // armature is then created by name. The destructor takes it out again.
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kArmatureFile);
    ArenaPopups::bind(m_root, {"Button_data", "Button_share", "Button_sure"},
                      [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kCommonCards);
    return true;
}

// Gives back what init and the transition callback loaded: the armature file, the common card
// sheet and the hero sheets noted in m_sheets.
PvpWinPopbox::~PvpWinPopbox() {
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kArmatureFile);
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    frames->removeSpriteFramesFromFile(kCommonCards);
    for (const std::string& sheet : m_sheets) frames->removeSpriteFramesFromFile(sheet);
}

void PvpWinPopbox::onPopboxEnterTransitionDidFinish() {
    PopBox::onPopboxEnterTransitionDidFinish();
    KroNetworkHandler* net = ArenaPopups::net();
    const tw::Kro::KroPvpEndInfo* end = net ? net->getLiveEnd().Get() : nullptr;
    const tw::Kro::KroPvpInfo* before = net ? net->getLiveBattleInfo().Get() : nullptr;
    // Takes the score after the match and the score before it; a missing record counts as 0.
    NamedWidgets::setText(m_root, "BitmapLabel_7",
                          PvpLobbyRules::pointsText(end ? end->newScore : 0, before ? before->score : 0));
    if (Widget* points = Helper::seekWidgetByName(m_root, "BitmapLabel_7")) {
        points->setVisible(true);
        points->setLocalZOrder(100);
    }
    Widget* stage = Helper::seekWidgetByName(m_root, "Image_landi");
    eng::Armature* first = stage ? eng::Armature::create("ui_pvp_shengli") : nullptr;
    // Without the stage widget or the armature the popup still shows its points, just no cards.
    if (!first) return;
    const eng::Vec2 centre(stage->getContentSize().width / 2, stage->getContentSize().height / 2);
    first->setPosition(centre);
    first->getAnimation()->playWithIndex(0);
    // Frame events chain the animation. On "suibian" the first armature changes to movement 3 and
    // a second one plays movement 1 behind it, at order 0. On "suibian1" another plays movement 2
    // in front, at order 2. The first armature sits between them at order 1; other events are
    // ignored.
    first->getAnimation()->setFrameEventCallFunc(
        [first, stage, centre](eng::Bone*, const std::string& event, int, int) {
            const int movement = event == "suibian" ? 1 : event == "suibian1" ? 2 : 0;
            if (movement == 0) return;
            if (movement == 1) first->getAnimation()->playWithIndex(3);
            if (eng::Armature* more = eng::Armature::create("ui_pvp_shengli")) {
                more->setPosition(centre);
                more->getAnimation()->playWithIndex(movement);
                stage->addChild(more, movement == 1 ? 0 : 2);
            }
        });
    stage->addChild(first, 1);
    GameApp* app = GameApp::peekInstance();
    if (!app) return;
    const CCharacterData::Team& team = app->getOwnTeam();
    // Bone number by place in the team: the first hero goes to 2, the second to 3, the third to 1.
    // A skipped hero's number is not handed on, so if the second is an assist, bones 2 and 1 are
    // filled and 3 keeps its own picture.
    const int bones[3] = {2, 3, 1};
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    for (size_t i = 0; i < team.size() && i < 3; ++i) {
        CCharacterData* f = team[i].Get();
        if (!f || f->m_bAssist) continue;
        const std::string sheet = "cards/" + f->m_image + ".plist";
        if (!eng::FileUtils::getInstance()->isFileExist(sheet)) continue;
        frames->addSpriteFramesWithFile(sheet);
        // Noted so that the destructor can remove the sheet.
        m_sheets.push_back(sheet);
        const int k = bones[i];
        // Card pictures count quality from 1: a getQuality() of 2 gives "card03.png" and
        // "card03-11.png".
        const int quality = f->getQuality() + 1;
        const std::string pictures[3] = {f->m_image + "-1.png", "card0" + std::to_string(quality) + ".png",
                                         "card0" + std::to_string(quality) + "-11.png"};
        // Matches the pictures by index. For k = 2, "ch2" gets the hero, "card2" the card and
        // "card2a" the "-11" picture.
        const std::string names[3] = {"ch" + std::to_string(k), "card" + std::to_string(k),
                                      "card" + std::to_string(k) + "a"};
        for (int b = 0; b < 3; ++b) {
            eng::Bone* bone = first->getBone(names[b]);
            if (!bone) continue;
            // Each display of the bone gets a sprite of its own, as a node can have just one
            // parent. The hero's picture then holds whichever display the animation switches to.
            for (size_t d = 0; d < bone->getDisplayCount(); ++d)
                if (eng::Sprite* picture = eng::Sprite::createWithSpriteFrameName(pictures[b]))
                    bone->addDisplay(picture, static_cast<int>(d));
        }
    }
}

void PvpWinPopbox::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    const std::string* name = ArenaPopups::endedName(sender, type);
    if (!name) return;
    KroNetworkHandler* net = ArenaPopups::net();
    if (*name == "Button_data") {
        const BattlePopups& popups = BattlePopups::installed();
        if (popups.statistics && m_battle) ArenaPopups::show(popups.statistics(*m_battle), true);
    } else if (*name == "Button_share") {
        const tw::Kro::KroPvpConfirmInfo* confirm = net ? net->getLiveConfirm().Get() : nullptr;
        const tw::Kro::KroPvpEndInfo* end = net ? net->getLiveEnd().Get() : nullptr;
        // The end record is required for its battle id; a missing confirm record merely leaves the
        // opponent's name empty. A null handler also leaves end null.
        if (!net || !end) return;
        net->onReqShareReplay(
            ChatMessageData::ChannelWorld, static_cast<ChatMessageData::ChatSubType>(kLiveShareSubType),
            ReplayRules::shareText(playerName(), confirm ? confirm->opponentName.c_str() : "",
                                   ReplayRules::ResultWon),
            end->battleId);
    } else if (*name == "Button_sure") {
        // Listeners are told of the confirmation while the popup is still open, before the battle
        // is left.
        if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
            bus->dispatchListener(kUpdatePvpResultConfirmed);
        close(false);
        ResultFlow::leaveBattle();
    }
}
