// Seals a 16-byte account token for the accounts file and unseals it in memory. Each account gets
// its own AES-256 key, HMAC-SHA256 of the stored key and the account name; the token is one AES
// block under it, so the sealed token keeps the file's 16 bytes. The format leaves no room for a
// tag: a token sealed under another key unseals to a wrong token, which the login server refuses.
#pragma once

#include <string>

#include "Classes/app/seal/TokenKeyStore.h"

class TokenSeal {
  public:
    static const int kTokenSize = 16;

    TokenSeal() = default;
    ~TokenSeal();
    TokenSeal(const TokenSeal&) = delete;
    TokenSeal& operator=(const TokenSeal&) = delete;

    // Takes the key from the store (made when missing and `create` is set). False without a key.
    bool open(TokenKeyStore* store, bool create);
    bool isOpen() const { return m_open; }

    bool seal(const std::string& account, const unsigned char in[kTokenSize],
              unsigned char out[kTokenSize]) const;
    bool unseal(const std::string& account, const unsigned char in[kTokenSize],
                unsigned char out[kTokenSize]) const;

  private:
    bool run(bool encrypt, const std::string& account, const unsigned char in[kTokenSize],
             unsigned char out[kTokenSize]) const;

    unsigned char m_key[TokenKeyStore::kKeySize] = {};
    bool m_open = false;
};
