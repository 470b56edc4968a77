// One compiled regular expression that never throws and matches in time linear in the text,
// whatever the pattern (RE2: no backtracking). Bytes are characters; a pattern the matcher refuses
// (bad syntax, back-references, look-around, repeats past its limits) leaves the matcher invalid.
#pragma once

#include <memory>
#include <string>

class RegexMatcher {
  public:
    RegexMatcher();
    ~RegexMatcher();
    RegexMatcher(RegexMatcher&&) noexcept;
    RegexMatcher& operator=(RegexMatcher&&) noexcept;

    // False (and the matcher invalid) when the pattern is refused. ignoreCase folds the Latin
    // letters A-Z only, as the C locale does.
    bool compile(const std::string& pattern, bool ignoreCase);
    bool valid() const { return m_impl != nullptr; }
    // Why the last compile refused its pattern (empty after a success).
    const std::string& error() const { return m_error; }

    // Every leftmost non-overlapping match from left to right (or only the first) replaced in the
    // ECMAScript replacement format ($&, $n, $nn, $`, $', $$). An alternation takes its first
    // alternative that matches at a place. An invalid matcher answers the text.
    std::string replace(const std::string& text, const std::string& replacement, bool firstOnly) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_error;
};
