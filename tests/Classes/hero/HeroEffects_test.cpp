// What the hero screens play: the detail popup's rings, the glows after a piece put on and the
// worn pieces flying into the card on a grade-up; the success popup's grade-up and star-up
// effects with the hero's card; the hero obtained popup's card faces and its skill tips. Hero 1
// of the sample world ("hero01", the sample package's card sheet "cards/hero01.plist").
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/equip/EquipLoadPopBox.h"
#include "Classes/hero/CharacterShowPopBox.h"
#include "Classes/hero/GetCharacterPopBox.h"
#include "Classes/hero/HeroGrowth.h"
#include "Classes/hero/UpgradeGradeSucPopBox.h"
#include "Classes/protocol/KroExchangeReplies.h"
#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/feedback/TouchTip.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/popups/RewardHeroCards.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/resources/SpriteFrame.h"
#include "platform/engine/resources/SpriteFrameCache.h"
#include "platform/engine/resources/Texture2D.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Helper.h"
#include "tests/Classes/hero/HeroScreenTest.h"
#include "tests/Classes/ui/base/FakeGuide.h"

namespace {

using Kind = tw::Kro::KroPlayerItemType;
using eng::Armature;

// Adds the jumps to the guide's recorded calls as "jump N", so a test can count how often a given
// step was asked for.
class JumpingGuide : public kro_ui_test::FakeGuide {
  public:
    void jumpToStep(int stepType) override { calls.push_back("jump " + std::to_string(stepType)); }
};

// The armatures of that name directly below the node, in order.
std::vector<Armature*> armaturesIn(eng::Node* node, const std::string& name) {
    std::vector<Armature*> out;
    // A node that wasn't found gives an empty list, so the caller's size check fails cleanly
    // instead of crashing.
    if (!node) return out;
    for (eng::Node* c : node->getChildren())
        if (auto* a = dynamic_cast<Armature*>(c))
            if (a->getName() == name) out.push_back(a);
    return out;
}

// A missing armature reads as "(none)", which matches no movement name the tests expect.
std::string movementOf(Armature* a) { return a ? a->getAnimation()->getCurrentMovementID() : "(none)"; }

// The sprite frame every display of the bone shows ("" when one shows another or none).
std::string boneFrame(Armature* a, const std::string& bone) {
    // A missing armature or bone, a display that is no sprite and displays with different frames
    // all give "", so a non-empty result proves that the whole bone was re-skinned and not just
    // its first display.
    eng::Bone* b = a ? a->getBone(bone) : nullptr;
    if (!b || b->getDisplayCount() == 0) return "";
    std::string frame;
    for (int i = 0; i < static_cast<int>(b->getDisplayCount()); ++i) {
        auto* s = dynamic_cast<eng::Sprite*>(b->getDisplay(i));
        if (!s || !s->getSpriteFrame()) return "";
        // The first display has nothing to be compared with; it sets the name that the others must
        // match.
        if (i > 0 && s->getSpriteFrame()->getName() != frame) return "";
        frame = s->getSpriteFrame()->getName();
    }
    return frame;
}

// Gives -2 when the armature or the bone is missing, so a comparison with an expected index of 0
// or more fails without touching a null pointer.
int displayOf(Armature* a, const std::string& bone) {
    eng::Bone* b = a ? a->getBone(bone) : nullptr;
    return b ? b->getDisplayIndex() : -2;
}

// Fixture with helpers for counting nodes and for playing the server's side of a grade-up.
class HeroEffectsTest : public herotest::HeroScreenTest {
  protected:
    int countNamed(eng::Node* node, const std::string& name) {
        int n = 0;
        // Adds the comparison as 0 or 1, and looks at direct children only.
        for (eng::Node* c : node->getChildren()) n += c->getName() == name;
        return n;
    }
    // Delivers a grade-up reply through the dispatcher, as the network layer would. The value only
    // points at the reply, so both stay on the stack until the dispatch has returned.
    void answerGrade(uint32_t heroId) {
        tw::Kro::KroCharacterUpgradeGradeEvent reply;
        reply.characterId = heroId;
        UpdateTypeNetworkEventHandValue value(reply.type, &reply);
        SystemUpdateDispatcher::getInstance()->dispatchListener(value);
    }
};

// The hero wears five pieces and holds the sixth in the bag, so that one equip fills the last
// slot. The glow must run first on that slot and then on the card, and its effect file must be
// unloaded after closing.
TEST_F(HeroEffectsTest, TheDetailsRingsTurnAndAPiecePutOnGlowsOnItsSlotThenOnTheCard) {
    JumpingGuide guide;
    CharacterItem* hero = own(1, 19, 0, 1, 5);
    ASSERT_NE(hero, nullptr);
    // Slots count from 0 in the data and from 1 in the layout: offset 5 is Image_equip6 and
    // m_wornItems[5].
    hold(Kind::KroPlayerItemTypeEquipment, kFirstPiece + 5, 1);
    CharacterShowPopBox* box = show(CharacterShowPopBox::create(hero, nullptr));
    ASSERT_NE(box, nullptr);
    const std::vector<Armature*> back = armaturesIn(find("Image_quan_bg", box), "ui_playerdata_ch");
    const std::vector<Armature*> front = armaturesIn(find("Image_quan_front", box), "ui_playerdata_ch");
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(front.size(), 1u);
    // Both rings are the same armature; only the movement tells the one behind from the one in
    // front.
    EXPECT_EQ(movementOf(back[0]), "back");
    EXPECT_EQ(movementOf(front[0]), "front");
    // Fetched before the equip, so the checks below prove that these same two objects are placed
    // and played, not new ones.
    Armature* slotGlow = box->getEquipEffect();
    Armature* cardGlow = box->getCardEffect();
    ASSERT_NE(slotGlow, nullptr);
    ASSERT_NE(cardGlow, nullptr);
    EXPECT_EQ(slotGlow->getParent(), nullptr) << "no place before an equip";
    EXPECT_EQ(cardGlow->getParent(), find("Image_people", box));
    EXPECT_FALSE(cardGlow->isVisible());

    // The sixth piece put on through the loading popup; the server's answer closes it.
    ASSERT_TRUE(tap("CharacterShowPopBox/Image_equip6"));
    engine->step(2);
    ASSERT_TRUE(tap("EquipLoadPopBox/Button_equip"));
    // Marks the sixth slot as worn before the answer goes out, since the handling of the answer
    // looks at the slots to decide whether the guide jumps on.
    hero->m_wornItems[5]->m_count = 1;
    answer(tw::Kro::KroNetworkServiceEvent::EventTypeEquipChar);
    EXPECT_EQ(std::count(guide.calls.begin(), guide.calls.end(), "jump 35"), 1)
        << "the last slot filled: on to the grade-up";
    // The loading popup has to be gone before the glow on the slot is examined.
    runUntil([this] { return shown<EquipLoadPopBox>() == nullptr; }, 120);
    ASSERT_NE(slotGlow->getParent(), nullptr);
    eng::Node* slot = find("Image_equip6", box);
    const eng::Vec2 centre(slot->getContentSize().width / 2, slot->getContentSize().height / 2);
    // Compared in world coordinates, because the glow and the slot may have different parents with
    // different origins.
    EXPECT_EQ(slotGlow->getParent()->convertToWorldSpace(slotGlow->getPosition()),
              slot->convertToWorldSpace(centre));
    EXPECT_EQ(slotGlow->getLocalZOrder(), CharacterShowPopBox::kEffectZ);
    EXPECT_TRUE(box->isChanged());
    // The two glows are awaited in turn, each with a limit, so a glow that never starts ends in a
    // failed check and not in an endless loop.
    runUntil([slotGlow] { return slotGlow->isVisible(); }, 30);
    EXPECT_EQ(movementOf(slotGlow), "equip");
    EXPECT_FALSE(cardGlow->isVisible()) << "the card's turn comes after the slot's";
    runUntil([cardGlow] { return cardGlow->isVisible(); }, 60);
    EXPECT_TRUE(cardGlow->getAnimation()->isPlaying());
    EXPECT_EQ(movementOf(cardGlow), "play");
    runUntil([cardGlow] { return !cardGlow->isVisible(); }, 60);
    EXPECT_FALSE(cardGlow->isVisible()) << "hidden when its movement is over";
    box->close(true);
    engine->step(3);
    EXPECT_FALSE(eng::ArmatureDataManager::getInstance()->isArmatureFileLoaded("ui_equip_2.csb"));
}

// Follows a grade-up from the button to the success popup: confirm, raise the hero's grade,
// deliver the answer, watch the icons fly and then read the displays of the success effect.
TEST_F(HeroEffectsTest, AGradeUpFliesTheWornPiecesIntoTheCardThenCelebratesTheNewGrade) {
    CharacterItem* hero = own(1, 19, 1, 1, 6);
    ASSERT_NE(hero, nullptr);
    CharacterShowPopBox* box = show(CharacterShowPopBox::create(hero, nullptr));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(tap("CharacterShowPopBox/Button_33"));
    engine->step(2);
    ASSERT_TRUE(press("Button_ok"));
    engine->step(30);
    hero->m_grade = 2;  // the server's hero update
    answerGrade(1);
    eng::Node* root = find("playerdata", box);
    ASSERT_NE(root, nullptr);
    // One icon flies for each of the six worn pieces. They are children of the popup's root, so
    // they can cross from the slots to the card.
    EXPECT_EQ(countNamed(root, "FlyingItem"), 6);
    eng::Node* card = find("Image_people", box);
    const eng::Vec2 target = card->convertToWorldSpace(
        eng::Vec2(card->getContentSize().width / 2, card->getContentSize().height / 2));
    // The icon is removed at the end of its flight; the reference keeps the object valid for the
    // test until then and after.
    eng::RefPtr<eng::Node> first;
    for (eng::Node* c : root->getChildren())
        if (c->getName() == "FlyingItem" && !first) first = c;
    ASSERT_NE(first, nullptr);
    // The distance is taken in world coordinates, since the icon and the card live in different
    // nodes.
    const float away = root->convertToWorldSpace(first->getPosition()).distance(target);
    // The icon must start well away from the card, or the comparison with a quarter of the
    // distance would say little: from 200 away it has to come within 50.
    ASSERT_GT(away, 100.0f);
    engine->advance(0.2f);  // shaken, not moved yet
    EXPECT_FLOAT_EQ(root->convertToWorldSpace(first->getPosition()).distance(target), away);
    engine->advance(0.48f);  // nearly there and nearly gone
    EXPECT_LT(root->convertToWorldSpace(first->getPosition()).distance(target), away * 0.25f);
    EXPECT_LT(first->getScale(), 0.2f);
    // About 0.78 s after the answer every icon has to be removed, not just shrunk out of sight.
    engine->advance(0.1f);
    EXPECT_EQ(countNamed(root, "FlyingItem"), 0);

    // The success popup: the new grade's badge over the card of both qualities.
    runUntil([this] { return shown<UpgradeGradeSucPopBox>() != nullptr; }, 240);
    UpgradeGradeSucPopBox* success = shown<UpgradeGradeSucPopBox>();
    ASSERT_NE(success, nullptr);
    Armature* burst = success->getEffect();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getName(), "ui_jinjie");
    EXPECT_EQ(burst->getParent(), find("Image_juese", success));
    EXPECT_EQ(movementOf(burst), "jinjie");
    EXPECT_EQ(displayOf(burst, "ui_jinjie_andvance"), 2) << "the new grade";
    tw::Ref<CharacterItem> before = success->beforeCopy();
    // The old card's bones take the quality itself as index, while the new card's bone counts from
    // 0 and takes the quality less one: a new quality of 2 shows display 1.
    EXPECT_EQ(displayOf(burst, "ui_card"), before->getQuality());
    EXPECT_EQ(displayOf(burst, "ui_card11_light"), before->getQuality());
    EXPECT_EQ(displayOf(burst, "ui_card_02"), hero->getQuality() - 1);
    // The figure between the two cards has to be the hero's own art, not the placeholder of the
    // effect file.
    EXPECT_EQ(boneFrame(burst, "ui_character"), "hero01-1.png");
}

// The colour comes from the text of a frame event, so it can be read only after that frame has
// played. Grades 1, 3 and 7 are used because they fall into three different qualities: white,
// green and blue.
TEST_F(HeroEffectsTest, TheGradeUpLightTakesTheColourOfTheHerosQualityFromTheFrameEvent) {
    // The sample effect's event names one colour per quality: white, green, blue, purple, orange.
    struct Case {
        unsigned grade;
        eng::Color3B light;
    } cases[] = {{1, eng::Color3B(0xff, 0xff, 0xff)},
                 {3, eng::Color3B(0x3c, 0xff, 0x3c)},
                 {7, eng::Color3B(0x3c, 0x9c, 0xff)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        CharacterItem* hero = own(1, 19, c.grade, 1, 0);
        ASSERT_NE(hero, nullptr);
        UpgradeGradeSucPopBox* box =
            show(UpgradeGradeSucPopBox::create(hero, UpgradeGradeSucPopBox::Advance));
        ASSERT_NE(box, nullptr);
        Armature* burst = box->getEffect();
        ASSERT_NE(burst, nullptr);
        eng::Bone* light = burst->getBone("ui_card11_light");
        ASSERT_NE(light, nullptr);
        engine->advance(0.6f);  // past the event at frame 30
        EXPECT_EQ(light->getColor(), c.light) << "quality " << hero->getQuality();
        // Later key frames could tint the bone again; reading it near the end shows that the
        // chosen colour lasts.
        engine->advance(0.95f);  // the key frames carry it on to the end
        EXPECT_EQ(light->getColor(), c.light);
        // Gives the end of the burst time to start the looping effect.
        engine->step(2);
        // The burst over, a second effect keeps turning with the new grade's badge.
        const std::vector<Armature*> effects = armaturesIn(find("Image_juese", box), "ui_jinjie");
        ASSERT_EQ(effects.size(), 2u);
        // The order of the two effects isn't relied on: the loop is whichever one is not the
        // burst.
        Armature* loop = effects[0] == burst ? effects[1] : effects[0];
        EXPECT_EQ(movementOf(loop), "xunhuan");
        EXPECT_EQ(displayOf(loop, "ui_jinjie_andvance"), static_cast<int>(c.grade));
        box->close(true);
        engine->step(3);
    }
    // Which entry a quality reads, and when there is none.
    const struct {
        const char* text;
        int quality;
        const char* entry;
    } entries[] = {
        {"a;b;c;", 2, "b"}, {"a;b;c;", 3, "c"}, {"a;b;c", 3, ""}, {"a;b;", 3, ""}, {"a;b;", 0, ""}};
    // Qualities count from 1 and an entry counts only when a semicolon ends it. So quality 3 finds
    // "c" in "a;b;c;" but nothing in "a;b;c", and quality 0 finds nothing at all.
    for (const auto& e : entries)
        EXPECT_EQ(HeroGrowth::qualityColourEntry(e.text, e.quality), e.entry) << e.text << " " << e.quality;
}

// Opens the success popup in its Evolution form. The card must carry the hero's art with its own
// star blanked, while the effect shows the stars from before the star-up. The two cases also check
// who keeps the shared card file loaded.
TEST_F(HeroEffectsTest, AStarUpShowsTheHerosCardWithTheStarsItHadBefore) {
    struct Case {
        int star;  // after the star-up, stored from 0
        // Expected display indices, one below the new star: 2 gives 1 and 4 gives 3.
        int small, whole;
        bool heldElsewhere;  // another screen (team selection, a battle) holds the shared card file
    } cases[] = {{2, 1, 1, false}, {4, 3, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.star);
        // Takes a hold on the shared card file before the popup opens. It is paired with the
        // removal at the end of the loop; without that the file would stay loaded.
        if (c.heldElsewhere) CommonUIS::addCommonCharArmature();
        CharacterItem* hero = own(1, 19, 1, c.star, 0);
        ASSERT_NE(hero, nullptr);
        UpgradeGradeSucPopBox* box =
            show(UpgradeGradeSucPopBox::create(hero, UpgradeGradeSucPopBox::Evolution));
        ASSERT_NE(box, nullptr);
        Armature* card = box->getCard();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getName(), "p000");
        EXPECT_EQ(card->getParent(), find("Image_juese", box));
        EXPECT_FLOAT_EQ(card->getScale(), 1.5f);
        EXPECT_EQ(movementOf(card), "normal");
        // The two bones take two different frames of the same hero, so swapping them would be
        // noticed.
        EXPECT_EQ(boneFrame(card, "character"), "hero01-1.png");
        EXPECT_EQ(boneFrame(card, "character11"), "hero01-11.png");
        EXPECT_EQ(displayOf(card, "card"), hero->getQuality());
        auto* star = dynamic_cast<eng::Sprite*>(card->getBone("star")->getDisplay(0));
        ASSERT_NE(star, nullptr);
        const std::string empty = star->getTexture() ? star->getTexture()->getPath() : "";
        // Searches for the file within the path, since the texture may report a longer path. A
        // missing texture gives an empty string and fails here.
        EXPECT_NE(empty.find("MianScene/equipment-empty.png"), std::string::npos) << empty;
        Armature* stars = box->getEffect();
        ASSERT_NE(stars, nullptr);
        EXPECT_EQ(stars->getName(), "ui_jinhua");
        EXPECT_FLOAT_EQ(stars->getParent()->getScale(), 0.65f);
        for (const char* bone : {"ui_jinhua_l1", "ui_jinhua_l", "ui_jinhua_s1", "ui_jinhua_s"})
            EXPECT_EQ(displayOf(stars, bone), c.small) << bone;
        for (const char* bone : {"ui_jinhua_w", "ui_jinhua_yuanshi"})
            EXPECT_EQ(displayOf(stars, bone), c.whole);
        // Checked while the popup is open, so that the checks after closing prove a real unload.
        EXPECT_TRUE(eng::ArmatureDataManager::getInstance()->isArmatureFileLoaded("p000.csb"));
        box->close(true);
        engine->step(3);
        EXPECT_FALSE(eng::ArmatureDataManager::getInstance()->isArmatureFileLoaded("ui_jinhua.csb"));
        // The popup lets go of the card file: it stays only for a screen that still holds it.
        EXPECT_EQ(eng::ArmatureDataManager::getInstance()->isArmatureFileLoaded("p000.csb"), c.heldElsewhere);
        if (c.heldElsewhere) CommonUIS::removeCommonCharArmature();
        // With the last holder gone the file must be unloaded in both cases.
        EXPECT_FALSE(eng::ArmatureDataManager::getInstance()->isArmatureFileLoaded("p000.csb"));
    }
}

// Covers two things on one popup: the hero's art on the card's faces, and the arrow of a skill
// tip, which has to point at the icon being pressed.
TEST_F(HeroEffectsTest, TheObtainedCardTakesTheHerosArtAndItsSkillTipsPointAtTheirIcons) {
    GetCharacterPopBox* box = show(GetCharacterPopBox::create(1));
    ASSERT_NE(box, nullptr);
    runUntil([box] { return box->isPopboxEnterTransitionDidFinish(); }, 120);
    engine->step(1);
    const std::vector<Armature*> cards = armaturesIn(find("Image_texiao", box), "ui_huode_ch");
    ASSERT_FALSE(cards.empty());
    // The front bone takes one frame and the other two bones share the second one.
    EXPECT_EQ(boneFrame(cards[0], "ui_card_b_18"), "hero01-1.png");
    EXPECT_EQ(boneFrame(cards[0], "ui_card_b_19"), "hero01-11.png");
    EXPECT_EQ(boneFrame(cards[0], "ui_card_b_114c"), "hero01-11.png");
    // The sheet went again: the displays keep their frames.
    EXPECT_EQ(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("hero01-1.png"), nullptr);

    auto* skill = find<eng::ui::Widget*>("Image_g2", box);
    ASSERT_NE(skill, nullptr);
    // The tip object is attached to the icon as its user object, so it can be reached without a
    // finger on the screen.
    auto* tip = dynamic_cast<TouchTip*>(skill->getUserObject());
    ASSERT_NE(tip, nullptr);
    const eng::Vec2 centre = eng::test::Engine::centreOf(skill);
    // Pressed and held: the tip is read while the finger is down, and the release comes only at
    // the end.
    engine->touchDown(centre);
    auto* shownTip = dynamic_cast<eng::ui::Widget*>(tip->getTip());
    ASSERT_NE(shownTip, nullptr);
    auto* arrow = eng::ui::Helper::seekByName<eng::ui::Widget*>(shownTip, "Image_16");
    ASSERT_NE(arrow, nullptr);
    const float skillX = skill->getParent()->convertToWorldSpace(skill->getPosition()).x;
    // The arrow's place within the tip makes up for any shift of the tip: with the icon at 500 and
    // the tip at 450 it stands at 250, and with both at the same x it stands at 200.
    EXPECT_FLOAT_EQ(arrow->getPositionX(), 200 + skillX - shownTip->getPositionX());
    engine->touchUp(centre);
}

// The reward popups and the sign-in reach the hero card through the hero screens.
TEST_F(HeroEffectsTest, AHeroRewardIsRevealedOnItsCardAndAnOwnedOneTurnsItsIconIntoStones) {
    RewardHeroCards* cards = RewardHeroCards::get();
    ASSERT_NE(cards, nullptr) << "installed with the hero screens";
    ASSERT_NE(own(1, 19, 0, 1, 0), nullptr);
    EXPECT_TRUE(cards->isHeroOwned(1));
    // A hero the test never gave to the player must not count as owned.
    EXPECT_FALSE(cards->isHeroOwned(7));
    tw::Kro::KroMailAttachment reward;
    reward.kind = Kind::KroPlayerItemTypeHeroCard;
    reward.id = 1;
    reward.count = 1;
    tw::Ref<ItemValue> item = KroNetworkUitls::createItemValue(reward);
    ASSERT_TRUE(item);
    BagItemIconWidget* icon = BagItemIconWidget::create(item.Get());
    ASSERT_NE(icon, nullptr);
    // The icon is in no scene here; this reference keeps it alive until the popup changes it and
    // the test reads it.
    eng::RefPtr<BagItemIconWidget> keep(icon);
    // The popup needs a scene to appear on, so an empty one is shown when none is running.
    if (!engine->runningScene()) showScreen(eng::Scene::create());
    cards->showHeroCard(1, true, icon);
    engine->step(2);
    GetCharacterPopBox* box = shown<GetCharacterPopBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->alreadyOwned);
    // The popup keeps the very icon it was given, which is how the press on OK can change it
    // later.
    EXPECT_EQ(box->rewardIcon, icon);
    runUntil([this] { return isShown("GetCharacterPopBox/Button_ok"); }, 300);
    // The button becomes visible before it takes touches; 0.6 s outlasts its fade of 0.5 s, so the
    // tap isn't lost.
    engine->advance(0.6f);
    ASSERT_TRUE(tap("GetCharacterPopBox/Button_ok"));
    // The first press shows the message and doesn't close. The 18 named here must agree with the
    // count on the icon below.
    EXPECT_EQ(textOf("GetCharacterPopBox/Label_fragment"), "已拥有此角色，2星卡牌转换为18个召唤石");
    ASSERT_NE(icon->getItemValue(), nullptr);
    // The icon now holds a different item: it began as a hero card with a count of 1 and has
    // become that hero's fragments.
    EXPECT_EQ(icon->getItemValue()->getItemMainType(),
              static_cast<int32_t>(Kind::KroPlayerItemTypeHeroFragment));
    EXPECT_EQ(icon->getItemValue()->m_count, 18u);
}

}  // namespace
