// The program's script fragment of the arena loads and every step is one the player knows.
#include <gtest/gtest.h>

#include <string>

#include "apps/headless/player/PlayerScript.h"

namespace {

TEST(ArenaScriptTest, TheFragmentLoadsAndStartsAndEndsOnTheMainCity) {
    kro::headless::PlayerScript script;
    std::string error;
    ASSERT_TRUE(kro::headless::PlayerScript::Load(KRO_ARENA_SCRIPT, &script, &error)) << error;
    ASSERT_GE(script.steps.size(), 4u);
    EXPECT_EQ(script.steps.front().source, "tap Button_jingjichan");
    EXPECT_EQ(script.steps.back().source, "wait scene GameMainCityView");
}

}  // namespace
