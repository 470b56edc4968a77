// The checks on a typed account name and password, in the order the player hears about them: a
// selected server (where the popup needs one), the characters of the name, then of the password,
// then both lengths. The first failure is the one message shown; nothing is sent then.
#pragma once

#include <cstdint>
#include <string>

class AccountInputRules {
  public:
    AccountInputRules() = delete;

    static const size_t kMinLength = 6;
    // What an edit box of the account popups takes.
    static const int kMaxLength = 20;

    enum Fault { FaultNone, FaultNoServer, FaultCharacters, FaultLength };

    struct Input {
        std::string name;
        std::string password;
        // The login popup asks for a server and forgives trailing spaces; registration does not.
        bool needsServer = false;
        uint32_t serverId = 0;
        bool trimTrailingSpaces = false;
    };
    struct Verdict {
        Fault fault = FaultNone;
        const char* message = "";  // the toast; "" when the input passes
        std::string name;          // the texts as checked (trimmed where the popup trims)
        std::string password;
    };

    static Verdict check(const Input& input);

    // Printable ASCII without the space (0x21..0x7E), every byte.
    static bool plainCharacters(const std::string& text);
    static std::string trimTrailingSpaces(const std::string& text);

    static const char* const kNoServerMessage;
    static const char* const kCharactersMessage;
    static const char* const kLengthMessage;
};
