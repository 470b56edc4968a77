// std::regex reports every failure by throwing; this file is the one place that catches it.
// GCC 12 warns about its own <functional> inside <regex> at some optimisation levels.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "Classes/data/RegexMatcher.h"

#include <regex>
#include <vector>

struct RegexMatcher::Impl {
    std::regex re;
};

RegexMatcher::RegexMatcher() = default;
RegexMatcher::~RegexMatcher() = default;
RegexMatcher::RegexMatcher(RegexMatcher&&) noexcept = default;
RegexMatcher& RegexMatcher::operator=(RegexMatcher&&) noexcept = default;

bool RegexMatcher::hasNestedRepeat(const std::string& p) {
    // Per open group: whether it holds a repeat or an alternative.
    std::vector<bool> inner;
    bool lastGroupRisky = false;  // the group that just closed holds a repeat or an alternative
    for (size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        bool afterGroup = lastGroupRisky;
        lastGroupRisky = false;
        if (c == '\\') {
            ++i;  // the escaped character is plain
            continue;
        }
        if (c == '[') {  // a class: nothing inside repeats
            size_t j = i + 1;
            if (j < p.size() && p[j] == '^') ++j;
            if (j < p.size() && p[j] == ']') ++j;
            while (j < p.size() && p[j] != ']') j += p[j] == '\\' ? 2 : 1;
            i = j;
            continue;
        }
        if (c == '(') {
            inner.push_back(false);
            continue;
        }
        if (c == ')') {
            if (inner.empty()) continue;
            bool risky = inner.back();
            inner.pop_back();
            lastGroupRisky = risky;
            if (risky && !inner.empty()) inner.back() = true;
            continue;
        }
        bool repeat = c == '*' || c == '+' || c == '{';
        if (repeat && afterGroup) return true;
        if ((repeat || c == '|') && !inner.empty()) inner.back() = true;
    }
    return false;
}

bool RegexMatcher::compile(const std::string& pattern, bool ignoreCase) {
    m_impl.reset();
    auto flags = std::regex::ECMAScript;
    if (ignoreCase) flags |= std::regex::icase;
    try {
        std::unique_ptr<Impl> impl(new Impl{std::regex(pattern, flags)});
        m_impl = std::move(impl);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

std::string RegexMatcher::replace(const std::string& text, const std::string& replacement,
                                  bool firstOnly) const {
    if (!m_impl) return text;
    auto flags = firstOnly ? std::regex_constants::format_first_only : std::regex_constants::format_default;
    try {
        return std::regex_replace(text, m_impl->re, replacement, flags);
    } catch (const std::exception&) {
        return text;  // e.g. error_complexity or error_stack on a pathological pattern
    }
}
