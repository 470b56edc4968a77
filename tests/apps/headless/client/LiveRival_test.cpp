// The rival's output as the run tells it: its transcript's lines whole, its log kept apart.
#include "apps/headless/client/LiveRival.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

// A stand-in for the program that writes its log between and inside its transcript's lines.
TEST(LiveRivalTest, TheRivalsLogNeverCutsIntoItsTranscriptsLines) {
    tw::test::TempDir dir;
    const std::string program = dir / "rival.sh";
    tw::test::TempDir::WriteFile(program,
                                 "#!/bin/sh\n"
                                 "printf 'a log line cut short' >&2\n"
                                 "printf '[1] wait scene '\n"
                                 "echo 'a sanitizer report' >&2\n"
                                 "echo 'PvpView'\n"
                                 "echo 'done: 1 steps'\n");
    ASSERT_EQ(0, chmod(program.c_str(), 0700));
    kro::headless::LiveRival rival;
    kro::headless::LiveRival::Launch launch;
    launch.program = program;
    launch.server = "127.0.0.1:1";
    launch.script = dir / "script.txt";
    std::string error;
    ASSERT_TRUE(rival.Start(launch, &error)) << error;
    EXPECT_EQ(0, rival.Finish(10000));
    EXPECT_EQ(rival.Transcript(), (std::vector<std::string>{"[1] wait scene PvpView", "done: 1 steps"}));
    EXPECT_EQ(rival.Log(), (std::vector<std::string>{"a log line cut shorta sanitizer report"}));
}

}  // namespace
