/*
 * Checks the table behind getCmdName, which turns a 16-bit message code into its stored text. One
 * test sweeps the whole code range for form and totals, one compares chosen codes with exact
 * texts, and one shows that a lookup allocates no memory. For the last, the global operator new is
 * replaced by a counting version, which affects the entire test program and not just this test.
 */
#include "Classes/protocol/KroMessageCodes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Heap allocations made by this test program, to show that the lookup makes none.
std::atomic<long> g_allocations{0};

}  // namespace

// The replacements pair malloc with free themselves; GCC cannot see that through inlining.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// A request for 0 bytes is raised to 1 because malloc(0) may return null, which operator new must
// not do. Running out of memory aborts instead of throwing. Relaxed order is enough, as the
// counter guards no other data.
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(n ? n : 1);
    if (!p) std::abort();
    return p;
}
void operator delete(void* p) noexcept { std::free(p); }
// The sized form must be replaced too, since the compiler may call either one. Both have to end in
// free because the memory comes from malloc.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using tw::Kro::getCmdName;

// The length test comes first: with a shorter s, the unsigned s.size() - n would wrap around to a
// huge position.
bool EndsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The codes whose stored text has no trailing blank.
bool Bare(unsigned code) {
    // Both ends of a range are inclusive, so a single code is written twice, as with 0x030.
    static const unsigned ranges[][2] = {{0x016, 0x019}, {0x022, 0x02B}, {0x030, 0x030}, {0x040, 0x05E},
                                         {0x060, 0x067}, {0x306, 0x309}, {0x412, 0x413}, {0x505, 0x505},
                                         {0x600, 0x603}, {0x606, 0x607}};
    for (const auto& r : ranges) {
        if (code >= r[0] && code <= r[1]) return true;
    }
    return false;
}

TEST(KroMessageCodes, NamesAllNamedCodesAndOnlyThose) {
    int named = 0, bare = 0, highest = 0;
    // The counter is wider than 16 bits on purpose; a uint16_t would wrap from 0xFFFF to 0 and the
    // loop would never end.
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        std::string name = getCmdName(static_cast<uint16_t>(code));
        if (name.empty()) continue;
        ++named;
        // Codes rise, so the last assignment leaves the highest named one.
        highest = code;
        // The trailing-blank rule: bare names exactly in the listed ranges, one blank elsewhere.
        EXPECT_EQ(Bare(code), !EndsWith(name, " ")) << std::hex << code << " '" << name << "'";
        if (Bare(code)) ++bare;
        std::string core = Bare(code) ? name : name.substr(0, name.size() - 1);
        // Just one blank was cut off, so a second one would still be in core and fail here.
        for (char ch : core)
            EXPECT_TRUE((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_') << name;
        // The direction shows in the ending.
        EXPECT_TRUE(EndsWith(core, "_REQ") || EndsWith(core, "_RES") || EndsWith(core, "_NOTIFY") ||
                    EndsWith(core, "_NORIFY") || EndsWith(core, "_ACK") || EndsWith(core, "_V18"))
            << name;
    }
    EXPECT_EQ(291, named);
    EXPECT_EQ(291, tw::Kro::kKroNamedMessageCount);
    // The ranges in Bare cover 4 + 10 + 1 + 31 + 8 + 4 + 2 + 1 + 4 + 2 = 67 codes, so each of them
    // must have a name.
    EXPECT_EQ(67, bare);
    EXPECT_EQ(0x1011, highest);
}

TEST(KroMessageCodes, NamesByCode) {
    struct {
        uint16_t code;
        const char* name;
    } rows[] = {
        {0x001, "PRE_LOGIN_REQ "},
        {0x016, "CHECK_DEVICE_REG_REQ"},
        {0x018, "TOUCH_REQ_V18"},
        {0x019, "SERVER_LIST_RES_V18"},
        {0x022, "LOGOUT_NOTIFY"},
        {0x05E, "OPEN_SHOP_RES"},
        {0x068, "PVE_PLAYER_CHAPTER_SECTION_STAR_NOTIFY "},
        {0x0B1, "FRIEND_ADDED_NOTIFY_ACK "},
        {0x120, "PVP_SYN_INFO_NOTIFY "},
        {0x121, "PVP_HEARTBEAT_REQ "},
        {0x123, "PVP_SYN_INFO_ACK "},
        {0x216, "GUILD_MENBER_OPTION_REQ "},
        {0x407, "WARES_BUY_SUCCESS_NORIFY "},
        {0x412, "LOGIN_GAME_REQ"},
        {0x413, "LOGIN_GAME_RES"},
        {0x41D, "ROLL_NOTIC_NOTIFY "},
        {0x505, "PLAYER_INFO_NOTIFY"},
        {0x603, "ACTIVITY_FOR_LIMIT_TIME_HERO_ACK"},
        {0x809, "WORLD_BOSS_TOP_LIST_RES "},
        {0x1011, "TEST_ADD_RESOURCE_REQ "},
        // Unnamed codes and the space around the named ones answer the empty text.
        {0x000, ""},
        {0x005, ""},
        {0x069, ""},
        {0x709, ""},
        {0x71B, ""},
        {0x80B, ""},
        {0x900, ""},
        {0x1010, ""},
        {0x1012, ""},
        {0xFFFF, ""},
    };
    // EXPECT_STREQ tells null from "", so an unnamed code must return a real empty string.
    for (const auto& row : rows) EXPECT_STREQ(row.name, getCmdName(row.code)) << std::hex << row.code;
    EXPECT_EQ(0x123, tw::Kro::PVP_SYN_INFO_ACK);
    // A code can have a constant and still no name: 0x709 is also among the empty rows above.
    EXPECT_EQ(0x709, tw::Kro::CODE_GUILD_TOP_LIST_REQ);
}

TEST(KroMessageCodes, LookupAllocatesNothing) {
    long before = g_allocations.load();
    size_t total = 0;
    for (unsigned code = 0; code <= 0xFFFF; ++code)
        total += std::strlen(getCmdName(static_cast<uint16_t>(code)));
    EXPECT_EQ(before, g_allocations.load());
    EXPECT_GT(total, 0u);
    // The counter does see allocations.
    std::string* s = new std::string("x");
    // Without this check a counter that never moved would pass the comparison above. The string
    // object itself is on the heap, so at least one allocation is certain.
    EXPECT_GT(g_allocations.load(), before);
    delete s;
}

}  // namespace
