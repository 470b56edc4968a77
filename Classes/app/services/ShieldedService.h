// The sensitive-word list ("dat/shield.dat"): chat and nicknames are filtered through it, guild
// names are refused when they contain a listed word. Engine thread only.
#pragma once

#include <string>
#include <vector>

class ShieldedService {
  public:
    // Texts longer than this are cut (at a character boundary) before they are filtered.
    static const size_t kMaxFilterBytes = 2048;

    // Registers load as the table loader's reader for the word list.
    static void install();
    // Reads the list file (relative to the data root). A missing, refused or damaged file keeps
    // the list as it was.
    static void load(const char* name);
    // The text with every match of every listed word (case-insensitive for Latin letters)
    // replaced by one "*".
    static std::string filter(const char* text);
    // Whether the text holds a listed word exactly as spelled.
    static bool isContains(const char* text);

    // The groups of at most 16 words joined by "|", in file order.
    static const std::vector<std::string>& getPatterns();
    // Replaces the list with the groups of a word list (as load does with the file's list).
    static void setWordList(const std::string& words);
    static void clear();
};
