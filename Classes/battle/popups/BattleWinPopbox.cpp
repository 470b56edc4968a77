/*
 * Plays the victory screen as a chain of callbacks: the star timer runs until its last step, then
 * the frame, the hero cards and the reward icons each fade in and start their successor from the
 * end of the fade. Two counters, one for heroes and one for rewards, hold the position in the
 * chain, so scoreEnd and charEnd are entered again after each item and decide whether to show
 * another or go on. init must find the panels and templates and copy the result record first; the
 * timer starts only when the popup's enter transition has finished. The buttons come at the end of
 * the chain and lead out through ResultFlow or a new begin request, whose answer arrives as a bus
 * event.
 */
#include "Classes/battle/popups/BattleWinPopbox.h"

#include <cstdio>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/ItemValue.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/popups/BattlePopups.h"
#include "Classes/battle/popups/ResultFlow.h"
#include "Classes/battle/popups/ResultRules.h"
#include "Classes/data/CRoleData.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/PlayerLevelData.h"
#include "Classes/data/TextTables.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroPveBattle.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/actions/BarActions.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "framework/core/Log.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/LoadingBar.h"
#include "platform/engine/ui/Text.h"

namespace {

using eng::ui::Helper;
using eng::ui::Widget;

// The same key must be used to schedule and to unschedule the star timer; with a different one
// updateStar would keep running and start the rest of the sequence again.
const char* const kStarKey = "BattleWinPopbox.updateStar";
const int kGuideStepBack = 86;
const int kGuideStepButtons = 85;
const int kShareChannelWorld = 0;
const int kShareSubType = 2;
// This and the next constant are indexes into g_strMessages, whose entries serve as printf
// formats: the share text must take two strings, the refill text one price.
const int kMessageShare = 51;
const int kMessageRefill = 38;

std::string number(long long value) {
    // The longest value, -9223372036854775808, takes 20 characters and a terminator, so 32 bytes
    // hold any long long.
    char text[32];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

// Fades a widget in from nothing, then calls on.
void fadeIn(eng::Node* node, float seconds, const std::function<void()>& then) {
    node->setVisible(true);
    node->setOpacity(0);
    // An empty function is allowed, for widgets with no successor such as the condition panel and
    // the buttons. It must not be wrapped in a CallFunc, as calling an empty std::function throws.
    if (then) {
        node->runAction(
            eng::Sequence::create(eng::FadeIn::create(seconds), eng::CallFunc::create(then), nullptr));
    } else {
        node->runAction(eng::FadeIn::create(seconds));
    }
}

// The step is the current one of a guide of one of these types.
bool guideAtStep(std::initializer_list<int> types, int step) {
    UiGuide* guide = UiGuide::get();
    if (!guide) return false;
    for (int t : types)
        if (guide->isGuideWithStep(t, step)) return true;
    return false;
}

}  // namespace

BattleWinPopbox* BattleWinPopbox::create(bool fullLayout, FightController* battle) {
    auto* box = new BattleWinPopbox();
    // A failed init deletes the box directly, as it has not been handed to the autorelease pool
    // yet. The destructor therefore also runs on a half-built popup and must not rely on m_root or
    // the other widgets.
    if (!box->init(fullLayout, battle)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

// The bus and the guide hold callbacks that capture this, so both registrations have to end with
// the popup; otherwise a later event would call into a deleted object. The armature files removed
// are the same three that init adds, and the two lists must stay in step.
BattleWinPopbox::~BattleWinPopbox() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
    for (const char* file : {kLevelUpArmatureFile, kBurstArmatureFile, kStarArmatureFile})
        armatures->removeArmatureFileInfo(file);
    if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
}

// Builds the screen in its starting state: looks the widgets up, hides what the sequence reveals
// later, copies the numbers out of the result record and registers with the bus and the guide. It
// returns false when the layout, the star panel or one of the two templates is missing, since
// later steps use those without a check. Other widgets are optional and tested where they are
// used.
bool BattleWinPopbox::init(bool fullLayout, FightController* battle) {
    if (!PopBox::init()) return false;
    m_battle = battle;
    m_full = fullLayout;
    eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
    for (const char* file : {kLevelUpArmatureFile, kBurstArmatureFile, kStarArmatureFile})
        armatures->addArmatureFileInfo(file);
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(fullLayout ? kLayout : kShortLayout));
    if (!m_root) return false;
    addChild(m_root);
    KroUI::setTextShadowByName("Label_back", m_root, eng::Color4B(255, 255, 255, 150), eng::Size(0, -2), 2);
    KroUI::setTextShadowByName("Label_data", m_root, eng::Color4B(0, 0, 0, 150), eng::Size(0, -2), 2);
    m_starPanel = Helper::seekWidgetByName(m_root, "Panel_12");
    const char* holes[3] = {"Image_1keng", "Image_2keng", "Image_3keng"};
    // The array index is the star number that updateStar receives, so the order of the names
    // decides which hole star 0, 1 or 2 lands in. A missing hole stays null and only costs that
    // star its position.
    for (int i = 0; i < 3; ++i) m_holes[i] = Helper::seekWidgetByName(m_root, holes[i]);
    m_heroTemplate = Helper::seekWidgetByName(m_root, "char_item");
    m_rewardTemplate = Helper::seekWidgetByName(m_root, "Image_equipjiangli");
    if (!m_starPanel || !m_heroTemplate || !m_rewardTemplate) return false;
    // The frame comes back in starEnd and the again panel in showBackBtn. The hero card remains
    // hidden for good, as it only serves as a pattern for showHero to clone.
    for (const char* name : {"Image_baikuang", "char_item", "Image_again"})
        if (Widget* w = Helper::seekWidgetByName(m_root, name)) w->setVisible(false);
    if (fullLayout)
        if (Widget* c = Helper::seekWidgetByName(m_root, "Image_condition")) c->setVisible(false);
    m_rewardTemplate->setVisible(false);
    if (auto* list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_jiangli")) {
        list->setClippingEnabled(true);
        // Empties the list so that it holds nothing but the slots showReward appends; charEnd
        // later walks all of them.
        list->removeAllItems();
        list->setItemsMargin(10);
    }
    auto handler = [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); };
    for (const char* name : {"Button_data", "Button_back_1"}) {
        if (Widget* b = Helper::seekWidgetByName(m_root, name)) {
            b->setTouchEnabled(true);
            b->addTouchEventListener(handler);
        }
    }
    // This button gets its listener above but stays hidden and deaf to touches until showBackBtn
    // enables it, so the player can't leave with it while the sequence is running.
    if (Widget* back = Helper::seekWidgetByName(m_root, "Button_back_1")) {
        back->setVisible(false);
        back->setTouchEnabled(false);
    }
    KroNetworkHandler* net = KroNetworkHandler::getInstance();
    if (Widget* share = Helper::seekWidgetByName(m_root, "Button_share")) {
        const bool shown = net && net->m_battleKind != PveCampaign;
        share->setVisible(shown);
        share->setTouchEnabled(shown);
        if (shown) share->addTouchEventListener(handler);
    }
    // Ten degrees every 0.1 seconds, repeated without end, make one full turn in 3.6 seconds.
    if (Widget* circle = Helper::seekWidgetByName(m_root, "circle_0"))
        circle->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.1f, 10.0f)));
    // The result record; a battle that reported nothing has none, and shows none of it.
    const tw::Kro::KroPveEndStoryDetail* result = net ? net->getStoryEndDetail().Get() : nullptr;
    if (result) {
        m_starCount = result->stars;
        m_playerExp = result->rewardA;
        m_gold = result->rewardB;
        m_heroExp = result->heroExp;
    } else {
        tw::Log("BattleWinPopbox: no result record; no stars, gains or rewards shown");
    }
    // Created after the record is read because the star count is fixed here; without a record it
    // is built for zero stars and the timer still runs to its end step.
    m_stars.reset(new VictoryStars(m_starCount));
    // The heroes are held by reference count, so the cards can be built one after another even if
    // the team list changes meanwhile. Empty slots are left out, which keeps the card positions
    // free of holes.
    if (GameApp* app = GameApp::peekInstance())
        for (const tw::Ref<CCharacterData>& h : app->getOwnTeam())
            if (h) m_heroes.push_back(h);
    // Fires when a campaign battle begins, which is how a press on again or next finally closes
    // this popup: onAgain only sends the request.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, ResultFlow::kCampaignBegin,
                         [this](void*, UpdateListenerEvent& e) { onUpdate(e); });
    // The guide's back step points at the back button once the buttons are up; until then it is
    // asked again each frame.
    if (UiGuide* guide = UiGuide::get())
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool) {
                UiGuide* g = UiGuide::get();
                if (g && step && m_backButton && g->getStepType(step) == kGuideStepBack)
                    g->showStep(step, m_backButton);
                return false;
            });
    return true;
}

void BattleWinPopbox::onPopboxEnterTransitionDidFinish() {
    PopBox::onPopboxEnterTransitionDidFinish();
    schedule([this](float dt) { updateStar(dt); }, kStarKey);
}

// Runs each frame with the elapsed time and acts on what VictoryStars reports: a negative star
// means nothing lands in this frame. A frame can both land a star and end the phase, so the end is
// tested separately, after the star was added.
void BattleWinPopbox::updateStar(float dt) {
    const VictoryStars::Step step = m_stars->advance(dt);
    if (step.star >= 0) {
        // The burst belongs to the middle hole whichever star triggers it. It is added at depth 0
        // and the star at depth 1, so the star is drawn over it.
        if (step.burst && m_holes[1]) {
            if (eng::Armature* burst = eng::Armature::create("ui_js_sanxing")) {
                burst->setPosition(m_holes[1]->getPosition());
                burst->setScale(2.0f);
                burst->getAnimation()->setMovementEventCallFunc(
                    [](eng::Armature* a, eng::MovementEventType type, const std::string&) {
                        // The burst is only hidden when its animation completes; it stays a child
                        // of the star panel until the popup goes.
                        if (type == eng::MovementEventType::COMPLETE) a->setVisible(false);
                    });
                burst->getAnimation()->playWithIndex(0);
                m_starPanel->addChild(burst, 0, kBurstTag);
            }
        }
        if (eng::Armature* star = eng::Armature::create("ui_js_start")) {
            if (m_holes[step.star]) star->setPosition(m_holes[step.star]->getPosition());
            star->setScale(2.0f);
            star->setName("star");
            // The sound hangs on a frame event inside the star's animation and not on its
            // creation, so it plays at the moment the animation marks.
            star->getAnimation()->setFrameEventCallFunc([](eng::Bone*, const std::string&, int, int) {
                if (eng::AudioEngine* audio = eng::AudioEngine::getInstance())
                    audio->playEffect("sound/ui_star.mp3");
            });
            star->getAnimation()->playWithIndex(0);
            m_starPanel->addChild(star, 1, step.star);
        }
    }
    if (step.ends) {
        // Unscheduled before starEnd, so that no further frame can start the hero phase a second
        // time and advance the counters twice.
        unschedule(kStarKey);
        starEnd();
    }
}

void BattleWinPopbox::starEnd() {
    if (Widget* frame = Helper::seekWidgetByName(m_root, "Image_baikuang")) {
        fadeIn(frame, 0.3f, [this] { scoreEnd(); });
    } else {
        scoreEnd();
    }
    if (Widget* exp = Helper::seekWidgetByName(m_root, "BitmapLabel_6"))
        exp->runAction(NumberFromTo::create(kCountSeconds, 0, m_playerExp));
    if (Widget* gold = Helper::seekWidgetByName(m_root, "BitmapLabel_7"))
        gold->runAction(NumberFromTo::create(kCountSeconds, 0, m_gold));
    PlayerDatas* player = PlayerDatas::getInstance();
    // At or above the number of rows in the level table there is no next level to earn experience
    // for: Image_84 then replaces Image_zhandui and the experience number.
    const bool top = player && player->m_level >= PlayerLevelData::getDatas().size();
    if (Widget* w = Helper::seekWidgetByName(m_root, "Image_84")) w->setVisible(top);
    if (Widget* w = Helper::seekWidgetByName(m_root, "Image_zhandui")) w->setVisible(!top);
    if (Widget* w = Helper::seekWidgetByName(m_root, "BitmapLabel_6")) w->setVisible(!top);
}

// Entered once from starEnd and again after each card. The counter moves before the card is built,
// so with three heroes the calls show 0, 1 and 2 and the fourth goes on to the rewards. An empty
// team goes there on the first call.
void BattleWinPopbox::scoreEnd() {
    if (m_heroCounter >= static_cast<int>(m_heroes.size())) {
        charEnd();
        return;
    }
    showHero(m_heroCounter++);
}

// Builds one card, sets its experience bar moving and lets the card's fade call scoreEnd. The fade
// takes 0.2 seconds and the bar 0.5 or more, so several bars can move at once. If the parent panel
// is missing, each hero is passed over through scoreEnd until the counter runs out.
void BattleWinPopbox::showHero(int index) {
    CCharacterData* hero = m_heroes[static_cast<size_t>(index)].Get();
    Widget* parent = Helper::seekWidgetByName(m_root, "char_bg");
    if (!parent) {
        scoreEnd();
        return;
    }
    // The template is visible just while it is being copied and hidden again at once, so it never
    // appears as a card of its own.
    m_heroTemplate->setVisible(true);
    Widget* card = m_heroTemplate->clone();
    m_heroTemplate->setVisible(false);
    card->setName("char_item_" + std::to_string(index));
    const float w = m_heroTemplate->getContentSize().width;
    // Lays out four cards with three gaps across the parent. With a parent 1000 wide and cards of
    // 220 the gap is (1000 - 880) / 3 = 40, which puts the cards at 0, 260, 520 and 780. A fifth
    // hero would start at 1040, outside the parent.
    const float gap = (parent->getContentSize().width - 4 * w) / 3;
    card->setAnchorPoint(eng::Vec2(0, 0));
    card->setPosition(eng::Vec2(index * (gap + w), 0));
    parent->addChild(card);
    // A hero without its level row shows an empty bar that stays.
    const CRoleLevelData* row =
        CRoleData::getRoleLevelData(static_cast<unsigned>(hero->m_role), static_cast<int>(hero->m_level));
    const int64_t needed = row ? row->m_exp : 0;
    hero->m_nextExperience = static_cast<unsigned>(needed);
    PlayerDatas* player = PlayerDatas::getInstance();
    const bool capped = player && player->isCharacterMaxLv(hero->m_level);
    const HeroExpDisplay show = HeroExpDisplay::of(hero->m_experience, m_heroExp, needed, capped);
    if (Widget* up = Helper::seekWidgetByName(card, "Image_sj")) up->setVisible(false);
    Widget* full = Helper::seekWidgetByName(card, "Label_exp_full");
    if (full) full->setVisible(false);
    auto* bar = Helper::seekByName<eng::ui::LoadingBar*>(card, "ProgressBar_5");
    auto* gained = Helper::seekByName<eng::ui::TextBMFont*>(card, "AtlasLabel_5");
    if (bar) bar->setPercent(static_cast<float>(show.startPercent));
    switch (show.kind) {
        case HeroExpDisplay::Plain:
            if (gained) gained->setString(number(m_heroExp));
            if (bar) bar->runAction(LoadingBarTo::create(0.5f, static_cast<float>(show.endPercent)));
            break;
        case HeroExpDisplay::Capped:
            if (bar)
                bar->runAction(LoadingBarFromTo::create(0.5f, static_cast<float>(show.startPercent), 100.0f));
            if (full) full->setVisible(true);
            if (gained) gained->setVisible(false);
            if (Widget* icon = Helper::seekWidgetByName(card, "Image_exp5")) icon->setVisible(false);
            break;
        case HeroExpDisplay::LevelUp: {
            // This changes the shared character object, not a copy, and does so even when the card
            // has no bar. It has to happen before RoleIconLayer is created further down, since the
            // icon is built from the hero.
            hero->m_level += 1;
            if (gained) gained->setString(number(m_heroExp));
            if (!bar) break;
            // Keeps a plain pointer to the card. The bar that runs this action was found inside
            // the card, so the two belong to the same tree.
            auto levelUp = [card] {
                if (Widget* up = Helper::seekWidgetByName(card, "Image_sj")) up->setVisible(true);
                if (eng::Armature* fx = eng::Armature::create("ui_js_shengji")) {
                    fx->setPosition(
                        eng::Vec2(card->getContentSize().width / 2, card->getContentSize().height / 2));
                    fx->getAnimation()->playWithIndex(0);
                    card->addChild(fx);
                }
            };
            // The bar fills, shows the level-up effect, drops to empty in zero time and fills
            // again. Starting at 80 with an end of 30, it goes from 80 to 100 in half a second,
            // jumps to 0 and reaches 30 after another half second.
            bar->runAction(eng::Sequence::create(
                LoadingBarTo::create(0.5f, 100.0f), eng::CallFunc::create(levelUp),
                LoadingBarTo::create(0.0f, 0.0f),
                LoadingBarTo::create(0.5f, static_cast<float>(show.endPercent)), nullptr));
            break;
        }
    }
    if (Widget* place = Helper::seekWidgetByName(card, "Image_5")) {
        if (RoleIconLayer* icon = RoleIconLayer::create(hero)) {
            icon->setName("Role_icon");
            icon->setPosition(place->getPosition());
            card->addChild(icon);
        }
    }
    fadeIn(card, 0.2f, [this] { scoreEnd(); });
}

// Entered after the last hero and again after each reward icon. It looks for the next entry that
// gives an item, shows it and returns; the icon's fade calls back here. With three entries of
// which the second has no definition, the calls show 0, then 2, then finish. The counter also
// moves past skipped entries, so rewardsShown counts them too. Without a record the count is zero
// and the sequence ends directly.
void BattleWinPopbox::charEnd() {
    KroNetworkHandler* net = KroNetworkHandler::getInstance();
    const tw::Kro::KroPveEndStoryDetail* result = net ? net->getStoryEndDetail().Get() : nullptr;
    const int count = result ? static_cast<int>(result->rewards.size()) : 0;
    while (m_rewardCounter < count) {
        const tw::Kro::KroMailAttachment& entry = result->rewards[static_cast<size_t>(m_rewardCounter++)];
        tw::Ref<ItemValue> item = ItemValue::createByType(entry.kind, entry.id);
        // An entry of an item without definition is skipped.
        if (!item) continue;
        item->m_count = entry.count;
        showReward(m_rewardCounter - 1);
        return;
    }
    // Touch tips are switched on only now that all icons are in place. Tag 100 is the one
    // showReward gives the icon inside its slot.
    if (auto* list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_jiangli")) {
        for (Widget* slot : list->getItems())
            if (auto* icon = dynamic_cast<ItemIconWidget*>(slot->getChildByTag(100)))
                icon->showTouchTip(true);
    }
    actionEnd();
}

// Relies on charEnd having just checked that the record exists, that the index is in range and
// that the entry yields an item, and so repeats none of these tests. It must not be called from
// elsewhere without them.
void BattleWinPopbox::showReward(int index) {
    KroNetworkHandler* net = KroNetworkHandler::getInstance();
    const tw::Kro::KroMailAttachment& entry = net->getStoryEndDetail()->rewards[static_cast<size_t>(index)];
    tw::Ref<ItemValue> item = ItemValue::createByType(entry.kind, entry.id);
    item->m_count = entry.count;
    auto* list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_jiangli");
    m_rewardTemplate->setVisible(true);
    Widget* slot = m_rewardTemplate->clone();
    m_rewardTemplate->setVisible(false);
    BagItemIconWidget* icon = BagItemIconWidget::create(item.Get());
    // Without a list or an icon there is nothing to fade, so the chain is continued by hand. This
    // can't loop forever, because charEnd has already moved the counter past this entry.
    if (!list || !icon) {
        charEnd();
        return;
    }
    icon->setPosition(eng::Vec2(slot->getContentSize().width / 2, slot->getContentSize().height / 2));
    slot->addChild(icon, 0, 100);
    list->pushBackCustomItem(slot);
    fadeIn(icon, 0.1f, [this] { charEnd(); });
}

// The buttons and the condition panel start their fades in the same call, so isOver turns true
// while they may still be fading in.
void BattleWinPopbox::actionEnd() {
    showBackBtn(ResultFlow::againRule(m_battle).afterWin());
    showConditions();
    m_over = true;
}

// Fills up to three condition rows from the current section, in the full layout only. Ticks come
// from the battle's end report; without a battle or a report the texts show with no tick. With two
// conditions, rows 1 and 2 are shown and everything in row 3 is hidden. Conditions beyond the
// third are not displayed.
void BattleWinPopbox::showConditions() {
    Widget* panel = m_full ? Helper::seekWidgetByName(m_root, "Image_condition") : nullptr;
    if (!panel) return;
    KroNetworkHandler* net = KroNetworkHandler::getInstance();
    const CChapterSection* stage = net ? net->getCurrentSection() : nullptr;
    if (!stage || stage->m_passIds.empty()) {
        panel->setVisible(false);
        return;
    }
    fadeIn(panel, 0.3f, nullptr);
    bool met[3] = {false, false, false};
    if (m_battle && m_battle->hasEndReport())
        for (int i = 0; i < 3; ++i) met[i] = m_battle->endReport().starFlags[i];
    for (int n = 1; n <= 3; ++n) {
        Widget* tick = Helper::seekWidgetByName(panel, "Image_xx" + std::to_string(n));
        Widget* box = Helper::seekWidgetByName(panel, "Image_kk" + std::to_string(n));
        auto* label = Helper::seekByName<eng::ui::Text*>(panel, "Label_tiaojian" + std::to_string(n));
        const bool present = n <= static_cast<int>(stage->m_passIds.size());
        if (box) box->setVisible(present);
        if (label) {
            label->setVisible(present);
            if (present)
                label->setString(ChapterData::getPassDesc(stage->m_passIds[static_cast<size_t>(n - 1)]));
        }
        if (tick) tick->setVisible(present && met[n - 1]);
    }
}

// Chooses between the again panel, which has its own back button, and the lone back button. The
// panel needs a player of at least kAgainLevel, the caller's permission and the widget itself; if
// one of these fails, the lone button appears. Either way m_backButton is set here, which is what
// the guide listener from init waits for. showNextBtn has to be called before this point, since
// the button's picture is decided here.
void BattleWinPopbox::showBackBtn(bool againAllowed) {
    PlayerDatas* player = PlayerDatas::getInstance();
    KroNetworkHandler* net = KroNetworkHandler::getInstance();
    const int kind = net ? net->getCurrentInstanceKind() : -1;
    Widget* again = Helper::seekWidgetByName(m_root, "Image_again");
    if (player && player->m_level >= static_cast<uint32_t>(kAgainLevel) && againAllowed && again) {
        fadeIn(again, 0.3f, nullptr);
        m_backButton = Helper::seekWidgetByName(again, "Button_back_0");
        auto* againButton = Helper::seekByName<eng::ui::Button*>(again, "Button_again");
        auto handler = [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); };
        if (m_backButton) m_backButton->addTouchEventListener(handler);
        if (againButton) againButton->addTouchEventListener(handler);
        // The kind is -1 when there is no network handler, so inside this branch net is not null
        // and the kind is a valid index into the progress arrays.
        if (m_showNext && (kind == 0 || kind == 1)) {
            // A next stage only while the progress stage of that kind is not passed yet.
            const tw::Kro::KroPlayerInfo* info = net->getKroPlayerInfo();
            const unsigned chapter = info ? info->progressChapter[kind] : 0;
            const unsigned section = info ? info->progressSection[kind] : 0;
            // Both indexes are checked against the array sizes before the stars are read. If the
            // progress stage already has stars, there is nothing further to go to: m_showNext is
            // cleared and the button acts as again.
            const bool passed = info && chapter < tw::Kro::KroPlayerInfo::kChapterCount &&
                                section < tw::Kro::KroPlayerInfo::kSectionCount &&
                                info->sectionStars[kind][chapter][section] > 0;
            if (passed) {
                m_showNext = false;
            } else if (againButton) {
                againButton->loadTextureNormal(kNextButtonImage);
            }
        } else if (kind >= 2) {
            m_showNext = false;
        }
    } else if (Widget* back = Helper::seekWidgetByName(m_root, "Button_back_1")) {
        m_backButton = back;
        back->setTouchEnabled(true);
        fadeIn(back, 0.3f, nullptr);
    }
    if (guideAtStep({2, 4, 10, 201, 203}, kGuideStepButtons))
        if (UiGuide* guide = UiGuide::get()) guide->doStep(kGuideStepButtons, UiGuide::kFlagAdvance);
}

void BattleWinPopbox::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    // Only a finished tap counts, and none once the popup is closing, so a quick second tap can't
    // leave the battle twice.
    if (type != Widget::TouchEventType::ENDED || isClosing()) return;
    auto* w = dynamic_cast<Widget*>(sender);
    if (!w) return;
    const std::string& name = w->getName();
    // Compares just the first 11 characters, so Button_back_0 of the again panel and the lone
    // Button_back_1 share this branch.
    if (name.compare(0, 11, "Button_back") == 0) {
        if (UiGuide* guide = UiGuide::get()) guide->doStep(kGuideStepBack, UiGuide::kFlagAdvance);
        close(false);
        ResultFlow::leaveBattle();
    } else if (name == "Button_data") {
        const BattlePopups& popups = BattlePopups::installed();
        if (popups.statistics && m_battle)
            if (PopBox* stats = popups.statistics(*m_battle))
                if (GameApp* app = GameApp::peekInstance()) app->showPopBox(stats, true);
    } else if (name == "Button_share") {
        onShare();
    } else if (name == "Button_again") {
        onAgain();
    }
}

// Puts the player's and the opponent's names into the share message, cut to 511 bytes if longer,
// and posts it with the replay's id. It does nothing without a begin record, and battle kinds
// outside PveTour to PveArena send nothing.
void BattleWinPopbox::onShare() {
    KroNetworkHandler* net = KroNetworkHandler::getInstance();
    const tw::Kro::KroPveBeginBattleInfo* begin = net ? net->getCampaignBattleBegin().Get() : nullptr;
    if (!begin) return;
    PlayerDatas* player = PlayerDatas::getInstance();
    char text[512];
    std::snprintf(text, sizeof text, g_strMessages[kMessageShare], player ? player->m_name.c_str() : "",
                  begin->opponentText.c_str());
    if (net->m_battleKind >= PveTour && net->m_battleKind <= PveArena)
        net->onReqShareReplay(static_cast<ChatMessageData::ChatChannel>(kShareChannelWorld),
                              static_cast<ChatMessageData::ChatSubType>(kShareSubType), text,
                              begin->beginIdA);
}

// Requests the next battle but leaves the popup open; it closes in onUpdate once the battle really
// begins. If the request brings no begin event, the player still has this screen and its buttons.
void BattleWinPopbox::onAgain() {
    KroNetworkHandler* net = KroNetworkHandler::getInstance();
    if (!net) return;
    const int kind = net->getCurrentInstanceKind();
    if (!m_showNext) {
        if (kind == BattleAgainRule::kElite && ResultFlow::eliteTriesLeft() == 0) {
            // No tries left: offer to buy them; no battle starts.
            char text[256];
            std::snprintf(text, sizeof text, g_strMessages[kMessageRefill], ResultFlow::eliteRefillPrice());
            const CChapterSection* stage = net->getCurrentSection();
            MessageTipBox* query = MessageTipBox::createQuery(
                text, [kind, stage](MessageTipBox* box, MessageTipBox::MessageBoxEvent e) {
                    KroNetworkHandler* h = KroNetworkHandler::getInstance();
                    if (e == MessageTipBox::MessageBoxEventConfirm && h && stage) {
                        h->SendCommand(
                            tw::Ref<tw::Kro::KroGameServerCommand>(new tw::Kro::KroGameServerBuyBattileCount(
                                static_cast<uint8_t>(kind), static_cast<uint8_t>(stage->m_chapterId),
                                static_cast<uint8_t>(stage->m_index))),
                            true, 1.0f);
                    }
                    if (box) box->close(false);
                    return true;
                });
            if (query)
                if (GameApp* app = GameApp::peekInstance()) app->showPopBox(query, true);
            return;
        }
        net->onReqPVEBeginStory(0);
        return;
    }
    if (kind == 0 || kind == 1) {
        const tw::Kro::KroPlayerInfo* info = net->getKroPlayerInfo();
        if (info) {
            ChapterData* chapter = ChapterData::getChapter(static_cast<int>(info->progressChapter[kind]));
            // Moves the current section to the progress stage before the request goes out. If the
            // chapter is unknown or the index lies past its sections, the current section stays as
            // it was.
            const size_t index = info->progressSection[kind];
            if (chapter && index < chapter->m_sections[kind].size())
                net->setCurrentSection(chapter->m_sections[kind][index].Get());
        }
    }
    net->onReqPVEBeginStory(0);
}

void BattleWinPopbox::onUpdate(UpdateListenerEvent& event) {
    close(true);
    ResultFlow::enterCampaignBattle(event);
}
