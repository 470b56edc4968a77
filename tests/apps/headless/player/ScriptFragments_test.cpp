// The transcript names each included fragment where its steps start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/headless/player/PlayerScript.h"
#include "apps/headless/player/ScreenPlayer.h"
#include "platform/engine/test/ScreenTest.h"
#include "tests/support/TempDir.h"

namespace kro {
namespace headless {
namespace {

class ScriptFragmentsTest : public eng::test::ScreenTest {};

TEST_F(ScriptFragmentsTest, EachIncludedFragmentIsAnnouncedWhereItsStepsStart) {
    tw::test::TempDir dir;
    tw::test::TempDir::WriteFile(dir / "play.txt",
                                 "wait frames 1\ninclude city.txt\ninclude more/shop.txt\n");
    tw::test::TempDir::WriteFile(dir / "city.txt", "# the city\nwait frames 1\nwait frames 2\n");
    // A fragment including another: each named where its own steps start, the outer one again
    // where its steps go on.
    tw::test::TempDir::WriteFile(dir / "more/shop.txt", "wait frames 3\ninclude bag.txt\nwait frames 5\n");
    tw::test::TempDir::WriteFile(dir / "more/bag.txt", "wait frames 4\n");
    PlayerScript script;
    std::string error;
    ASSERT_TRUE(PlayerScript::Load(dir / "play.txt", &script, &error)) << error;
    std::vector<std::string> lines;
    ScreenPlayer player(
        *screen, [this] { engine->step(1); }, [&lines](const std::string& line) { lines.push_back(line); });
    ASSERT_TRUE(player.Run(script));
    const std::vector<std::string> expected = {
        "[1] wait frames 1", "== city.txt",     "[2] wait frames 1", "[3] wait frames 2", "== more/shop.txt",
        "[4] wait frames 3", "== more/bag.txt", "[5] wait frames 4", "== more/shop.txt",  "[6] wait frames 5",
    };
    EXPECT_EQ(expected, lines);
}

}  // namespace
}  // namespace headless
}  // namespace kro
