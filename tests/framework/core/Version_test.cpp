/*
 * Checks only the fixed prefix, whatever version text follows it.
 */
#include "framework/core/Version.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Version, NamesTheFramework) { EXPECT_EQ(0, std::strncmp(tw::FrameworkVersion(), "tw-framework ", 13)); }
