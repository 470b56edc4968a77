// A real battle's timeline on screen: the fighters' frame events reach the scene with their
// fighter, and what they name shows (injuries, hit effects, critical and block marks, shake,
// flash, rotation, sounds); the fighters stand as whole cards on their slots, walk to their
// targets and back, and keep their buff icons in order.
#include <gtest/gtest.h>

#include <set>

#include "Classes/battle/scene/CHpProgress.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/Bone.h"
#include "platform/engine/audio/AudioEngine.h"
#include "tests/Classes/battle/scene/BattleSceneTest.h"

namespace battlescenetest {
namespace {

class FightSceneTimelineTest : public BattleSceneTest {
  protected:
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
    static tw::Ref<CSkillEffect> buff(unsigned type, int value) {
        tw::Ref<CSkillEffect> b(new CSkillEffect());
        b->m_type = type;
        b->m_value = value;
        b->m_chance = 10000;
        b->m_rounds = 100;
        return b;
    }
    bool played(const std::string& sound) {
        for (const eng::AudioEngine::Call& c : eng::AudioEngine::getInstance()->getJournal())
            if (c.op == "playEffect" && c.path == sound) return true;
        return false;
    }
    // What the screen showed over the battle's frames until it ended.
    struct Seen {
        std::set<std::string> injuries;    // movements the fighters played that begin "injury"
        std::set<std::string> effects;     // armatures on "cardlayer" named "hit_..."
        std::set<std::string> marks;       // movements of the critical/block mark
        bool markPlaced = false;           // a mark 80 beside and 150 above a fighter
        bool effectOnTarget = false;       // a hit effect where its fighter stands (plus offset)
        bool shaken = false, flashed = false, rotated = false;
    };
    Seen watch(FightScene* battle, int frames) {
        Seen seen;
        FightController* c = battle->controller();
        eng::Node* layer = find("cardlayer");
        eng::Node* bg = find("Image_7");
        runUntil([&] {
            if (battle->getPosition() != eng::Vec2(0, 0)) seen.shaken = true;
            if (bg->getRotation() != 0) seen.rotated = true;
            std::vector<eng::Vec2> bodies;
            for (int side = 0; side < 2; ++side)
                for (CCharacterData* f : c->team(side).m_roles) {
                    eng::Armature* a = battle->armatureOf(f);
                    if (!a) continue;
                    bodies.push_back(a->getPosition());
                    const std::string& m = a->getAnimation()->getCurrentMovementID();
                    if (m.compare(0, 6, "injury") == 0 && a->getAnimation()->isPlaying()) seen.injuries.insert(m);
                }
            for (eng::Node* n : layer->getChildren()) {
                auto* a = dynamic_cast<eng::Armature*>(n);
                if (n->getName() == "flash") seen.flashed = true;
                if (!a) continue;
                if (n->getName().compare(0, 4, "hit_") == 0) {
                    seen.effects.insert(n->getName());
                    for (const eng::Vec2& b : bodies)
                        if (std::abs(n->getPositionX() - b.x) < 1 && n->getPositionY() - b.y >= -1 &&
                            n->getPositionY() - b.y <= 21)
                            seen.effectOnTarget = true;
                }
                if (n->getName() == "ui_hurt_view") {
                    seen.marks.insert(a->getAnimation()->getCurrentMovementID());
                    for (const eng::Vec2& b : bodies)
                        if (std::abs(std::abs(n->getPositionX() - b.x) - 80) < 1 &&
                            std::abs(n->getPositionY() - b.y - 150) < 1)
                            seen.markPlaced = true;
                }
            }
            return c->mainState() == StateOver || c->mainState() == StateReport || c->mainState() == StateVictoryPose;
        }, frames);
        return seen;
    }
};

TEST_F(FightSceneTimelineTest, ABattlesTimelineShowsInjuriesHitEffectsShakeAndSounds) {
    FightScene* battle = playersTurn();
    ASSERT_NE(battle, nullptr);
    battle->setAutoPlay(true);
    battle->controller()->setAuto(true);
    Seen seen = watch(battle, 60 * 240);
    EXPECT_FALSE(seen.injuries.empty());
    EXPECT_FALSE(seen.effects.empty());
    EXPECT_TRUE(seen.effectOnTarget);
    EXPECT_TRUE(seen.shaken);
    EXPECT_TRUE(played("sound/s0002.mp3"));
    EXPECT_TRUE(seen.flashed);
    EXPECT_TRUE(seen.rotated);
    const BattleSightings& s = battle->sightings();
    EXPECT_GT(s.count(BattleSightings::HitEffects), 0);
    EXPECT_GT(s.count(BattleSightings::Injuries), 0);
    EXPECT_GT(s.count(BattleSightings::Shakes), 0);
}

TEST_F(FightSceneTimelineTest, AnAttackerWalksUpToItsTargetAndBackHome) {
    FightScene* battle = playersTurn();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    CCharacterData* attacker = c->team(0).m_roles.at(0);
    CCharacterData* target = c->team(1).m_roles.at(1);
    eng::Armature* a = battle->armatureOf(attacker);
    eng::Vec2 home = a->getPosition();
    attacker->m_targets = {target};
    ASSERT_TRUE(battle->play(attacker, "move", IFighterAnimator::LoopOnce));
    engine->step(12);
    // It stops 110 short of an enemy on the right, above the line while it is away.
    EXPECT_EQ(a->getPosition(), battle->armatureOf(target)->getPosition() + eng::Vec2(-110, 0));
    EXPECT_EQ(a->getLocalZOrder(), 10);
    attacker->m_state = 46;
    ASSERT_TRUE(battle->play(attacker, "move", IFighterAnimator::LoopOnce));
    engine->step(12);
    EXPECT_EQ(a->getPosition(), home);
    EXPECT_EQ(a->getLocalZOrder(), attacker->m_seat + 1);
    attacker->m_state = RolesActionIdle;
    attacker->m_targets.clear();
}

// Sure criticals for the player's side, or sure blocks for the enemies: the first hit of each
// skill shows its mark beside and above the target.
class FightSceneMarksTest : public FightSceneTimelineTest {
  protected:
    void expectMarks(int side, unsigned buffType, const char* movement, BattleSightings::Kind kind) {
        FightScene* battle = playersTurn(4000);
        ASSERT_NE(battle, nullptr);
        FightController* c = battle->controller();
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

TEST_F(FightSceneMarksTest, BlockedHitsShowTheBlockMark) { expectMarks(1, 19, "block", BattleSightings::BlockMarks); }

}  // namespace
}  // namespace battlescenetest
