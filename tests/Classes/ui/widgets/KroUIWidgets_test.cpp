/*
 * Checks the ready-made widgets of KroUI: tips for items, boxes and skills, the waiting layer,
 * edit boxes, tab buttons and the loading row of a list. The tips are built from layouts in the
 * sample package and then measured, because their backgrounds have to grow with the texts and
 * rows. The fixture runs a scene for the tests that need touches, and replaces the icon maker,
 * which is shared by all of KroUI, with one that records the items it is asked for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/app/model/ItemBase.h"
#include "Classes/app/model/ItemValue.h"
#include "Classes/data/CSkill.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/feedback/TouchTip.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/widgets/SkillTipText.h"
#include "platform/engine/eng.h"
#include "tests/Classes/ui/base/SamplePackage.h"

namespace {

using eng::Size;
using eng::Vec2;
using eng::ui::Widget;

class KroUIWidgetsTest : public kro_ui_test::SamplePackageTest {
  protected:
    // The base class sets up first, as the engine used on the next line comes from it.
    void SetUp() override {
        SamplePackageTest::SetUp();
        engine->runScene();
        // The bag icons stand in as plain widgets of the icon's size.
        KroUI::setItemIconMaker([this](ItemValue* item) {
            // The order and number of these entries show which items asked for an icon. The
            // pointers are only compared, so the list does not keep the items alive.
            iconsFor.push_back(item);
            auto* w = Widget::create();
            w->setName("icon");
            w->setContentSize(Size(80, 80));
            return w;
        });
    }
    void TearDown() override {
        // The maker captures this fixture, and KroUI would go on holding it after the test. It has
        // to be taken out before the fixture is destroyed.
        KroUI::setItemIconMaker(nullptr);
        SamplePackageTest::TearDown();
    }
    static tw::Ref<ItemValue> item(ItemBase* definition, unsigned count = 1) {
        tw::Ref<ItemValue> v = ItemValue::create(definition);
        v->m_count = count;
        return v;
    }
    static float height(eng::Node* n) { return n->getContentSize().height; }
    std::vector<ItemValue*> iconsFor;
};

TEST_F(KroUIWidgetsTest, AnItemTipOfAPlainItemWithoutPrice) {
    tw::Ref<ItemBase> def(new ItemBase());
    def->m_mainType = 0;
    def->m_name = "体力药水";
    def->m_desc = "恢复体力";
    tw::Ref<ItemValue> potion = item(def.Get());
    // The tip has no parent, so the RefPtr is what keeps it alive through the checks.
    eng::RefPtr<Widget> tip = KroUI::createItemTip(potion.Get());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(textOf("Label_name", tip.get()), "体力药水");
    EXPECT_FALSE(find("Label_lv", tip.get())->isVisible());
    EXPECT_FALSE(find("Label_money", tip.get())->isVisible());
    EXPECT_FALSE(find("Image_gold", tip.get())->isVisible());
    // The icon sits in the middle of the head.
    ASSERT_EQ(iconsFor, std::vector<ItemValue*>{potion.Get()});
    EXPECT_EQ(find("icon", tip.get())->getParent(), find("Image_head", tip.get()));
    EXPECT_EQ(find("icon", tip.get())->getPosition(), Vec2(50, 50));
    // One line (20 high) still counts as 50: the layout's 40 grow by 10.
    EXPECT_FLOAT_EQ(height(find("Label_info", tip.get())), 50);
    // The same 10 is passed on outwards: the info background goes from 140 to 150 and the whole
    // background from 300 to 310.
    EXPECT_FLOAT_EQ(height(find("Image_info_bg", tip.get())), 150);
    EXPECT_FLOAT_EQ(height(find("Image_bg", tip.get())), 310);

    EXPECT_EQ(KroUI::createItemTip(nullptr), nullptr);
}

TEST_F(KroUIWidgetsTest, WithoutAMakerTheTipShowsTheBagIcon) {
    // Setting no maker brings back the built-in icon, which undoes the replacement made in SetUp.
    KroUI::setItemIconMaker(nullptr);
    tw::Ref<ItemBase> def(new ItemBase());
    def->m_mainType = 0;
    def->m_name = "体力药水";
    tw::Ref<ItemValue> potion = item(def.Get());
    eng::RefPtr<Widget> tip = KroUI::createItemTip(potion.Get());
    ASSERT_NE(tip, nullptr);
    int bagIcons = 0;
    for (eng::Node* child : find("Image_head", tip.get())->getChildren())
        if (dynamic_cast<BagItemIconWidget*>(child)) ++bagIcons;
    EXPECT_EQ(bagIcons, 1);
}

TEST_F(KroUIWidgetsTest, AnEquipmentTipShowsLevelPriceAndTheExtraLine) {
    tw::Ref<EquipItem> def(new EquipItem());
    def->m_mainType = 1;
    def->m_name = "铁拳套";
    def->m_sellPrice = 120;
    def->m_levelNeed = 15;
    // At 340 / 10 = 34 characters a line, the text takes one full line and 18 characters of a
    // second.
    def->m_desc = std::string(17 * 3, 'a') + "b";  // 52 narrow characters: 10 points each, 340 a line
    tw::Ref<ItemValue> glove = item(def.Get());
    eng::RefPtr<Widget> tip = KroUI::createItemTip(glove.Get(), "已装备");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(textOf("Label_lv", tip.get()), "需求等级：15");
    EXPECT_EQ(textOf("Label_money", tip.get()), "120");
    EXPECT_TRUE(find("Image_gold", tip.get())->isVisible());
    // 52 characters wrap into two lines of 20: the minimum 50 holds, +10 over the layout's 40.
    EXPECT_FLOAT_EQ(height(find("Image_info_bg", tip.get())), 150);
    auto* bg = find("Image_info_bg", tip.get());
    eng::ui::Text* extra = nullptr;
    // The extra line is made in code and has no name, which tells it apart from the texts of the
    // layout.
    for (eng::Node* child : bg->getChildren()) {
        if (auto* t = dynamic_cast<eng::ui::Text*>(child)) {
            if (t->getName().empty()) extra = t;
        }
    }
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->getString(), "已装备");
    EXPECT_EQ(extra->getFontName(), "hk.TTF");
    EXPECT_FLOAT_EQ(extra->getFontSize(), 20);
    EXPECT_EQ(extra->getTextColor(), eng::Color4B(255, 210, 0, 255));
    EXPECT_EQ(extra->getAnchorPoint(), Vec2(0.5f, 1.0f));
    // With the anchor at its top centre and y at -10, the line hangs 10 below the bottom edge of
    // the info background.
    EXPECT_EQ(extra->getPosition(), Vec2(180, -10));
    // The background: +10 for the description, +20 + 5 for the extra line.
    EXPECT_FLOAT_EQ(height(find("Image_bg", tip.get())), 335);
}

TEST_F(KroUIWidgetsTest, ABoxTipHasOneRowAStepApartPerReward) {
    // The type 99 stands for a reward the client does not know; it has to get a row without
    // breaking the others.
    std::vector<tw::Kro::KroMailAttachment> rewards = {
        {tw::Kro::KroPlayerItemTypeGold, 0, 500}, {tw::Kro::KroPlayerItemTypeDiamond, 0, 20}, {99, 1, 1}};
    eng::RefPtr<Widget> tip = KroUI::createBoxItemTip(rewards);
    ASSERT_NE(tip, nullptr);
    // The row is 90 high: a step of 100; three rows make the 120 panel two steps taller.
    EXPECT_FLOAT_EQ(height(tip.get()), 320);
    EXPECT_EQ(tip->getAnchorPoint(), Vec2::ZERO);
    EXPECT_EQ(tip->getPosition(), Vec2::ZERO);
    std::vector<eng::Node*> rows;
    for (eng::Node* child : tip->getChildren()) {
        if (child->getName() == "Panel_item") rows.push_back(child);
    }
    ASSERT_EQ(rows.size(), 3u);  // the template itself is gone
    // The first reward is the lowest row, and the others are stacked above it in list order.
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->getPosition(), Vec2(10, 15 + 100.0f * i)) << i;
    EXPECT_EQ(textOf("Label_name", rows[0]), "金币x500");
    EXPECT_EQ(textOf("Label_name", rows[1]), "钻石x20");
    EXPECT_EQ(textOf("Label_name", rows[2]), "");  // an unknown reward stays as the template
    // The unknown reward makes no item, so the maker is asked only for the first two.
    EXPECT_EQ(iconsFor.size(), 2u);
    EXPECT_EQ(find("icon", rows[0])->getParent(), find("Image_icon", rows[0]));
}

TEST_F(KroUIWidgetsTest, AnEmptyBoxTipKeepsThePanel) {
    std::vector<tw::Kro::KroMailAttachment> none;
    eng::RefPtr<Widget> tip = KroUI::createBoxItemTip(none);
    ASSERT_NE(tip, nullptr);
    // With no rewards there is no step to add, and none to take away either: the panel keeps the
    // 120 of its layout. The template row is removed all the same.
    EXPECT_FLOAT_EQ(height(tip.get()), 120);
    EXPECT_EQ(find("Panel_item", tip.get()), nullptr);
}

TEST_F(KroUIWidgetsTest, TheSkillTipFitsItsBackgroundToTheTexts) {
    CSkill skill;
    skill.m_cardName = "旋风腿";
    // The part in braces is about the next level and has to be left out of this tip. The long tail
    // makes the description wrap into a second line.
    skill.m_descTemplate =
        "造成%s伤害{下一级：40%}，" + std::string(16, 'x') + "字字字字字字字字字字字字字字字字字";
    tw::Ref<CSkillEffect> e(new CSkillEffect());
    e->m_chance = SkillTipText::kNoChance;
    e->m_valueKind = 1;
    // Filled into %s as 3000 / 100 = 30 with a percent sign.
    e->m_value = 3000;
    skill.m_effects.push_back(e);
    eng::RefPtr<eng::Node> tip = KroUI::createSkillTip(&skill);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(textOf("Label_2", tip.get()), "旋风腿");
    std::string description = textOf("Label_3", tip.get());
    EXPECT_EQ(description.find("{"), std::string::npos);
    // The closing text "伤害，" follows the value at once, so the braces went together with what was
    // between them.
    EXPECT_EQ(description.rfind("造成30%伤害，", 0), 0u) << description;
    // W = 360 - 2 x (40 - 20) = 320: the title one 24-point line, the description two of 20.
    auto* title = find<eng::ui::Text*>("Label_2", tip.get());
    EXPECT_EQ(title->getTextAreaSize(), Size(320, 0));
    EXPECT_FLOAT_EQ(height(find("Label_3", tip.get())), 40);
    // The two texts take 24 and 40; the background is 40 higher than both together.
    EXPECT_FLOAT_EQ(height(find("Image_1", tip.get())), 24 + 40 + 40);
    EXPECT_FLOAT_EQ(tip->getPositionY(), -20);

    EXPECT_EQ(KroUI::createSkillTip(nullptr), nullptr);
}

TEST_F(KroUIWidgetsTest, ASkillTouchTipShowsTheSkillWhileHeldAndKeepsItsRow) {
    auto* w = Widget::create();
    w->setAnchorPoint(Vec2::ZERO);
    w->setContentSize(Size(80, 80));
    w->setPosition(Vec2(200, 300));
    engine->runningScene()->addChild(w);
    // The middle of the widget: its lower left corner at (200, 300) plus half of 80 each way.
    const Vec2 centre(240, 340);
    eng::RefPtr<TouchTip> tip;
    {
        tw::Ref<CSkill> skill(new CSkill());
        skill->m_cardName = "旋风腿";
        skill->m_descTemplate = "踢";
        tip = KroUI::createSkillTouchTip(w, skill.Get(), 3);
    }  // the tip alone holds the row now
    ASSERT_NE(tip, nullptr);
    engine->step();
    engine->touchDown(centre);
    // The tip is built on pressing and gone on release; between touches getTip answers null.
    ASSERT_NE(tip->getTip(), nullptr);
    EXPECT_EQ(textOf("Label_2", tip->getTip()), "旋风腿");
    engine->touchUp(centre);
    EXPECT_EQ(tip->getTip(), nullptr);
}

TEST_F(KroUIWidgetsTest, TheWaitingLayerTakesEveryTouch) {
    int presses = 0;
    auto* under = eng::ui::Button::create();
    // Without this the button would take its size from its texture, and it has none, so the 100 x
    // 100 set next would not hold.
    under->ignoreContentAdaptWithSize(false);
    under->setContentSize(Size(100, 100));
    under->setPosition(Vec2(320, 568));
    under->setTouchEnabled(true);
    under->addTouchEventListener([&presses](eng::Ref*, Widget::TouchEventType t) {
        if (t == Widget::TouchEventType::ENDED) ++presses;
    });
    engine->runningScene()->addChild(under);
    eng::Layer* layer = KroUI::netWaittingLayerCreate();
    // The very high z-order puts the layer above the button, so it is asked about a touch first.
    engine->runningScene()->addChild(layer, 9000000);
    engine->step(1);
    engine->tap(Vec2(320, 568));
    EXPECT_EQ(presses, 0);
    eng::Armature* spinner = nullptr;
    // Each pass overwrites the pointer, so the loop ends with the last child. The check after it
    // holds only if the armature is the last one added.
    for (eng::Node* n : layer->getChildren().at(0)->getChildren()) spinner = dynamic_cast<eng::Armature*>(n);
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->getAnimation()->isPlaying());
    layer->removeFromParent();
    // The same tap now gets through. This shows that the button was able to react all along and
    // that the 0 above was the work of the layer.
    engine->tap(Vec2(320, 568));
    EXPECT_EQ(presses, 1);
}

TEST_F(KroUIWidgetsTest, AnEditBoxTakesTheTextFieldsPlace) {
    auto* parent = eng::ui::Layout::create();
    auto* field = eng::ui::TextField::create("输入名字", "hk.TTF", 22);
    // Keeps the 200 x 40 set next; otherwise the field would fit itself to its text, and the edit
    // box would copy that size.
    field->ignoreContentAdaptWithSize(false);
    field->setContentSize(Size(200, 40));
    field->setPosition(Vec2(30, 40));
    field->setAnchorPoint(Vec2(0, 0.5f));
    field->setLocalZOrder(3);
    field->setTextColor(eng::Color4B(10, 20, 30, 255));
    parent->addChild(field);
    engine->runningScene()->addChild(parent);
    // The box copies place, size, anchor, z-order, font and placeholder from the field and then
    // replaces it. The lines below read only the box, since the field may be gone.
    eng::ui::EditBox* box = KroUI::createEditBox(field);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), parent);
    // One child and not two: the field was removed and not just hidden.
    EXPECT_EQ(parent->getChildrenCount(), 1);
    EXPECT_EQ(box->getContentSize(), Size(200, 40));
    EXPECT_EQ(box->getPosition(), Vec2(30, 40));
    EXPECT_EQ(box->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_EQ(box->getLocalZOrder(), 3);
    EXPECT_EQ(box->getPlaceHolder(), std::string("输入名字"));
    EXPECT_EQ(box->getFontName(), std::string("hk.TTF"));
    // The colour loses its alpha here, as the edit box reports three channels.
    EXPECT_EQ(box->getFontColor(), eng::Color3B(10, 20, 30));
    EXPECT_EQ(box->getReturnType(), eng::ui::EditBox::KeyboardReturnType::DONE);
    EXPECT_EQ(KroUI::createEditBox(nullptr), nullptr);
}

TEST_F(KroUIWidgetsTest, TwoStateButtonsAndATabBar) {
    std::vector<Widget*> tabs;
    for (int i = 0; i < 3; ++i) {
        auto* tab = Widget::create();
        // The two states of a button are two children, found by their names, of which one is
        // visible at a time.
        for (const char* part : {"btn_normal", "btn_selected"}) {
            auto* c = Widget::create();
            c->setName(part);
            tab->addChild(c);
        }
        tabs.push_back(tab);
        engine->runningScene()->addChild(tab);
    }
    auto shown = [&](int i, const char* part) {
        return KroUI::findChildByLastString(tabs[i], part)->isVisible();
    };
    // Switches the whole bar in one call: tab 1 shows its selected part and the two others go back
    // to normal.
    KroUI::checkInButton(1, tabs);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shown(i, "selected"), i == 1) << i;
        EXPECT_EQ(shown(i, "normal"), i != 1) << i;
    }
    // An index past either end selects nothing and clears the earlier choice, so it also serves to
    // reset the bar.
    for (int outside : {3, -1}) {
        KroUI::checkInButton(outside, tabs);
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(shown(i, "selected")) << outside << " " << i;
    }
    // A piece of the name is enough: "sel" finds "btn_selected". With no match or no parent the
    // answer is null.
    EXPECT_EQ(KroUI::findChildByLastString(tabs[0], "sel")->getName(), "btn_selected");
    EXPECT_EQ(KroUI::findChildByLastString(tabs[0], "missing"), nullptr);
    EXPECT_EQ(KroUI::findChildByLastString(nullptr, "normal"), nullptr);
    KroUI::selectedBtn(Widget::create(), true);  // without its two children: nothing happens
}

TEST_F(KroUIWidgetsTest, TheLoadingRowOfAList) {
    auto* list = eng::ui::ListView::create();
    list->setContentSize(Size(300, 400));
    engine->runningScene()->addChild(list);
    list->pushBackCustomItem(Widget::create());
    int touches = 0;
    // The index returned is the place of the new row counted from 0: the list already held one
    // item, so it is 1.
    uint16_t index =
        KroUI::listPushBackLoadingItem(list, [&touches](eng::Ref*, Widget::TouchEventType) { ++touches; });
    EXPECT_EQ(index, 1);
    auto* row = dynamic_cast<eng::ui::Layout*>(list->getItems().at(1));
    ASSERT_NE(row, nullptr);
    // The row is as wide as the list and has a fixed height of 30.
    EXPECT_EQ(row->getContentSize(), Size(300, 30));
    EXPECT_TRUE(row->isTouchEnabled());
    EXPECT_EQ(row->getBackGroundColor(), eng::Color3B(200, 200, 200));
    EXPECT_EQ(row->getBackGroundColorOpacity(), 50);
    auto* text = find<eng::ui::Text*>("loadName", row);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "");
    EXPECT_FLOAT_EQ(text->getFontSize(), 30);
    // The listener is called directly, so this checks only that it was attached, not that a touch
    // would reach the row.
    row->getTouchEventListener()(row, Widget::TouchEventType::ENDED);
    EXPECT_EQ(touches, 1);

    KroUI::listFreshInsertItem(list);
    // The refresh is left to an action on the list instead of being done at once. It runs out
    // within two steps and leaves nothing behind.
    EXPECT_EQ(list->getNumberOfRunningActions(), 1);
    engine->step(2);
    EXPECT_EQ(list->getNumberOfRunningActions(), 0);
}

}  // namespace
