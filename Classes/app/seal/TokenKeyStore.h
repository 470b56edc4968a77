// Where the key that seals the saved account tokens lives: the platform's protected key store on
// Android, a key file outside the data folder (mode 0600) on Linux. The key never enters a save.
#pragma once

#include <string>

class TokenKeyStore {
  public:
    static const int kKeySize = 32;

    virtual ~TokenKeyStore() {}
    // Fills the key. When there is none yet and `create` is set, a new random key is made and
    // kept first. False when no key can be had; `key` is then untouched.
    virtual bool getKey(unsigned char key[kKeySize], bool create) = 0;
};

// The Linux key store: 32 random bytes in a file of its own, created with mode 0600 in a folder
// that is not the data folder (beside the card folder, or one the host platform names).
class FileTokenKeyStore : public TokenKeyStore {
  public:
    explicit FileTokenKeyStore(const std::string& path);
    // The key file beside a folder (the card folder, say): "/a/card/" gives "/a/card.keys/token.key".
    static std::string pathBeside(const std::string& folder);
    bool getKey(unsigned char key[kKeySize], bool create) override;
    const std::string& getPath() const { return m_path; }

  private:
    bool readKey(unsigned char key[kKeySize]);
    bool writeKey(const unsigned char key[kKeySize]);

    std::string m_path;
};
