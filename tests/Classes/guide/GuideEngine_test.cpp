// The guide engine running frame by frame: offering, showing, moving on, saving, the blocking of
// touches by a modal guide, priorities, and the pausing of the screens beneath a popup.
#include <algorithm>

#include "Classes/ui/base/PopBox.h"
#include "platform/engine/armature/Armature.h"
#include "tests/Classes/guide/GuideFixture.h"

namespace guidetest {
namespace {

// The early guides done (204 left), at a level that opens every feature.
const std::vector<uint8_t> kEarlyDone = {33, 2, 4, 3, 6, 200, 10, 8, 201, 5, 202, 7, 203, 9, 205};
constexpr uint32_t kLevel = 99;

TEST_F(GuideTest, AStepIsAskedForEveryFrameUntilShownAndTheSaveStepSendsAtOnceAndAgainAtTheEnd) {
    loadAs(kLevel, 0, kEarlyDone);  // 204 ("2 3 4* 5") may start now
    eng::Scene* scene = buttonScene();
    eng::Node* target = scene->getChildByName("target");
    listen(scene, {204});
    engine->step(3);
    EXPECT_EQ(currentStep(), "204:2");
    // The frame that opens the guide comes after the driving: the asks start with the next one.
    EXPECT_EQ(stepAsks, 2);
    // The screen reports a step it has not shown: nothing moves.
    service->doStep(2, GuideFlagAdvance);
    EXPECT_EQ(currentStep(), "204:2");
    // Another step's report does nothing either.
    GuideStep* step = service->getCurrentGuide()->m_currentStep;
    step->show(target, true, eng::Vec2(), eng::Vec2());
    service->doStep(3, GuideFlagAdvance);
    EXPECT_EQ(currentStep(), "204:2");
    // Shown: the finger stands on the top scene at the target's centre, the text box beside it.
    ASSERT_TRUE(step->m_finger);
    EXPECT_EQ(step->m_finger->getParent(), scene);
    EXPECT_FLOAT_EQ(step->m_finger->getPosition().x, target->convertToWorldSpace(eng::Vec2(60, 30)).x);
    ASSERT_TRUE(step->m_textBox);
    EXPECT_EQ(step->m_textBox->getName(), "BOX_YINDAO");
    EXPECT_EQ(textOf("BOX_YINDAO/Label_2", scene), "指引204：第1步，点击这里继续。");
    EXPECT_EQ(step->m_voice, "guide_204_1");
    const int asked = stepAsks;
    engine->step(2);
    EXPECT_EQ(stepAsks, asked) << "a shown step is not asked for again";

    service->doStep(2, GuideFlagAdvance);
    EXPECT_EQ(currentStep(), "204:3");
    EXPECT_EQ(step->m_finger, nullptr) << "moving on takes the finger off";
    EXPECT_EQ(scene->getChildByName("BOX_YINDAO"), nullptr);
    // Forcing moves on without a display.
    service->doStep(3, GuideFlagForce);
    EXPECT_TRUE(saved.empty());
    service->doStep(4, GuideFlagForce);
    EXPECT_EQ(saved, std::vector<int>{204}) << "passing the save step reports the guide at once";
    EXPECT_TRUE(service->getCurrentGuide()->m_saved);
    EXPECT_EQ(currentStep(), "204:5");
    service->doStep(5, GuideFlagForce);
    EXPECT_EQ(saved, (std::vector<int>{204, 204})) << "and again when its last step is passed";
    engine->step(1);
    EXPECT_EQ(currentStep(), "none");
    EXPECT_TRUE(service->getGuide(204)->m_over);
    service->removeListener(scene);
}

TEST_F(GuideTest, AModalGuideBlocksEveryTouchButItsTargetAndTheSuspendingPopups) {
    loadAs(kLevel, 0, kEarlyDone);
    eng::Scene* scene = buttonScene();
    eng::Node* target = scene->getChildByName("target");
    // Shown only from the third ask: until then the screen is waiting for its widget.
    int asks = 0;
    service->pushListener(
        scene, [](NewhandGuide* g) { return g->m_type == 204; },
        [&asks, target](GuideStep* step, bool) {
            if (++asks >= 3) step->show(target, true, eng::Vec2(), eng::Vec2());
            return true;
        });
    engine->step(1);
    ASSERT_EQ(currentStep(), "204:2");
    EXPECT_FALSE(tap("target")) << "before the step is shown nothing passes";
    EXPECT_FALSE(tap("other"));
    EXPECT_TRUE(taps.empty());
    engine->step(3);
    ASSERT_TRUE(service->getCurrentGuide()->m_currentStep->m_shown);
    EXPECT_TRUE(tap("target"));
    EXPECT_FALSE(tap("other"));
    EXPECT_EQ(taps, std::vector<std::string>{"target"});

    // A suspending popup (the message box) lets the touches through while it stands.
    service->setSuspend(true);
    EXPECT_TRUE(tap("other"));
    service->setSuspend(false);
    EXPECT_FALSE(tap("other"));

    // 204 has no step 85 to jump to.
    service->jumpStep(85);
    EXPECT_EQ(currentStep(), "204:2");
    service->removeListener(scene);
}

TEST_F(GuideTest, PassThroughAndShownWithoutDisplaySteps) {
    loadAs(kLevel, 0, kEarlyDone);
    player->m_finishedGuides.push_back(204);
    eng::Scene* scene = buttonScene();
    // A story guide starts only when the story battle says so.
    service->pushGuide(NewhandGuideService::kGuideStory, 84, "story");
    listen(scene, {NewhandGuideService::kGuideStory});
    engine->step(2);
    EXPECT_EQ(currentStep(), "none");
    // Through the kit's guide interface, as the screens ask for it.
    static_cast<UiGuide&>(*service).offerGuide(NewhandGuideService::kGuideStory, 1);
    engine->step(2);
    EXPECT_EQ(currentStep(), "31:84");
    EXPECT_EQ(stepAsks, 0) << "step 84 counts as shown without asking the screen";
    EXPECT_FALSE(tap("other")) << "modal";
    service->doStep(84, GuideFlagAdvance);
    engine->step(1);
    EXPECT_EQ(currentStep(), "none");
    EXPECT_EQ(saved, std::vector<int>{31});
    closeTips();

    // Guide 7 ("40 41* 85 86") walks to its step 85, which lets every touch through.
    player->m_bCompleteTask = true;
    std::vector<uint8_t> finished = kEarlyDone;
    finished.push_back(204);
    finished.erase(std::find(finished.begin(), finished.end(), 7));
    service->removeListener(scene);
    NewhandGuideService::destroy();
    service = NewhandGuideService::getInstance();
    loadAs(kLevel, 0, finished);
    listen(scene, {7});
    engine->step(2);
    ASSERT_EQ(currentStep(), "7:40");
    static_cast<UiGuide&>(*service).jumpToStep(85);
    EXPECT_EQ(currentStep(), "7:85");
    EXPECT_EQ(saved, (std::vector<int>{31, 7})) << "jumping passed the save step";
    closeTips();
    EXPECT_TRUE(tap("other"));
    EXPECT_TRUE(tap("target"));
    service->doStep(85, GuideFlagAdvance);
    EXPECT_EQ(currentStep(), "7:86") << "a pass-through step moves on unshown";
    EXPECT_FALSE(tap("other"));
    service->removeListener(scene);
}

TEST_F(GuideTest, AHigherPriorityTakesOverUnlessTheCurrentGuideIsSavedFirst) {
    // 16 (priority 239, "59* 60") and 15 (240) may both start; 18 (237) too.
    auto start = [this](std::vector<uint8_t> extra) {
        std::vector<uint8_t> finished = kEarlyDone;
        finished.push_back(204);
        finished.insert(finished.end(), extra.begin(), extra.end());
        loadAs(kLevel, 0, finished);
    };
    eng::Scene* scene = buttonScene();
    eng::Node* target = scene->getChildByName("target");
    struct Case {
        std::vector<GuideType> first, then;
        bool saveFirst;
        std::string expected;
    } cases[] = {
        {{16}, {16, 15}, false, "15:57"},  // 240 over 239
        {{15}, {15, 16}, false, "15:57"},  // 239 waits for 240
        {{16}, {16, 18}, false, "16:59"},  // 237 waits for 239
        {{16}, {16, 18}, true, "18:63"},   // a saved guide gives way to any
    };
    for (const Case& c : cases) {
        NewhandGuideService::destroy();
        service = NewhandGuideService::getInstance();
        start({14, 29, 17});
        listen(scene, c.first, target);
        engine->step(2);
        ASSERT_EQ(currentStep(), std::to_string(c.first[0]) + ":" + (c.first[0] == 16 ? "59" : "57"));
        if (c.saveFirst) service->doStep(59, GuideFlagAdvance);
        service->removeListener(scene);
        listen(scene, c.then, target);
        engine->step(2);
        EXPECT_EQ(currentStep(), c.expected) << c.first[0] << " then " << c.then.back();
        service->removeListener(scene);
    }
    // The guide that gave way keeps its step and goes on with it later.
    NewhandGuide* sixteen = service->getGuide(16);
    EXPECT_TRUE(sixteen->m_interrupted);
    EXPECT_EQ(sixteen->m_currentStep->m_type, 60);
    service->closeCurrentGuide();
    listen(scene, {16}, target);
    engine->step(2);
    EXPECT_EQ(currentStep(), "16:60");
    service->removeListener(scene);
}

// A popup that declines every guide and shows the steps it is asked for on nothing.
class GuidedBox : public PopBox {
  public:
    static GuidedBox* create(int* asks) {
        auto* box = new GuidedBox();
        box->init();
        box->m_asks = asks;
        if (UiGuide* guide = UiGuide::get())
            guide->pushListener(
                box, [](NewhandGuide*) { return false; },
                [asks](GuideStep*, bool) {
                    ++*asks;
                    return false;
                });
        box->autorelease();
        return box;
    }
    ~GuidedBox() override {
        if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
    }
    int* m_asks = nullptr;
};

TEST_F(GuideTest, APopupsListenerIsOnTopWhileItStandsAndTheSceneGetsTheGuidesBackAfter) {
    loadAs(kLevel, 0, kEarlyDone);
    eng::Scene* scene = buttonScene();
    eng::Node* target = scene->getChildByName("target");
    listen(scene, {}, target);
    engine->step(2);
    int boxAsks = 0;
    GuidedBox* box = GuidedBox::create(&boxAsks);
    app->showPopBox(box, false);
    ASSERT_EQ(service->getListeners().size(), 2u);
    EXPECT_TRUE(service->getListeners().at(0)->m_paused);
    EXPECT_FALSE(service->getListeners().at(1)->m_paused);
    // The scene would take 204 now, but it is not on top.
    service->removeListener(scene);
    listen(scene, {204}, target);
    service->pauseOther(box);
    engine->step(5);
    EXPECT_EQ(currentStep(), "none");
    box->close(true);
    engine->step(3);
    EXPECT_EQ(service->getListeners().size(), 1u);
    EXPECT_FALSE(service->getListeners().at(0)->m_paused);
    EXPECT_EQ(currentStep(), "204:2");
    EXPECT_TRUE(service->getCurrentGuide()->m_currentStep->m_shown);

    // A screen that goes away takes its shown step with it: the next one shows it again.
    GuideStep* step = service->getCurrentGuide()->m_currentStep;
    service->removeListener(scene);
    EXPECT_FALSE(step->m_shown);
    EXPECT_EQ(step->m_finger, nullptr);
}

}  // namespace
// The hooks the screens above the shell call the guide by: the running guide's type, finishing
// here and on the server, closing the running guide; without a service they do nothing and answer
// "none".
TEST_F(GuideTest, TheRegisteredHooksReachTheService) {
    const GameAppHooks::Guide& hooks = GameAppHooks::get().guide;
    ASSERT_TRUE(hooks.currentGuideType && hooks.finishWithType && hooks.reqOver && hooks.closeCurrentGuide);
    loadAs(kLevel, 0, kEarlyDone);
    EXPECT_EQ(hooks.currentGuideType(), -1);
    eng::Scene* scene = buttonScene();
    listen(scene, {204});
    engine->step(3);
    ASSERT_TRUE(service->getCurrentGuide());
    EXPECT_EQ(hooks.currentGuideType(), 204);
    // A screen's guide filter reads the type through the kit's guide.
    EXPECT_EQ(UiGuide::get()->getGuideType(service->getCurrentGuide()), 204);
    EXPECT_EQ(UiGuide::get()->getGuideType(nullptr), 0);
    hooks.closeCurrentGuide();
    EXPECT_EQ(hooks.currentGuideType(), -1);
    saved.clear();
    // Finishing is recorded in the player's list; asking the server sends the save as well.
    hooks.finishWithType(34);
    EXPECT_EQ(player->m_finishedGuides.back(), 34);
    EXPECT_TRUE(saved.empty());
    hooks.reqOver(36);
    EXPECT_EQ(player->m_finishedGuides.back(), 36);
    EXPECT_EQ(saved, std::vector<int>{36});
    closeTips();
    NewhandGuideService::destroy();
    EXPECT_EQ(hooks.currentGuideType(), -1);
    hooks.closeCurrentGuide();
    hooks.finishWithType(35);
    EXPECT_EQ(player->m_finishedGuides.back(), 36);
}

}  // namespace guidetest
