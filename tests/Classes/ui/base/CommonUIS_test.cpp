/*
 * Checks the shared store of widget templates and sprite frames. Constructing a store makes it the
 * current instance, loadRes fills it once from the layouts and the frame cache, and the last
 * release clears the instance again. The fixture releases the store after each test, so every test
 * starts without one. The name lookups are static and work without a store.
 */
#include "Classes/ui/base/CommonUIS.h"

#include <gtest/gtest.h>

#include "Classes/data/TextTables.h"
#include "platform/engine/eng.h"
#include "tests/Classes/ui/base/SamplePackage.h"

namespace {

class CommonUISTest : public kro_ui_test::SamplePackageTest {
  protected:
    // The store is released before the base class tears down the sample package, and the check
    // proves that no reference was left over to keep it alive. The null test covers a test that
    // stops before creating a store.
    void TearDown() override {
        if (store) store->release();
        EXPECT_EQ(CommonUIS::getInstance(), nullptr);
        SamplePackageTest::TearDown();
    }
    // Holds the reference that came with new; TearDown gives it back.
    CommonUIS* store = nullptr;
};

// Comparing with this pointer proves that the store holds the cache's own frame and not a second
// one.
eng::SpriteFrame* cached(const char* name) {
    return eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

TEST_F(CommonUISTest, LoadsTheSampleWorldsTemplatesAndFramesOnce) {
    EXPECT_EQ(CommonUIS::getInstance(), nullptr);
    store = new CommonUIS();
    EXPECT_EQ(CommonUIS::getInstance(), store);
    // Construction only registers the store; nothing is loaded until loadRes.
    EXPECT_FALSE(store->isLoaded());
    store->loadRes();
    ASSERT_TRUE(store->isLoaded());

    for (eng::ui::Widget* w :
         {store->iconFrameTemplate.get(), store->countLabelTemplate.get(), store->selectedMarkTemplate.get(),
          store->noEquipTemplate.get(), store->cannotEquipTemplate.get(), store->canEquipTemplate.get(),
          store->roleIconTemplate.get(), store->deadMarkTemplate.get(), store->bloodPanelTemplate.get()}) {
        ASSERT_NE(w, nullptr);
        // A widget can have only one parent, so a template still hanging in its layout could not
        // be placed elsewhere. The store's own reference keeps it alive.
        EXPECT_EQ(w->getParent(), nullptr) << w->getName();  // detached from its layout
    }
    for (int i = 0; i < CommonUIS::kStars; ++i) {
        ASSERT_NE(store->starTemplates[i], nullptr);
        // The array counts from 0 and the layout's names from 1: entry 0 is Image_star_1.
        EXPECT_EQ(store->starTemplates[i]->getName(), "Image_star_" + std::to_string(i + 1));
    }
    EXPECT_EQ(store->iconFrameTemplate->getName(), "equip_icon");
    EXPECT_EQ(store->iconCellSize, eng::Size(100, 100));
    EXPECT_NE(store->headEffectArmature, nullptr);

    // One array holds two runs of five: whole equipment at 0 to 4 and fragments at 5 to 9. Quality
    // 5 is therefore entry 4, or entry 9 as a fragment.
    EXPECT_EQ(store->equipQualityFrames[0].get(), cached("equip_kuang_1.png"));
    EXPECT_EQ(store->equipQualityFrames[4].get(), cached("equip_kuang_5.png"));
    EXPECT_EQ(store->equipQualityFrames[5].get(), cached("equip_kuang_frag_1.png"));
    EXPECT_EQ(store->equipQualityFrames[9].get(), cached("equip_kuang_frag_5.png"));
    EXPECT_EQ(store->headQualityFrames[4].get(), cached("touxiang-5-d.png"));
    // The grade index runs over the qualities' steps in order.
    const char* grades[] = {"touxiang-1-0.png", "touxiang-2-0.png", "touxiang-2-1.png", "touxiang-3-0.png",
                            "touxiang-3-1.png", "touxiang-3-2.png", "touxiang-4-0.png", "touxiang-4-1.png",
                            "touxiang-4-2.png", "touxiang-4-3.png", "touxiang-5-0.png", "touxiang-5-1.png",
                            "touxiang-5-2.png", "touxiang-5-3.png", "touxiang-5-4.png"};
    for (int i = 0; i < CommonUIS::kHeadGradeFrames; ++i) {
        // Without this check a frame missing from both the cache and the store would pass as two
        // equal nulls.
        ASSERT_NE(cached(grades[i]), nullptr) << grades[i];
        EXPECT_EQ(store->headGradeFrames[i].get(), cached(grades[i])) << i;
    }
    EXPECT_EQ(store->cardQualityFrames[3].get(), cached("0-selectplayer-kapian+4.png"));

    eng::ui::Widget* icon = store->iconFrameTemplate.get();
    eng::SpriteFrame* frame = store->headGradeFrames[14].get();
    // A second call must keep the same objects, as other code may already hold pointers to them.
    store->loadRes();
    EXPECT_EQ(store->iconFrameTemplate.get(), icon);
    EXPECT_EQ(store->headGradeFrames[14].get(), frame);
}

TEST_F(CommonUISTest, MissingLayoutsLeaveTheirEntriesEmpty) {
    // The expected messages are announced before loadRes can raise them.
    expectDiagnostic("equip.csb");
    expectDiagnostic("CardScene.csb");
    // With no search path the layout files cannot be found, which stands in for missing resources.
    eng::FileUtils::getInstance()->setSearchPaths({});
    store = new CommonUIS();
    store->loadRes();
    // Loaded means that loading has run, not that each entry was filled, so users of a template
    // still have to check it for null.
    EXPECT_TRUE(store->isLoaded());
    EXPECT_EQ(store->iconFrameTemplate, nullptr);
    EXPECT_EQ(store->roleIconTemplate, nullptr);
}

TEST(CommonUISNames, AttributeAndQualityNames) {
    EXPECT_EQ(CommonUIS::getCharacterProName(ProHp), "生命");
    // Both kinds of attack share one name, so the text alone does not tell them apart.
    EXPECT_EQ(CommonUIS::getCharacterProName(ProPhyAttack), CommonUIS::getCharacterProName(ProMagAttack));
    EXPECT_EQ(CommonUIS::getCharacterProName(ProActionRe), "行动力恢复");
    // 13 is the last value with a name. The numbers on either side of the range, 14 and -1, give
    // an empty text instead of reading outside a table.
    EXPECT_EQ(CommonUIS::getCharacterProName(static_cast<CharacterProType>(13)), "战斗力");
    EXPECT_EQ(CommonUIS::getCharacterProName(static_cast<CharacterProType>(14)), "");
    EXPECT_EQ(CommonUIS::getCharacterProName(static_cast<CharacterProType>(-1)), "");
    // Qualities 0 to 4 are direct indexes into the colour table; 5 and -1 must be refused before
    // the table is read.
    EXPECT_EQ(CommonUIS::getCharacterQualityName(0), g_strQualityColours[0]);
    EXPECT_EQ(CommonUIS::getCharacterQualityName(4), g_strQualityColours[4]);
    EXPECT_EQ(CommonUIS::getCharacterQualityName(5), "");
    EXPECT_EQ(CommonUIS::getCharacterQualityName(-1), "");
}

}  // namespace
