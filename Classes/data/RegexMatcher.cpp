// std::regex reports every failure by throwing; this file is the one place that catches it.
// GCC 12 warns about its own <functional> inside <regex> at some optimisation levels.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "Classes/data/RegexMatcher.h"

#include <regex>

struct RegexMatcher::Impl {
    std::regex re;
};

RegexMatcher::RegexMatcher() = default;
RegexMatcher::~RegexMatcher() = default;
RegexMatcher::RegexMatcher(RegexMatcher&&) noexcept = default;
RegexMatcher& RegexMatcher::operator=(RegexMatcher&&) noexcept = default;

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
