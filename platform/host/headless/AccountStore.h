#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kro {
namespace headless {

// The headless client's stored account: its name and the 16 bytes it logs in with, sealed with a
// key kept in a separate folder (mode 0600), so that the data folder alone does not give them away.
class AccountStore {
  public:
    AccountStore(std::string dataDir, std::string keyDir);
    // false when nothing usable is stored.
    bool Load(std::string* account, std::array<uint8_t, 16>* secret) const;
    bool Save(const std::string& account, const std::array<uint8_t, 16>& secret) const;
    // Makes the data folder (mode 0700) when missing.
    bool PrepareDataDir() const;
    std::string AccountPath() const { return dataDir_ + "/account.dat"; }
    std::string KeyPath() const { return keyDir_ + "/account.key"; }

  private:
    bool LoadKey(std::array<uint8_t, 16>* key, bool create) const;
    std::string dataDir_;
    std::string keyDir_;
};

}  // namespace headless
}  // namespace kro
