// A player script: one step a line, words apart, a word with blanks in double quotes (a backslash
// escapes a quote or a backslash inside), "#" to the end of a line a comment. The format is in
// README.md ("The headless player").
#pragma once

#include <string>
#include <vector>

namespace kro {
namespace headless {

struct PlayerStep {
    int line = 0;        // 1 first
    std::string source;  // the line as written, without its comment
    std::string verb;
    std::vector<std::string> args;
};

struct PlayerScript {
    std::vector<PlayerStep> steps;

    // False with "line N: why" in `error` for a line that does not split into words; the steps
    // themselves are checked by the player that runs them.
    static bool Parse(const std::string& text, PlayerScript* script, std::string* error);
    static bool Load(const std::string& path, PlayerScript* script, std::string* error);
};

}  // namespace headless
}  // namespace kro
