#include "apps/headless/client/AccountStore.h"

#include <sys/stat.h>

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
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

AccountStore::AccountStore(std::string dataDir, std::string keyDir)
    : dataDir_(std::move(dataDir)), keyDir_(std::move(keyDir)) {}

AccountStore::~AccountStore() {
    if (saves_) {
        eng::AutoreleasePoolScope pool;
        saves_.reset();
        tw::platform::host::HostPlatform::Finalize();
    }
}

bool AccountStore::PrepareDataDir() {
    if (!MakeDirs(dataDir_, 0700) || !MakeDirs(keyDir_, 0700)) return false;
    tw::platform::host::HostPlatform::Init("", "", dataDir_.c_str(), "");
    tw::RegisterDefaultProtocolProviders();
    keyStore_.reset(new FileTokenKeyStore(keyDir_ + "/token.key"));
    saves_.reset(new SaveDatas());
    saves_->setKeyStore(keyStore_.get());
    return true;
}

bool AccountStore::Load(std::string* account, std::array<uint8_t, 16>* secret) {
    if (!saves_) return false;
    eng::AutoreleasePoolScope pool;
    saves_->readLoginData();
    if (saves_->m_accounts.empty()) return false;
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
    return saves_->writeLoginData();
}

}  // namespace headless
}  // namespace kro
