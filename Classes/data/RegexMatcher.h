// One compiled regular expression (ECMAScript) that never throws: a pattern that does not compile
// leaves the matcher invalid, and an operation that the library gives up on answers its input.
#pragma once

#include <memory>
#include <string>

class RegexMatcher {
  public:
    RegexMatcher();
    ~RegexMatcher();
    RegexMatcher(RegexMatcher&&) noexcept;
    RegexMatcher& operator=(RegexMatcher&&) noexcept;

    // False (and the matcher invalid) when the pattern does not compile.
    bool compile(const std::string& pattern, bool ignoreCase);
    bool valid() const { return m_impl != nullptr; }

    // Every non-overlapping match (or only the first) replaced in the ECMAScript replacement
    // format ($&, $n, $$). An invalid matcher, or a failure inside the library, answers the text.
    std::string replace(const std::string& text, const std::string& replacement, bool firstOnly) const;

    // Whether the pattern repeats a group that itself repeats or alternates ("(a+)+", "(a|aa)*"):
    // such patterns take exponential time on some texts with a backtracking matcher.
    static bool hasNestedRepeat(const std::string& pattern);

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
