/*
 * Turns a word list separated by "|" into groups and uses them to mask or detect listed words.
 * load reads the text and setWordList cuts it into s_patterns, dropping the compiled matchers. The
 * next filter call compiles them again, while isContains searches the plain words and needs no
 * matcher. The list is shared static state without a lock.
 */
#include "Classes/app/services/ShieldedService.h"

#include "Classes/data/DataHead.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/data/RegexMatcher.h"
#include "Classes/data/SubString.h"
#include "Classes/data/Tools.h"
#include "framework/core/Log.h"
#include "framework/io/FileStream.h"

namespace {

const size_t kWordsPerGroup = 16;

std::vector<std::string> s_patterns;
// Compiled once per list: a filter call reuses them.
std::vector<RegexMatcher> s_compiled;
// Kept apart from s_compiled, since an empty list also counts as compiled.
bool s_compiledValid = false;

// Keeps empty pieces: "a||b" gives "a", "" and "b", and an empty group gives one empty word, so
// callers skip those themselves.
std::vector<std::string> splitWords(const std::string& group) {
    std::vector<std::string> words;
    size_t start = 0;
    while (true) {
        size_t bar = group.find('|', start);
        words.push_back(group.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return words;
}

void addMatcher(const std::string& pattern) {
    RegexMatcher m;
    if (m.compile(pattern, true)) {
        s_compiled.push_back(std::move(m));
        return;
    }
    tw::Log("ShieldedService: word skipped (%s): %s", m.error().c_str(), pattern.c_str());
}

// An empty word would match between every two characters; it is left out. A group that does not
// compile as a whole (the list may use expression syntax the matcher refuses) is taken word by
// word, so that only the offending word is lost. Matching takes time linear in the text whatever
// the list holds.
void compileAll() {
    s_compiled.clear();
    for (const std::string& group : s_patterns) {
        std::string joined;
        std::vector<std::string> words;
        for (const std::string& w : splitWords(group)) {
            if (w.empty()) continue;
            words.push_back(w);
            // Tested on the joined text, so skipped empty words leave no stray bar that would
            // match nothing at all.
            if (!joined.empty()) joined += '|';
            joined += w;
        }
        if (words.empty()) continue;
        RegexMatcher m;
        if (m.compile(joined, true)) {
            s_compiled.push_back(std::move(m));
            continue;
        }
        for (const std::string& w : words) addMatcher(w);
    }
    s_compiledValid = true;
}

// Null becomes empty text. Whole characters are counted up to the limit: after 2047 single-byte
// characters a three-byte one would reach 2050, so the cut falls at 2047.
std::string capped(const char* text) {
    std::string s = text ? text : "";
    if (s.size() <= ShieldedService::kMaxFilterBytes) return s;
    size_t end = 0;
    while (end < s.size()) {
        size_t n = static_cast<size_t>(SubString::charLength(static_cast<unsigned char>(s[end])));
        if (end + n > ShieldedService::kMaxFilterBytes) break;
        end += n;
    }
    s.resize(end);
    return s;
}

}  // namespace

void ShieldedService::install() { GameSourceDatas::setShieldLoader(&ShieldedService::load); }

void ShieldedService::load(const char* name) {
    if (!name) return;
    tw::FileStream stream;
    DataHead head;
    if (!head.read(stream, name)) return;
    std::string words = Tools::ReadString(&stream);
    // Read the error state before closing, and replace the list only after that, so a partial read
    // never reaches setWordList.
    bool damaged = stream.HasError();
    stream.Close();
    if (damaged) return;  // a list cut short keeps the old one
    setWordList(words);
}

void ShieldedService::setWordList(const std::string& words) {
    s_patterns.clear();
    s_compiled.clear();
    s_compiledValid = false;
    size_t groupStart = 0;
    size_t pos = 0;
    size_t separators = 0;
    while (true) {
        size_t bar = words.find('|', pos);
        if (bar == std::string::npos) break;
        // The sixteenth bar closes a group and belongs to neither side: 20 words give one group of
        // 16 and one of 4.
        if (++separators == kWordsPerGroup) {
            s_patterns.push_back(words.substr(groupStart, bar - groupStart));
            groupStart = bar + 1;
            separators = 0;
        }
        pos = bar + 1;
    }
    // Adds the remaining words; a list that ends right on a closing bar adds no empty group.
    if (groupStart < words.size()) s_patterns.push_back(words.substr(groupStart));
}

void ShieldedService::clear() { setWordList(std::string()); }

const std::vector<std::string>& ShieldedService::getPatterns() { return s_patterns; }

std::string ShieldedService::filter(const char* text) {
    std::string s = capped(text);
    if (!s_compiledValid) compileAll();
    // Each matcher works on the result of the one before, so group order can matter where words
    // overlap.
    for (const RegexMatcher& m : s_compiled) s = m.replace(s, "*", false);
    Tools::LOG("ShieldedService::filter %s", s.c_str());
    return s;
}

// Works on the full text without the length cut, and takes expression characters literally. With
// "abc" listed, "ABC" is not found here although filter masks it.
bool ShieldedService::isContains(const char* text) {
    std::string s = text ? text : "";
    for (const std::string& group : s_patterns) {
        for (const std::string& w : splitWords(group)) {
            if (!w.empty() && s.find(w) != std::string::npos) return true;
        }
    }
    return false;
}
