/*
 * Runs the item and hero icons on a live test engine and reads back what they put on screen:
 * labels, frame pictures, scales and tagged child nodes. The fixture starts a scene and loads the
 * shared CommonUIS pictures before a test makes its icons, then builds items and heroes from a few
 * numbers. Most tests follow one path: create an icon, change its data or ask for a display, and
 * look at the widgets again. Refreshing the same icon matters as much as creating it, because
 * stars, overlays and marks left from the old data would show up here.
 */
#include <gtest/gtest.h>

#include <string>

#include "Classes/app/ItemBase.h"
#include "Classes/app/ItemValue.h"
#include "Classes/battle/model/CCharacterData.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "platform/engine/eng.h"
#include "tests/Classes/ui/base/SamplePackage.h"

namespace {

using tw::Kro::KroPlayerItemType;

// Holds the shared picture store for one test and offers helpers that build data and inspect
// icons. The base class must be set up first, since the engine used here comes from it.
class IconsTest : public kro_ui_test::SamplePackageTest {
  protected:
    void SetUp() override {
        SamplePackageTest::SetUp();
        engine->runScene();
        m_store = new CommonUIS();
        m_store->loadRes();
    }
    // Undoes SetUp in reverse: the store goes while the engine is still up, then the base class
    // shuts down.
    void TearDown() override {
        m_store->release();
        SamplePackageTest::TearDown();
    }
    // Builds an item with its own definition instead of one from a table. Quality is narrowed to
    // eight bits, so 200 arrives intact but -1 would become 255.
    static tw::Ref<ItemValue> item(KroPlayerItemType type, int quality, unsigned count) {
        tw::Ref<ItemBase> base(new ItemBase());
        base->m_id = 0;  // no table row: the fragment keeps its own quality
        base->m_name = "item";
        base->m_mainType = static_cast<int32_t>(type);
        base->m_quality = static_cast<uint8_t>(quality);
        tw::Ref<ItemValue> v = ItemValue::create(base.Get());
        v->m_count = count;
        return v;
    }
    // Builds a hero from the fields the icon tests vary. Grade and star both count from 0, and
    // star is signed so that -1 can stand for no stars.
    static tw::Ref<CCharacterData> hero(unsigned id, unsigned grade, int star) {
        tw::Ref<CCharacterData> h = CCharacterData::create();
        h->m_heroId = id;
        h->m_grade = grade;
        h->m_star = star;
        h->m_image = "h01";
        return h;
    }
    // A missing image gives a readable text, so a comparison fails with a message instead of a
    // null access.
    static std::string frameOf(eng::ui::ImageView* image) {
        return image ? image->getTextureFile() : "<none>";
    }
    // Counts children whose tag lies in the five star tags. It walks the children rather than
    // looking tags up, so a leftover star with the same tag as a new one is counted too.
    static int starsOn(eng::Node* panel) {
        int n = 0;
        for (eng::Node* child : panel->getChildren())
            if (child->getTag() >= RoleIconLayer::TagFirstStar &&
                child->getTag() < RoleIconLayer::TagFirstStar + 5)
                ++n;
        return n;
    }

    // Holds the reference taken by new in SetUp; TearDown gives it back.
    CommonUIS* m_store = nullptr;
};

TEST_F(IconsTest, CountsShowOnlyAboveOneOnListsAndAboveZeroOnMaterials) {
    struct Case {
        unsigned count;
        bool listShown;
        bool materialShown;
    } cases[] = {{0, false, false}, {1, false, true}, {2, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        tw::Ref<ItemValue> v = item(tw::Kro::KroPlayerItemTypeItem, 1, c.count);
        eng::RefPtr<BagItemIconWidget> list = BagItemIconWidget::create(v.Get());
        eng::RefPtr<EnchanningItemIcon> material = EnchanningItemIcon::create(v.Get());
        ASSERT_TRUE(list && material);
        EXPECT_FALSE(list->getCountLabel()->isVisible());  // hidden until asked for
        // showCount(true) is a request, not an order: the label still stays hidden when the number
        // is too low for that kind of icon.
        list->showCount(true);
        material->showCount(true);
        EXPECT_EQ(list->getCountLabel()->isVisible(), c.listShown);
        EXPECT_EQ(material->getCountLabel()->isVisible(), c.materialShown);
        EXPECT_EQ(list->getCountLabel()->getString(), std::to_string(c.count));
        // A refresh keeps the count as asked.
        list->updateData(item(tw::Kro::KroPlayerItemTypeItem, 1, c.count + 1).Get());
        // Starting from 0 the refresh brings 1, still hidden on a list. Starting from 1 it brings
        // 2, and the label must appear without a second showCount.
        EXPECT_EQ(list->getCountLabel()->isVisible(), c.count + 1 > 1);
    }
}

// Picture names count from 1 while qualities count from 0, so quality 4 uses equip_kuang_5.png and
// a fragment of quality 2 uses equip_kuang_frag_3.png. Gold has no frame even at a valid quality.
// The draw order follows the type alone: a hero fragment of quality 200 hides its frame but keeps
// order 100.
TEST_F(IconsTest, QualityFramesByKindAndQualityAndNoneForUnknownQualities) {
    struct Case {
        KroPlayerItemType type;
        int quality;
        const char* frame;  // null: no frame shown
        int z;
    } cases[] = {
        {tw::Kro::KroPlayerItemTypeItem, 0, "equip_kuang_1.png", 0},
        {tw::Kro::KroPlayerItemTypeEquipment, 4, "equip_kuang_5.png", 0},
        {tw::Kro::KroPlayerItemTypeHeroFragment, 2, "equip_kuang_frag_3.png", 100},
        {tw::Kro::KroPlayerItemTypeEquipmentFragment, 0, "equip_kuang_frag_1.png", 100},
        // Table data outside the five qualities: no frame rather than a read past the table.
        {tw::Kro::KroPlayerItemTypeItem, 5, nullptr, 0},
        {tw::Kro::KroPlayerItemTypeHeroFragment, 200, nullptr, 100},
        {tw::Kro::KroPlayerItemTypeGold, 1, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.quality));
        eng::RefPtr<BagItemIconWidget> icon = BagItemIconWidget::create(item(c.type, c.quality, 1).Get());
        ASSERT_TRUE(icon);
        eng::ui::ImageView* frame = icon->getFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->isVisible(), c.frame != nullptr);
        if (c.frame) {
            EXPECT_EQ(frameOf(frame), c.frame);
        }
        EXPECT_EQ(frame->getLocalZOrder(), c.z);
    }
}

// The icon starts with a complete item, so the refresh has a frame and a count to take away. Both
// an ItemValue without a base and a null pointer must be accepted.
TEST_F(IconsTest, AnItemWithoutDefinitionShowsAnEmptyFramelessIcon) {
    eng::RefPtr<BagItemIconWidget> icon =
        BagItemIconWidget::create(item(tw::Kro::KroPlayerItemTypeItem, 1, 3).Get());
    tw::Ref<ItemValue> bare(new ItemValue());
    icon->updateData(bare.Get());
    EXPECT_FALSE(icon->getFrame()->isVisible());
    EXPECT_EQ(icon->getIconNode(), nullptr);
    EXPECT_EQ(icon->getCountLabel()->getString(), "");
    icon->updateData(nullptr);
    EXPECT_EQ(icon->getItemValue(), nullptr);
}

TEST_F(IconsTest, AReleasedIconRestsJustAboveItsBaseScale) {
    eng::RefPtr<BagItemIconWidget> icon =
        BagItemIconWidget::create(item(tw::Kro::KroPlayerItemTypeItem, 1, 1).Get());
    // Press and release scale relative to this base: 0.95 * 0.7 = 0.665 while held, and 1.01 * 0.7
    // = 0.707 afterwards. Code that compares the scale of a released icon with its base must allow
    // for that difference.
    icon->setCustomScale(0.7f);
    icon->setPosition(eng::Vec2(320, 568));
    icon->setTouchEnabled(true);
    engine->runningScene()->addChild(icon.get());
    engine->touchDown(eng::Vec2(320, 568));
    // The scale is animated, so time has to pass before it is read; 0.3 seconds covers the press,
    // and again the release.
    engine->advance(0.3f);
    EXPECT_NEAR(icon->getScaleX(), 0.95f * 0.7f, 1e-4);
    engine->touchUp(eng::Vec2(320, 568));
    engine->advance(0.3f);
    EXPECT_NEAR(icon->getScaleX(), 1.01f * 0.7f, 1e-4);
    icon->removeFromParent();
}

TEST_F(IconsTest, MaterialUsedCountIsCappedAtTheOwnedCount) {
    eng::RefPtr<EnchanningItemIcon> icon =
        EnchanningItemIcon::create(item(tw::Kro::KroPlayerItemTypeItem, 1, 4).Get());
    // Asking for 9 of 4 owned stores 4, so getUsedCount can differ from what was set.
    icon->setUsedCount(9);
    EXPECT_EQ(icon->getCountLabel()->getString(), "4/4");
    EXPECT_EQ(icon->getUsedCount(), 4u);
    // Going back to 0 drops the "used/owned" form and restores the right-aligned count, so the
    // anchor has to be reset as well as the text.
    icon->setUsedCount(0);
    EXPECT_EQ(icon->getCountLabel()->getString(), "4");
    EXPECT_FLOAT_EQ(icon->getCountLabel()->getAnchorPoint().x, 1.0f);
}

// Star tags run from left to right, so the middle of three stars is TagFirstStar + 1. Going from
// three stars to two and then to none shows that each refresh removes the old row before it adds
// its own.
TEST_F(IconsTest, StarRowsAreCentredAndARefreshReplacesThem) {
    eng::RefPtr<RoleIconLayer> icon = RoleIconLayer::create(hero(12, 0, 0).Get());
    ASSERT_TRUE(icon && icon->getPanel());
    eng::Node* panel = icon->getPanel();
    const float centre = panel->getContentSize().width * 0.5f;
    ASSERT_EQ(starsOn(panel), 1);
    EXPECT_FLOAT_EQ(panel->getChildByTag(RoleIconLayer::TagFirstStar)->getPositionX(), centre);
    icon->updateData(hero(12, 0, 2).Get());
    ASSERT_EQ(starsOn(panel), 3);
    EXPECT_FLOAT_EQ(panel->getChildByTag(RoleIconLayer::TagFirstStar + 1)->getPositionX(), centre);
    icon->updateData(hero(12, 0, 1).Get());
    EXPECT_EQ(starsOn(panel), 2);
    icon->updateData(hero(12, 0, -1).Get());
    EXPECT_EQ(starsOn(panel), 0);
}

TEST_F(IconsTest, GradeOverlaysAndTheHeadGlowFollowTheGrade) {
    eng::RefPtr<RoleIconLayer> icon = RoleIconLayer::create(hero(12, 2, 0).Get());
    eng::Node* panel = icon->getPanel();
    // Grade 2: quality 1, step 1.
    auto* overlay = dynamic_cast<eng::Sprite*>(panel->getChildByTag(RoleIconLayer::TagGradeOverlay));
    ASSERT_TRUE(overlay);
    // The store's overlay table is indexed by the grade itself, not by the step within a quality.
    EXPECT_EQ(overlay->getSpriteFrame(), m_store->headGradeFrames[2].get());
    EXPECT_EQ(panel->getChildByTag(RoleIconLayer::TagHeadGlow), nullptr);
    // Grade 3: quality 2, step 0: no overlay, the glow with display 0.
    icon->updateData(hero(12, 3, 0).Get());
    EXPECT_EQ(panel->getChildByTag(RoleIconLayer::TagGradeOverlay), nullptr);
    auto* glow = dynamic_cast<eng::Armature*>(panel->getChildByTag(RoleIconLayer::TagHeadGlow));
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->getBone("ui_icon_kuangzi")->getDisplayIndex(), 0);
    // A grade past the tables (corrupt data): quality 0, no overlay, no glow, no crash.
    icon->updateData(hero(12, 40, 0).Get());
    EXPECT_EQ(panel->getChildByTag(RoleIconLayer::TagGradeOverlay), nullptr);
    EXPECT_EQ(panel->getChildByTag(RoleIconLayer::TagHeadGlow), nullptr);
    // The fallback affects the drawing alone; the hero keeps the grade it came with.
    EXPECT_EQ(icon->getHero()->m_grade, 40u);
}

TEST_F(IconsTest, HpBarDeathMarkAndLevelBadge) {
    tw::Ref<CCharacterData> h = hero(12, 0, 0);
    // Levels count from 0, so 4 is shown as 5.
    h->m_level = 4;
    h->m_maxHp = 200;
    h->setCurHp(50);
    eng::RefPtr<RoleIconLayer> icon = RoleIconLayer::create(h.Get());
    eng::Node* panel = icon->getPanel();
    EXPECT_EQ(textOf("Label_lv", panel), "5");
    icon->showHp(true);
    auto* bar = panel->getChildByTag(RoleIconLayer::TagHpBar);
    ASSERT_TRUE(bar);
    EXPECT_FLOAT_EQ(find<eng::ui::LoadingBar*>("ProgressBar_green", bar)->getPercent(), 25);
    h->setCurHp(0);
    // The bar fetched above is read again after this call, so showHp must reuse its node instead
    // of building a new one. At 0 HP the bar gives way to the death mark.
    icon->showHp(true);
    EXPECT_FALSE(bar->isVisible());
    ASSERT_TRUE(panel->getChildByTag(RoleIconLayer::TagDeathMark));
    EXPECT_TRUE(panel->getChildByTag(RoleIconLayer::TagDeathMark)->isVisible());
    icon->showHp(false);
    // Hiding keeps the mark as a child, merely invisible; the lookup here relies on that.
    EXPECT_FALSE(panel->getChildByTag(RoleIconLayer::TagDeathMark)->isVisible());
    icon->showRecommended(true);
    // Asking twice must not add a second mark, or the single removal below would leave one behind.
    icon->showRecommended(true);
    EXPECT_NE(panel->getChildByTag(RoleIconLayer::TagRecommended), nullptr);
    icon->showRecommended(false);
    EXPECT_EQ(panel->getChildByTag(RoleIconLayer::TagRecommended), nullptr);
}

// Both heroes carry the image name "h01". Hero 12 uses it, while hero 512 gets a head name made
// from its id instead. headName is static, so no icon is needed.
TEST_F(IconsTest, AlternateLooksUseTheirOwnHeadAndFrame) {
    tw::Ref<CCharacterData> h = hero(512, 0, 0);
    EXPECT_EQ(RoleIconLayer::headName(*h), "p012");
    EXPECT_EQ(RoleIconLayer::headName(*hero(12, 0, 0)), "h01");
}

}  // namespace
