/*
 * Puts a capturing sink under the log, writes through the printf-style calls and checks the
 * priority, tag and text that reach the sink. Sink and threshold are process-wide, so the fixture
 * installs known ones before a test and puts the old ones back after it. The tests read captured
 * lines from g_lines, which SetUp empties. They cover formatting, long lines, rejected formats,
 * the threshold, logging from inside a sink and logging from several threads.
 */
#include "framework/core/Log.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Line {
    int priority;
    std::string tag, text;
};
std::vector<Line> g_lines;  // the log serialises sink calls

// The tag and text are copied into strings, so a captured line stays valid after the log reuses or
// frees its own buffer.
void Capture(int priority, const char* tag, const char* text) { g_lines.push_back({priority, tag, text}); }

class Log : public ::testing::Test {
  protected:
    void SetUp() override {
        g_lines.clear();
        previous_ = tw::SetLogSink(Capture);
        threshold_ = tw::SetLogThreshold(tw::LogPriorityInfo);
    }
    void TearDown() override {
        tw::SetLogSink(previous_);
        tw::SetLogThreshold(threshold_);
    }
    tw::LogSink previous_ = nullptr;
    int threshold_ = tw::LogPriorityInfo;
};

TEST_F(Log, FormatsWithTheFrameworkEngine) {
    tw::Log("~~ %s [%x] %5d|%e", "OnConnectTimeout", 0x1f, 42, 1.5);
    // Stops the test before g_lines[0] is read from an empty vector.
    ASSERT_EQ(1u, g_lines.size());
    EXPECT_EQ(tw::LogPriorityError, g_lines[0].priority);
    EXPECT_EQ("game-framework", g_lines[0].tag);
    // The engine pads after the digits, so %5d turns 42 into "42   ", and %e writes fixed-point
    // text.
    EXPECT_EQ("~~ OnConnectTimeout [1f] 42   |1.500000", g_lines[0].text);
}

TEST_F(Log, LongLinesAreKeptWhole) {
    const std::string text(5000, 'x');
    tw::Log("<%s>", text.c_str());
    ASSERT_EQ(1u, g_lines.size());
    EXPECT_EQ("<" + text + ">", g_lines[0].text);
}

TEST_F(Log, InvalidFormatLogsTheFormat) {
    const char* fmt = "bad %q";
    tw::Log(fmt, 1);
    ASSERT_EQ(1u, g_lines.size());
    EXPECT_EQ("bad %q", g_lines[0].text);
}

TEST_F(Log, ThresholdDropsLinesBeforeTheSink) {
    struct Case {
        int threshold;
        bool errorsPass, debugPasses;
    };
    const Case cases[] = {
        {tw::LogPriorityDebug, true, true},
        {tw::LogPriorityInfo, true, false},
        {tw::LogPriorityError, true, false},
        {tw::LogPrioritySilent, false, false},
    };
    for (const Case& c : cases) {
        g_lines.clear();
        tw::SetLogThreshold(c.threshold);
        EXPECT_EQ(c.errorsPass, tw::LogEnabled(tw::LogPriorityError)) << c.threshold;
        EXPECT_EQ(c.debugPasses, tw::LogEnabled(tw::LogPriorityDebug)) << c.threshold;
        tw::LogDebug("debug %s [%x]", "GET_MAIL_LIST", 0x401);
        tw::Log("line %d", c.threshold);
        // A Debug threshold lets both calls through for 2 lines, Info and Error let 1 through,
        // Silent 0.
        ASSERT_EQ((c.errorsPass ? 1u : 0u) + (c.debugPasses ? 1u : 0u), g_lines.size()) << c.threshold;
        if (c.debugPasses) {
            EXPECT_EQ(tw::LogPriorityDebug, g_lines[0].priority);
            EXPECT_EQ("game-framework", g_lines[0].tag);
            EXPECT_EQ("debug GET_MAIL_LIST [401]", g_lines[0].text);
        }
        if (c.errorsPass) {
            EXPECT_EQ(tw::LogPriorityError, g_lines.back().priority) << c.threshold;
        }
    }
    // The setter returns the threshold it replaces, so this relies on Silent being the last row.
    EXPECT_EQ(tw::LogPrioritySilent, tw::SetLogThreshold(tw::LogPriorityInfo));
    tw::Log("back");
    ASSERT_EQ(1u, g_lines.size());
    EXPECT_EQ("back", g_lines[0].text);
}

// If the nested call came back to this sink, it would recurse without end.
void Reentrant(int, const char*, const char* text) {
    Capture(0, "outer", text);
    tw::Log("inner");  // goes to the default sink instead of deadlocking
}

TEST_F(Log, SinkThatLogsDoesNotDeadlock) {
    tw::SetLogSink(Reentrant);
    tw::Log("outer");
    ASSERT_EQ(1u, g_lines.size());
    EXPECT_EQ("outer", g_lines[0].text);
}

TEST_F(Log, LinesFromManyThreadsArriveWhole) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) tw::Log("thread %d line %d", t, i);
        });
    }
    for (std::thread& t : threads) t.join();
    // 8 threads times 200 lines; the joins come first, so nothing is still writing to the vector.
    ASSERT_EQ(1600u, g_lines.size());
    for (const Line& l : g_lines) EXPECT_EQ(0u, l.text.rfind("thread ", 0));
}

}  // namespace
