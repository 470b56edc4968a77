/*
 * Enters the guild adventure as a scene, sends it chapter notifications and checks which pages are
 * built, which stages are open and when the adventure closes. A notification builds the newest
 * chapter's page at once and leaves the others to a loading tick, which two of the tests
 * unschedule and call by hand as updateLoading. The same tick runs the closing countdown, so the
 * time shown and the departure from the scene depend on it too.
 */
#include "Classes/guild/GuildInstanceView.h"

#include <string>
#include <vector>

#include "Classes/campaign/SectionView.h"
#include "Classes/guild/GuildRules.h"
#include "framework/core/Time.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/PageView.h"
#include "tests/Classes/guild/GuildScreenTest.h"

namespace {

class GuildInstanceViewTest : public guildtest::GuildScreenTest {
  protected:
    // The frames let the scene change finish. The cast gives null if some other scene came back,
    // so callers check it first.
    GuildInstanceView* enter() {
        eng::Scene* s = app->gotoScene(SCENE_GUILD_INSTANCE, false, false);
        engine->step(30);
        return dynamic_cast<GuildInstanceView*>(s);
    }
    // reached is the index of the furthest open stage, whose buttons are numbered in threes: 0 is
    // level_01, 1 is level_04 and 6 is level_19. attacked set to 1 means that another member is
    // fighting at that stage.
    static tw::Ref<tw::Kro::KroGuildChapter> chapter(uint32_t id, uint32_t reached, uint8_t attacked = 0) {
        tw::Ref<tw::Kro::KroGuildChapter> c(new tw::Kro::KroGuildChapter());
        c->chapterId = id;
        c->progress = reached;
        c->state = attacked;
        return c;
    }
    // The chapters become pages by their place in the list, not by id, so the same id may occur
    // more than once.
    void notify(std::vector<tw::Ref<tw::Kro::KroGuildChapter>> chapters, int64_t closingMs = 3600000) {
        tw::Kro::KroGuildPveInfoNotify event;
        event.fightCount = 4;
        event.fightCost = 20;
        event.timeLeftMs = static_cast<uint64_t>(closingMs);
        event.chapters = std::move(chapters);
        deliver(event);
    }
    // The chapter layout on a page, or null before the page is built.
    eng::Node* page(GuildInstanceView* v, int i) {
        return v->pages()->getPages().at(i)->getChildByTag(GuildInstanceView::kChapterTag);
    }
    eng::ui::Button* stage(GuildInstanceView* v, int pageIndex, const char* name) {
        return find<eng::ui::Button*>(name, page(v, pageIndex));
    }
    // A missing button also counts as unmarked, so expecting false proves something only where the
    // page is known to be built.
    bool marked(GuildInstanceView* v, int pageIndex, const char* button, const char* marker) {
        eng::ui::Button* b = stage(v, pageIndex, button);
        return b && b->getChildByName(marker) != nullptr;
    }
};

TEST_F(GuildInstanceViewTest, TheNewestChapterAtOnceTheOthersOneATick) {
    GuildInstanceView* v = enter();
    ASSERT_NE(v, nullptr);
    // While the tick waits, the pages stand as the notification left them.
    v->unschedule("guild_loading");
    // The last entry is the newest chapter and is selected. The ticks then work backwards, page 1
    // first and page 0 after it.
    notify({chapter(0, 6), chapter(1, 2), chapter(2, 0)});
    ASSERT_EQ(v->pages()->getPages().size(), 3u);
    EXPECT_EQ(v->selectedChapter(), 2);
    EXPECT_NE(page(v, 2), nullptr);
    EXPECT_EQ(page(v, 1), nullptr);
    v->updateLoading(0.1f);
    EXPECT_NE(page(v, 1), nullptr);
    EXPECT_EQ(page(v, 0), nullptr);
    v->updateLoading(0.1f);
    EXPECT_NE(page(v, 0), nullptr);
    EXPECT_EQ(textOf("Label_fight_count", v), "4");
    EXPECT_TRUE(isShown("mapselect_left", v));
    EXPECT_FALSE(isShown("mapselect_right", v)) << "the last page";

    // Reached section 0: only the first stage is open, and it carries the arrow.
    const struct {
        const char* name;
        bool open;
    } stages[] = {{"level_01", true}, {"level_04", false}, {"level_19", false}};
    for (const auto& s : stages) {
        eng::ui::Button* b = stage(v, 2, s.name);
        ASSERT_NE(b, nullptr) << s.name;
        // Touch and brightness are separate settings: a closed stage must both refuse the tap and
        // look dim.
        EXPECT_EQ(b->isTouchEnabled(), s.open) << s.name;
        EXPECT_EQ(b->isBright(), s.open) << s.name;
    }
    EXPECT_TRUE(marked(v, 2, "level_01", GuildInstanceView::kArrowName));
    EXPECT_TRUE(stage(v, 0, "level_19")->isTouchEnabled()) << "reached section 6 opens all seven";

    // The same chapters again rebuild only the selected page; a new one is added and selected.
    notify({chapter(0, 6), chapter(1, 2), chapter(2, 1)});
    EXPECT_TRUE(stage(v, 2, "level_04")->isTouchEnabled());
    // The fourth entry repeats id 0 and still gets a page of its own.
    notify({chapter(0, 6), chapter(1, 2), chapter(2, 1), chapter(0, 0)});
    EXPECT_EQ(v->pages()->getPages().size(), 4u);
    EXPECT_EQ(v->selectedChapter(), 3);
}

TEST_F(GuildInstanceViewTest, TheStageUnderAttackWaitsAndAnOpenStageOpensTheGuildForm) {
    GuildInstanceView* v = enter();
    ASSERT_NE(v, nullptr);
    GameSourceDatas::loadSourceDatas();
    notify({chapter(0, 1, 1)});
    engine->step(2);
    // With reached 1 and the attack flag, level_04 carries the fight marker in place of the arrow.
    EXPECT_TRUE(marked(v, 0, "level_04", GuildInstanceView::kFightName)) << "another member fights there";
    EXPECT_FALSE(marked(v, 0, "level_04", GuildInstanceView::kArrowName));
    ASSERT_TRUE(tapNode(stage(v, 0, "level_04")));
    EXPECT_EQ(toast().text, GuildInstanceView::kUnderAttack);
    // Only the stage under attack waits; one already passed still opens.
    ASSERT_TRUE(tapNode(stage(v, 0, "level_01")));
    engine->step(2);
    EXPECT_NE(popup<SectionView>(), nullptr);
    EXPECT_EQ(handler->m_battleKind, 2u);
}

TEST_F(GuildInstanceViewTest, MoreChaptersThanMarkersAndTheClosingCountdown) {
    tw::ManualClock clock;
    GuildInstanceView* v = enter();
    ASSERT_NE(v, nullptr);
    v->unschedule("guild_loading");
    std::vector<tw::Ref<tw::Kro::KroGuildChapter>> many;
    // Four pages more than there are markers, their ids repeating 0, 1, 2.
    for (uint32_t i = 0; i < GuildRules::kChapterMarkers + 4; ++i) many.push_back(chapter(i % 3, 1));
    notify(many, 1000);
    // One tick builds one page, so as many ticks as pages are sure to build them all.
    for (int i = 0; i < GuildRules::kChapterMarkers + 4; ++i) v->updateLoading(0);
    const int last = GuildRules::kChapterMarkers + 3;
    ASSERT_NE(page(v, last), nullptr);
    EXPECT_FALSE(marked(v, last, "level_04", GuildInstanceView::kArrowName))
        << "a page past the markers has none";
    EXPECT_TRUE(marked(v, 0, "level_04", GuildInstanceView::kArrowName));
    EXPECT_EQ(app->getLastSceneID(), SCENE_GUILD_INSTANCE);
    // 600 of the 1000 ms are left, and the label drops the fraction of a second: it reads zero
    // while the adventure is still open.
    clock.Advance(400);
    v->updateLoading(0.1f);
    EXPECT_EQ(textOf("Label_time_down", v), "00:00:00");
    // 400 + 600 uses up the time; the tick notices it, and the frames after it let the scene
    // change finish.
    clock.Advance(600);
    v->updateLoading(0.1f);
    engine->step(60);
    EXPECT_NE(app->getLastSceneID(), SCENE_GUILD_INSTANCE) << "the adventure closed";
}

}  // namespace
