/*
 * Keeps the client's login account and its 16-byte secret on disk through SaveDatas, with the
 * token key in a folder of its own. PrepareDataDir must succeed first: it makes the folders,
 * starts the host platform and creates the key store and the saves. Load and Save return false
 * until the saves exist, and the destructor takes down what was set up.
 */
#include "apps/headless/client/AccountStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "Classes/app/model/SaveDatas.h"
#include "Classes/app/seal/TokenKeyStore.h"
#include "framework/io/FileSystem.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/host/HostPlatform.h"

namespace kro {
namespace headless {

namespace {

bool MakeDirs(const std::string& path, mode_t mode) {
    std::string part;
    std::stringstream ss(path);
    std::string piece;
    if (!path.empty() && path[0] == '/') part = "/";
    while (std::getline(ss, piece, '/')) {
        if (piece.empty()) continue;
        part += piece + "/";
        // A level that already exists is fine, so "/a//b" makes "/a/" and then "/a/b/". An
        // existing plain file gets by here too; PrepareOwnFolder tests for a folder afterwards.
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

bool PrepareOwnFolder(const std::string& path) {
    if (path.empty()) return true;  // nothing to make
    if (!MakeDirs(path, 0700)) return false;
    struct stat st = {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // mkdir leaves the mode of an existing folder alone, so the rights of group and others are
    // taken off here: 0755 becomes 0700.
    if ((st.st_mode & 077) != 0 && st.st_uid == geteuid()) return chmod(path.c_str(), 0700) == 0;
    return true;
}

AccountStore::AccountStore(std::string dataDir, std::string keyDir)
    : dataDir_(std::move(dataDir)), keyDir_(std::move(keyDir)) {}

AccountStore::~AccountStore() {
    // The saves exist only once the platform has been started, so they also tell whether to
    // finalize it. They go first, while the platform is still up.
    if (saves_) {
        eng::AutoreleasePoolScope pool;
        saves_.reset();
        tw::platform::host::HostPlatform::Finalize();
    }
}

bool AccountStore::PrepareDataDir() {
    if (!PrepareOwnFolder(dataDir_) || !PrepareOwnFolder(keyDir_)) return false;
    tw::platform::host::HostPlatform::Init("", "", dataDir_.c_str(), "");
    tw::RegisterDefaultProtocolProviders();
    keyStore_.reset(new FileTokenKeyStore(keyDir_ + "/token.key"));
    saves_.reset(new SaveDatas());
    // The saves get a bare pointer, so the key store has to outlive them.
    saves_->setKeyStore(keyStore_.get());
    return true;
}

bool AccountStore::Load(std::string* account, std::array<uint8_t, 16>* secret) {
    if (!saves_) return false;
    eng::AutoreleasePoolScope pool;
    saves_->readLoginData();
    if (saves_->m_accounts.empty()) return false;
    // The first account is the one used. The outputs are written only on success.
    AccountData* a = saves_->m_accounts.at(0);
    if (a->m_account.empty()) return false;
    *account = a->m_account;
    std::memcpy(secret->data(), a->m_token, secret->size());
    return true;
}

bool AccountStore::Save(const std::string& account, const std::array<uint8_t, 16>& secret) {
    if (!saves_ || account.empty()) return false;
    eng::AutoreleasePoolScope pool;
    saves_->addAccount(account, secret.data(), 0);
    // The result is that of the write, not of adding the account.
    return saves_->writeLoginData();
}

}  // namespace headless
}  // namespace kro
