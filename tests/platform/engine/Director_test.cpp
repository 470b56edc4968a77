/*
 * Steps a virtual-clock engine frame by frame and checks what the director does in each frame, and
 * in what order. Scenes append their life calls to one log of strings owned by the fixture, and
 * tests compare it with the exact sequence they expect, usually clearing it first so that only the
 * next step counts. Scene requests merely queue a change: it takes effect during a later or
 * current step, after the updates and before drawing. A second fixture runs an application object
 * through launch, background and foreground on the same engine.
 */
#include <string>
#include <vector>

#include "platform/engine/eng.h"
#include "platform/engine/test/EngineTest.h"

namespace eng {
namespace {

// A scene that logs its life calls and, once, runs a request from its update.
class LogScene : public Scene {
  public:
    // The log is attached before the scene is handed out, because the overrides below write
    // through it without a null check. The scene is autoreleased, so the caller owns no reference
    // to it.
    static LogScene* create(const std::string& name, std::vector<std::string>* log) {
        auto* s = new LogScene();
        s->init();
        s->setName(name);
        s->_log = log;
        s->autorelease();
        return s;
    }
    void onEnter() override {
        _log->push_back(getName() + ".onEnter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        _log->push_back(getName() + ".onEnterTransitionDidFinish");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        _log->push_back(getName() + ".onExitTransitionDidStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        _log->push_back(getName() + ".onExit");
        Scene::onExit();
    }
    void cleanup() override {
        _log->push_back(getName() + ".cleanup");
        Scene::cleanup();
    }
    // The request is copied out and cleared before it runs, so it fires once and may itself
    // install a new one for the next update.
    void update(float) override {
        _log->push_back(getName() + ".update");
        if (onUpdate) {
            auto f = onUpdate;
            onUpdate = nullptr;
            f();
        }
    }
    // Serves as the mark for drawing: the tests read one ".visit" entry as this scene having been
    // drawn in the frame.
    void sortAllChildren() override {
        _log->push_back(getName() + ".visit");
        Scene::sortAllChildren();
    }
    std::function<void()> onUpdate;

  private:
    std::vector<std::string>* _log = nullptr;
};

class DirectorTest : public test::EngineTest {
  protected:
    // Scenes hold a plain pointer to this, and it belongs to the fixture so that it can still be
    // read after the engine is gone.
    std::vector<std::string> log;
    Director* d() { return engine->director(); }
};

TEST_F(DirectorTest, DesignResolutionKeepsTheHeight) {
    EXPECT_EQ(d()->getWinSize(), Size(640, 1136));
    GLView* view = GLView::create("My Game");
    view->setFrameSize(720, 1280);
    view->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_HEIGHT);
    d()->setOpenGLView(view);
    EXPECT_EQ(d()->getWinSize().height, 1136.0f);
    // The height is pinned at 1136, so the scale is 1280 / 1136, about 1.127, and the width
    // becomes 720 / 1.127 = 639 instead of the requested 640.
    EXPECT_EQ(d()->getWinSize().width, 639.0f) << "ceil(720 / (1280 / 1136))";
    view->setFrameSize(1080, 1920);
    EXPECT_EQ(d()->getWinSize().height, 1136.0f);
}

TEST_F(DirectorTest, OneFrameRunsItsStepsInTheDocumentedOrder) {
    LogScene* scene = LogScene::create("s", &log);
    engine->runScene(scene);
    // Drops the entries written while the scene was entered, leaving only those of the single step
    // below.
    log.clear();
    Node* n = Node::create();
    scene->addChild(n);
    Scheduler* sch = d()->getScheduler();
    d()->addFrameHook([&](float dt) {
        EXPECT_FLOAT_EQ(dt, 1.0f / 60.0f);
        log.push_back("hook");
    });
    sch->performFunctionInMainThread([&] { log.push_back("posted"); });
    // A file that can't be loaded still gets its callback, with a null texture, in the same frame.
    d()->getTextureCache()->addImageAsync("missing.png", [&](Texture2D* t) {
        EXPECT_EQ(t, nullptr);
        log.push_back("async");
    });
    n->runAction(CallFunc::create([&] { log.push_back("action"); }));
    scene->scheduleUpdateWithPriority(-1);
    n->schedule([&](float) { log.push_back("timer"); }, "t");
    engine->step();
    EXPECT_EQ(
        log, (std::vector<std::string>{"hook", "posted", "async", "action", "s.update", "timer", "s.visit"}));
}

TEST_F(DirectorTest, VirtualClockMovesOnlyWithFrames) {
    engine->runScene();
    // Baselines are taken after the scene starts, so frames spent on starting it don't count.
    double t0 = d()->getTotalTime();
    unsigned long long f0 = d()->getTotalFrames();
    engine->step(60);
    EXPECT_NEAR(d()->getTotalTime() - t0, 1.0, 1e-6);
    EXPECT_EQ(d()->getTotalFrames() - f0, 60u);
    d()->stopAnimation();
    int hooks = 0;
    int id = d()->addFrameHook([&](float dt) {
        EXPECT_EQ(dt, 0.0f);
        ++hooks;
    });
    engine->step(5);
    EXPECT_EQ(hooks, 5) << "hooks still run while the animation is stopped";
    EXPECT_EQ(d()->getTotalFrames() - f0, 60u);
    d()->removeFrameHook(id);
    d()->startAnimation();
    // The five stopped steps added no time: 1.0 from the 60 frames plus 0.5 here gives 1.5.
    engine->advance(0.5f);
    EXPECT_NEAR(d()->getTotalTime() - t0, 1.5, 1e-6);
}

TEST_F(DirectorTest, HookCanRemoveItself) {
    engine->runScene();
    int calls = 0;
    int id = 0;
    // The id is captured by reference because it is assigned only once addFrameHook returns; a
    // copy would still hold 0 and remove nothing.
    id = d()->addFrameHook([&](float) {
        ++calls;
        d()->removeFrameHook(id);
    });
    engine->step(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(DirectorTest, SceneChangeRequestedInAnUpdateHappensAfterTheUpdate) {
    LogScene* a = LogScene::create("a", &log);
    engine->runScene(a);
    EXPECT_EQ(log, (std::vector<std::string>{"a.onEnter", "a.onEnterTransitionDidFinish", "a.visit"}));
    a->scheduleUpdate();
    LogScene* b = LogScene::create("b", &log);
    // "requested" comes before a's exit calls in the log, and a is still the running scene inside
    // the update, which together show that replaceScene only queues the change.
    a->onUpdate = [&] {
        d()->replaceScene(b);
        log.push_back("requested");
        EXPECT_EQ(d()->getRunningScene(), a);
    };
    log.clear();
    engine->step();
    EXPECT_EQ(
        log, (std::vector<std::string>{"a.update", "requested", "a.onExitTransitionDidStart", "a.onExit",
                                       "a.cleanup", "b.onEnter", "b.onEnterTransitionDidFinish", "b.visit"}));
    EXPECT_EQ(d()->getRunningScene(), b);
}

TEST_F(DirectorTest, PushPopAndPopToRoot) {
    LogScene* root = LogScene::create("root", &log);
    engine->runScene(root);
    root->scheduleUpdate();
    // The push waits for the next step, so root still gets one update before it exits.
    d()->pushScene(LogScene::create("two", &log));
    log.clear();
    engine->step();
    EXPECT_EQ(log, (std::vector<std::string>{"root.update", "root.onExitTransitionDidStart", "root.onExit",
                                             "two.onEnter", "two.onEnterTransitionDidFinish", "two.visit"}))
        << "a pushed-over scene is not cleaned up";
    EXPECT_TRUE(d()->getScheduler()->isUpdateScheduled(root));
    d()->pushScene(LogScene::create("three", &log));
    engine->step();
    EXPECT_EQ(d()->getSceneStackDepth(), 3u);
    log.clear();
    d()->popToRootScene();
    engine->step();
    // Scene two had already exited when three covered it, so it gets only its cleanup, while
    // three, being on show, exits first. Root is entered again but has no update in this frame,
    // since it was still paused when updates ran.
    EXPECT_EQ(log, (std::vector<std::string>{"two.cleanup", "three.onExitTransitionDidStart", "three.onExit",
                                             "three.cleanup", "root.onEnter",
                                             "root.onEnterTransitionDidFinish", "root.visit"}));
    log.clear();
    engine->step();
    EXPECT_EQ(log, (std::vector<std::string>{"root.update", "root.visit"}))
        << "the root's update was paused, not removed";
    EXPECT_EQ(d()->getRunningScene(), root);
    EXPECT_EQ(d()->getSceneStackDepth(), 1u);
    // Popping the last scene leaves nothing to run, which ends the director.
    d()->popScene();
    engine->step();
    EXPECT_TRUE(d()->hasEnded());
    EXPECT_EQ(d()->getRunningScene(), nullptr);
}

TEST_F(DirectorTest, FadeTransitionOrderDurationAndInputLock) {
    LogScene* a = LogScene::create("a", &log);
    engine->runScene(a);
    LogScene* b = LogScene::create("b", &log);
    log.clear();
    // The outgoing scene is taken from the director at creation, so a must already be running
    // here.
    auto* fade = TransitionFade::create(0.5f, b);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getOutScene(), a);
    d()->replaceScene(fade);
    engine->step();
    EXPECT_EQ(log, (std::vector<std::string>{"a.onExitTransitionDidStart", "b.onEnter", "a.visit"}))
        << "the first half shows the old scene";
    EXPECT_TRUE(d()->getEventDispatcher()->isLockedForTransition());
    log.clear();
    // 0.5 s at 60 frames a second is 30 frames. One step started the fade and these 29 leave it
    // one short, so the transition is still the running scene, though b is already the one drawn.
    engine->step(29);  // the fade counts its 30 frames from the frame after it started
    EXPECT_EQ(d()->getRunningScene(), fade);
    EXPECT_EQ(log.back(), "b.visit");
    log.clear();
    engine->step();
    // The old scene exits only when the fade completes, and b then takes the transition's place on
    // the stack, keeping the depth at 1.
    EXPECT_EQ(log,
              (std::vector<std::string>{"a.onExit", "b.onEnterTransitionDidFinish", "a.cleanup", "b.visit"}));
    EXPECT_EQ(d()->getRunningScene(), b);
    EXPECT_FALSE(d()->getEventDispatcher()->isLockedForTransition());
    EXPECT_EQ(d()->getSceneStackDepth(), 1u);
}

TEST_F(DirectorTest, PushedFadeKeepsTheSceneBelow) {
    LogScene* a = LogScene::create("a", &log);
    engine->runScene(a);
    LogScene* b = LogScene::create("b", &log);
    d()->pushScene(TransitionFade::create(0.5f, b));
    // One step to start the fade and 30 to run it.
    engine->step(31);
    EXPECT_EQ(d()->getRunningScene(), b);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.cleanup"), 0);
    EXPECT_EQ(d()->getSceneStackDepth(), 2u);
    log.clear();
    d()->popScene();
    engine->step();
    EXPECT_EQ(d()->getRunningScene(), a);
    EXPECT_EQ(log[0], "b.onExitTransitionDidStart");
}

TEST_F(DirectorTest, TeardownExitsAndCleansEveryScene) {
    engine->runScene(LogScene::create("a", &log));
    d()->pushScene(LogScene::create("b", &log));
    engine->step();
    log.clear();
    engine.reset();
    // The top scene goes first with its full exit; a had already exited when b was pushed, so only
    // its cleanup remains.
    EXPECT_EQ(log,
              (std::vector<std::string>{"b.onExitTransitionDidStart", "b.onExit", "b.cleanup", "a.cleanup"}));
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// The launch sequence the game's application object runs, and its background and foreground calls.
class GameLikeApp : public Application {
  public:
    bool applicationDidFinishLaunching() override {
        Director* d = Director::getInstance();
        if (!d->getOpenGLView()) d->setOpenGLView(GLView::create("My Game"));
        d->setAnimationInterval(1.0 / 60);
        // Set before the scene is created, so that the scene is sized from the design resolution;
        // the launch test expects 640 by 1136.
        d->getOpenGLView()->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_HEIGHT);
        d->runWithScene(Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override { Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { Director::getInstance()->startAnimation(); }
};

class ApplicationTest : public test::EngineTest {};

TEST_F(ApplicationTest, LaunchBackgroundAndForeground) {
    GameLikeApp app;
    // Constructing the application is enough to register it as the shared instance.
    EXPECT_EQ(Application::getInstance(), &app);
    ASSERT_TRUE(app.launch());
    engine->step();
    ASSERT_NE(engine->runningScene(), nullptr);
    EXPECT_EQ(engine->runningScene()->getContentSize(), Size(640, 1136));
    app.enterBackground();
    unsigned long long frames = engine->director()->getTotalFrames();
    engine->step(10);
    EXPECT_EQ(engine->director()->getTotalFrames(), frames);
    app.enterForeground();
    engine->step();
    // Exactly one frame is added: the ten steps taken in the background are not made up
    // afterwards.
    EXPECT_EQ(engine->director()->getTotalFrames(), frames + 1);
}

}  // namespace
}  // namespace eng
