// A real battle's timeline on screen: the fighters' frame events reach the scene with their
// fighter, and what they name shows (injuries, hit effects, critical and block marks, shake,
// flash, rotation, sounds); the fighters stand as whole cards on their slots, walk to their
// targets and back, and keep their buff icons in order.
#include <gtest/gtest.h>

#include <set>

#include "Classes/battle/scene/CHpProgress.h"
#include "Classes/data/CSkill.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/Bone.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/ui/Text.h"
#include "tests/Classes/battle/scene/BattleSceneTest.h"

namespace battlescenetest {
namespace {

// Steps a real battle through the engine and checks the nodes it puts on screen against the fight
// data behind them. Every test first needs a loaded scene; most get one that has reached the
// player's turn. From there a test either switches on automatic play and samples the screen frame
// by frame, or sets a fighter's state, targets or skill by hand and calls the scene directly.
// Scene and fight controller share the same fighter objects, so a change made to a fighter shows
// up after a call or a few frames. Tests that change a fighter's state, targets or skill by hand
// mostly put them back at the end.
class FightSceneTimelineTest : public BattleSceneTest {
  protected:
    // Reports a timeout with ADD_FAILURE and a null result, because the fatal ASSERT macros need a
    // function that returns void. Callers therefore have to stop on null before they touch the
    // battle. The wait is for the main state only and lasts at most 60 * 20 = 1200 frames.
    FightScene* playersTurn(uint32_t enemyHp = 400) {
        campaignStage(2, {4, 2}, enemyHp);
        FightScene* battle = openBattle();
        if (!battle) return nullptr;
        FightController* c = battle->controller();
        if (!runUntil([&] { return c->mainState() == StatePlayerTurn; }, 60 * 20)) {
            ADD_FAILURE() << "no player's turn, state " << c->mainState();
            return nullptr;
        }
        return battle;
    }
    // The result owns the effect. Callers pass buff(...).Get() straight into a call, which works
    // because the temporary Ref lives until the end of that full expression; a raw pointer kept
    // from it in a separate statement would have no such owner.
    static tw::Ref<CSkillEffect> buff(unsigned type, int value) {
        tw::Ref<CSkillEffect> b(new CSkillEffect());
        b->m_type = type;
        b->m_value = value;
        b->m_chance = 10000;
        b->m_rounds = 100;
        return b;
    }
    // Compares the whole path and searches the entire journal, so true means that the sound was
    // started at some time, not when or how often.
    bool played(const std::string& sound) {
        for (const eng::AudioEngine::Call& c : eng::AudioEngine::getInstance()->getJournal())
            if (c.op == "playEffect" && c.path == sound) return true;
        return false;
    }
    // What the screen showed over the battle's frames until it ended.
    struct Seen {
        std::set<std::string> injuries;  // movements the fighters played that begin "injury"
        std::set<std::string> effects;   // armatures on "cardlayer" named "hit_..."
        std::set<std::string> marks;     // movements of the critical/block mark
        bool markPlaced = false;         // a mark 80 beside and 150 above a fighter
        bool effectOnTarget = false;     // a hit effect where its fighter stands (plus offset)
        bool shaken = false, flashed = false, rotated = false;
    };
    // The sampling is done inside the condition given to runUntil, so the screen is looked at each
    // time the condition is tested. Flags are only ever set and names only added, so something
    // visible at a single sample still counts at the end.
    Seen watch(FightScene* battle, int frames) {
        Seen seen;
        FightController* c = battle->controller();
        eng::Node* layer = find("cardlayer");
        eng::Node* bg = find("Image_7");
        // The result is dropped on purpose of the design here: running out of frames is no failure
        // in itself, and the caller judges by what was gathered up to then.
        runUntil(
            [&] {
                // A shake moves the scene itself, so any position off the origin counts as one.
                if (battle->getPosition() != eng::Vec2(0, 0)) seen.shaken = true;
                if (bg->getRotation() != 0) seen.rotated = true;
                // The fighters' positions are gathered before the layer is walked, since hit
                // effects and marks below are matched against all of them. A fighter without an
                // armature is left out.
                std::vector<eng::Vec2> bodies;
                for (int side = 0; side < 2; ++side)
                    for (CCharacterData* f : c->team(side).m_roles) {
                        eng::Armature* a = battle->armatureOf(f);
                        if (!a) continue;
                        bodies.push_back(a->getPosition());
                        const std::string& m = a->getAnimation()->getCurrentMovementID();
                        // Comparing the first six characters accepts any movement that begins this
                        // way, and a shorter name simply fails to match. The movement has to be
                        // running as well as current.
                        if (m.compare(0, 6, "injury") == 0 && a->getAnimation()->isPlaying())
                            seen.injuries.insert(m);
                    }
                for (eng::Node* n : layer->getChildren()) {
                    auto* a = dynamic_cast<eng::Armature*>(n);
                    // Tested before the cast result is checked, so a flash counts whatever type of
                    // node it is.
                    if (n->getName() == "flash") seen.flashed = true;
                    if (!a) continue;
                    if (n->getName().compare(0, 4, "hit_") == 0) {
                        seen.effects.insert(n->getName());
                        // The effect may lie up to 1 unit off sideways, and from 1 below to 21
                        // above the fighter. For a body at y 200 that accepts 199 to 221.
                        for (const eng::Vec2& b : bodies)
                            if (std::abs(n->getPositionX() - b.x) < 1 && n->getPositionY() - b.y >= -1 &&
                                n->getPositionY() - b.y <= 21)
                                seen.effectOnTarget = true;
                    }
                    if (n->getName() == "ui_hurt_view") {
                        seen.marks.insert(a->getAnimation()->getCurrentMovementID());
                        // The inner absolute value accepts either side. With a body at (300, 200),
                        // marks at (220, 350) and (380, 350) both give 80 - 80 = 0 across and 150
                        // - 150 = 0 upwards.
                        for (const eng::Vec2& b : bodies)
                            if (std::abs(std::abs(n->getPositionX() - b.x) - 80) < 1 &&
                                std::abs(n->getPositionY() - b.y - 150) < 1)
                                seen.markPlaced = true;
                    }
                }
                // Any of these three states ends the watch, so later screens add nothing to what
                // was seen.
                return c->mainState() == StateOver || c->mainState() == StateReport ||
                       c->mainState() == StateVictoryPose;
            },
            frames);
        return seen;
    }
};

TEST_F(FightSceneTimelineTest, ABattlesTimelineShowsInjuriesHitEffectsShakeAndSounds) {
    FightScene* battle = playersTurn();
    ASSERT_NE(battle, nullptr);
    // Automatic play is switched on in both the scene and the controller, since the test makes no
    // touches and the battle has to reach its end unaided.
    battle->setAutoPlay(true);
    battle->controller()->setAuto(true);
    Seen seen = watch(battle, 60 * 240);
    EXPECT_FALSE(seen.injuries.empty());
    EXPECT_FALSE(seen.effects.empty());
    EXPECT_TRUE(seen.effectOnTarget);
    EXPECT_TRUE(seen.shaken);
    EXPECT_TRUE(played("sound/s0002.mp3"));
    // The "snd" event of a card movement: the acting fighter's own line.
    bool ownLine = false;
    // One fighter's sound is enough. An m_image of "abc" would give the path "sound/abc_2.mp3".
    for (int side = 0; side < 2; ++side)
        for (CCharacterData* f : battle->controller()->team(side).m_roles)
            ownLine = ownLine || played("sound/" + f->m_image + "_2.mp3");
    EXPECT_TRUE(ownLine);
    EXPECT_TRUE(seen.flashed);
    EXPECT_TRUE(seen.rotated);
    // The scene's own tallies are checked besides the samples, so the counting is covered as well
    // as the picture.
    const BattleSightings& s = battle->sightings();
    EXPECT_GT(s.count(BattleSightings::HitEffects), 0);
    EXPECT_GT(s.count(BattleSightings::Injuries), 0);
    EXPECT_GT(s.count(BattleSightings::Shakes), 0);
}

// Walks one fighter out and home again by calling the scene directly. The target is the second
// enemy, which exists because the stage is opened with two.
TEST_F(FightSceneTimelineTest, AnAttackerWalksUpToItsTargetAndBackHome) {
    FightScene* battle = playersTurn();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    CCharacterData* attacker = c->team(0).m_roles.at(0);
    CCharacterData* target = c->team(1).m_roles.at(1);
    eng::Armature* a = battle->armatureOf(attacker);
    // Taken before the first move, as this is the only record of where the fighter must return to.
    eng::Vec2 home = a->getPosition();
    attacker->m_targets = {target};
    ASSERT_TRUE(battle->play(attacker, "move", IFighterAnimator::LoopOnce));
    engine->step(12);
    // It stops 110 short of an enemy on the right, above the line while it is away.
    EXPECT_EQ(a->getPosition(), battle->armatureOf(target)->getPosition() + eng::Vec2(-110, 0));
    EXPECT_EQ(a->getLocalZOrder(), 10);
    // Both ways use the movement "move" and the targets stay set, so the state is the only thing
    // the test changes between the calls. It has to be set before play is called.
    attacker->m_state = 46;
    ASSERT_TRUE(battle->play(attacker, "move", IFighterAnimator::LoopOnce));
    engine->step(12);
    EXPECT_EQ(a->getPosition(), home);
    EXPECT_EQ(a->getLocalZOrder(), attacker->m_seat + 1);
    attacker->m_state = RolesActionIdle;
    attacker->m_targets.clear();
}

TEST_F(FightSceneTimelineTest, EachFighterStandsAsAWholeCardOnItsSlot) {
    FightScene* battle = playersTurn();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    for (int side = 0; side < 2; ++side) {
        for (CCharacterData* f : c->team(side).m_roles) {
            SCOPED_TRACE(f->m_name);
            eng::Armature* body = battle->armatureOf(f);
            eng::Armature* card = battle->cardOf(f);
            ASSERT_NE(body, nullptr);
            ASSERT_NE(card, nullptr);
            // The name carries the slot, so the card on slot 4 is "card4".
            EXPECT_EQ(card->getName(), "card" + std::to_string(FightScene::slotOf(f)));
            EXPECT_EQ(card->getPosition(), battle->slotPoint(FightScene::slotOf(f)));
            // Quality frames, grade and stars on the card; the block marks face the enemies.
            for (const char* bone : {"card", "card_1", "card_2", "card_3"})
                EXPECT_EQ(card->getBone(bone)->getDisplayIndex(), f->getQuality()) << bone;
            EXPECT_EQ(card->getBone("andvance")->getDisplayIndex(), static_cast<int>(f->m_grade));
            EXPECT_EQ(card->getBone("star")->getDisplayIndex(), f->m_star);
            // The side doubles as the display index: 0 for the player's team, 1 for the enemies.
            EXPECT_EQ(card->getBone("ui_hurtview_gedang1")->getDisplayIndex(), side);
            EXPECT_EQ(card->getBone("ui_hurtview_gedang1_l")->getDisplayIndex(), side);
            // The fighter's picture is copied onto the card, whose own picture bone is hidden.
            EXPECT_GE(card->getBone("character")->getDisplayCount(), 1u);
            EXPECT_FALSE(card->getBone("character")->isVisible());
            // Both by line: z-order seat + 1.
            EXPECT_EQ(body->getLocalZOrder(), f->m_seat + 1);
            EXPECT_EQ(card->getLocalZOrder(), f->m_seat + 1);
        }
    }
    // The flash lifts the fighter and its targets above it, and puts them back.
    CCharacterData* f = c->team(0).m_roles.at(0);
    CCharacterData* t = c->team(1).m_roles.at(0);
    f->m_targets = {t};
    // The lift adds 100 to the usual order, so a fighter in seat 0 goes from 1 to 101. No frame is
    // stepped before the next two checks: the lift has to be in place when the call returns, while
    // the way back is given 30 frames.
    battle->showFrameEffects(f, R"({"eff":[{"type":"flash","col":"white","in":0,"wt":100,"out":1}]})");
    EXPECT_EQ(battle->armatureOf(f)->getLocalZOrder(), f->m_seat + 1 + 100);
    EXPECT_EQ(battle->cardOf(t)->getLocalZOrder(), t->m_seat + 1 + 100);
    engine->step(30);
    EXPECT_EQ(battle->armatureOf(f)->getLocalZOrder(), f->m_seat + 1);
    EXPECT_EQ(battle->armatureOf(t)->getLocalZOrder(), t->m_seat + 1);
    f->m_targets.clear();
}

TEST_F(FightSceneTimelineTest, ABossTakesTheMiddleOnItsOwnCardUnderItsLight) {
    campaignStage(2, {4}, 400);
    // The usual helper is not used because the hero must be changed between initPve, after which
    // the setup is edited, and gotoFight, which starts the battle. The wait is only for the scene
    // to be loaded, not for a turn.
    app->initPve();
    app->getFightSetup().teams[1].at(0)->m_heroId = 500;
    app->gotoFight(FightModeNormal);
    ASSERT_TRUE(
        runUntil([] { return FightScene::getInstance() && FightScene::getInstance()->isLoaded(); }, 300));
    FightScene* battle = FightScene::getInstance();
    CCharacterData* boss = battle->controller()->team(1).m_roles.at(0);
    ASSERT_NE(battle->armatureOf(boss), nullptr);
    EXPECT_TRUE(battle->bossShown());
    EXPECT_EQ(battle->armatureOf(boss)->getPosition(), battle->slotPoint(4));
    ASSERT_NE(battle->cardOf(boss), nullptr);
    EXPECT_EQ(battle->cardOf(boss)->getArmatureData()->name, "p000boss");
    auto* light = dynamic_cast<eng::Armature*>(find("cardlayer/boss_light"));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getPosition(), battle->slotPoint(4));
    // One below the order of a fighter in seat 0, which is 0 + 1.
    EXPECT_EQ(light->getLocalZOrder(), 0);
    EXPECT_TRUE(light->getAnimation()->isPlaying());
}

TEST_F(FightSceneTimelineTest, FlyingNumbersTakeTheFontOfTheirKind) {
    FightScene* battle = playersTurn();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    CCharacterData* f = c->team(1).m_roles.at(0);
    CCharacterData* a = c->team(0).m_roles.at(0);
    // Keeps overwriting the font while walking the children, so the last number on the layer wins
    // if several are still flying. With no number it returns an empty string, which equals none of
    // the expected fonts.
    auto lastNumberFont = [&]() -> std::string {
        std::string font;
        for (eng::Node* n : find("cardlayer")->getChildren())
            if (n->getName() == "hp_number")
                if (auto* l = find<eng::ui::TextBMFont*>("BitmapLabel_1", n)) font = l->getFntFile();
        return font;
    };
    // The sign of delta tells a loss from a gain. The healing case stands last, so its 3 points go
    // to a fighter that has already taken three blows of 5.
    struct Case {
        const char* name;
        bool critical, blocked;
        int delta;
        const char* font;
    } cases[] = {{"damage", false, false, -5, "FightScene/0-fightscene-num-hurt.fnt"},
                 {"critical", true, false, -5, "FightScene/0-fightscene-num-bao.fnt"},
                 {"block", false, true, -5, "FightScene/0-fightscene-num-dang.fnt"},
                 {"healing", false, false, 3, "FightScene/0-fightscene-num-medic.fnt"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The number of a blow of the skill running now.
        a->m_state = 41;
        a->m_targets = {f};
        // The flags describe the blow and must be set before addHp changes the health. They are
        // written anew for each case, so a critical does not carry over into the block case.
        f->m_bHit = true;
        f->m_bCritical = k.critical;
        f->m_bBlocked = k.blocked;
        f->addHp(k.delta);
        engine->step(1);
        EXPECT_EQ(lastNumberFont(), k.font);
        engine->step(120);
    }
    a->m_state = RolesActionIdle;
    a->m_targets.clear();
}

TEST_F(FightSceneTimelineTest, BuffIconsCloseUpWhenOneGoes) {
    FightScene* battle = playersTurn();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    CCharacterData* f = c->team(1).m_roles.at(0);
    for (unsigned type : {11u, 13u, 16u}) ASSERT_TRUE(c->addBuffAndEffect(f, buff(type, 500).Get()));
    std::vector<eng::Node*> icons = battle->buffIconsOf(f);
    ASSERT_EQ(icons.size(), 3u);
    // The heights are saved before the removal as the places to be filled. With icons A, B and C,
    // losing A must leave B at the first height and C at the second; a gap at the top would fail
    // the check.
    float first = icons[0]->getPositionY(), second = icons[1]->getPositionY();
    CSkillEffect* attack = f->getBuffs().front().Get();
    f->removeBuff(attack);
    engine->step(1);
    icons = battle->buffIconsOf(f);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_FLOAT_EQ(icons[0]->getPositionY(), first);
    EXPECT_FLOAT_EQ(icons[1]->getPositionY(), second);
}

TEST_F(FightSceneTimelineTest, ALineShuffleMovesTheFightersToTheirNewSeats) {
    FightScene* battle = playersTurn();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    // A reference to the controller's own list, so the swap below changes the battle itself. The
    // pointers a and b keep naming the same fighters afterwards, although line[0] and line[1] do
    // not.
    auto& line = c->team(1).m_roles;
    ASSERT_GE(line.size(), 2u);
    CCharacterData* a = line[0];
    CCharacterData* b = line[1];
    ASSERT_TRUE(c->addBuffAndEffect(a, buff(11, 500).Get()));
    // The shuffle exchanges places and seats (as the battle's line shuffle does).
    std::swap(line[0], line[1]);
    // The place in the list and the seat are exchanged together so that the two keep agreeing.
    // Nothing tells the scene about it; it has one frame to notice.
    std::swap(a->m_seat, b->m_seat);
    engine->step(1);
    for (CCharacterData* f : {a, b}) {
        SCOPED_TRACE(f->m_name);
        // Worked out after the swap, so this is the new slot. On slot 3 the armature's tag must be
        // 103, and with the slot at (500, 200) the health bar must stand at (590, 300).
        const int slot = FightScene::slotOf(f);
        EXPECT_EQ(battle->armatureOf(f)->getPosition(), battle->slotPoint(slot));
        EXPECT_EQ(battle->cardOf(f)->getPosition(), battle->slotPoint(slot));
        EXPECT_EQ(battle->armatureOf(f)->getTag(), 100 + slot);
        EXPECT_EQ(battle->armatureOf(f)->getLocalZOrder(), f->m_seat + 1);
        EXPECT_EQ(battle->hpBarOf(f)->getPosition(), battle->slotPoint(slot) + eng::Vec2(90, 100));
    }
    // The buff icon went with its fighter, under its bar.
    CHpProgress* bar = battle->hpBarOf(a);
    ASSERT_EQ(battle->buffIconsOf(a).size(), 1u);
    EXPECT_FLOAT_EQ(battle->buffIconsOf(a)[0]->getPositionX(), bar->getPositionX());
}

TEST_F(FightSceneTimelineTest, TheCardLayerEffectShowsWhichOfItsFourCardsIsPlayed) {
    FightScene* battle = playersTurn();
    ASSERT_NE(battle, nullptr);
    CCharacterData* f = battle->controller()->team(0).m_roles.at(0);
    struct Case {
        int skill;
        int display;  // -1: no effect
    } cases[] = {{3044, -1}, {3045, 0}, {3047, 2}, {3048, 3}, {3049, -1}};
    // Skills 3045 to 3048 map to displays 0 to 3, so 3047 gives 3047 - 3045 = 2, and 3044 and 3049
    // test just outside both ends. Each effect must be gone before the next case, or the search by
    // name could find the old one and the check for no effect after 3048 would fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        tw::Ref<CSkill> card(new CSkill());
        card->m_id = static_cast<unsigned>(c.skill);
        card->m_action = "spell-1";
        // The skill has to be in place before play, because every case plays the same movement and
        // differs only in the skill's id.
        f->adoptDoingSkill(card);
        ASSERT_TRUE(battle->play(f, "spell-1", IFighterAnimator::LoopOnce));
        auto* effect = dynamic_cast<eng::Armature*>(find("cardlayer/b2027"));
        if (c.display < 0) {
            EXPECT_EQ(effect, nullptr);
            continue;
        }
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getTag(), 10004);
        EXPECT_EQ(effect->getPosition(), eng::Vec2(find("cardlayer")->getContentSize().width / 2,
                                                   find("cardlayer")->getContentSize().height / 2));
        for (const char* bone : {"b2027-1w", "b2027-2w", "b2027-3w"})
            EXPECT_EQ(effect->getBone(bone)->getDisplayIndex(), c.display) << bone;
        // It goes when it has played.
        ASSERT_TRUE(runUntil([&] { return find("cardlayer/b2027") == nullptr; }, 120));
    }
    // An empty Ref takes the last test skill off the fighter again.
    f->adoptDoingSkill(tw::Ref<CSkill>());
}

// Sure criticals for the player's side, or sure blocks for the enemies: the first hit of each
// skill shows its mark beside and above the target.
class FightSceneMarksTest : public FightSceneTimelineTest {
  protected:
    // Gives every fighter of one side the buff, then lets the battle play itself for at most 1800
    // frames. The enemies get 4000 health instead of the default 400, which leaves more blows to
    // be seen before the battle ends. Marks are kept in a set, so the count is 1 however often the
    // mark appeared.
    void expectMarks(int side, unsigned buffType, const char* movement, BattleSightings::Kind kind) {
        FightScene* battle = playersTurn(4000);
        ASSERT_NE(battle, nullptr);
        FightController* c = battle->controller();
        // Has to come before automatic play starts, so that the first blow is already struck with
        // the buff on.
        for (CCharacterData* f : c->team(side).m_roles) f->addBuff(buff(buffType, 10000).Get());
        battle->setAutoPlay(true);
        c->setAuto(true);
        Seen seen = watch(battle, 60 * 30);
        EXPECT_EQ(seen.marks.count(movement), 1u);
        EXPECT_TRUE(seen.markPlaced);
        EXPECT_GT(battle->sightings().count(kind), 0);
    }
};

TEST_F(FightSceneMarksTest, CriticalHitsShowTheCriticalMark) {
    expectMarks(0, 16, "critical", BattleSightings::CriticalMarks);
}

// Here the buff goes to side 1, because blocking is done by the fighter who is struck, whereas a
// critical belongs to the one who strikes.
TEST_F(FightSceneMarksTest, BlockedHitsShowTheBlockMark) {
    expectMarks(1, 19, "block", BattleSightings::BlockMarks);
}

}  // namespace
}  // namespace battlescenetest
