#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class SaveDatas;
class FileTokenKeyStore;

namespace kro {
namespace headless {

// Makes a folder of the run's own (and its parents, mode 0700); one found open to others (group or
// world bits) and owned by this user is tightened to 0700, since it holds the account, its key or
// the server's digests. False when it cannot be made (true for an empty path: none).
bool PrepareOwnFolder(const std::string& path);

// The headless client's stored account, kept by the application's local saves (SaveDatas) in the
// host data folder behind "vfs://data/"; its token is sealed with the key of a key file kept in a
// separate folder (mode 0600).
class AccountStore {
  public:
    AccountStore(std::string dataDir, std::string keyDir);
    ~AccountStore();
    // Makes the folders (PrepareOwnFolder) and points "vfs://data/" at the data folder.
    bool PrepareDataDir();
    // false when nothing usable is stored.
    bool Load(std::string* account, std::array<uint8_t, 16>* secret);
    bool Save(const std::string& account, const std::array<uint8_t, 16>& secret);
    std::string AccountPath() const { return dataDir_ + "/login.dat"; }
    // The key that seals the tokens, for the game's own saves (null before PrepareDataDir).
    FileTokenKeyStore* keyStore() const { return keyStore_.get(); }

  private:
    std::string dataDir_;
    std::string keyDir_;
    std::unique_ptr<FileTokenKeyStore> keyStore_;
    std::unique_ptr<SaveDatas> saves_;
};

}  // namespace headless
}  // namespace kro
