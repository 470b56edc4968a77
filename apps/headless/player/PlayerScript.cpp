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
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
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
        end = i;
    }
    *source = line.substr(0, end);
    return true;
}
}  // namespace

bool PlayerScript::Parse(const std::string& text, PlayerScript* script, std::string* error) {
    script->steps.clear();
    size_t start = 0;
    int number = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        ++number;
        std::vector<std::string> words;
        PlayerStep step;
        std::string why;
        if (line.find('\0') != std::string::npos) why = "a NUL byte";
        if (!why.empty() || !SplitWords(line, &words, &step.source, &why)) {
            *error = "line " + std::to_string(number) + ": " + why;
            script->steps.clear();
            return false;
        }
        if (!words.empty()) {
            step.line = number;
            step.verb = words[0];
            step.args.assign(words.begin() + 1, words.end());
            script->steps.push_back(step);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return true;
}

bool PlayerScript::Load(const std::string& path, PlayerScript* script, std::string* error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        *error = "cannot read " + path;
        return false;
    }
    std::string text;
    char buf[4096];
    size_t n;
    // A script is a few lines: a file past this is not one.
    const size_t kMaxBytes = 1 << 20;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() <= kMaxBytes) text.append(buf, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed || text.size() > kMaxBytes) {
        *error = failed ? "cannot read " + path : path + " is too large for a script";
        return false;
    }
    if (!Parse(text, script, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

}  // namespace headless
}  // namespace kro
