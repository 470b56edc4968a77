#pragma once

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "framework/core/Printf.h"

namespace tw {

// Lies immediately before the characters of every string buffer.
struct StringHeader {
    std::atomic<int32_t> count;  // holders of the buffer; negative: a static buffer, never counted or freed
    int32_t capacity;            // characters that fit, the terminating NUL not included
    int32_t length;              // characters in use
};
static_assert(sizeof(StringHeader) == 12, "the header is three 32-bit integers");

// A string buffer that lives in static storage: copies share it, nothing counts or frees it.
//   static tw::StaticStringT kScheme("res://");   tw::String s(kScheme);
template <class C, int N>
struct StaticStringT {
    StringHeader header;
    C text[N];
    constexpr StaticStringT(const C (&s)[N], int32_t count = -1) : header{{count}, N - 1, N - 1}, text{} {
        for (int i = 0; i < N; ++i) text[i] = s[i];
    }
};

namespace detail {
// One heap block for a string buffer; aborts when memory is exhausted.
void* StringBlockAlloc(size_t bytes);
void StringBlockFree(void* block);
[[noreturn]] void StringTooLong();

template <class C>
struct EmptyString {
    static inline StaticStringT<C, 1> rep{{0}, 0};  // count 0: recognised by address, never counted
};
}  // namespace detail

// Replaces the allocator of string buffers (tests count blocks with it); null restores malloc/free.
// Set it only while no string made through another allocator is alive.
using StringAllocFn = void* (*)(size_t);
using StringFreeFn = void (*)(void*);
void SetStringAllocator(StringAllocFn alloc, StringFreeFn release);

// Text whose buffer is shared between copies and counted: copying never copies characters.
// The characters of a shared buffer are never changed; a single object is not synchronised, but
// copies of one buffer may be made and dropped on several threads at once.
template <class C>
class StringT {
  public:
    using Traits = std::char_traits<C>;

    StringT() noexcept : m_pchData(Empty()) {}
    StringT(const C* text) : m_pchData(Empty()) {
        if (text != nullptr && text[0] != 0) {
            const int length = LengthOf(text);
            m_pchData = Allocate(length);
            Traits::copy(m_pchData, text, static_cast<size_t>(length) + 1);
        }
    }
    // `length` characters taken from `text`, stopping at a NUL there and filling the rest with
    // NULs; the length is `length` either way. A null text or a length below 1 gives "".
    StringT(const C* text, int length) : m_pchData(Empty()) {
        if (text != nullptr && length > 0) {
            m_pchData = Allocate(length);
            int i = 0;
            for (; i < length && text[i] != 0; ++i) m_pchData[i] = text[i];
            for (; i <= length; ++i) m_pchData[i] = 0;
        }
    }
    template <int N>
    StringT(const StaticStringT<C, N>& s) : m_pchData(N > 1 ? const_cast<C*>(s.text) : Empty()) {}
    StringT(const StringT& other) : m_pchData(Empty()) {
        if (other.Length() > 0) {
            AddRef(other.m_pchData);
            m_pchData = other.m_pchData;
        }
    }
    StringT(StringT&& other) noexcept : m_pchData(other.m_pchData) { other.m_pchData = Empty(); }
    ~StringT() { Release(m_pchData); }

    StringT& operator=(const StringT& other) {
        if (m_pchData == other.m_pchData) return *this;
        if (other.Length() == 0) {
            Clear();
        } else {
            AddRef(other.m_pchData);
            Release(m_pchData);
            m_pchData = other.m_pchData;
        }
        return *this;
    }
    StringT& operator=(StringT&& other) noexcept {
        if (this != &other) {
            Release(m_pchData);
            m_pchData = other.m_pchData;
            other.m_pchData = Empty();
        }
        return *this;
    }
    // `text` may point into this string's own buffer.
    StringT& operator=(const C* text) {
        if (text == nullptr || text[0] == 0) {
            Clear();
            return *this;
        }
        const int length = LengthOf(text);
        if (IsUnshared() && Header()->capacity >= length) {
            Traits::move(m_pchData, text, static_cast<size_t>(length));
            m_pchData[length] = 0;
            Header()->length = length;
        } else {
            C* fresh = Allocate(length);
            Traits::copy(fresh, text, static_cast<size_t>(length));
            fresh[length] = 0;
            Release(m_pchData);  // only now: `text` may live in the old buffer
            m_pchData = fresh;
        }
        return *this;
    }

    // Appending a string to itself doubles it.
    StringT& operator+=(const StringT& other) { return Append(other.m_pchData, other.Length()); }
    StringT& operator+=(const C* text) { return text ? Append(text, LengthOf(text)) : *this; }
    StringT& operator+=(C ch) { return Append(&ch, 1); }
    // Appends `length` characters of `text` (which may point into this string's own buffer).
    StringT& Append(const C* text, int length) {
        if (text == nullptr || length <= 0) return *this;
        const int oldLength = Length();
        const int newLength = CheckedSum(oldLength, length);
        if (IsUnshared() && Header()->capacity >= newLength) {
            Traits::move(m_pchData + oldLength, text, static_cast<size_t>(length));
            m_pchData[newLength] = 0;
            Header()->length = newLength;
        } else {
            C* fresh = Allocate(newLength);
            Traits::copy(fresh, m_pchData, static_cast<size_t>(oldLength));
            Traits::copy(fresh + oldLength, text, static_cast<size_t>(length));
            fresh[newLength] = 0;
            Release(m_pchData);
            m_pchData = fresh;
        }
        return *this;
    }

    void Clear() {
        Release(m_pchData);
        m_pchData = Empty();
    }

    // Gives the string `newLength` characters. An unshared buffer with room is kept (only its
    // length changes); otherwise a new buffer is made, holding the first min(new, old)
    // characters when `keepContents` (NUL after them). The caller then fills the characters up
    // to the new length and stores the NUL after them. Returns the writable characters, or the
    // shared empty string (not writable) for a length below 1.
    C* Reallocate(int newLength, bool keepContents) {
        if (newLength <= 0) {
            Clear();
            return m_pchData;
        }
        if (IsUnshared() && Header()->capacity >= newLength) {
            Header()->length = newLength;
            return m_pchData;
        }
        C* fresh = Allocate(newLength);
        int kept = 0;
        if (keepContents) {
            kept = Length() < newLength ? Length() : newLength;
            Traits::copy(fresh, m_pchData, static_cast<size_t>(kept));
        }
        fresh[kept] = 0;
        Release(m_pchData);
        m_pchData = fresh;
        return fresh;
    }

    // Formats with the framework printf engine (see Printf.h): one count pass, one allocation,
    // one write pass. An invalid format or an empty output gives "".
    TW_PRINTF_FORMAT_T(1, 2) static StringT Format(const C* format, ...) {
        va_list ap;
        va_start(ap, format);
        StringT s = FormatV(format, ap);
        va_end(ap);
        return s;
    }
    static StringT FormatV(const C* format, va_list args) {
        StringT s;
        va_list ap;
        va_copy(ap, args);
        const int n = VSNPrintf<C>(nullptr, -1, format, ap);
        va_end(ap);
        if (n < 1) return s;
        C* chars = s.Reallocate(n, false);
        va_copy(ap, args);
        const int written = VSNPrintf<C>(chars, s.Header()->capacity + 1, format, ap);
        va_end(ap);
        if (written != n) s.Header()->length = written < 0 ? 0 : (written < n ? written : n);
        chars[s.Header()->length] = 0;
        return s;
    }

    const C* c_str() const { return m_pchData; }
    operator const C*() const { return m_pchData; }
    int Length() const { return Header()->length; }
    int Capacity() const { return Header()->capacity; }
    bool IsEmpty() const { return Length() == 0; }
    // Holders of the buffer (0 for the shared empty string, negative for a static buffer).
    int RefCount() const { return Header()->count.load(std::memory_order_relaxed); }
    // Writable characters; only right after Reallocate to a length above 0.
    C* GetBuffer() { return m_pchData; }

    friend bool operator==(const StringT& a, const StringT& b) {
        return a.m_pchData == b.m_pchData ||
               (a.Length() == b.Length() && Traits::compare(a.m_pchData, b.m_pchData, a.Length()) == 0);
    }
    friend bool operator==(const StringT& a, const C* b) {
        const int n = b ? LengthOf(b) : 0;
        return a.Length() == n && Traits::compare(a.m_pchData, b ? b : Empty(), n) == 0;
    }
    friend bool operator==(const C* a, const StringT& b) { return b == a; }
    friend bool operator!=(const StringT& a, const StringT& b) { return !(a == b); }
    friend bool operator!=(const StringT& a, const C* b) { return !(a == b); }
    friend bool operator!=(const C* a, const StringT& b) { return !(b == a); }
    friend bool operator<(const StringT& a, const StringT& b) {
        const int n = a.Length() < b.Length() ? a.Length() : b.Length();
        const int c = Traits::compare(a.m_pchData, b.m_pchData, n);
        return c < 0 || (c == 0 && a.Length() < b.Length());
    }
    friend StringT operator+(const StringT& a, const StringT& b) {
        StringT s(a);
        return s += b;
    }
    friend StringT operator+(const StringT& a, const C* b) {
        StringT s(a);
        return s += b;
    }
    friend StringT operator+(const C* a, const StringT& b) {
        StringT s(a);
        return s += b;
    }

  private:
    static C* Empty() { return detail::EmptyString<C>::rep.text; }
    static StringHeader* HeaderOf(C* chars) {
        return reinterpret_cast<StringHeader*>(reinterpret_cast<char*>(chars) - sizeof(StringHeader));
    }
    StringHeader* Header() const { return HeaderOf(m_pchData); }
    static int LengthOf(const C* text) { return CheckedSum(0, static_cast<size_t>(Traits::length(text))); }
    static int CheckedSum(int a, size_t b) {
        // Lengths stay far enough below INT_MAX that capacity + terminator never overflow.
        constexpr size_t kMax = 0x7FFFFFFF - 64;
        if (b > kMax - static_cast<size_t>(a)) detail::StringTooLong();
        return a + static_cast<int>(b);
    }
    bool IsUnshared() const {
        return m_pchData != Empty() && Header()->count.load(std::memory_order_acquire) == 1;
    }

    // A new buffer of `length` characters: count 1, capacity by the 16-character rule.
    static C* Allocate(int length) {
        const int capacity = length - length % 16 + 16;
        size_t bytes = sizeof(StringHeader) + (static_cast<size_t>(capacity) + 1) * sizeof(C);
        bytes = (bytes + 3) & ~size_t{3};
        StringHeader* h = new (detail::StringBlockAlloc(bytes)) StringHeader{{1}, capacity, length};
        return reinterpret_cast<C*>(h + 1);
    }
    static void AddRef(C* chars) {
        if (chars == Empty()) return;
        StringHeader* h = HeaderOf(chars);
        if (h->count.load(std::memory_order_relaxed) >= 0) h->count.fetch_add(1, std::memory_order_relaxed);
    }
    static void Release(C* chars) {
        if (chars == Empty()) return;
        StringHeader* h = HeaderOf(chars);
        if (h->count.load(std::memory_order_relaxed) < 0) return;
        if (h->count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            h->~StringHeader();
            detail::StringBlockFree(h);
        }
    }

    C* m_pchData;
};

using String = StringT<char>;

}  // namespace tw

template <class C>
struct std::hash<tw::StringT<C>> {
    size_t operator()(const tw::StringT<C>& s) const noexcept {
        uint64_t h = 1469598103934665603ull;  // FNV-1a
        const C* p = s.c_str();
        for (int i = 0; i < s.Length(); ++i) h = (h ^ static_cast<uint64_t>(p[i])) * 1099511628211ull;
        return static_cast<size_t>(h);
    }
};
