/*
 * Checks the mapping from errno numbers to framework codes, and from codes to their names. The
 * table uses literal numbers on both sides, so renumbering a code fails here even if its constant
 * is renamed along with it.
 */
#include "framework/core/ErrorCodes.h"

#include <gtest/gtest.h>

namespace {

// Error numbers as Linux (and Android) number them, with the framework code for each.
TEST(ErrorCodes, ErrnoTable) {
    // Zero maps to zero. The last rows show the fallback: an errno with no code of its own, a
    // negative one and one far out of range all give -1.
    struct Case {
        int errnum;
        int code;
    } cases[] = {
        {0, 0},
        {11, -2},
        {115, -3},
        {114, -4},
        {88, -5},
        {89, -6},
        {90, -7},
        {91, -8},
        {92, -9},
        {93, -10},
        {94, -11},
        {95, -12},
        {97, -13},
        {98, -14},
        {99, -15},
        {100, -16},
        {101, -17},
        {102, -18},
        {103, -19},
        {104, -20},
        {105, -21},
        {106, -22},
        {107, -23},
        {108, -24},
        {110, -25},
        {111, -26},
        {112, -27},
        {113, -28},
        {9, -29},
        {14, -30},
        {4, -31},
        {22, -32},
        {12, -33},
        {63, -34},
        {5, -35},
        {13, -36},
        {40, -37},
        {2, -38},
        {20, -39},
        {30, -40},
        {36, -41},
        // without a code of their own
        {96, -1},
        {109, -1},
        {1, -1},
        {-5, -1},
        {100000, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.code, tw::ErrnoToErrorCode(c.errnum)) << "errno " << c.errnum;
    }
    // Ties the literals to the macros of the machine running the test; a host with other numbers
    // fails here.
    EXPECT_EQ(ECONNRESET, 104);  // the host numbers as the table does
    EXPECT_EQ(tw::ErrorConnectionReset, tw::ErrnoToErrorCode(ECONNRESET));
    EXPECT_EQ(tw::ErrorTimedOut, -25);
}

TEST(ErrorCodes, Names) {
    EXPECT_STREQ("ErrorConnectionReset", tw::ErrorCodeName(-20));
    EXPECT_STREQ("ErrorNone", tw::ErrorCodeName(0));
    EXPECT_STREQ("ErrorNameTooLong", tw::ErrorCodeName(-41));
    EXPECT_STREQ("ErrorFailed", tw::ErrorCodeName(-1));
    // An unknown code shares the name of -1, so the name alone cannot tell them apart.
    EXPECT_STREQ("ErrorFailed", tw::ErrorCodeName(-99));
}

}  // namespace
