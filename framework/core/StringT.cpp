/*
 * Provides the memory behind string buffers, from a replaceable pair of functions or malloc and
 * free, and aborts on failure so that StringT never has to check a result.
 */
#include "framework/core/StringT.h"

#include <cstdio>
#include <cstdlib>

namespace tw {
namespace {
std::atomic<StringAllocFn> g_alloc{nullptr};
std::atomic<StringFreeFn> g_free{nullptr};
}  // namespace

void SetStringAllocator(StringAllocFn alloc, StringFreeFn release) {
    // The two pointers are not swapped in one step, so no other thread may be making or dropping
    // strings during this call.
    g_alloc.store(alloc, std::memory_order_release);
    g_free.store(release, std::memory_order_release);
}

namespace detail {

void* StringBlockAlloc(size_t bytes) {
    StringAllocFn alloc = g_alloc.load(std::memory_order_acquire);
    void* block = alloc ? alloc(bytes) : std::malloc(bytes);
    if (block == nullptr) {
        // Every caller would have to check; a string that silently lost its text is worse.
        std::fputs("tw::String: out of memory\n", stderr);
        std::abort();
    }
    return block;
}

void StringTooLong() {
    std::fputs("tw::String: text too long\n", stderr);
    std::abort();
}

void StringBlockFree(void* block) {
    StringFreeFn release = g_free.load(std::memory_order_acquire);
    if (release) {
        release(block);
    } else {
        std::free(block);
    }
}

}  // namespace detail

template class StringT<char>;

}  // namespace tw
