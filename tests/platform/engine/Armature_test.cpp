/*
 * Registers armature descriptions given as JSON, plays armatures made from them and checks which
 * events arrive in which frame, and how bones and registrations behave. hero() attaches callbacks
 * that append each event and the fixture's frame number to the log, and step() keeps that number
 * in line with the engine. The data manager is reached through one shared instance, so a test that
 * changes a registration affects later creations by that name.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/eng.h"
#include "platform/engine/test/EngineTest.h"

namespace eng {
namespace {

// At 60 frames a second one movement frame is one engine frame. The hits are listed out of order
// on purpose, so the tests see them sorted by frame, and "end" names no bone. By index, "attack"
// is 0 and "stand" is 1.
const char* kHero = R"({"armatures": [{
  "name": "hero", "frameRate": 60,
  "bones": [
    {"name": "body", "displays": ["body_a.png", "body_b.png"]},
    {"name": "arm", "parent": "body", "displays": ["arm.png"]}
  ],
  "movements": [
    {"name": "attack", "frames": 30, "events": [
      {"frame": 20, "bone": "arm", "name": "hit:2"}, {"frame": 10, "bone": "arm", "name": "hit:1"},
      {"frame": 30, "name": "end"}]},
    {"name": "stand", "frames": 20, "loop": true, "events": [{"frame": 0, "name": "step"}]}
  ]}]})";

class ArmatureTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = engine->runScene();
        std::string error;
        // The path is only the key of the registration; the description comes from the string. A
        // failure stops the setup with the parser's message.
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfoFromString("anim/hero.ExportJson",
                                                                                      kHero, &error))
            << error;
    }
    // The scene owns the returned armature, so the pointer is good only until it is removed from
    // its parent.
    Armature* hero() {
        Armature* a = Armature::create("hero");
        scene->addChild(a);
        // An entry reads "arm:hit:1@10": bone, event, frame. An event without a bone comes with a
        // null bone and is written without the prefix, as "end@30".
        a->getAnimation()->setFrameEventCallFunc([this](Bone* bone, const std::string& evt, int, int) {
            log.push_back((bone ? bone->getName() + ":" : std::string()) + evt + "@" + std::to_string(frame));
        });
        a->getAnimation()->setMovementEventCallFunc([this](Armature*, MovementEventType t,
                                                           const std::string& id) {
            // Indexed by the value of the event type, so the order must match that of the enum.
            static const char* names[] = {"start", "complete", "loop"};
            log.push_back(std::string(names[static_cast<int>(t)]) + ":" + id + "@" + std::to_string(frame));
        });
        return a;
    }
    void step(int n) {
        for (int i = 0; i < n; ++i) {
            // Raised before the engine runs, so an event is logged with the number of the frame
            // that sends it.
            ++frame;
            engine->step(1);
        }
    }

    Scene* scene = nullptr;
    int frame = 0;
    std::vector<std::string> log;
};

TEST_F(ArmatureTest, FrameEventsInFrameOrderBeforeTheMovementEvent) {
    Armature* a = hero();
    EXPECT_TRUE(a->getAnimation()->play("attack"));
    // play() itself sends nothing: the start is reported by the first update. Ten frames beyond
    // the end show that nothing follows the completion.
    step(40);
    EXPECT_EQ(log, (std::vector<std::string>{"start:attack@1", "arm:hit:1@10", "arm:hit:2@20", "end@30",
                                             "complete:attack@30"}));
    EXPECT_TRUE(a->getAnimation()->isComplete());
}

TEST_F(ArmatureTest, OneLongUpdateStillSendsFrameEventsFirstInOrder) {
    Armature* a = hero();
    a->getAnimation()->play("attack");
    // stepWithDelta goes past step(), so the frame number is set by hand.
    frame = 1;
    engine->stepWithDelta(1.0f);
    // One second covers the whole movement. Frame events go out as they are passed and movement
    // events after them, so even the start comes behind "end".
    EXPECT_EQ(log, (std::vector<std::string>{"arm:hit:1@1", "arm:hit:2@1", "end@1", "start:attack@1",
                                             "complete:attack@1"}));
}

TEST_F(ArmatureTest, LoopingMovementSendsLoopCompleteEachLoop) {
    Armature* a = hero();
    a->getAnimation()->play("stand");
    step(60);
    // The event at frame 0 is sent in the first update and again at each wrap, in the same update
    // as the loop event and before it.
    EXPECT_EQ(log, (std::vector<std::string>{"step@1", "start:stand@1", "step@20", "loop:stand@20", "step@40",
                                             "loop:stand@40", "step@60", "loop:stand@60"}));
    // Played once on request.
    log.clear();
    // The last argument, 0, turns off the looping that the description asks for. Counting goes on
    // from frame 60, so 20 frames end at 80, and no "step" is sent there because no new round
    // begins.
    a->getAnimation()->play("stand", -1, 0);
    step(25);
    EXPECT_EQ(log, (std::vector<std::string>{"step@61", "start:stand@61", "complete:stand@80"}));
}

TEST_F(ArmatureTest, TimeScaleTwoHalvesTheWallTime) {
    Armature* a = hero();
    engine->director()->getScheduler()->setTimeScale(2.0f);
    a->getAnimation()->play("attack");
    // At double time 30 movement frames pass in 15 engine frames. Below, a speed scale of 0.5 on
    // the animation alone stretches them to 60, ending at 15 + 60 = 75.
    step(15);
    EXPECT_EQ(log.back(), "complete:attack@15");
    log.clear();
    engine->director()->getScheduler()->setTimeScale(1.0f);
    a->getAnimation()->setSpeedScale(0.5f);
    a->getAnimation()->play("attack");
    step(60);
    EXPECT_EQ(log.back(), "complete:attack@75");
}

TEST_F(ArmatureTest, CallbackRemovingItsArmatureIsSafe) {
    // From a frame event: the rest of that update is dropped, and nothing touches the freed armature.
    Armature* a = hero();
    a->getAnimation()->setFrameEventCallFunc([this](Bone* bone, const std::string& evt, int, int) {
        log.push_back(evt);
        // The scene holds the armature, so this can free it in the middle of its own update.
        // Neither it nor the bone may be used afterwards.
        bone->getArmature()->removeFromParent();
    });
    a->getAnimation()->play("attack");
    frame = 1;
    // This single update passes all three events of the attack. Only the first is logged: the
    // later hits, the end and the movement events are dropped with the armature.
    engine->stepWithDelta(1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"hit:1"}));
    step(3);
    EXPECT_EQ(scene->getChildrenCount(), 0);

    // From the movement event.
    log.clear();
    Armature* b = hero();
    b->getAnimation()->setMovementEventCallFunc(
        [this](Armature* arm, MovementEventType t, const std::string&) {
            // Without this test the start event would already remove the armature in the first
            // frame.
            if (t == MovementEventType::COMPLETE) {
                log.push_back("complete");
                arm->removeFromParent();
            }
        });
    b->getAnimation()->play("attack");
    step(40);
    EXPECT_EQ(log.back(), "complete");
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

// An armature keeps what it was made from: its file removed or registered anew mid-play, it plays
// on exactly as an armature whose file stayed; creations see the file as it is now.
TEST_F(ArmatureTest, ALiveArmatureOutlivesItsFileWhileNewOnesSeeTheFileAsItIsNow) {
    auto* m = ArmatureDataManager::getInstance();
    // It shares the name but has one bone and a five-frame attack, so a live armature that looked
    // its data up again would show it in the log by a "jab" or an early end.
    const char* kOtherHero = R"({"armatures": [{"name": "hero", "bones": [{"name": "body"}],
        "movements": [{"name": "attack", "frames": 5, "events": [{"frame": 2, "name": "jab"}]}]}]})";
    // How the attack and a few stand loops go when nothing happens to the file.
    auto play = [this](Armature* a) {
        a->getAnimation()->play("attack");
        step(45);
        a->getAnimation()->playWithIndex(1);
        step(45);
    };
    Armature* reference = hero();
    play(reference);
    reference->removeFromParent();
    // Copied before the log is cleared; each case below must reproduce it entry for entry.
    const std::vector<std::string> untouched = log;
    struct Case {
        const char* what;
        std::function<void()> change;
        bool createsAfter;
    } cases[] = {
        {"removed", [m] { m->removeArmatureFileInfo("anim/hero.ExportJson"); }, false},
        {"registered anew",
         [m, kOtherHero] {
             ASSERT_TRUE(m->addArmatureFileInfoFromString("anim/hero.ExportJson", kOtherHero));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before has removed or replaced the file, so each one starts from a new
        // registration.
        ASSERT_TRUE(m->addArmatureFileInfoFromString("anim/hero.ExportJson", kHero));
        log.clear();
        // The entries carry frame numbers, so the count must start where it did for the reference.
        frame = 0;
        Armature* a = hero();
        a->getAnimation()->play("attack");
        // Stops between the hits at frames 10 and 20, so the rest of the attack has to come from
        // data the armature holds itself. 15 + 30 frames then match the reference's 45.
        step(15);
        c.change();
        // Whatever the manager held is gone now; the armature's bones and movements are not.
        step(30);
        a->getAnimation()->playWithIndex(1);
        step(45);
        EXPECT_EQ(log, untouched);
        EXPECT_EQ(a->getAnimation()->getMovementCount(), 2);
        ASSERT_NE(a->getBone("arm"), nullptr);
        EXPECT_EQ(a->getBone("body")->getDisplayRenderNode()->getName(), "body_a.png");
        Armature* fresh = Armature::create("hero");
        // A new armature needs the manager's current data: none after the removal, and the
        // replacement with its single movement after the new registration.
        ASSERT_EQ(fresh != nullptr, c.createsAfter);
        if (fresh) {
            EXPECT_EQ(fresh->getAnimation()->getMovementCount(), 1);
            EXPECT_EQ(fresh->getBone("arm"), nullptr);
        }
        a->removeFromParent();
    }
    // Registered once more, the file makes armatures again.
    ASSERT_TRUE(m->addArmatureFileInfoFromString("anim/hero.ExportJson", kHero));
    ASSERT_NE(Armature::create("hero"), nullptr);
    EXPECT_EQ(Armature::create("hero")->getAnimation()->getMovementCount(), 2);
}

// Key frames changed from inside a frame event, the file already gone: the armature moves to its own
// copy of the data while the update that sent the event still reads the shared one.
TEST_F(ArmatureTest, KeyFramesChangedMidUpdateAfterTheFileWentAreSafeAndShow) {
    auto* m = ArmatureDataManager::getInstance();
    ASSERT_TRUE(m->addArmatureFileInfoFromString("anim/glide.ExportJson", R"({"armatures": [{"name": "glide",
        "bones": [{"name": "body", "displays": ["body_a.png"]}],
        "movements": [{"name": "go", "frames": 60, "events": [
            {"frame": 20, "name": "shift"}, {"frame": 20, "name": "same-frame"}, {"frame": 40, "name": "late"}],
          "bones": [{"name": "body", "frames": [{"frame": 0, "x": 0}, {"frame": 60, "x": 60}]}]}]}]})"));
    Armature* a = Armature::create("glide");
    ASSERT_NE(a, nullptr);
    scene->addChild(a);
    // From here on only the armature keeps the data alive.
    m->removeArmatureFileInfo("anim/glide.ExportJson");
    a->getAnimation()->setFrameEventCallFunc([&](Bone*, const std::string& evt, int, int) {
        log.push_back(evt);
        // Only the first of the two events at frame 20 changes the keys. The second is still to be
        // sent by the same update and shows that its list of events has survived.
        if (evt != "shift") return;
        MovementBoneData* keys = a->getMovementBoneData("go", "body");
        ASSERT_NE(keys, nullptr);
        // Moving both keys by the same amount keeps the slope, so the bone's path is simply 100
        // further along.
        for (FrameData& f : keys->frames) f.x += 100;
    });
    a->getAnimation()->play("go");
    // 25 frames pass both events at 20 but not the one at 40.
    engine->stepWithDelta(25.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"shift", "same-frame"}));
    engine->stepWithDelta(5.0f / 60);
    // At frame 30 the path from 0 to 60 gives 30, and the shift makes it 130.
    EXPECT_NEAR(a->getBone("body")->getPositionX(), 130, 1e-3)
        << "the changed key frames from the next update";
    // Frame 50 passes the last event but not the end at 60, so the movement is still current.
    engine->stepWithDelta(20.0f / 60);
    EXPECT_EQ(log.back(), "late");
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "go");
}

// Users coming and going independently hold a file: it is registered by the first and removed only
// once the last one has let go.
TEST_F(ArmatureTest, HeldFilesGoWithTheirLastUser) {
    // mkdtemp writes the folder's name into this buffer, so it must be an array and not a literal.
    char tmpl[] = "/tmp/eng_armature_XXXXXX";
    const std::string folder = mkdtemp(tmpl);
    // The file on disk has ".json" added to the name that is registered.
    std::ofstream(folder + "/held.csb.json") << kHero;
    FileUtils::getInstance()->addSearchPath(folder);
    auto* m = ArmatureDataManager::getInstance();
    const std::string file = "held.csb";
    // Each step builds on the state the one before it left, so their order matters. Loaded and
    // held are separate: a plain registration counts no user, and a forced removal keeps the
    // count.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool loaded;
        int users;
    } steps[] = {
        {"a plain registration", [&] { EXPECT_TRUE(m->addArmatureFileInfo(file)); }, true, 0},
        {"a release without a hold leaves it", [&] { m->releaseArmatureFileInfo(file); }, true, 0},
        {"dropped", [&] { m->removeArmatureFileInfo(file); }, false, 0},
        {"the first hold registers it", [&] { EXPECT_TRUE(m->retainArmatureFileInfo(file)); }, true, 1},
        {"a second hold", [&] { EXPECT_TRUE(m->retainArmatureFileInfo(file)); }, true, 2},
        {"one lets go", [&] { m->releaseArmatureFileInfo(file); }, true, 1},
        {"removed by force: the hold stays", [&] { m->removeArmatureFileInfo(file); }, false, 1},
        {"a new holder registers it again", [&] { EXPECT_TRUE(m->retainArmatureFileInfo(file)); }, true, 2},
        {"the first one lets go", [&] { m->releaseArmatureFileInfo(file); }, true, 1},
        {"the last one lets go", [&] { m->releaseArmatureFileInfo(file); }, false, 0},
        {"once more changes nothing", [&] { m->releaseArmatureFileInfo(file); }, false, 0},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(m->isArmatureFileLoaded(file), s.loaded) << s.what;
        EXPECT_EQ(m->getArmatureFileUsers(file), s.users) << s.what;
    }
    std::string error;
    // A hold whose file cannot be found fails and counts no user, so the caller has nothing to
    // release.
    EXPECT_FALSE(m->retainArmatureFileInfo("none.csb", &error));
    EXPECT_NE(error.find("no description"), std::string::npos) << error;
    EXPECT_EQ(m->getArmatureFileUsers("none.csb"), 0);
    // The file goes first because rmdir removes only an empty folder.
    std::remove((folder + "/held.csb.json").c_str());
    rmdir(folder.c_str());
}

TEST_F(ArmatureTest, CreationByNameAndIndexAndBones) {
    EXPECT_EQ(Armature::create("villain"), nullptr);
    Armature* a = hero();
    // An unknown name or index is refused with false, and the armature can still be played
    // afterwards.
    EXPECT_FALSE(a->getAnimation()->play("fly"));
    EXPECT_FALSE(a->getAnimation()->playWithIndex(5));
    EXPECT_EQ(a->getAnimation()->getMovementCount(), 2);
    EXPECT_TRUE(a->getAnimation()->playWithIndex(1));
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "stand");

    Bone* body = a->getBone("body");
    Bone* arm = a->getBone("arm");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->getParentBone(), body);
    EXPECT_EQ(body->getDisplayRenderNode()->getName(), "body_a.png");
    body->changeDisplayWithIndex(1, false);
    EXPECT_EQ(body->getDisplayRenderNode()->getName(), "body_b.png");
    // -1 shows no display at all, so the bone's render node is null.
    body->changeDisplayWithIndex(-1, false);
    EXPECT_EQ(body->getDisplayRenderNode(), nullptr);
    // A skin swapped in, and a bone added under another.
    Sprite* skin = Sprite::create();
    // The name is what changeDisplayWithName looks for below; the skin takes the place of display
    // 0.
    skin->setName("gold_body");
    body->addDisplay(skin, 0);
    body->changeDisplayWithName("gold_body", true);
    EXPECT_EQ(body->getDisplayRenderNode(), skin);
    Bone* weapon = Bone::create("weapon");
    a->addBone(weapon, "arm");
    EXPECT_EQ(a->getBone("weapon"), weapon);
    EXPECT_EQ(weapon->getParentBone(), arm);
    // With true the bones under it go too, so the weapon leaves along with the arm.
    a->removeBone(arm, true);
    EXPECT_EQ(a->getBone("arm"), nullptr);
    EXPECT_EQ(a->getBone("weapon"), nullptr);
}

TEST_F(ArmatureTest, AsynchronousRegistrationReportsProgressOnTheEngineThread) {
    std::vector<float> progress;
    auto* m = ArmatureDataManager::getInstance();
    m->addArmatureFileInfoAsync("anim/missing.ExportJson", [&](float p) { progress.push_back(p); });
    m->addArmatureFileInfoAsync("anim/also_missing.ExportJson", [&](float p) { progress.push_back(p); });
    // The calls only queue the work: nothing is reported before the engine's next frame, so the
    // vector captured by reference must live until then.
    EXPECT_TRUE(progress.empty());
    engine->step(1);
    // Progress is the share of queued files dealt with, 1/2 and then 2/2. Missing files count as
    // well, so reaching 1 does not mean that a file was loaded.
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_FALSE(m->isArmatureFileLoaded("anim/missing.ExportJson"));
}

TEST_F(ArmatureTest, MalformedDescriptionsAreRejectedWithTheFileNamed) {
    // Each row pairs a description with a part of the message it must produce. For example, an
    // event at frame 9 is refused in a movement of 5 frames, and a parent has to be listed before
    // its child.
    const char* cases[][2] = {
        {"{", "x.ExportJson.json: not valid JSON"},
        {"{}", "x.ExportJson.json: the description must be an object with an \"armatures\" array"},
        {R"({"armatures": [{"name": "a", "movements": [{"name": "m", "frames": 0}]}]})",
         "\"frames\" must be"},
        {R"({"armatures": [{"name": "a", "movements": [{"name": "m", "frames": 5, "events": [{"frame": 9, "name": "e"}]}]}]})",
         "\"frame\" must lie within the movement"},
        {R"({"armatures": [{"name": "a", "bones": [{"name": "b", "parent": "z"}]}]})",
         "is not an earlier bone"},
        {R"({"armatures": [{"name": "a", "skins": []}]})", "unknown key \"skins\""},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(
            ArmatureDataManager::getInstance()->addArmatureFileInfoFromString("x.ExportJson", c[0], &error));
        EXPECT_NE(error.find(c[1]), std::string::npos) << error;
    }
    // A refused description leaves nothing registered under its name.
    EXPECT_FALSE(ArmatureDataManager::getInstance()->isArmatureFileLoaded("x.ExportJson"));
}

}  // namespace
}  // namespace eng
