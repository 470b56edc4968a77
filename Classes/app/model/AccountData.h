// One saved login account. The token is the MD5 of the password and as good as the password:
// it is never logged and is wiped when the account goes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/base/Ref.h"

class AccountData : public eng::Ref {
  public:
    static AccountData* create();
    ~AccountData() override;

    // Name, channel user id and a copy of the 16 token bytes (nothing copied from itself).
    void setAccount(const std::string& account, const unsigned char* token, const std::string& channelUserId);
    // Name, channel user id and the token computed from the password text.
    void setAccount(const std::string& account, const char* password, const std::string& channelUserId);
    void setBindState(uint16_t state) { m_bindState = state; }

    std::string m_account;
    std::string m_channelUserId;  // from the channel login only; never saved
    unsigned char m_token[16] = {};
    uint16_t m_bindState = 0;  // 0: quick-registered and not bound yet

  protected:
    AccountData() = default;
};
