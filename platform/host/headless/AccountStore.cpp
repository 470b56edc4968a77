/*
 * Keeps one account in two small text files: the data folder holds the name and the sealed secret
 * on two lines, the key folder holds the key as hex. Save makes the key when there is none and
 * then writes the account, while Load reads both and fails if either is unusable. Both files are
 * written through a temporary file and a rename.
 */
#include "platform/host/headless/AccountStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace kro {
namespace headless {

namespace {

// Makes each level in turn: "/a/b" tries "/a/" and then "/a/b/". Levels that exist are accepted
// and keep their mode.
bool MakeDirs(const std::string& path, mode_t mode) {
    std::string part;
    std::stringstream ss(path);
    std::string piece;
    if (!path.empty() && path[0] == '/') part = "/";
    while (std::getline(ss, piece, '/')) {
        if (piece.empty()) continue;
        part += piece + "/";
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// Temporary file beside the target, checked write, fsync, rename: a failure keeps the old file.
bool WriteAtomically(const std::string& path, const std::string& text, mode_t mode) {
    const std::string temp = path + ".tmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    // A short write counts as a failure and is not continued.
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    // close comes first in the expression so that it runs even when the write has failed.
    ok = close(fd) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

std::string ToHex(const uint8_t* p, size_t n) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += d[p[i] >> 4];
        s += d[p[i] & 15];
    }
    return s;
}

// Takes exactly two lowercase digits per byte; "a7" gives 10 * 16 + 7 = 167. On false, `out` may
// already be partly filled.
bool FromHex(const std::string& s, uint8_t* out, size_t n) {
    if (s.size() != n * 2) return false;
    for (size_t i = 0; i < n; ++i) {
        int v = 0;
        for (int k = 0; k < 2; ++k) {
            char c = s[i * 2 + k];
            int x = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (x < 0) return false;
            v = v * 16 + x;
        }
        out[i] = static_cast<uint8_t>(v);
    }
    return true;
}

}  // namespace

AccountStore::AccountStore(std::string dataDir, std::string keyDir)
    : dataDir_(std::move(dataDir)), keyDir_(std::move(keyDir)) {}

bool AccountStore::PrepareDataDir() const { return MakeDirs(dataDir_, 0700); }

bool AccountStore::LoadKey(std::array<uint8_t, 16>* key, bool create) const {
    std::ifstream in(KeyPath());
    std::string hex;
    if (in && std::getline(in, hex) && FromHex(hex, key->data(), key->size())) return true;
    // Reached when the key file is missing or malformed. Only a caller passing `create` gets a new
    // key, which replaces whatever the file held.
    if (!create || !MakeDirs(keyDir_, 0700)) return false;
    std::random_device device;
    for (auto& b : *key) b = static_cast<uint8_t>(device());
    return WriteAtomically(KeyPath(), ToHex(key->data(), key->size()) + "\n", 0600);
}

bool AccountStore::Load(std::string* account, std::array<uint8_t, 16>* secret) const {
    std::ifstream in(AccountPath());
    std::string name, sealed;
    if (!in || !std::getline(in, name) || !std::getline(in, sealed) || name.empty()) return false;
    std::array<uint8_t, 16> key, bytes;
    // Never creates a key here, since a new one could not open what an older one sealed.
    if (!FromHex(sealed, bytes.data(), bytes.size()) || !LoadKey(&key, false)) return false;
    // XOR with the same key undoes the sealing in Save. The outputs are written only after every
    // check has passed.
    for (size_t i = 0; i < 16; ++i) (*secret)[i] = bytes[i] ^ key[i];
    *account = name;
    return true;
}

bool AccountStore::Save(const std::string& account, const std::array<uint8_t, 16>& secret) const {
    // The name takes up the file's first line, so a line break in it would push the secret out of
    // place.
    if (account.empty() || account.find('\n') != std::string::npos) return false;
    std::array<uint8_t, 16> key, sealed;
    if (!LoadKey(&key, true) || !MakeDirs(dataDir_, 0700)) return false;
    for (size_t i = 0; i < 16; ++i) sealed[i] = secret[i] ^ key[i];
    return WriteAtomically(AccountPath(), account + "\n" + ToHex(sealed.data(), sealed.size()) + "\n", 0600);
}

}  // namespace headless
}  // namespace kro
