#include <string>
#include <vector>

#include "platform/engine/eng.h"
#include "platform/engine/test/EngineTest.h"

namespace eng {
namespace {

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
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfoFromString("anim/hero.ExportJson",
                                                                                      kHero, &error))
            << error;
    }
    Armature* hero() {
        Armature* a = Armature::create("hero");
        scene->addChild(a);
        a->getAnimation()->setFrameEventCallFunc([this](Bone* bone, const std::string& evt, int, int) {
            log.push_back((bone ? bone->getName() + ":" : std::string()) + evt + "@" + std::to_string(frame));
        });
        a->getAnimation()->setMovementEventCallFunc([this](Armature*, MovementEventType t,
                                                           const std::string& id) {
            static const char* names[] = {"start", "complete", "loop"};
            log.push_back(std::string(names[static_cast<int>(t)]) + ":" + id + "@" + std::to_string(frame));
        });
        return a;
    }
    void step(int n) {
        for (int i = 0; i < n; ++i) {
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
    step(40);
    EXPECT_EQ(log, (std::vector<std::string>{"start:attack@1", "arm:hit:1@10", "arm:hit:2@20", "end@30",
                                             "complete:attack@30"}));
    EXPECT_TRUE(a->getAnimation()->isComplete());
}

TEST_F(ArmatureTest, OneLongUpdateStillSendsFrameEventsFirstInOrder) {
    Armature* a = hero();
    a->getAnimation()->play("attack");
    frame = 1;
    engine->stepWithDelta(1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"arm:hit:1@1", "arm:hit:2@1", "end@1", "start:attack@1",
                                             "complete:attack@1"}));
}

TEST_F(ArmatureTest, LoopingMovementSendsLoopCompleteEachLoop) {
    Armature* a = hero();
    a->getAnimation()->play("stand");
    step(60);
    EXPECT_EQ(log, (std::vector<std::string>{"step@1", "start:stand@1", "step@20", "loop:stand@20", "step@40",
                                             "loop:stand@40", "step@60", "loop:stand@60"}));
    // Played once on request.
    log.clear();
    a->getAnimation()->play("stand", -1, 0);
    step(25);
    EXPECT_EQ(log, (std::vector<std::string>{"step@61", "start:stand@61", "complete:stand@80"}));
}

TEST_F(ArmatureTest, TimeScaleTwoHalvesTheWallTime) {
    Armature* a = hero();
    engine->director()->getScheduler()->setTimeScale(2.0f);
    a->getAnimation()->play("attack");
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
        bone->getArmature()->removeFromParent();
    });
    a->getAnimation()->play("attack");
    frame = 1;
    engine->stepWithDelta(1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"hit:1"}));
    step(3);
    EXPECT_EQ(scene->getChildrenCount(), 0);

    // From the movement event.
    log.clear();
    Armature* b = hero();
    b->getAnimation()->setMovementEventCallFunc(
        [this](Armature* arm, MovementEventType t, const std::string&) {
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

TEST_F(ArmatureTest, CreationByNameAndIndexAndBones) {
    EXPECT_EQ(Armature::create("villain"), nullptr);
    Armature* a = hero();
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
    body->changeDisplayWithIndex(-1, false);
    EXPECT_EQ(body->getDisplayRenderNode(), nullptr);
    // A skin swapped in, and a bone added under another.
    Sprite* skin = Sprite::create();
    skin->setName("gold_body");
    body->addDisplay(skin, 0);
    body->changeDisplayWithName("gold_body", true);
    EXPECT_EQ(body->getDisplayRenderNode(), skin);
    Bone* weapon = Bone::create("weapon");
    a->addBone(weapon, "arm");
    EXPECT_EQ(a->getBone("weapon"), weapon);
    EXPECT_EQ(weapon->getParentBone(), arm);
    a->removeBone(arm, true);
    EXPECT_EQ(a->getBone("arm"), nullptr);
    EXPECT_EQ(a->getBone("weapon"), nullptr);
}

TEST_F(ArmatureTest, AsynchronousRegistrationReportsProgressOnTheEngineThread) {
    std::vector<float> progress;
    auto* m = ArmatureDataManager::getInstance();
    m->addArmatureFileInfoAsync("anim/missing.ExportJson", [&](float p) { progress.push_back(p); });
    m->addArmatureFileInfoAsync("anim/also_missing.ExportJson", [&](float p) { progress.push_back(p); });
    EXPECT_TRUE(progress.empty());
    engine->step(1);
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_FALSE(m->isArmatureFileLoaded("anim/missing.ExportJson"));
}

TEST_F(ArmatureTest, MalformedDescriptionsAreRejectedWithTheFileNamed) {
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
    EXPECT_FALSE(ArmatureDataManager::getInstance()->isArmatureFileLoaded("x.ExportJson"));
}

}  // namespace
}  // namespace eng
