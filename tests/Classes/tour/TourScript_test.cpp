// The program's script fragment of the tour and the training hall loads and starts and ends on the
// main city.
#include <gtest/gtest.h>

#include <string>

#include "apps/headless/player/PlayerScript.h"

namespace {

TEST(TourScriptTest, TheFragmentLoadsAndStartsAndEndsOnTheMainCity) {
    kro::headless::PlayerScript script;
    std::string error;
    ASSERT_TRUE(kro::headless::PlayerScript::Load(KRO_TOUR_SCRIPT, &script, &error)) << error;
    ASSERT_GE(script.steps.size(), 10u);
    EXPECT_EQ(script.steps.front().source, "tap Button_yuanzheng");
    EXPECT_EQ(script.steps.back().source, "wait scene GameMainCityView");
}

}  // namespace
