// Linked into every test program that resolves host names: look-ups answer numeric
// addresses and "localhost" (from the hosts file) only, so no test ever asks a name server
// off this machine. Any other name fails as an unknown host.
#include <gtest/gtest.h>
#include <netdb.h>

#include <cstring>

#include "framework/net/Resolver.h"

namespace {

int LoopbackOnlyLookup(const char* host, const addrinfo* hints, addrinfo** result) {
    addrinfo h{};
    if (hints) {
        h.ai_flags = hints->ai_flags;
        h.ai_family = hints->ai_family;
        h.ai_socktype = hints->ai_socktype;
        h.ai_protocol = hints->ai_protocol;
    }
    if (!host || std::strcmp(host, "localhost") != 0) h.ai_flags |= AI_NUMERICHOST;
    return getaddrinfo(host, nullptr, &h, result);
}

class LoopbackOnlyEnvironment : public testing::Environment {
  public:
    void SetUp() override { tw::SetAddressLookup(&LoopbackOnlyLookup); }
    void TearDown() override { tw::SetAddressLookup(nullptr); }
};

testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new LoopbackOnlyEnvironment);

}  // namespace
