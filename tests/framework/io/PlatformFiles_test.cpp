/*
 * Runs tables of good and bad inputs through two path filters. One accepts relative paths that may
 * go through folders but hold no parent step; the other accepts a single file name without
 * separators, a leading dot or two dots in a row.
 */
#include "framework/io/PlatformFiles.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(PlatformFiles, SafeRelativePaths) {
    struct {
        const char* path;
        bool safe;
    } cases[] = {
        {"a", true},       {"a/b/c.dat", true}, {"..a", true},    {"a..", true},   {"./a", true},
        {"", false},       {"/a", false},       {"..", false},    {"../a", false}, {"a/..", false},
        {"a/../b", false}, {"a//../b", false},  {nullptr, false},
    };
    for (auto c : cases) EXPECT_EQ(IsSafeRelativePath(c.path), c.safe) << (c.path ? c.path : "null");
    EXPECT_FALSE(IsSafeRelativePath("a\0/../b", 7));  // a NUL inside the given length
    // Only the first two bytes count, so "ab" passes although the text after it holds a parent
    // step.
    EXPECT_TRUE(IsSafeRelativePath("ab/../c", 2));
}

TEST(PlatformFiles, PlainBaseNames) {
    struct {
        const char* name;
        bool plain;
    } cases[] = {
        {"icon_01.png", true}, {"a.b.c", true}, {"中文.dat", true}, {"", false},
        {".hidden", false},    {"..", false},   {"a..b", false},    {"a/b", false},
        {"a\\b", false},       {"/etc", false}, {nullptr, false},
    };
    for (auto c : cases) EXPECT_EQ(IsPlainBaseName(c.name), c.plain) << (c.name ? c.name : "null");
    EXPECT_FALSE(IsPlainBaseName("ab\0c", 4));
}

}  // namespace
}  // namespace tw
