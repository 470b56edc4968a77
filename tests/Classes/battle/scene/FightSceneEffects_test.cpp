// The battle's effect visuals on screen: skill banners, buff icons and bones, the fighter status
// tip, the super-skill cut-in, the chance card, the screen side of frame events, the target
// arrows of the centre card, the final blow and the dropped card collected at the end.
#include <gtest/gtest.h>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/battle/model/TargetSelector.h"
#include "Classes/battle/popups/GetCardWidget.h"
#include "Classes/battle/scene/BattleEffectRules.h"
#include "Classes/battle/scene/CActionCardSprite.h"
#include "Classes/battle/scene/CHpProgress.h"
#include "Classes/data/CSkill.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/ui/feedback/TouchTip.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/Bone.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/ui/Text.h"
#include "tests/Classes/battle/scene/BattleSceneTest.h"

namespace battlescenetest {
namespace {

// Fixture for the effect tests. Its helpers bring a battle to the player's turn, collect nodes by
// name, search the audio journal and build buffs. The tests then call the scene or the controller
// directly, step the engine, and read the node tree to see what is on screen.
class FightSceneEffectsTest : public BattleSceneTest {
  protected:
    // A battle waiting in the player's turn.
    FightScene* playersTurn() {
        campaignStage(2, {4}, 400);
        FightScene* battle = openBattle();
        if (!battle) return nullptr;
        FightController* c = battle->controller();
        // The gtest ASSERT macros need a void function, so a timeout is recorded with ADD_FAILURE
        // and reported as null. Callers must check the result before they use the battle.
        if (!runUntil([&] { return c->mainState() == StatePlayerTurn; }, 60 * 20)) {
            ADD_FAILURE() << "no player's turn, state " << c->mainState();
            return nullptr;
        }
        return battle;
    }
    // Looks at direct children, not deeper ones, and keeps their order, so tests can index the
    // result: the first banner added is expected at 0. A missing parent also gives an empty list,
    // just like a parent without matches.
    std::vector<eng::Node*> childrenNamed(const std::string& parent, const std::string& name) {
        std::vector<eng::Node*> out;
        if (eng::Node* p = find(parent))
            for (eng::Node* n : p->getChildren())
                if (n->getName() == name) out.push_back(n);
        return out;
    }
    // Searches the whole journal for an exact path, so an earlier sound counts too. Tests that ask
    // about one moment clear the journal just before it.
    bool played(const std::string& sound) {
        for (const eng::AudioEngine::Call& c : eng::AudioEngine::getInstance()->getJournal())
            if (c.op == "playEffect" && c.path == sound) return true;
        return false;
    }
    // Returns an owning reference. Callers hand on the raw pointer from Get(), which is valid
    // while the reference lives; for a temporary that is until the end of the full expression,
    // long enough for the call it is passed to.
    static tw::Ref<CSkillEffect> buff(unsigned type, int value) {
        tw::Ref<CSkillEffect> b(new CSkillEffect());
        b->m_type = type;
        b->m_value = value;
        b->m_chance = 10000;
        b->m_rounds = 5;
        return b;
    }
};

TEST_F(FightSceneEffectsTest, SkillBannersStackOverTheirSlotAndLeaveAfterTheirTime) {
    FightScene* battle = playersTurn();
    ASSERT_NE(battle, nullptr);
    CCharacterData* f = battle->controller()->team(0).m_roles.at(0);
    const CSkill* skill = CSkill::getSkill(1010);
    ASSERT_NE(skill, nullptr);
    battle->addSkillEffect(f, 6, skill);
    // Added without a step in between, so the first banner is still at its place and the second
    // has to go above it.
    battle->addSkillEffect(f, 0, skill);
    std::vector<eng::Node*> banners = childrenNamed("cardlayer", "skill_banner");
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(textOf("Label_12", banners[0]), skill->m_name);
    // The height and the y are copied now because the banners will have left the layer when the
    // last check needs them; the raw pointers must not be used after that.
    float h = banners[0]->getContentSize().height;
    float firstY = banners[0]->getPositionY();
    EXPECT_FLOAT_EQ(banners[1]->getPositionY() - banners[0]->getPositionY(), h + 4);
    // Effect kind 6 plays its armature on the fighter; the banner-only notice none.
    ASSERT_EQ(childrenNamed("cardlayer", "b2011").size(), 1u);
    EXPECT_EQ(childrenNamed("cardlayer", "b2011")[0]->getPosition(), battle->armatureOf(f)->getPosition());
    // Slid in from the left edge, then out again and gone; a later banner starts at the bottom.
    engine->step(20);
    EXPECT_FLOAT_EQ(banners[0]->getPositionX(), find("Image_jinengbgzuo")->getPositionX());
    // 180 more frames cover the stay, the slide out and the removal. With the stack empty, the
    // next banner must get firstY again and not the place above a banner that is gone.
    engine->step(60 * 3);
    EXPECT_TRUE(childrenNamed("cardlayer", "skill_banner").empty());
    EXPECT_TRUE(childrenNamed("cardlayer", "b2011").empty());
    battle->addSkillEffect(f, 0, skill);
    ASSERT_EQ(childrenNamed("cardlayer", "skill_banner").size(), 1u);
    EXPECT_FLOAT_EQ(childrenNamed("cardlayer", "skill_banner")[0]->getPositionY(), firstY);
}

TEST_F(FightSceneEffectsTest, BuffsShowOneIconOfAKindUnderTheBarAndArmaturesOnTheFighter) {
    FightScene* battle = playersTurn();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    CCharacterData* f = c->team(1).m_roles.at(0);
    // Four buffs go in and three icons come out, because two of them map to the same icon. The
    // list holds the references, so the raw pointers stay valid through the loop.
    for (auto b : {buff(11, 2500), buff(13, 300), buff(16, 1505), buff(12, 100)})
        ASSERT_TRUE(c->addBuffAndEffect(f, b.Get()));
    // Fist and leg attack share the attack icon: three icons, each 32 + 4 below the one before.
    std::vector<eng::Node*> icons = battle->buffIconsOf(f);
    ASSERT_EQ(icons.size(), 3u);
    CHpProgress* bar = battle->hpBarOf(f);
    EXPECT_FLOAT_EQ(icons[0]->getPositionX(), bar->getPositionX());
    EXPECT_FLOAT_EQ(icons[0]->getPositionY(), bar->getPositionY() - bar->getContentSize().height / 2 - 20);
    // Two places further down: 2 * 36 = 72 units below the first icon.
    EXPECT_FLOAT_EQ(icons[2]->getPositionY(), icons[0]->getPositionY() - 2 * (32 + 4));
    // Each arrives with the icon burst and fades in after half a second.
    EXPECT_EQ(childrenNamed("cardlayer", "ui_combat_buff").size(), 3u);
    // No frame has run since the buffs were added, so the fade has barely begun. The 60 frames
    // that follow are more than it needs to reach full opacity.
    EXPECT_LT(static_cast<eng::Sprite*>(icons[0])->getOpacity(), 10);
    engine->step(60);
    EXPECT_EQ(static_cast<eng::Sprite*>(icons[0])->getOpacity(), 255);
    // A stun hangs its armature on the fighter as a bone.
    ASSERT_TRUE(c->addBuffAndEffect(f, buff(24, 0).Get()));
    EXPECT_NE(battle->armatureOf(f)->getBone("b2105"), nullptr);
    // A buff that leaves takes its icon (the next frame); clearing them all takes the bone.
    CSkillEffect* defence = nullptr;
    // The buff to remove is looked up in the fighter's own list: the references made by buff() are
    // gone by now, and removeBuff needs the object the fighter holds.
    for (const tw::Ref<CSkillEffect>& b : f->getBuffs())
        if (b->m_type == 13) defence = b.Get();
    ASSERT_NE(defence, nullptr);
    f->removeBuff(defence);
    engine->step(1);
    EXPECT_EQ(battle->buffIconsOf(f).size(), 2u);
    // The pointers are collected first because removeBuff changes the list, which must not happen
    // while a loop walks it. Each object stays owned by the fighter until its own removal.
    std::vector<CSkillEffect*> all;
    for (const tw::Ref<CSkillEffect>& b : f->getBuffs()) all.push_back(b.Get());
    for (CSkillEffect* b : all) f->removeBuff(b);
    engine->step(1);
    EXPECT_TRUE(battle->buffIconsOf(f).empty());
    EXPECT_EQ(battle->armatureOf(f)->getBone("b2105"), nullptr);
}

// A buff that leaves as another arrives, in one frame: the new one is not taken for the one shown
// (buff copies are made again for later buffs).
TEST_F(FightSceneEffectsTest, ABuffArrivingAsAnotherLeavesShowsItsOwnIcon) {
    FightScene* battle = playersTurn();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    CCharacterData* f = c->team(1).m_roles.at(0);
    ASSERT_TRUE(c->addBuffAndEffect(f, buff(13, 300).Get()));
    ASSERT_EQ(battle->buffIconsOf(f).size(), 1u);
    // It was the last one added, so it is at the back of the list.
    CSkillEffect* defence = f->getBuffs().back().Get();
    // No step may come between the removal and the addition. The view then meets both changes in
    // one frame, where the number of buffs is one before and after and cannot reveal the exchange.
    f->removeBuff(defence);
    ASSERT_TRUE(c->addBuffAndEffect(f, buff(11, 2500).Get()));
    engine->step(1);
    std::vector<eng::Node*> icons = battle->buffIconsOf(f);
    ASSERT_EQ(icons.size(), 1u);
    // The icon node carries its icon number as its tag, so the count of one is not enough: the tag
    // must be the one the rules give for the new buff.
    EXPECT_EQ(icons[0]->getTag(), BattleEffectRules::buffShow(11, 2500).icon);
}

TEST_F(FightSceneEffectsTest, HoldingAFighterShowsItsJobAndALinePerBuff) {
    FightScene* battle = playersTurn();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    CCharacterData* f = c->team(1).m_roles.at(0);
    for (auto b : {buff(11, 2500), buff(9, 100), buff(24, 0)}) c->addBuffAndEffect(f, b.Get());
    eng::Node* touch = find("cardlayer/touch3");
    ASSERT_NE(touch, nullptr);
    // The node's position is in its parent's space while the touch is given in world coordinates,
    // hence the conversion through the parent.
    eng::Vec2 at = touch->getParent()->convertToWorldSpace(touch->getPosition());
    engine->touchDown(at);
    eng::Node* tip = nullptr;
    // The tip is a child of the running scene, not of the battle, and is recognised by its z
    // order.
    for (eng::Node* child : engine->runningScene()->getChildren())
        if (child->getLocalZOrder() == TouchTip::TIP_Z) tip = child;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(textOf("Label_name", tip), f->m_name);
    EXPECT_EQ(textOf("Label_lang", tip), FighterStatusLines::jobName(f->m_role));
    // The attack buff and the stun have lines (type 9 has none), in the order they came.
    EXPECT_EQ(textOf("line0/Label_buff", tip), "拳术攻击+25%");
    EXPECT_EQ(textOf("line1/Label_buff", tip), "眩晕-无法行动");
    // Lines are numbered by what is shown, not by buff: the type 9 buff came second, yet the stun
    // after it is line1 and there is no gap or third line. In line0 the value 2500 reads as 25%,
    // so 100 is one percent.
    EXPECT_EQ(find("line2", tip), nullptr);
    EXPECT_EQ(find("Image_zhuangtai", tip), nullptr);
    engine->touchUp(at);
    // A fallen fighter offers no tip; one brought back does again.
    f->addHp(-f->getCurHp());
    engine->step(2);
    EXPECT_EQ(find("cardlayer/touch3"), nullptr);
    f->addHp(10);
    engine->step(1);
    EXPECT_NE(find("cardlayer/touch3"), nullptr);
}

TEST_F(FightSceneEffectsTest, TheSuperSkillCutInShowsThePortraitAndHandsTheSkillBackAtItsEnd) {
    FightScene* battle = playersTurn();
    ASSERT_NE(battle, nullptr);
    CCharacterData* f = battle->controller()->team(0).m_roles.at(0);
    ASSERT_TRUE(battle->showSuperSkill(f));
    ASSERT_TRUE(isShown("bishaji"));
    auto* a = dynamic_cast<eng::Armature*>(find("bishaji/Panel_bg/s1001"));
    ASSERT_NE(a, nullptr);
    // The player's side faces right: mirrored; its side bone shows the second display.
    EXPECT_FLOAT_EQ(a->getScaleX(), -1.0f);
    // Display indices start at 0, so 1 is the second display.
    EXPECT_EQ(a->getBone("s1001-21")->getDisplayIndex(), 1);
    EXPECT_NE(dynamic_cast<eng::Sprite*>(a->getBone("cha")->getDisplayRenderNode()), nullptr);
    // The armature leaves the panel when its animation is over, and the panel is hidden by then.
    // The pointer a must not be used from here on.
    ASSERT_TRUE(runUntil([&] { return find("bishaji/Panel_bg/s1001") == nullptr; }, 120));
    EXPECT_FALSE(isShown("bishaji"));
}

TEST_F(FightSceneEffectsTest, TheChanceCardShowsItsFacesAndTheFightersEffect) {
    FightScene* battle = playersTurn();
    ASSERT_NE(battle, nullptr);
    // 0 and 4 are refused and return false without a card to wait for; 2 is accepted.
    EXPECT_FALSE(battle->showChanceCard(0));
    EXPECT_FALSE(battle->showChanceCard(4));
    ASSERT_TRUE(battle->showChanceCard(2));
    auto* card = dynamic_cast<eng::Armature*>(find("cardlayer/jihuika"));
    ASSERT_NE(card, nullptr);
    eng::Node* cardLayer = find("cardlayer");
    EXPECT_EQ(card->getPosition(),
              eng::Vec2(cardLayer->getContentSize().width / 2, cardLayer->getContentSize().height / 2 - 100));
    EXPECT_NE(dynamic_cast<eng::Sprite*>(card->getBone("aaaaaaa")->getDisplayRenderNode()), nullptr);
    CCharacterData* f = battle->controller()->team(0).m_roles.at(1);
    battle->showChanceCardEffect(f, 1);
    ASSERT_EQ(childrenNamed("cardlayer", "b2008").size(), 1u);
    EXPECT_EQ(childrenNamed("cardlayer", "b2008")[0]->getPosition(), battle->armatureOf(f)->getPosition());
    ASSERT_TRUE(runUntil([&] { return find("cardlayer/jihuika") == nullptr; }, 120));
}

TEST_F(FightSceneEffectsTest, ATourBattlesChanceCardTurnsBeforeTheFirstActionAndMarksTheLine) {
    campaignStage(2, {4}, 400);
    int record = 1;
    // The steps are spelled out here because the mode and the chance card have to be in the setup
    // after initPve and before gotoFight. The record is passed by address, so the variable must
    // outlive its use by the battle.
    app->initPve();
    app->getFightSetup().pveMode = PveTour;
    app->getFightSetup().chanceCardRecord = &record;
    app->gotoFight(FightModeNormal);
    ASSERT_TRUE(
        runUntil([] { return FightScene::getInstance() && FightScene::getInstance()->isLoaded(); }, 300));
    FightScene* battle = FightScene::getInstance();
    FightController* c = battle->controller();
    // The battle writes through the pointer: the 1 is already 0 once loading is done, before the
    // card is even shown.
    EXPECT_EQ(record, 0);
    ASSERT_TRUE(runUntil([&] { return c->mainState() == StateChanceCard; }, 60 * 10));
    ASSERT_NE(find("cardlayer/jihuika"), nullptr);
    // Its "begin" frame: the attack card's effect on each fighter of the line.
    ASSERT_TRUE(runUntil([&] { return !childrenNamed("cardlayer", "b2008").empty(); }, 60));
    // One effect per fighter of the player's side, counted against the line itself so that the
    // test does not depend on its size.
    EXPECT_EQ(childrenNamed("cardlayer", "b2008").size(), c->team(0).m_roles.size());
    // At its end the battle starts.
    ASSERT_TRUE(runUntil([&] { return c->mainState() != StateChanceCard; }, 120));
    engine->step(1);
    EXPECT_EQ(find("cardlayer/jihuika"), nullptr);
    EXPECT_EQ(c->chanceCardKind(), 0);
}

TEST_F(FightSceneEffectsTest, FrameEventsShakeRotateFlashAndShowHitEffects) {
    FightScene* battle = playersTurn();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    CCharacterData* f = c->team(0).m_roles.at(0);
    CCharacterData* enemy = c->team(1).m_roles.at(0);
    eng::AudioEngine::getInstance()->clearJournal();
    battle->showFrameEffects(f, R"({"eff":[{"type":"shake","x":6,"y":4,"dt":200}],"snd":"s0002"})");
    EXPECT_TRUE(played("sound/s0002.mp3"));
    bool moved = false;
    for (int i = 0; i < 10; ++i) {
        // The offset is checked after every frame. With x 6 and y 4 it stays in [-6, 6) and [-4,
        // 4): the lower end may be reached, the upper may not.
        engine->step(1);
        eng::Vec2 p = battle->getPosition();
        EXPECT_GE(p.x, -6.0f);
        EXPECT_LT(p.x, 6.0f);
        EXPECT_GE(p.y, -4.0f);
        EXPECT_LT(p.y, 4.0f);
        // A single random offset may be zero, and the bounds alone would also hold for a scene
        // that never moves, so one displaced frame among the ten is required.
        moved = moved || p != eng::Vec2(0, 0);
    }
    EXPECT_TRUE(moved);
    // The scene must return to exactly (0, 0); any remainder would leave the whole battle shifted.
    engine->step(20);
    EXPECT_EQ(battle->getPosition(), eng::Vec2(0, 0));

    // Two swings of the background, the second half as wide; it ends straight.
    battle->showFrameEffects(f, R"({"eff":[{"type":"rotate","a":10,"r":2}]})");
    float widest = 0;
    for (int i = 0; i < 20; ++i) {
        engine->step(1);
        // Keeps the largest angle of the 20 frames. The first swing reaches 10 and the second 5,
        // so the maximum is 10, and it has to fall exactly on a frame to be seen.
        widest = std::max(widest, find("Image_7")->getRotation());
    }
    EXPECT_FLOAT_EQ(widest, 10.0f);
    EXPECT_FLOAT_EQ(find("Image_7")->getRotation(), 0.0f);

    // A flash lifts the card layer over the strip while it lasts.
    battle->showFrameEffects(
        f, R"({"eff":[{"type":"flash","col":"white","fin":0,"in":0,"tin":200,"wt":100,"out":1,"tout":0}]})");
    ASSERT_NE(find("cardlayer/flash"), nullptr);
    EXPECT_EQ(find("cardlayer")->getLocalZOrder(), 100);
    engine->step(12);
    EXPECT_EQ(find("cardlayer/flash"), nullptr);
    EXPECT_EQ(find("cardlayer")->getLocalZOrder(), 1);

    // A critical first hit marks the target, shows the hit effect on it and the screen effect.
    f->m_targets = {enemy};
    // The target and the hit's outcome are written by hand, as no attack has run that would have
    // set them. They must be in place before the frame event reads them.
    enemy->m_bHit = true;
    enemy->m_bCritical = true;
    enemy->m_bBlocked = false;
    f->m_extraBytes[0] = 1;
    battle->showFrameEffects(
        f,
        R"({"eff":[{"type":"hit","ef":"b2011","efx":10,"efy":20,"efs":50,"aef":"b2011","apx":50,"apy":25}]})");
    f->m_targets.clear();
    eng::Vec2 body = battle->armatureOf(enemy)->getPosition();
    std::vector<eng::Node*> effects = childrenNamed("cardlayer", "b2011");
    // The effect on the target and the one on the screen use the same armature name, so both are
    // found here, the target's first.
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0]->getPosition(), body + eng::Vec2(10, 20));
    // Mirrored on the enemy side.
    EXPECT_FLOAT_EQ(effects[0]->getScaleX(), -0.5f);
    // The scale 50 is a percentage, giving 0.5. Mirroring changes the sign of x alone, and the
    // offset (10, 20) is not mirrored.
    EXPECT_FLOAT_EQ(effects[0]->getScaleY(), 0.5f);
    // The screen effect is placed in percent: 50 of the width 640 is 320, and 25 is counted from
    // the top, so y is 75% of 1136, which is 852.
    EXPECT_EQ(effects[1]->getPosition(), eng::Vec2(320, 1136 * 0.75f));
    ASSERT_EQ(childrenNamed("cardlayer", "ui_hurt_view").size(), 1u);
    EXPECT_EQ(childrenNamed("cardlayer", "ui_hurt_view")[0]->getPosition(), body + eng::Vec2(80, 150));
}

TEST_F(FightSceneEffectsTest, TheCentreCardPointsArrowsAtTheEnemiesItReaches) {
    FightScene* battle = playersTurn();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    ASSERT_TRUE(runUntil([&] { return battle->glowingCard() != nullptr; }, 60));
    const CSkill* skill = CSkill::getSkill(battle->glowingCard()->cardId());
    ASSERT_NE(skill, nullptr);
    std::vector<CCharacterData*> targets;
    // The expected targets come from the selector itself, run with the current side and actor, so
    // the test holds for whichever card is in the centre.
    TargetSelector::Battle where{c->teams(), c->currentSide(), c->actor()};
    TargetSelector::getTargets(where, c->actor(), skill->m_targetType, targets, nullptr);
    size_t enemies = 0;
    // A skill may also reach the player's own side; those targets get no arrow and are left out of
    // the count.
    for (CCharacterData* t : targets) enemies += t->m_side == 1 ? 1 : 0;
    size_t expected = skill->m_targetType == 3 || skill->m_targetType == 4 ? 0 : enemies;
    EXPECT_EQ(childrenNamed("cardlayer", "target_arrow").size(), expected) << "card " << skill->m_id;
    // A swipe takes the glow and the arrows away (they fade out).
    EXPECT_TRUE(battle->onStripTouchBegan(eng::Vec2(110, 100)));
    // 30 units sideways and none up make this a swipe, not a lift. The glow goes at once, the
    // arrows need the following frames to fade.
    battle->onStripTouchMoved(eng::Vec2(140, 100));
    EXPECT_EQ(battle->glowingCard(), nullptr);
    engine->step(30);
    EXPECT_TRUE(childrenNamed("cardlayer", "target_arrow").empty());
    battle->onStripTouchEnded();
}

TEST_F(FightSceneEffectsTest, APlayedCardLeavesItsTrace) {
    FightScene* battle = playersTurn();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    // Lifted and let go: the burst where it was, the copy fading with it.
    ASSERT_TRUE(battle->onStripTouchBegan(eng::Vec2(110, 100)));
    battle->onStripTouchMoved(eng::Vec2(110, 110));
    // The first move of 10 is too little to decide the drag. This one makes it 40 up, past the 20
    // that turns it vertical and enough to play the card on release.
    battle->onStripTouchMoved(eng::Vec2(110, 140));
    engine->step(1);
    battle->onStripTouchEnded();
    EXPECT_NE(c->mainState(), StatePlayerTurn);
    auto* burst = dynamic_cast<eng::Armature*>(find("strip/touch_card"));
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(burst->isVisible());
    ASSERT_NE(find("strip/played_card"), nullptr);
    ASSERT_TRUE(runUntil([&] { return find("strip/played_card") == nullptr; }, 120));
    // The burst node is hidden and kept for the next card, unlike the copy, which is removed. That
    // is why the pointer is still good here.
    EXPECT_FALSE(burst->isVisible());
    // A card the battle picks itself rises 210 and fades.
    FightController::setAutoFlag(true);
    ASSERT_TRUE(runUntil([&] { return c->mainState() == StateCardTaken && c->currentSide() == 0; }, 60 * 60));
    // The newest copy: the enemy's card before may still be fading out.
    eng::RefPtr<eng::Node> copy;
    ASSERT_NE(find("strip"), nullptr);
    // The loop does not stop at a match, so the last child with the name wins, which is the one
    // added latest.
    for (eng::Node* n : find("strip")->getChildren())
        if (n->getName() == "played_card") copy = n;
    ASSERT_NE(copy.get(), nullptr);
    // Read before the rise begins to show, as the base for the 210. The counted reference keeps
    // the node alive even if it leaves the strip during the 40 frames.
    float y = copy->getPositionY();
    EXPECT_FALSE(find("strip/touch_card")->isVisible());
    engine->step(40);
    EXPECT_FLOAT_EQ(copy->getPositionY(), y + 210);
}

TEST_F(FightSceneEffectsTest, TheFinalBlowOfAWonBattleShowsTheKnockOut) {
    campaignStage(2, {4}, 40);
    FightController::setAutoFlag(true);
    FightScene* battle = openBattle();
    ASSERT_NE(battle, nullptr);
    // Cleared after the battle has opened, so that the knock-out sound must come from this fight
    // and not from an earlier one.
    eng::AudioEngine::getInstance()->clearJournal();
    ASSERT_TRUE(runUntil([&] { return battle->controller()->hasEndReport(); }, 60 * 600));
    EXPECT_NE(find("ui_ko"), nullptr);
    EXPECT_TRUE(played("sound/KO4.mp3"));
}

TEST_F(FightSceneEffectsTest, ACollectedCardOpensItsRewardAndTheBattleGoesOnToItsEnd) {
    std::vector<int> rewards;
    // The hook stands in for the real popup and records the card it is asked for. It holds rewards
    // by reference, so it must not be called once this test has returned.
    BattlePopups::installed().cardReward = [this, &rewards](FightController&, int cardId) -> PopBox* {
        rewards.push_back(cardId);
        shelltest::ProbeBox* box = shelltest::ProbeBox::create(-1, 0);
        box->setName("card reward");
        probes.emplace_back(box);
        return box;
    };
    campaignStage(2, {4}, 40);
    FightController::setAutoFlag(true);
    FightScene* battle = openBattle();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    // Set on the running battle: the unlocked card is looked at when the fight is over, not when
    // it is loaded.
    battle->setup().unlockedCard = 3004;
    ASSERT_TRUE(runUntil([&] { return find("Button_getCard") != nullptr; }, 60 * 600))
        << "state " << c->mainState();
    EXPECT_EQ(c->mainState(), StateCardUnlock);
    auto* card = dynamic_cast<CActionCardSprite*>(find("get_card"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->cardId(), 3004);
    EXPECT_FLOAT_EQ(card->getScale(), 0.7f);
    // The card waits for the player's tap.
    engine->step(120);
    EXPECT_TRUE(rewards.empty());
    EXPECT_EQ(c->mainState(), StateCardUnlock);
    ASSERT_TRUE(tap("Button_getCard"));
    ASSERT_TRUE(runUntil([&] { return !rewards.empty(); }, 120));
    EXPECT_EQ(rewards, std::vector<int>{3004});
    // Opening the reward does not move the battle on. It stays in this state until the
    // confirmation event is dispatched, which the probe box never does by itself.
    EXPECT_EQ(c->mainState(), StateCardUnlock);
    // Its confirmation lets the battle end as usual.
    SystemUpdateDispatcher::getInstance()->dispatchListener(kUpdateChanceCardTaken);
    EXPECT_NE(c->mainState(), StateCardUnlock);
    ASSERT_TRUE(runUntil([&] { return c->hasEndReport(); }, 60 * 60));
    // Still one entry at the end report: going on after the confirmation must not open the reward
    // a second time.
    EXPECT_EQ(rewards.size(), 1u);
}

TEST_F(FightSceneEffectsTest, TheCardRewardPopupShowsTheCollectedCardInItsFrame) {
    // Here the hook builds the real widget, so the confirmation comes from its own button and not
    // from an event sent by the test.
    BattlePopups::installed().cardReward = [](FightController&, int cardId) -> PopBox* {
        return GetCardWidget::create(cardId);
    };
    campaignStage(2, {4}, 40);
    FightController::setAutoFlag(true);
    FightScene* battle = openBattle();
    ASSERT_NE(battle, nullptr);
    battle->setup().unlockedCard = 3004;
    ASSERT_TRUE(runUntil([&] { return find("Button_getCard") != nullptr; }, 60 * 600));
    ASSERT_TRUE(tap("Button_getCard"));
    ASSERT_TRUE(runUntil([&] { return find("Image_card") != nullptr; }, 120));
    eng::Node* frame = find("Image_card");
    // Searched below the frame, so that the collected card still lying in the battle cannot be
    // taken for the one in the popup.
    auto* card = dynamic_cast<CActionCardSprite*>(find("reward_card", frame));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->cardId(), 3004);
    EXPECT_EQ(card->getPosition(),
              eng::Vec2(frame->getContentSize().width / 2, frame->getContentSize().height / 2));
    ASSERT_TRUE(tap("Button_ok"));
    ASSERT_TRUE(runUntil([&] { return battle->controller()->hasEndReport(); }, 60 * 60));
}

}  // namespace
}  // namespace battlescenetest
