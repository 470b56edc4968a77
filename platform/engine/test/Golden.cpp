/*
 * Compares two texts byte for byte and, when they differ, reports the first differing line and
 * saves the new text. The line is searched for only after the whole texts have proved unequal, and
 * the outcome of the save is added to the same message.
 */
#include "platform/engine/test/Golden.h"

#include <cstdio>

namespace eng {
namespace test {

namespace {
bool readFile(const std::string& path, std::string* text) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    text->clear();
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text->append(buf, n);
    // fread returns 0 at the end and on an error alike; ferror tells a complete text from a cut
    // one.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool writeFile(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose comes first so that the file is closed even after a short write; buffered bytes may
    // also fail only here.
    return std::fclose(f) == 0 && written;
}

// The line that starts at `start`, without its newline; "(end of text)" past the last one.
std::string lineOf(const std::string& text, size_t start) {
    if (start >= text.size()) return "(end of text)";
    size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
}  // namespace

GoldenResult compareWithGolden(const std::string& goldenPath, const std::string& actual) {
    GoldenResult r;
    const std::string newPath = goldenPath + ".new";
    std::string expected;
    const bool found = readFile(goldenPath, &expected);
    if (found && expected == actual) {
        std::remove(newPath.c_str());
        r.matches = true;
        return r;
    }
    if (!found) {
        r.message = goldenPath + " cannot be read";
    } else {
        // The first line that differs.
        size_t line = 0, start = 0;
        while (true) {
            size_t e = expected.find('\n', start), a = actual.find('\n', start);
            if (e != a || expected.compare(start, e - start, actual, start, a - start) != 0) break;
            if (e == std::string::npos) break;
            ++line;
            start = e + 1;
        }
        r.message = goldenPath + " differs at line " + std::to_string(line + 1) +
                    ":\n  expected: " + lineOf(expected, start) + "\n  actual:   " + lineOf(actual, start);
    }
    if (writeFile(newPath, actual)) {
        r.message += "\nthe new text is in " + newPath;
    } else {
        r.message += "\nthe new text could not be written to " + newPath;
    }
    return r;
}

}  // namespace test
}  // namespace eng
