/*
 * Holds one login account's name, channel user id and token, the token coming from ready bytes or
 * from password text.
 */
#include "Classes/app/model/AccountData.h"

#include <openssl/crypto.h>

#include <cstring>

#include "framework/core/Md5.h"

AccountData* AccountData::create() {
    AccountData* a = new AccountData();
    a->autorelease();
    return a;
}

// A plain memset just before the memory is freed could be optimised away.
AccountData::~AccountData() { OPENSSL_cleanse(m_token, sizeof m_token); }

void AccountData::setAccount(const std::string& account, const unsigned char* token,
                             const std::string& channelUserId) {
    m_account = account;
    m_channelUserId = channelUserId;
    // A null token or the account's own buffer leaves the bytes unchanged; memcpy does not allow
    // overlap.
    if (token && token != m_token) std::memcpy(m_token, token, sizeof m_token);
}

void AccountData::setAccount(const std::string& account, const char* password,
                             const std::string& channelUserId) {
    m_account = account;
    m_channelUserId = channelUserId;
    const char* p = password ? password : "";
    tw::ComputeMD5(p, static_cast<int>(std::strlen(p)), m_token);
}
