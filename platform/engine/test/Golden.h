// Golden files: a text (a tree dump, a transcript) against the one kept in the tree. On a mismatch
// the new text goes beside the old one, as "<file>.new", so that the difference can be read with
// diff and the new text taken over by renaming it; the old file is never touched.
#pragma once

#include <string>

namespace eng {
namespace test {

struct GoldenResult {
    bool matches = false;
    // On a mismatch: the first line that differs, both ways, and where the new text was written.
    std::string message;
};

// A missing golden file is a mismatch too (its new text is written all the same). A match removes
// a "<file>.new" left by an earlier mismatch.
GoldenResult compareWithGolden(const std::string& goldenPath, const std::string& actual);

}  // namespace test
}  // namespace eng
