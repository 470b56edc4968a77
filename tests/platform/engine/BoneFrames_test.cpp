// Bones that follow the key frames of the movement being played.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/eng.h"
#include "platform/engine/test/EngineTest.h"

namespace eng {
namespace {

// "glow" moves right and fades in over frames 0-20, holds its place from 20 (no tween) and
// switches to its second display at 30; "base" has no key frames.
const char* kEffect = R"({"armatures": [{
  "name": "effect", "frameRate": 60,
  "bones": [
    {"name": "base", "displays": ["base.png"]},
    {"name": "glow", "displays": ["glow_a.png", "glow_b.png"]}
  ],
  "movements": [
    {"name": "light", "frames": 40, "bones": [
      {"name": "glow", "frames": [
        {"frame": 0, "x": -10, "y": 4, "opacity": 0, "scaleX": 1, "rotation": 0},
        {"frame": 20, "x": 30, "y": 4, "opacity": 200, "scaleX": 3, "rotation": 90, "tween": false},
        {"frame": 30, "x": 50, "y": -6, "opacity": 255, "displayIndex": 1}]}]},
    {"name": "still", "frames": 10}
  ]}]})";

class BoneFramesTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = engine->runScene();
        std::string error;
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfoFromString("fx/effect.csb",
                                                                                      kEffect, &error))
            << error;
    }
    Armature* effect() {
        Armature* a = Armature::create("effect");
        scene->addChild(a);
        return a;
    }
    Scene* scene = nullptr;
};

struct PoseCase {
    int frame;  // frames stepped after the play
    float x, y, scaleX, rotation;
    int opacity;
    int display;
};

TEST_F(BoneFramesTest, ABoneTakesThePoseOfItsKeyFramesAsTheMovementPlays) {
    const PoseCase kCases[] = {
        {0, -10, 4, 1, 0, 0, 0},        // on play, before any frame
        {5, 0, 4, 1.5f, 22.5f, 50, 0},  // a quarter of the way to frame 20
        {20, 30, 4, 3, 90, 200, 0},     // on the key frame
        {25, 30, 4, 3, 90, 200, 0},     // no tween: held until the next key frame
        {30, 50, -6, 1, 0, 255, 1},     // the display changes on its key frame
        {60, 50, -6, 1, 0, 255, 1},     // complete: the last key frame stays
    };
    Armature* a = effect();
    Bone* glow = a->getBone("glow");
    ASSERT_NE(glow, nullptr);
    ASSERT_TRUE(a->getAnimation()->play("light"));
    int stepped = 0;
    for (const PoseCase& c : kCases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        engine->step(c.frame - stepped);
        stepped = c.frame;
        EXPECT_NEAR(glow->getPositionX(), c.x, 1e-3);
        EXPECT_NEAR(glow->getPositionY(), c.y, 1e-3);
        EXPECT_NEAR(glow->getScaleX(), c.scaleX, 1e-3);
        EXPECT_NEAR(glow->getRotation(), c.rotation, 1e-3);
        EXPECT_EQ(glow->getOpacity(), c.opacity);
        EXPECT_EQ(glow->getDisplayIndex(), c.display);
        // The display shown takes the bone's opacity.
        ASSERT_NE(glow->getDisplayRenderNode(), nullptr);
        EXPECT_EQ(glow->getDisplayRenderNode()->getDisplayedOpacity(), c.opacity);
    }
    EXPECT_TRUE(a->getAnimation()->isComplete());
    // A bone without key frames, and every bone in a movement without any, keep their pose.
    EXPECT_EQ(a->getBone("base")->getPosition(), Vec2::ZERO);
    a->getAnimation()->play("still");
    engine->step(5);
    EXPECT_NEAR(glow->getPositionX(), 50, 1e-3);
    // A jump poses the bones at once.
    a->getAnimation()->play("light");
    a->getAnimation()->gotoAndPause(10);
    EXPECT_NEAR(glow->getPositionX(), 10, 1e-3);
    EXPECT_EQ(glow->getOpacity(), 100);
}

TEST_F(BoneFramesTest, AnArmaturesOwnKeyFramesMayChangeWithoutTouchingTheRegisteredOnes) {
    Armature* moved = effect();
    Armature* plain = effect();
    MovementBoneData* frames = moved->getMovementBoneData("light", "glow");
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->frames.size(), 3u);
    EXPECT_EQ(moved->getMovementBoneData("light", "base"), nullptr);
    EXPECT_EQ(moved->getMovementBoneData("nothing", "glow"), nullptr);
    for (FrameData& f : frames->frames) f.x += 100;
    moved->getAnimation()->play("light");
    plain->getAnimation()->play("light");
    engine->step(20);
    EXPECT_NEAR(moved->getBone("glow")->getPositionX(), 130, 1e-3);
    EXPECT_NEAR(plain->getBone("glow")->getPositionX(), 30, 1e-3);
    std::shared_ptr<const ArmatureData> registered =
        ArmatureDataManager::getInstance()->getArmatureData("effect");
    EXPECT_FLOAT_EQ(registered->findMovement("light")->findBone("glow")->frames[1].x, 30);
    // A bone told to ignore the movement keeps what the game gave it.
    Bone* glow = plain->getBone("glow");
    glow->setIgnoreMovementBoneData(true);
    glow->setPosition(Vec2(7, 7));
    engine->step(10);
    EXPECT_EQ(glow->getPosition(), Vec2(7, 7));
}

// A tint rides the key frames like the opacity: interpolated, shown by the display, and a colour
// written into an armature's own key frames shows from the next update.
TEST_F(BoneFramesTest, KeyFramesTintTheBoneAndItsDisplay) {
    const char* tinted =
        R"({"armatures": [{"name": "tinted", "bones": [{"name": "glow", "displays": ["g.png"]}],
        "movements": [{"name": "m", "frames": 20, "bones": [{"name": "glow", "frames": [
          {"frame": 0, "color": [0, 0, 0]}, {"frame": 20, "color": [200, 100, 50]}]}]}]}]})";
    std::string error;
    ASSERT_TRUE(
        ArmatureDataManager::getInstance()->addArmatureFileInfoFromString("fx/tinted.csb", tinted, &error))
        << error;
    Armature* a = Armature::create("tinted");
    scene->addChild(a);
    a->getAnimation()->play("m");
    engine->step(10);
    Bone* glow = a->getBone("glow");
    EXPECT_EQ(glow->getColor(), Color3B(100, 50, 25));
    EXPECT_EQ(glow->getDisplayRenderNode()->getDisplayedColor(), Color3B(100, 50, 25));
    for (FrameData& f : a->getMovementBoneData("m", "glow")->frames) f.color = Color3B(0, 255, 0);
    engine->step(1);
    EXPECT_EQ(glow->getColor(), Color3B(0, 255, 0));
    // Bones of a movement without key frames keep the colour given them.
    Armature* plain = effect();
    plain->getBone("base")->setColor(Color3B(1, 2, 3));
    plain->getAnimation()->play("light");
    engine->step(5);
    EXPECT_EQ(plain->getBone("base")->getColor(), Color3B(1, 2, 3));
    EXPECT_EQ(plain->getBone("glow")->getColor(), Color3B(255, 255, 255));
}

TEST_F(BoneFramesTest, UnsoundKeyFramesRejectTheFileWithTheirPlaceNamed) {
    const struct {
        const char* bones;
        const char* message;
    } kCases[] = {
        {R"([{"name": "arm", "frames": []}])", "/movements/0/bones/0: the armature has no bone \"arm\""},
        {R"([{"name": "glow"}])", "/movements/0/bones/0: a movement bone needs a \"name\" and a \"frames\""},
        {R"([{"name": "glow", "frames": [{"frame": 12}]}])", "/bones/0/frames/0: \"frame\" must lie within"},
        {R"([{"name": "glow", "frames": [{"frame": 4}, {"frame": 4}]}])",
         "/frames/1: key frames must come in rising"},
        {R"([{"name": "glow", "frames": [{"frame": 0, "opacity": 300}]}])",
         "\"opacity\" must be an integer from 0"},
        {R"([{"name": "glow", "frames": [{"frame": 0, "displayIndex": -2}]}])", "\"displayIndex\" must be"},
        {R"([{"name": "glow", "frames": [{"frame": 0, "color": [255, 0]}]}])", "\"color\" must be [r, g, b]"},
        {R"([{"name": "glow", "frames": [{"frame": 0, "color": [0, 256, 0]}]}])", "\"color\" must be"},
        {R"([{"name": "glow", "frames": [{"frame": 0, "x": "left"}]}])", "must be numbers"},
        {R"([{"name": "glow", "frames": [{"frame": 0, "skew": 1}]}])", "unknown key \"skew\""},
        {R"([{"name": "glow", "frames": [{"frame": 0}]}, {"name": "glow", "frames": []}])", "listed twice"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.bones);
        const std::string json = std::string(R"({"armatures": [{"name": "bad", "bones": [{"name": "glow"}],
            "movements": [{"name": "m", "frames": 10, "bones": )") +
                                 c.bones + "}]}]}";
        std::string error;
        EXPECT_FALSE(
            ArmatureDataManager::getInstance()->addArmatureFileInfoFromString("fx/bad.csb", json, &error));
        EXPECT_NE(error.find("fx/bad.csb.json: /armatures/0"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(ArmatureDataManager::getInstance()->getArmatureData("bad"), nullptr);
    }
}

TEST_F(BoneFramesTest, TheSheetsADescriptionNamesAreLoadedWithIt) {
    FileUtils::getInstance()->getManifest().addSheet("fx/glow0.plist", "fx/glow0.png", Size(64, 64),
                                                     {{"glow_a.png", Size(30, 20)}});
    const char* json = R"({"sheets": ["fx/glow0.plist", "fx/absent.plist"], "armatures": [{"name": "lit",
        "bones": [{"name": "glow", "displays": ["glow_a.png"]}]}]})";
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfoFromString("fx/lit.csb", json));
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName("glow_a.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getOriginalSize(), Size(30, 20));
    Armature* a = Armature::create("lit");
    ASSERT_NE(a, nullptr);
    auto* shown = dynamic_cast<Sprite*>(a->getBone("glow")->getDisplayRenderNode());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isFrameDisplayed(frame));
    // The one the package lacks left its mark in the load journal, and nothing else failed.
    bool absentTried = false;
    for (const auto& e : engine->director()->getTextureCache()->getJournal())
        absentTried = absentTried || (e.path == "fx/absent.plist" && !e.ok);
    EXPECT_TRUE(absentTried);
    std::string error;
    EXPECT_FALSE(ArmatureDataManager::getInstance()->addArmatureFileInfoFromString(
        "fx/bad.csb", R"({"sheets": "fx/glow0.plist", "armatures": []})", &error));
    EXPECT_NE(error.find("\"sheets\" must be an array"), std::string::npos) << error;
}

}  // namespace
}  // namespace eng
