// The hero relationship panel over the sample world: opened from a head in the player's field or
// in another player's, it shows each relationship with its partners, stars or kind count, and
// offers the take-out only for the player's own hero standing in the field.
#include "Classes/field/RoleShipInfoView.h"

#include "Classes/data/CSkill.h"
#include "Classes/data/RelationShip.h"
#include "Classes/field/OtherPlayerMagneticView.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "tests/Classes/field/FieldScreenTest.h"
#include "tests/Classes/ui/base/FakeGuide.h"

namespace {

using eng::ui::Helper;
using eng::ui::Widget;
using fieldtest::Fill;

constexpr unsigned kPartners = 1, kStars = 2, kKinds = 3;  // sample relationship rows of these types

Widget* in(eng::Node* root, const std::string& name) {
    return dynamic_cast<Widget*>(Helper::seekNodeByName(root, name));
}

class RoleShipInfoViewTest : public fieldtest::FieldScreenTest {
  protected:
    void SetUp() override {
        FieldScreenTest::SetUp();
        skill = CSkill::getDatas().empty() ? nullptr : CSkill::getDatas().at(0).Get();
        ASSERT_NE(skill, nullptr);
        for (unsigned id : {kPartners, kStars, kKinds}) {
            RelationShip* row = RelationShip::getRelationShipData(id);
            ASSERT_NE(row, nullptr) << id;
            kept.push_back(*row);
            row->m_skillId = skill->m_id;
        }
        a = own(0, 0), b = own(1, 0), c = own(2, 0);
        for (uint32_t id : {a, b, c}) roster->getCharacter(id)->m_jobClass = 2;
        // a's partners are b (placed) and c (owned, not placed); it needs three stars and two of
        // kind 2 in the field.
        RelationShip* partners = RelationShip::getRelationShipData(kPartners);
        partners->m_param1 = b, partners->m_param2 = c, partners->m_param3 = 0;
        RelationShip::getRelationShipData(kStars)->m_param1 = 3;
        RelationShip* kinds = RelationShip::getRelationShipData(kKinds);
        kinds->m_param1 = 2, kinds->m_param2 = 2;
        CharacterItem* hero = roster->getCharacter(a);
        hero->m_star = 1;
        const unsigned ids[4] = {kPartners, kStars, kKinds, 0};
        std::copy(std::begin(ids), std::end(ids), hero->m_relationIds);
        info->fieldSlots[0] = a;
        info->fieldSlots[1] = b;
    }
    void TearDown() override {
        for (const RelationShip& row : kept) *RelationShip::getRelationShipData(row.m_id) = row;
        FieldScreenTest::TearDown();
    }
    Widget* panel(RoleShipInfoView* view, int i) { return in(view, "Panel_6" + std::to_string(i)); }
    static RoleIconLayer* partnerIcon(Widget* panel, int j) {
        Widget* seat = Helper::seekWidgetByName(panel, "Image_tou" + std::to_string(j));
        if (!seat) return nullptr;
        for (eng::Node* child : seat->getChildren())
            if (auto* icon = dynamic_cast<RoleIconLayer*>(child)) return icon;
        return nullptr;
    }
    const CSkill* skill = nullptr;
    std::vector<RelationShip> kept;
    uint32_t a = 0, b = 0, c = 0;
};

TEST_F(RoleShipInfoViewTest, ATappedSlotHeadShowsItsRelationshipsAsTheyStandInTheField) {
    MagneticFieldView* field = open();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(tapNode(field->slotImage(0)));
    RoleShipInfoView* view = standing<RoleShipInfoView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(fills().empty()) << "a tap is not a drag";
    // Partners: b stands in the field and is drawn in full colour, c is owned but grey.
    Widget* partners = panel(view, 1);
    EXPECT_EQ(NamedWidgets::getText(partners, "Label_59"), skill->m_name);
    RoleIconLayer* first = partnerIcon(partners, 1);
    RoleIconLayer* second = partnerIcon(partners, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getColor(), eng::Color3B(255, 255, 255));
    EXPECT_EQ(second->getColor(), eng::Color3B(128, 128, 128));
    EXPECT_EQ(partnerIcon(partners, 3), nullptr) << "no third partner";
    // Stars: three frames, two lit (stored star 1); the relationship does not hold: grey, no mark.
    Widget* stars = Helper::seekWidgetByName(panel(view, 2), "Image_sx4");
    ASSERT_NE(stars, nullptr);
    for (int s = 1; s <= 5; ++s) {
        const std::string n = std::to_string(s);
        EXPECT_EQ(Helper::seekWidgetByName(stars, "Image_star" + n + "_" + n)->isVisible(), s <= 3) << s;
        EXPECT_EQ(Helper::seekWidgetByName(stars, "Image_star" + n)->isVisible(), s <= 2) << s;
    }
    EXPECT_FALSE(Helper::seekWidgetByName(panel(view, 2), "Image_60")->isVisible());
    EXPECT_EQ(Helper::seekWidgetByName(panel(view, 2), "Label_59")->getColor(), eng::Color3B(128, 128, 128));
    // Kind count: a and b of kind 2 stand in the field, c does not count.
    Widget* kinds = Helper::seekWidgetByName(panel(view, 3), "Image_game_type");
    ASSERT_NE(kinds, nullptr);
    EXPECT_TRUE(kinds->isVisible());
    EXPECT_EQ(NamedWidgets::getText(kinds, "Label_sx4"), skill->m_text + "2/2");
    EXPECT_FALSE(Helper::seekWidgetByName(panel(view, 3), "Image_sx4")->isVisible());
    // The fourth has no relationship: its panel keeps the layout's text.
    EXPECT_EQ(NamedWidgets::getText(panel(view, 4), "Label_59"), "");
    EXPECT_TRUE(in(view, "Button_changed")->isVisible());
}

TEST_F(RoleShipInfoViewTest, TheTakeOutButtonEmptiesTheTappedSlotOnce) {
    MagneticFieldView* field = open();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(tapNode(field->slotImage(1)));
    ASSERT_NE(standing<RoleShipInfoView>(), nullptr);
    ASSERT_TRUE(tap("RoleShipInfoView/Button_changed"));
    engine->step(30);
    EXPECT_EQ(popup<RoleShipInfoView>(), nullptr);
    ASSERT_EQ(fills().size(), 1u);
    EXPECT_EQ(fills()[0]->operation, 1);
    EXPECT_EQ(fills()[0]->slot, 1);
    EXPECT_EQ(fills()[0]->heroId, 0u);
}

TEST_F(RoleShipInfoViewTest, AHeroOutsideTheFieldHasNoTakeOutAndItsPartnersFollowWhoStands) {
    info->fieldSlots[0] = 0;  // a back on the bottom pages
    MagneticFieldView* field = open();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(tapNode(bottomHead(field, a)));
    RoleShipInfoView* view = standing<RoleShipInfoView>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(in(view, "Button_changed")->isVisible());
    EXPECT_EQ(NamedWidgets::getText(Helper::seekWidgetByName(panel(view, 3), "Image_game_type"), "Label_sx4"),
              skill->m_text + "1/2");
}

TEST_F(RoleShipInfoViewTest, AnotherPlayersHeroIsSeenInThatPlayersFieldWithoutTakeOut) {
    // That player's field holds a and c, not b: the partner colours turn round.
    tw::Ref<tw::Kro::KroOtherPlayerMagneticData> other(new tw::Kro::KroOtherPlayerMagneticData());
    other->formationId = info->fieldFormationId;
    tw::Kro::KroPkFormationChar first, second;
    first.position = 0, first.characterId = a, first.values[1] = 1;
    second.position = 2, second.characterId = c;
    other->formation = {first, second};
    enterMainCity();
    OtherPlayerMagneticView* board = OtherPlayerMagneticView::create(other);
    ASSERT_NE(board, nullptr);
    app->showPopBox(board, false);
    engine->step(2);
    // The hero is built afresh from the tables: give the definition the relationships.
    CCharacterDataBase* definition = nullptr;
    for (const auto& d : CCharacterDataBase::getAllRoles())
        if (d->m_heroId == a) definition = const_cast<CCharacterDataBase*>(&*d);
    ASSERT_NE(definition, nullptr);
    const unsigned saved[4] = {definition->m_relationIds[0], definition->m_relationIds[1],
                               definition->m_relationIds[2], definition->m_relationIds[3]};
    std::copy(std::begin(roster->getCharacter(a)->m_relationIds),
              std::end(roster->getCharacter(a)->m_relationIds), definition->m_relationIds);
    ASSERT_TRUE(tapNode(board->slotImage(0)));
    RoleShipInfoView* view = standing<RoleShipInfoView>();
    std::copy(std::begin(saved), std::end(saved), definition->m_relationIds);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(in(view, "Button_changed")->isVisible());
    RoleIconLayer* placed = partnerIcon(panel(view, 1), 1);
    RoleIconLayer* absent = partnerIcon(panel(view, 1), 2);
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(absent, nullptr);
    EXPECT_EQ(placed->getColor(), eng::Color3B(128, 128, 128)) << "b does not stand in that field";
    EXPECT_EQ(absent->getColor(), eng::Color3B(255, 255, 255)) << "c does";
}

TEST_F(RoleShipInfoViewTest, ThePanelPointsTheGuideAtThePartnersAndAdvancesItsSteps) {
    kro_ui_test::FakeGuide guide;
    MagneticFieldView* field = open();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(tapNode(field->slotImage(0)));
    RoleShipInfoView* view = standing<RoleShipInfoView>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(guide.offerStep(74));
    ASSERT_EQ(guide.shown.size(), 1u);
    EXPECT_EQ(guide.shown[0].node->getName(), "Image_sx1");
    ASSERT_TRUE(tap("RoleShipInfoView/Image_sx1"));
    auto has = [&](const std::string& call) {
        return std::find(guide.calls.begin(), guide.calls.end(), call) != guide.calls.end();
    };
    EXPECT_TRUE(has("doStep 73 1")) << "the slot head's tap";
    EXPECT_TRUE(has("doStep 74 1"));
    EXPECT_FALSE(has("doStep 85 1"));
    view->close(true);
    engine->step(5);
    EXPECT_TRUE(has("doStep 85 1")) << "closing the panel, any way";
    EXPECT_FALSE(guide.hasListener(view));
}

}  // namespace
