#pragma once

#include <cstdint>
#include <vector>

#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "framework/core/StringT.h"

namespace tw {
namespace Kro {

// One entry of the server list, kept in reply order; the first entry gets index count - 1.
struct KroServerInfo {
    uint32_t index = 0;
    uint32_t status = 0;
    tw::String name;
    uint32_t id = 0;
};

// A registration that went through: the account and the 16 bytes that log in with it (the password
// digest, or the generated account's key block). The bytes are wiped when the event ends.
class KroRegisterEvent : public KroEventT<KroNetworkServiceEvent::EventTypeRegister> {
  public:
    KroRegisterEvent() = default;
    KroRegisterEvent(const KroRegisterEvent&) = delete;
    KroRegisterEvent& operator=(const KroRegisterEvent&) = delete;
    ~KroRegisterEvent();

    tw::String accountName;
    std::vector<uint8_t> passwordDigest;  // 16 bytes
    uint16_t registrationValue = 0;
};

// The application must be updated (server list or game login).
class KroUpdateAppEvent : public KroEventT<KroNetworkServiceEvent::EventTypeUpdateApp> {
  public:
    tw::String firstText;
    tw::String secondText;
};

// Overwrites secrets so that they do not linger in freed or reused memory.
void KroWipe(void* data, size_t length);

}  // namespace Kro
}  // namespace tw
