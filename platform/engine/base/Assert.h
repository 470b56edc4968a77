#pragma once

// Engine assertions: active in debug builds (and so in the sanitizer build), gone with NDEBUG.
namespace eng {

// Prints the message with its place and aborts.
[[noreturn]] void assertFailed(const char* expr, const char* message, const char* file, int line);

}  // namespace eng

#ifndef NDEBUG
#define ENG_ASSERT(cond, msg)                                               \
    do {                                                                    \
        if (!(cond)) ::eng::assertFailed(#cond, (msg), __FILE__, __LINE__); \
    } while (0)
#else
#define ENG_ASSERT(cond, msg) \
    do {                      \
    } while (0)
#endif
