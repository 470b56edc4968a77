// What a typed nickname must pass before it is sent: the word filter first (matches become "*"),
// then not empty, no space, at most seven characters (a multi-byte character counts as one), and
// different from the current name. A paid rename costs 100 diamonds. No engine types.
#pragma once

#include <string>

class NicknameRules {
  public:
    static constexpr int kMaxCharacters = 7;
    static constexpr unsigned kRenamePrice = 100;

    enum Verdict { Accepted, Empty, HasSpace, TooLong, Unchanged };
    struct Result {
        Verdict verdict;
        std::string name;     // the filtered name
        std::string message;  // the toast of a refused name, "" otherwise
    };
    static Result check(const std::string& typed, const std::string& current);
    // The confirmation query of a paid rename.
    static std::string paidQuery();
};
