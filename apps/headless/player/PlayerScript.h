// A player script: one step a line, words apart, a word with blanks in double quotes (a backslash
// escapes a quote or a backslash inside), "#" to the end of a line a comment. Blocks of
// "if ... / else / end" and "include FILE" lines are checked here; the format is in README.md
// ("The headless player").
#pragma once

#include <string>
#include <vector>

namespace kro {
namespace headless {

struct PlayerStep {
    int line = 0;  // 1 first
    std::string
        file;  // the fragment it was included from, relative to the script's folder; "" for the script
    std::string source;  // the line as written, without its comment
    std::string verb;
    std::vector<std::string> args;

    // "line 4", or "login.txt line 4" for a step of an included fragment.
    std::string Where() const { return (file.empty() ? "" : file + " ") + "line " + std::to_string(line); }
};

struct PlayerScript {
    // Fragments include each other at most this deep.
    static const int kMaxIncludeDepth = 8;

    std::vector<PlayerStep> steps;

    // False with "line N: why" in `error` for a line that does not split into words, an "if"
    // block that does not close (each file closes its own), or an "include" that names no
    // plain relative file; the steps themselves are checked by the player that runs them. An
    // "include" stays a step here: only Load reads fragments.
    static bool Parse(const std::string& text, PlayerScript* script, std::string* error);
    // Reads the file and puts each included fragment's steps in place of its "include" line
    // (relative to the including file's folder).
    static bool Load(const std::string& path, PlayerScript* script, std::string* error);

    // The index of the "else" or "end" closing the block opened at `index` (or, at an "else",
    // its "end"); steps.size() when the script ends first.
    size_t BlockEnd(size_t index) const;
};

}  // namespace headless
}  // namespace kro
