/*
 * Checks the guild emblem picker: which emblem ids it offers, how the list is laid out, and what
 * ends it. Show() puts a recording picker on screen without the enter animation and steps the
 * engine twice, after which the list can be read and tapped. Choices and closes share one log,
 * which proves their order. The last tests cover the quiet paths: touches that choose nothing, and
 * a layout without the panel the list needs.
 */
#include "Classes/ui/pickers/GuildIconSelectPopBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/ui/base/UiShell.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "tests/Classes/ui/base/SamplePackage.h"

namespace {

using eng::Vec2;

// The picker with its close recorded, to tell the order of choice and close.
class RecordingPicker : public GuildIconSelectPopBox {
  public:
    // Null if init fails. On success the autorelease pool holds the reference made here, so
    // callers must not delete the picker.
    static RecordingPicker* make(std::vector<std::string>* log) {
        auto* p = new RecordingPicker();
        p->m_log = log;
        if (!p->init([log](int id) { log->push_back("chose " + std::to_string(id)); })) {
            delete p;
            return nullptr;
        }
        p->autorelease();
        return p;
    }
    void close(bool immediately) override {
        m_log->push_back("close");
        GuildIconSelectPopBox::close(immediately);
    }

  private:
    std::vector<std::string>* m_log = nullptr;
};

class GuildIconSelectPopBoxTest : public kro_ui_test::SamplePackageTest {
  protected:
    void SetUp() override {
        SamplePackageTest::SetUp();
        engine->runScene();
    }
    RecordingPicker* show() {
        RecordingPicker* p = RecordingPicker::make(&log);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return no value and this helper
        // returns a pointer.
        EXPECT_NE(p, nullptr);
        UiShell::showPopBox(p, false);
        engine->step(2);
        return p;
    }
    std::vector<std::string> log;
};

TEST(GuildEmblems, AreTheTwoRangesInOrder) {
    std::vector<int> ids = GuildIconSelectPopBox::emblemIds();
    // 43 ids from 1 to 43 and 93 from 1001 to 1093 make 136, so index 42 ends the first range and
    // index 43 starts the second.
    ASSERT_EQ(ids.size(), 136u);
    EXPECT_EQ(ids.front(), 1);
    EXPECT_EQ(ids[42], 43);
    EXPECT_EQ(ids[43], 1001);
    EXPECT_EQ(ids.back(), 1093);
    EXPECT_EQ(GuildIconSelectPopBox::emblemImage(1001), "icon/skill/s1001.png");
}

TEST_F(GuildIconSelectPopBoxTest, ListsEveryEmblemWithAScrollIndicator) {
    RecordingPicker* p = show();
    FTableView* list = p->getList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 136u);
    // The first emblem of the second range, so its image shows that the list follows the order of
    // emblemIds.
    auto* item = dynamic_cast<eng::ui::ImageView*>(list->getItem(43));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getTextureFile(), "icon/skill/s1001.png");
    EXPECT_TRUE(item->isTouchEnabled());
    EXPECT_EQ(item->getAnchorPoint(), Vec2::ZERO);
    EXPECT_EQ(list->getItemsMargin(), Vec2(8, 5));
    EXPECT_EQ(list->getContentSize(), find("Panel_16")->getContentSize());
    // The bar is looked for by type among the panel's children, so its name and position don't
    // matter.
    bool hasBar = false;
    for (eng::Node* n : find("Panel_16")->getSceneGraphChildren())
        hasBar |= dynamic_cast<ScrollBar*>(n) != nullptr;
    EXPECT_TRUE(hasBar);
}

TEST_F(GuildIconSelectPopBoxTest, ATapChoosesTheEmblemThenCloses) {
    RecordingPicker* p = show();
    ASSERT_TRUE(engine->tapNode(p->getList()->getItem(1)).found);
    // Index 1 is emblem 2. Unlike the hero picker, this one reports the choice before it closes.
    EXPECT_EQ(log, (std::vector<std::string>{"chose 2", "close"}));
    engine->advance(0.5f);
    EXPECT_TRUE(openPopups().empty());
}

TEST_F(GuildIconSelectPopBoxTest, ATapOutsideTheFrameClosesWithoutAChoice) {
    show();
    EXPECT_TRUE(tapAt(Vec2(320, 50)));
    engine->advance(0.5f);
    EXPECT_EQ(log, std::vector<std::string>{"close"});
    EXPECT_TRUE(openPopups().empty());
}

TEST_F(GuildIconSelectPopBoxTest, OnlyAnEndedTouchWithACallbackChooses) {
    RecordingPicker* p = show();
    p->onFTableViewTouchListener(nullptr, FTableViewEventType::ITEM_TOUCH_BEGAN);
    EXPECT_TRUE(log.empty());

    // A picker without a callback can still be created and shown.
    GuildIconSelectPopBox* quiet = GuildIconSelectPopBox::create(nullptr);
    ASSERT_NE(quiet, nullptr);
    UiShell::showPopBox(quiet, false);
    engine->step(2);
    // The picker from show() is open as well, so the count is compared with itself later rather
    // than with a fixed number.
    const size_t open = openPopups().size();
    quiet->onFTableViewTouchListener(nullptr, FTableViewEventType::ITEM_TOUCH_ENDED);
    // Long enough for a close to complete, so a wrong one would lower the count.
    engine->advance(0.5f);
    EXPECT_EQ(openPopups().size(), open);
}

TEST_F(GuildIconSelectPopBoxTest, NoLayoutNoPicker) {
    // This root has no Panel_16, so init cannot find the list's panel and create gives null.
    eng::ui::LayoutReader::registerDescription("selecthero.csb", R"({"root": {"type": "Layout"}})");
    expectDiagnostic("Panel_16");
    EXPECT_EQ(GuildIconSelectPopBox::create([](int) {}), nullptr);
    eng::ui::LayoutReader::clearRegisteredDescriptions();
}

}  // namespace
