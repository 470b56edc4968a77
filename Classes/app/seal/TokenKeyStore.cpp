/*
 * Keeps one key in a file and makes it on demand. getKey first tries to read the file; if that
 * fails and the caller allows it, random bytes are written through a temporary file and only then
 * handed out. Key bytes held in local buffers are wiped before the functions return.
 */
#include "Classes/app/seal/TokenKeyStore.h"

#include <errno.h>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/Log.h"

namespace {

// write may take only part of the data, so the loop moves on by what was taken. An interrupted
// call is repeated; a return of zero counts as failure, which keeps the loop from spinning.
bool writeAll(int fd, const unsigned char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Empty for "token.key" and "/token.key", where there is no folder to make.
std::string parentOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

}  // namespace

FileTokenKeyStore::FileTokenKeyStore(const std::string& path) : m_path(path) {}

std::string FileTokenKeyStore::pathBeside(const std::string& folder) {
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    if (f.empty() || f == "/") return std::string();
    return f + ".keys/token.key";
}

bool FileTokenKeyStore::readKey(unsigned char key[kKeySize]) {
    int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    // One byte more than the key, so a longer file shows itself: a 40-byte file fills all 33 bytes
    // and fails the size test below.
    unsigned char buf[kKeySize + 1];
    size_t got = 0;
    while (got < sizeof buf) {
        ssize_t r = ::read(fd, buf + got, sizeof buf - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    ::close(fd);
    bool ok = got == static_cast<size_t>(kKeySize);  // anything else is not our key
    if (ok)
        for (int i = 0; i < kKeySize; ++i) key[i] = buf[i];
    OPENSSL_cleanse(buf, sizeof buf);
    return ok;
}

// A temporary file made with mode 0600, synced and renamed over the key file: the key is never
// readable by others, not even for a moment.
bool FileTokenKeyStore::writeKey(const unsigned char key[kKeySize]) {
    std::string folder = parentOf(m_path);
    // The result is ignored because the folder usually exists already; if it could not be made,
    // the open below fails.
    if (!folder.empty()) ::mkdir(folder.c_str(), 0700);
    std::string temp = m_path + ".tmp";
    ::unlink(temp.c_str());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    // The umask can take bits away from the mode given to open, so fchmod sets it exactly. The
    // sync comes before the rename, so the key file's name is not given to data still unwritten.
    bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, key, kKeySize) && ::fsync(fd) == 0;
    // close stands first so that it runs even when an earlier step failed.
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temp.c_str(), m_path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool FileTokenKeyStore::getKey(unsigned char key[kKeySize], bool create) {
    if (m_path.empty()) return false;
    if (readKey(key)) return true;
    if (!create) return false;
    unsigned char fresh[kKeySize];
    // The key is on disk before the caller gets it, so nothing is sealed with a key that was not
    // kept.
    bool ok = RAND_bytes(fresh, kKeySize) == 1 && writeKey(fresh);
    if (ok) {
        for (int i = 0; i < kKeySize; ++i) key[i] = fresh[i];
    } else {
        tw::Log("FileTokenKeyStore: no key could be made");
    }
    OPENSSL_cleanse(fresh, sizeof fresh);
    return ok;
}
