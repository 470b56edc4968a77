// Movements played from armature descriptions: a looping movement whose position comes to rest a
// hair below its end (frame times never add up exactly) starts its next turn instead of wrapping
// onto itself, and its events fire once per turn.
#include "Classes/battle/controller/runner/TimelineAnimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Classes/battle/model/CCharacterData.h"
#include "platform/engine/armature/ArmatureDataManager.h"

namespace {

const char* kLoopArmature =
    R"({"armatures": [{"name": "looper", "frameRate": 60, "bones": [{"name": "b", "displays": []}],
        "movements": [{"name": "spin", "frames": 3, "loop": true,
                       "events": [{"frame": 1, "bone": "b", "name": "tick"}]}]}]})";

TEST(TimelineAnimator, ALoopEndingJustBelowItsLastFrameStartsItsNextTurn) {
    eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
    std::string error;
    ASSERT_TRUE(armatures->addArmatureFileInfoFromString("looper.csb", kLoopArmature, &error)) << error;
    tw::Ref<CCharacterData> fighter = CCharacterData::create();
    TimelineAnimator animator([](const CCharacterData*) { return std::string("looper"); });
    int ticks = 0;
    animator.setSinks([&ticks](CCharacterData*, const std::string& payload) { ticks += payload == "tick"; },
                      nullptr);
    ASSERT_TRUE(animator.play(fighter.Get(), "spin", IFighterAnimator::LoopOwn));
    const float frame = 1.0f / 60;
    struct Step {
        float seconds;
        int ticks;  // events fired so far
    } steps[] = {
        // The first turn's three frames, short of its end by a fifth of a millionth of a frame.
        {std::nextafter(0.05f, 0.0f), 1},
        {0.5f * frame, 1},  // the second turn starts from its first frame, not from the end
        {0.5f * frame, 2},  // its event at frame 1
        {1.0f * frame, 2},
        {2.0f * frame, 3},  // the third turn
    };
    for (const Step& s : steps) {
        animator.advance(s.seconds);
        EXPECT_EQ(ticks, s.ticks) << "after " << s.seconds << " s";
    }
    armatures->removeArmatureFileInfo("looper.csb");
}

}  // namespace
