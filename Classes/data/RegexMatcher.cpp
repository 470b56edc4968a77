#include "Classes/data/RegexMatcher.h"

#include <re2/re2.h>

#include <vector>

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = lowerAscii(c);
    return out;
}

// Case folding of A-Z only: the pattern's letters are lowered (an escape's letter keeps its
// meaning) and so is the text it is matched against; a match spans the same bytes of the original.
std::string loweredPattern(const std::string& p) {
    std::string out = p;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\\') {
            ++i;
            continue;
        }
        out[i] = lowerAscii(out[i]);
    }
    return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

const int64_t kMaxMemory = 1 << 20;

}  // namespace

struct RegexMatcher::Impl {
    explicit Impl(const std::string& pattern, const RE2::Options& options) : re(pattern, options) {}
    RE2 re;
    bool ignoreCase = false;
};

RegexMatcher::RegexMatcher() = default;
RegexMatcher::~RegexMatcher() = default;
RegexMatcher::RegexMatcher(RegexMatcher&&) noexcept = default;
RegexMatcher& RegexMatcher::operator=(RegexMatcher&&) noexcept = default;

bool RegexMatcher::compile(const std::string& pattern, bool ignoreCase) {
    m_impl.reset();
    m_error.clear();
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);  // byte by byte, as the texts are compared
    options.set_log_errors(false);
    options.set_case_sensitive(true);
    options.set_longest_match(false);
    // Bounds what one expression may hold (program and match states) whatever the list asks for; a
    // group of words needs a small part of it.
    options.set_max_mem(kMaxMemory);
    std::unique_ptr<Impl> impl(new Impl(ignoreCase ? loweredPattern(pattern) : pattern, options));
    if (!impl->re.ok()) {
        m_error = impl->re.error();
        return false;
    }
    impl->ignoreCase = ignoreCase;
    m_impl = std::move(impl);
    return true;
}

std::string RegexMatcher::replace(const std::string& text, const std::string& replacement,
                                  bool firstOnly) const {
    if (!m_impl) return text;
    const RE2& re = m_impl->re;
    const std::string folded = m_impl->ignoreCase ? lowered(text) : std::string();
    const std::string& subject = m_impl->ignoreCase ? folded : text;
    const re2::StringPiece whole(subject);
    std::vector<re2::StringPiece> groups(static_cast<size_t>(re.NumberOfCapturingGroups()) + 1);
    auto sliceOf = [&](const re2::StringPiece& piece) {
        if (piece.data() == nullptr) return std::string();
        return text.substr(static_cast<size_t>(piece.data() - subject.data()), piece.size());
    };

    std::string out;
    size_t copied = 0;  // the original text up to here is in out
    size_t pos = 0;
    while (pos <= subject.size()) {
        if (!re.Match(whole, pos, subject.size(), RE2::UNANCHORED, groups.data(),
                      static_cast<int>(groups.size())))
            break;
        const size_t start = static_cast<size_t>(groups[0].data() - subject.data());
        const size_t end = start + groups[0].size();
        out.append(text, copied, start - copied);
        for (size_t i = 0; i < replacement.size(); ++i) {
            char c = replacement[i];
            if (c != '$' || i + 1 == replacement.size()) {
                out += c;
                continue;
            }
            char n = replacement[i + 1];
            if (n == '$') {
                out += '$';
            } else if (n == '&') {
                out += sliceOf(groups[0]);
            } else if (n == '`') {
                out.append(text, copied, start - copied);
            } else if (n == '\'') {
                out.append(text, end, std::string::npos);
            } else if (isDigit(n)) {
                size_t index = static_cast<size_t>(n - '0');
                // "$12" is group 12 when there is one, else group 1 and a "2"
                if (i + 2 < replacement.size() && isDigit(replacement[i + 2])) {
                    size_t two = index * 10 + static_cast<size_t>(replacement[i + 2] - '0');
                    if (two < groups.size()) {
                        index = two;
                        ++i;
                    }
                }
                if (index < groups.size()) out += sliceOf(groups[index]);
            } else {
                out += c;
                continue;
            }
            ++i;
        }
        copied = end;
        if (firstOnly) break;
        // After an empty match the next search starts one byte on, so the loop always advances.
        pos = end > start ? end : end + 1;
    }
    out.append(text, copied, std::string::npos);
    return out;
}
