// The bag's item details over the sample world: wearers and drop stages as each case sets them
// on a copy of piece 101.
#include "Classes/equip/ItemDetailsPopBox.h"

#include <gtest/gtest.h>

#include "platform/engine/ui/ListView.h"
#include "tests/Classes/equip/EquipScreenTest.h"

namespace {

using Kind = tw::Kro::KroPlayerItemType;

// Each test builds an entry with piece(), opens the popup on it through the inherited show(), and
// reads the two lists back by widget name. The lists are compared as widget counts per row, so one
// vector such as {2, 1} checks both how many widgets were made and how they were split.
class ItemDetailsPopBoxTest : public equiptest::EquipScreenTest {
  protected:
    // Clears the wearers before adding its own, so the entry has just the heroes given, each at
    // grade 2. The reference to an array of four lets only a full set of sources compile, which is
    // what the copy loop relies on. A null entry is handed back for the caller to assert on.
    tw::Ref<ItemValue> piece(std::vector<uint32_t> wearers, const uint32_t (&sources)[4]) {
        tw::Ref<ItemValue> v = ItemValue::createByType(Kind::KroPlayerItemTypeEquipment, kFirstPiece);
        if (!v) return v;
        v->m_item->m_wornHeroes.clear();
        for (uint32_t hero : wearers) v->m_item->m_wornHeroes.push_back(new ItemWornHero(hero, 2));
        for (int i = 0; i < 4; ++i) v->m_item->m_sources[i] = sources[i];
        // This text is what the note case expects to read when no source yields a stage.
        v->m_item->m_desc2 = "活动中获得";
        return v;
    }
    // The widgets in each row of a list, by row.
    std::vector<size_t> rows(const std::string& list) {
        // Stays empty both for a list without rows and for a name that finds no list.
        std::vector<size_t> out;
        auto* view = find<eng::ui::ListView*>(list);
        if (!view) return out;
        for (eng::ui::Widget* row : view->getItems()) out.push_back(row->getChildren().size());
        return out;
    }
};

TEST_F(ItemDetailsPopBoxTest, WearersAndStagesFillRowsOfTwo) {
    struct Case {
        std::vector<uint32_t> wearers;
        uint32_t sources[4];
        std::vector<size_t> heads, stages;
        bool note;
    };
    // In the first case three wearers split into rows of 2 and 1, and the source 99999999 is
    // passed over, which leaves three stages in rows of 2 and 1. In the second no source gives a
    // stage, so the stage list has one row with a single widget, the note. In the third four
    // stages fill two rows and no wearer means no row at all.
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 99999999, 3}, {2, 1}, {2, 1}, false},
        {{1, 9999}, {99999999, 4000000000u, 99999999, 99999999}, {1}, {1}, true},  // 9999: no such hero
        {{}, {5, 6, 7, 8}, {}, {2, 2}, false},
    };
    for (const Case& c : cases) {
        tw::Ref<ItemValue> entry = piece(c.wearers, c.sources);
        ASSERT_TRUE(entry);
        ItemDetailsPopBox* box = show(ItemDetailsPopBox::create(entry.Get()));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(rows("ItemDetailsPopBox/ListView_30"), c.heads) << c.wearers.size();
        EXPECT_EQ(rows("ItemDetailsPopBox/ListView_3e"), c.stages) << c.sources[0];
        eng::Node* layout = find("ItemDetailsPopBox/ItemDetail");
        ASSERT_NE(layout, nullptr);
        EXPECT_FALSE(layout->getChildByName("head")->isVisible()) << "the templates are hidden";
        EXPECT_FALSE(layout->getChildByName("section")->isVisible());
        if (c.note) {
            EXPECT_EQ(textOf("ItemDetailsPopBox/ListView_3e/Label_note"), "活动中获得");
        }
        // The lookups go by name and each case opens a popup with the same names, so the old one
        // is closed and the engine stepped before the next is shown.
        box->close(true);
        engine->step(2);
    }
}

TEST_F(ItemDetailsPopBoxTest, AHeadNamesItsHeroAndItsGradeStep) {
    // With no stage among the sources, only the wearer's side of the popup matters here.
    const uint32_t none[4] = {99999999, 99999999, 99999999, 99999999};
    tw::Ref<ItemValue> entry = piece({1}, none);
    ItemDetailsPopBox* box = show(ItemDetailsPopBox::create(entry.Get()));
    ASSERT_NE(box, nullptr);
    auto* view = find<eng::ui::ListView*>("ItemDetailsPopBox/ListView_30");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->getItems().size(), 1u);
    // A list item is a row, and the heads are the row's children, hence the two steps down.
    eng::Node* head = view->getItems().at(0)->getChildren().at(0);
    EXPECT_EQ(textOf("Label_heroname", head), roster->getCharacter(1)->m_name);
    EXPECT_EQ(textOf("Label_pinzhi", head), "+1") << "grade 2 is the second step of its quality";
    const uint32_t stage[4] = {3, 99999999, 99999999, 99999999};
    box->close(true);
    engine->step(2);
    // The second half swaps the roles: no wearer and one stage, so the first widget of the first
    // row must be stage 3.
    entry = piece({}, stage);
    ASSERT_NE(show(ItemDetailsPopBox::create(entry.Get())), nullptr);
    auto* stages = find<eng::ui::ListView*>("ItemDetailsPopBox/ListView_3e");
    ASSERT_NE(stages, nullptr);
    ASSERT_EQ(stages->getItems().size(), 1u);
    EXPECT_EQ(textOf("Label_37_0", stages->getItems().at(0)->getChildren().at(0)), "初出茅庐·古道");
}

}  // namespace
