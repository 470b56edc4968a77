// Another player's field as the network handler shows it: who it is, its level, attribute values
// and team bonuses, and the heroes of its formation in the slots its level opens (16 at most).
#include "Classes/field/OtherPlayerMagneticView.h"

#include "Classes/ui/widgets/NamedWidgets.h"
#include "tests/Classes/field/FieldScreenTest.h"

namespace {

using OtherPlayerMagneticViewTest = fieldtest::FieldScreenTest;

tw::Ref<tw::Kro::KroOtherPlayerMagneticData> Record(uint32_t formation, std::vector<uint8_t> positions) {
    tw::Ref<tw::Kro::KroOtherPlayerMagneticData> r(new tw::Kro::KroOtherPlayerMagneticData());
    r->name = "对手";
    r->level = 20;
    r->fieldValue = 4321;
    r->formationId = formation;
    for (int i = 0; i < 5; ++i) r->header[i] = 10u * static_cast<uint32_t>(i + 1);
    for (uint8_t p : positions) {
        tw::Kro::KroPkFormationChar c;
        c.position = p;
        c.characterId = 1;
        r->formation.push_back(c);
    }
    return r;
}

TEST_F(OtherPlayerMagneticViewTest, ShowsWhoItIsAndOnlyTheEntriesInOpenSlotsAtMostSixteen) {
    struct Case {
        uint32_t formation;
        std::vector<uint8_t> positions;
        std::vector<int> shown;
    } cases[] = {{3, {0, 5, 7}, {0, 5}},           // six open slots: 7 is closed
                 {10, {0, 15, 16, 19}, {0, 15}}};  // twenty open, sixteen drawn
    enterMainCity();
    for (const Case& c : cases) {
        tw::Ref<tw::Kro::KroOtherPlayerMagneticData> record = Record(c.formation, c.positions);
        app->showOtherPlayerMagnetic(record.Get());
        auto* view = standing<OtherPlayerMagneticView>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(textOf("OtherPlayerMagneticView/Label_player_lv"), "21");
        EXPECT_EQ(textOf("OtherPlayerMagneticView/Label_mp"), "4321");
        EXPECT_EQ(textOf("OtherPlayerMagneticView/Label_91"), std::to_string(c.formation + 1));
        EXPECT_EQ(textOf("OtherPlayerMagneticView/Image_dikuang/Label_03"), "+30");
        EXPECT_EQ(textOf("OtherPlayerMagneticView/Image_shujukuang/Label_01"), "+0.0%");
        std::vector<int> heads;
        for (int s = 0; s < OtherPlayerMagneticView::kMaxSlots; ++s)
            if (view->slotImage(s) && !view->slotImage(s)->getChildren().empty() &&
                view->slotImage(s)->isTouchEnabled())
                heads.push_back(s);
        EXPECT_EQ(heads, c.shown) << c.formation;
        view->close(true);
        engine->step(3);
    }
}

TEST_F(OtherPlayerMagneticViewTest, AFieldLevelWithoutARowSaysSoAndDrawsNoSlots) {
    enterMainCity();
    tw::Ref<tw::Kro::KroOtherPlayerMagneticData> record = Record(77, {0});
    app->showOtherPlayerMagnetic(record.Get());
    auto* view = standing<OtherPlayerMagneticView>();
    ASSERT_NE(view, nullptr);
    engine->step(2);
    EXPECT_EQ(lastToast(), "Formation data [77] is NULL");
    EXPECT_FALSE(view->slotImage(0)->isTouchEnabled());
    EXPECT_EQ(textOf("OtherPlayerMagneticView/Image_dikuang/Label_01"), "");
}

}  // namespace
