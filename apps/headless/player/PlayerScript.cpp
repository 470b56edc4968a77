/*
 * Turns script text into a flat list of steps, each with its verb, its arguments and the place it
 * came from. ParseFile cuts one text into lines and words and checks its blocks and includes;
 * Parse stops there, while Load goes through LoadFile, which calls itself for each include and
 * appends to one list in script order. Since a file's blocks are balanced before its steps are
 * spliced in, BlockEnd can pair an "if" with its closer by counting over the joined list. Errors
 * travel back as text, and a failed load leaves no steps behind.
 */
#include "apps/headless/player/PlayerScript.h"

#include <cstdio>

namespace kro {
namespace headless {

namespace {
// Splits one line into words; false with the reason for an open quote or a bad escape.
bool SplitWords(const std::string& line, std::vector<std::string>* words, std::string* source,
                std::string* why) {
    size_t i = 0;
    size_t end = 0;  // where the step's text ends (before a comment)
    while (i < line.size()) {
        char c = line[i];
        // The carriage return counts as a blank, so a file with CRLF line ends gives the same
        // words as one with bare newlines.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Tested only where a word could begin: a#b is one word, while a #b is the word a and a
        // comment.
        if (c == '#') break;
        // A quote opens a quoted word only at its start, so ab"c" keeps its quotes. An empty pair
        // of quotes is still pushed, as an empty argument.
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                if (q == '\\') {
                    if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
                        *why = "only \\\" and \\\\ may follow a backslash";
                        return false;
                    }
                    q = line[i++];
                }
                word += q;
            }
            if (!closed) {
                *why = "a quote is not closed";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        words->push_back(word);
        // Moves only past a whole word: blanks and a comment after the last word stay out of the
        // source, blanks before the first stay in.
        end = i;
    }
    *source = line.substr(0, end);
    return true;
}
// The block structure of one file's steps: every "if" closed by its "end" in the same file, at most
// one "else" each; "" when it holds, else "line N: why".
std::string CheckBlocks(const std::vector<PlayerStep>& steps) {
    struct Open {
        int line;
        bool hasElse;
    };
    // A stack with the innermost open "if" at the back, which is the one an "else" or "end"
    // belongs to and the one reported when blocks are left open.
    std::vector<Open> open;
    for (const PlayerStep& s : steps) {
        const std::string at = "line " + std::to_string(s.line) + ": ";
        if (s.verb == "if") {
            open.push_back({s.line, false});
            continue;
        }
        if (s.verb != "else" && s.verb != "end") continue;
        if (!s.args.empty()) return at + "\"" + s.verb + "\" takes nothing";
        if (open.empty()) return at + "\"" + s.verb + "\" without an \"if\"";
        if (s.verb == "end") {
            open.pop_back();
        } else if (open.back().hasElse) {
            return at + "a second \"else\" for the \"if\" of line " + std::to_string(open.back().line);
        } else {
            open.back().hasElse = true;
        }
    }
    if (!open.empty()) return "line " + std::to_string(open.back().line) + ": \"if\" without its \"end\"";
    return "";
}

// An included file is named relative to the including one, and stays below the script's folder.
std::string CheckInclude(const PlayerStep& s) {
    if (s.args.size() != 1 || s.args[0].empty()) return "\"include\" takes a file";
    const std::string& name = s.args[0];
    bool parent = false;
    size_t start = 0;
    // Each part between slashes is compared whole, so a/../b is refused and a..b/c passes. After a
    // trailing slash, start equals the size, which compare still accepts.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (name.compare(start, slash == std::string::npos ? std::string::npos : slash - start, "..") == 0)
            parent = true;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (name[0] == '/' || parent || name.find('\\') != std::string::npos)
        return "\"include\" takes a file below the script's folder, not \"" + name + "\"";
    return "";
}

bool ParseFile(const std::string& text, const std::string& file, std::vector<PlayerStep>* steps,
               std::string* error) {
    steps->clear();
    size_t start = 0;
    int number = 0;
    auto fail = [&](int line, const std::string& why) {
        *error = (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + why;
        steps->clear();
        return false;
    };
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        ++number;
        std::vector<std::string> words;
        PlayerStep step;
        std::string why;
        if (line.find('\0') != std::string::npos) why = "a NUL byte";
        if (!why.empty() || !SplitWords(line, &words, &step.source, &why)) return fail(number, why);
        if (!words.empty()) {
            step.line = number;
            step.file = file;
            step.verb = words[0];
            step.args.assign(words.begin() + 1, words.end());
            if (step.verb == "include" && !(why = CheckInclude(step)).empty()) return fail(number, why);
            steps->push_back(step);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    std::string why = CheckBlocks(*steps);
    if (!why.empty()) return fail(0, why);
    return true;
}

// Appends to `text`, so the caller passes it empty. Reading stops soon after the limit is passed,
// so a huge file is not read whole.
bool ReadText(const std::string& path, std::string* text, std::string* error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        *error = "cannot read " + path;
        return false;
    }
    char buf[4096];
    size_t n;
    // A script is a few lines: a file past this is not one.
    const size_t kMaxBytes = 1 << 20;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text->size() <= kMaxBytes) text->append(buf, n);
    // Asked before fclose, after which the stream may not be touched. Without it a read error
    // would pass for the end of the file.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed || text->size() > kMaxBytes) {
        *error = failed ? "cannot read " + path : path + " is too large for a script";
        return false;
    }
    return true;
}

// The folder part of a path, with its slash ("" for none).
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Reads `path` (named `file` in the steps) with its fragments in place, `depth` includes deep.
bool LoadFile(const std::string& path, const std::string& file, int depth, std::vector<PlayerStep>* out,
              std::string* error) {
    std::string text;
    std::vector<PlayerStep> steps;
    if (!ReadText(path, &text, error)) return false;
    if (!ParseFile(text, file, &steps, error)) {
        *error = path + ": " + *error;
        return false;
    }
    for (PlayerStep& s : steps) {
        if (s.verb != "include") {
            out->push_back(std::move(s));
            continue;
        }
        const std::string at = path + ": line " + std::to_string(s.line) + ": ";
        // The script itself is at depth 0, so eight includes may nest and a ninth is refused. This
        // is also what stops a file that includes itself.
        if (depth >= PlayerScript::kMaxIncludeDepth) {
            *error = at + "includes nest deeper than " + std::to_string(PlayerScript::kMaxIncludeDepth);
            return false;
        }
        const std::string& name = s.args[0];
        // The name is joined twice, to the folder on disk and to the fragment's folder. If
        // s/main.txt includes parts/a.txt and that includes b.txt, s/parts/b.txt is opened and its
        // steps carry parts/b.txt.
        const std::string folder = FolderOf(path);
        if (!LoadFile((folder.empty() ? "./" : folder) + name, FolderOf(file) + name, depth + 1, out,
                      error)) {
            *error = at + *error;
            return false;
        }
    }
    return true;
}
}  // namespace

bool PlayerScript::Parse(const std::string& text, PlayerScript* script, std::string* error) {
    return ParseFile(text, "", &script->steps, error);
}

bool PlayerScript::Load(const std::string& path, PlayerScript* script, std::string* error) {
    script->steps.clear();
    if (LoadFile(path, "", 0, &script->steps, error)) return true;
    // Steps from before the error may already be in the list; they go, so that half a script is
    // not left to run.
    script->steps.clear();
    return false;
}

size_t PlayerScript::BlockEnd(size_t index) const {
    int depth = 0;
    for (size_t i = index + 1; i < steps.size(); ++i) {
        const std::string& verb = steps[i].verb;
        if (verb == "if") {
            ++depth;
        } else if (verb == "end" || verb == "else") {
            // An inner "else" leaves the depth alone, as its "end" is still to come. For if, if,
            // else, end, end, a call at index 0 passes 2 and 3 and returns 4.
            if (depth == 0) return i;
            if (verb == "end") --depth;
        }
    }
    return steps.size();
}

}  // namespace headless
}  // namespace kro
