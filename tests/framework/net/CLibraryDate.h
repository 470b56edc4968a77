#pragma once

#include <cstdint>
#include <string>

namespace tw_test {

// The C library's gmtime_r and strftime in the "C" locale, as an HTTP date ("Sun, 06 Nov 1994
// 08:49:37 GMT"), for any second from 1970 on either side: built with a 64-bit time_t even where
// the target's own is 32 bits and wraps after 2038.
std::string CLibraryHttpDate(int64_t seconds);

}  // namespace tw_test
