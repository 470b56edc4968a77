// The field's attributes and level-up: rows only once the field information came, values against
// the level's caps, activations that add what they gained in every open popup, and the level-up
// whose answer closes both popups and unlocks the new slots on the board.
#include "Classes/field/MagneticFieldDetailView.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/field/MagneticFieldTeamView.h"
#include "Classes/field/MagneticFieldUpgradeAttributeView.h"
#include "Classes/field/MagneticFieldUpgradeView.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroWorldBossReplies.h"
#include "Classes/ui/list/FTableView.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/Bone.h"
#include "platform/engine/ui/ListView.h"
#include "tests/Classes/field/FieldScreenTest.h"

namespace {

using eng::ui::Helper;
using fieldtest::Ev;

tw::Ref<tw::Kro::KroFieldInfo> Info(uint32_t a, uint32_t b, uint32_t c) {
    tw::Ref<tw::Kro::KroFieldInfo> info(new tw::Kro::KroFieldInfo());
    info->value1 = a;
    info->value2 = b;
    info->value3 = c;
    return info;
}

class FieldDetailFixture : public fieldtest::FieldScreenTest {
  protected:
    MagneticFieldDetailView* openDetail() {
        MagneticFieldView* field = open();
        if (!field || !tap("MagneticFieldView/Image_flash")) return nullptr;
        return standing<MagneticFieldDetailView>();
    }
    void answerInfo() {
        tw::Kro::KroFieldUpgradeInfoEvent e;
        e.info = Info(7, 8, 9);
        answer(e);
    }
    void answerActivation(uint8_t index, uint32_t gained) {
        tw::Kro::KroFieldUpgradeAttributeEvent e;
        e.resultA = index;
        e.resultValue = gained;
        e.info = Info(7, 8, 10);
        answer(e);
    }
    static std::string rowText(MagneticFieldDetailView* view, int row, const char* name) {
        return NamedWidgets::getText(view->rows()->getItem(row), name);
    }
};

TEST_F(FieldDetailFixture, RowsComeWithTheFieldInformationAndTheLevelUpOnlyBelowTheTop) {
    struct Case {
        uint16_t formation;
        bool levelUp;
    } cases[] = {{3, true}, {10, false}};
    for (const Case& c : cases) {
        info->fieldFormationId = c.formation;
        info->fieldAttributeLevels[1] = 12;
        MagneticFieldDetailView* detail = openDetail();
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(sent<tw::Kro::KroGameServerFieldUpgradeInfoCommand>().size(), 1u);
        EXPECT_TRUE(detail->rows()->getItems().empty());
        answerInfo();
        ASSERT_EQ(detail->rows()->getItems().size(), 5u);
        const Formation* row = Formation::getData(c.formation);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(rowText(detail, 1, "Label_name"), "拳术攻击");
        EXPECT_EQ(rowText(detail, 1, "BitmapLabel_22"), "(12/" + std::to_string(row->m_bonus[1]) + ")");
        EXPECT_EQ(screen->find("MagneticFieldDetailView/Button_level_up")->isVisible(), c.levelUp)
            << c.formation;
        while (MagneticFieldView* v = popup<MagneticFieldView>()) {
            if (auto* d = popup<MagneticFieldDetailView>()) d->close(true);
            v->close(true);
            engine->step(3);
        }
        commands.clear();
    }
}

TEST_F(FieldDetailFixture, AnActivationAddsWhatItGainedInBothPopupsAndAGainOfNothingFails) {
    info->fieldAttributeLevels[2] = 4;
    MagneticFieldDetailView* detail = openDetail();
    ASSERT_NE(detail, nullptr);
    answerInfo();
    ASSERT_TRUE(tapNode(screen->find("Button_jifa", detail->rows()->getItem(2))));
    auto* activation = standing<MagneticFieldUpgradeAttributeView>();
    ASSERT_NE(activation, nullptr);
    EXPECT_EQ(NamedWidgets::getText(activation, "BitmapLabel_48"), "7");
    ASSERT_TRUE(tap("MagneticFieldUpgradeAttributeView/Button_jifa2"));
    app->showWaiting(false, 1.0f);
    ASSERT_TRUE(tap("MagneticFieldUpgradeAttributeView/Button_jifa1"));
    auto sentNow = sent<tw::Kro::KroGameServerFieldUpgradeAttributeCommand>();
    ASSERT_EQ(sentNow.size(), 2u);
    EXPECT_EQ(sentNow[0]->attributeIndex, 2);
    EXPECT_EQ(sentNow[0]->mode, 1);
    EXPECT_EQ(sentNow[1]->mode, 0);

    answerActivation(2, 3);
    EXPECT_EQ(activation->value(), 7u);
    EXPECT_EQ(detail->value(2), 7u);
    EXPECT_EQ(NamedWidgets::getText(activation, "BitmapLabel_50"), "10");
    EXPECT_EQ(NamedWidgets::getText(activation, "Label_gain"), "+3");
    engine->step(90);
    answerActivation(2, 0);
    EXPECT_EQ(activation->value(), 7u);
    EXPECT_EQ(NamedWidgets::getText(activation, "Label_gain"), "失败！");
    EXPECT_EQ(info->fieldAttributeLevels[2], 4u) << "the record waits for the server's push";
}

TEST_F(FieldDetailFixture, TheLevelUpShowsWhatTheNextLevelAddsAndItsAnswerUnlocksTheNewSlots) {
    info->fieldFormationId = 3;  // 6 open slots, the next level 8
    MagneticFieldDetailView* detail = openDetail();
    ASSERT_NE(detail, nullptr);
    answerInfo();
    ASSERT_TRUE(tap("MagneticFieldDetailView/Button_level_up"));
    auto* up = standing<MagneticFieldUpgradeView>();
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(NamedWidgets::getText(up, "Label_1"), "5");
    EXPECT_EQ(NamedWidgets::getText(up, "Label_2"), "2");
    ASSERT_EQ(up->gains()->getItems().size(), 5u);
    const Formation* now = Formation::getData(3);
    const Formation* next = Formation::getData(4);
    EXPECT_EQ(NamedWidgets::getText(up->gains()->getItem(0), "Label_3"),
              std::to_string(next->m_bonus[0] - now->m_bonus[0]));
    EXPECT_EQ(NamedWidgets::getText(up, "BitmapLabel_38"), std::to_string(now->m_cost));
    ASSERT_TRUE(tap("MagneticFieldUpgradeView/Button_39"));
    EXPECT_EQ(sent<tw::Kro::KroGameServerFieldUpgradeFormationCommand>().size(), 1u);

    MagneticFieldView* field = popup<MagneticFieldView>();
    auto* slot7 = dynamic_cast<eng::ui::ImageView*>(field->slotImage(7));
    ASSERT_NE(slot7, nullptr);
    const std::string before = slot7->getTextureFile();
    info->fieldFormationId = 4;  // the server's push comes first
    Ev e(Ev::EventTypeFieldUpgradeFormation);
    answer(e);
    engine->step(60);
    EXPECT_EQ(popup<MagneticFieldDetailView>(), nullptr);
    EXPECT_EQ(popup<MagneticFieldUpgradeView>(), nullptr);
    EXPECT_EQ(textOf("MagneticFieldView/BitmapLabel_297"), "Lv5");
    EXPECT_NE(slot7->getTextureFile(), before) << "slot 7 opened and took its frame";
    EXPECT_EQ(
        slot7->getTextureFile(),
        field::qualityFrame(field::gradeQuality(static_cast<int>(Formation::getPoint(7)->m_needGrade))));
}

TEST_F(FieldDetailFixture, TheTeamBonusModeListsTheTwelveBonusesAndBackBringsTheAttributes) {
    MagneticFieldDetailView* detail = openDetail();
    ASSERT_NE(detail, nullptr);
    answerInfo();
    detail->selectIndex(MagneticFieldDetailView::ModeTeamBonuses);
    ASSERT_EQ(detail->rows()->getItems().size(), 12u);
    EXPECT_EQ(rowText(detail, 8, "Label_name"), "格挡率");
    EXPECT_EQ(rowText(detail, 8, "Label_83"), "+0.0%");
    EXPECT_EQ(dynamic_cast<eng::ui::ImageView*>(screen->find("Image_skill_icon", detail->rows()->getItem(8)))
                  ->getTextureFile(),
              "icon/attribute/att-10.png");
    // An activation's answer leaves the bonus rows as they are.
    answerActivation(1, 2);
    EXPECT_EQ(detail->rows()->getItems().size(), 12u);
    EXPECT_EQ(detail->value(1), 2u);
    detail->selectIndex(MagneticFieldDetailView::ModeAttributes);
    ASSERT_EQ(detail->rows()->getItems().size(), 5u);
    EXPECT_EQ(rowText(detail, 0, "Label_name"), "生命");
}

TEST_F(FieldDetailFixture, ALevelUpBurstsOnTheCoreAndEachOpenedSlotRingsInItsQuality) {
    info->fieldFormationId = 3;
    MagneticFieldView* field = open();
    ASSERT_NE(field, nullptr);
    info->fieldFormationId = 4;  // 6 open slots become 8
    SystemUpdateDispatcher::getInstance()->dispatchListener(kUpdateMagneticFieldUpgraded);
    eng::Node* core = screen->find("MagneticFieldView/Image_flash");
    ASSERT_NE(core, nullptr);
    auto armatureOn = [](eng::Node* n, const std::string& name) -> eng::Armature* {
        for (eng::Node* child : n->getChildren())
            if (auto* a = dynamic_cast<eng::Armature*>(child))
                if (a->getName() == name) return a;
        return nullptr;
    };
    EXPECT_NE(armatureOn(core, MagneticFieldView::kLevelUpArmature), nullptr);
    engine->step(15);  // 0.25 s: slot 6's ring has started, slot 7's not yet
    eng::Armature* ring = armatureOn(field->slotImage(6), MagneticFieldView::kUnlockArmature);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(armatureOn(field->slotImage(7), MagneticFieldView::kUnlockArmature), nullptr);
    const int quality = field::gradeQuality(static_cast<int>(Formation::getPoint(6)->m_needGrade & 0xFF));
    EXPECT_EQ(ring->getBone(MagneticFieldView::kUnlockRing)->getDisplayIndex(), quality);
    EXPECT_EQ(armatureOn(field->slotImage(5), MagneticFieldView::kUnlockArmature), nullptr) << "already open";
    engine->step(90);
    EXPECT_EQ(armatureOn(core, MagneticFieldView::kLevelUpArmature), nullptr);
    EXPECT_EQ(armatureOn(field->slotImage(6), MagneticFieldView::kUnlockArmature), nullptr);
    EXPECT_EQ(armatureOn(field->slotImage(7), MagneticFieldView::kUnlockArmature), nullptr);
}

}  // namespace

namespace {

using eng::ui::Helper;
using MagneticFieldTeamViewTest = fieldtest::FieldScreenTest;

TEST_F(MagneticFieldTeamViewTest, AFieldWithoutActiveRelationshipsShowsTwelveGreyNothings) {
    MagneticFieldView* field = open();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(tap("MagneticFieldView/Button_help1"));
    auto* team = standing<MagneticFieldTeamView>();
    ASSERT_NE(team, nullptr);
    ASSERT_EQ(team->rows()->getItems().size(), 12u);
    EXPECT_EQ(NamedWidgets::getText(team->rows()->getItem(6), "Label_shuxing"), "暴击率");
    for (eng::ui::Widget* row : team->rows()->getItems()) {
        EXPECT_EQ(NamedWidgets::getText(row, "Label_percent"), "+0.0%");
        const eng::Color3B c = Helper::seekWidgetByName(row, "Label_percent")->getColor();
        EXPECT_EQ(c.r, 128);
        EXPECT_EQ(c.g, 128);
    }
}

}  // namespace
