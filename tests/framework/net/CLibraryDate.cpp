#include "tests/framework/net/CLibraryDate.h"

#include <ctime>

// This file is compiled with _TIME_BITS=64 (tests/CMakeLists.txt); its interface carries no time_t.
static_assert(sizeof(time_t) == 8, "the reference needs a 64-bit time_t");

namespace tw_test {

std::string CLibraryHttpDate(int64_t seconds) {
    time_t t = static_cast<time_t>(seconds);
    tm parts{};
    gmtime_r(&t, &parts);
    char text[64];
    strftime(text, sizeof text, "%a, %d %b %Y %T GMT", &parts);
    return text;
}

}  // namespace tw_test
