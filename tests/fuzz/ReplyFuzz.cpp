// Every parser of the game-server dispatch table, and the login dialogue's replies, through the
// protocol client's receive entry point (HandleNWEvent with a decoded packet), as on a live link.
// The code comes from the input, so a parser added to the table later is fuzzed with no change here.
//   input: code (u16, big-endian), flags (u8), the body
//   flags bit 0: a request awaiting the code is in flight (of its kind, fields zero)
//         bit 1: the login dialogue (login server) instead of the game link
//         bits 2-4: the game link (or login) state, below
// A code of the game link without a row of the table is taken as a row number.
#include <algorithm>
#include <vector>

#include "Classes/protocol/KroGameServerCommand.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkService.h"
#include "framework/net/HostRunLoop.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

using tw::Kro::KroNetworkService;

class Silent : public tw::Kro::IKroNerworkServiceHandler {
  public:
    void HandleServiceEvent(tw::Kro::KroNetworkServiceEvent&) override {}
    void OnAccoundBound(tw::StringT<char>, const void*) override {}
    void OnAccountPasswordChanged(tw::StringT<char>, const void*) override {}
};

const int kGameLinks[] = {KroNetworkService::GameLinkReady,      KroNetworkService::GameLinkFirstLogin,
                          KroNetworkService::GameLinkConnecting, KroNetworkService::GameLinkRelogin,
                          KroNetworkService::GameLinkLost,       KroNetworkService::GameLinkReady,
                          KroNetworkService::GameLinkReady,      KroNetworkService::GameLinkReady};
const int kLoginStates[] = {
    KroNetworkService::LoginStateWaitPreLogin,       KroNetworkService::LoginStateWaitLogin,
    KroNetworkService::LoginStateWaitRegister,       KroNetworkService::LoginStateWaitAutoRegister,
    KroNetworkService::LoginStateWaitServerList,     KroNetworkService::LoginStateWaitBindAccount,
    KroNetworkService::LoginStateWaitCheckDeviceReg, KroNetworkService::LoginStateWaitLoginGame};

// The request that awaits a reply code, built with its fields zero, as the command table declares
// it: a parser that looks at its request finds the right kind.
using Make = tw::Kro::KroGameServerCommand* (*)();
struct Awaiting {
    uint16_t reply;
    Make make;
};
#define KRO_ZERO(C, N) \
    decltype(C::N) {}
#define KRO_COMMAND0(C, REQ, RES, ...) {RES, []() -> tw::Kro::KroGameServerCommand* { return new C(); }},
#define KRO_COMMAND1(C, REQ, RES, T1, N1, ...) \
    {RES, []() -> tw::Kro::KroGameServerCommand* { return new C(KRO_ZERO(C, N1)); }},
#define KRO_COMMAND2(C, REQ, RES, T1, N1, T2, N2, ...) \
    {RES, []() -> tw::Kro::KroGameServerCommand* { return new C(KRO_ZERO(C, N1), KRO_ZERO(C, N2)); }},
#define KRO_COMMAND3(C, REQ, RES, T1, N1, T2, N2, T3, N3, ...)            \
    {RES, []() -> tw::Kro::KroGameServerCommand* {                        \
         return new C(KRO_ZERO(C, N1), KRO_ZERO(C, N2), KRO_ZERO(C, N3)); \
     }},
#define KRO_COMMAND4(C, REQ, RES, T1, N1, T2, N2, T3, N3, T4, N4, ...)                     \
    {RES, []() -> tw::Kro::KroGameServerCommand* {                                         \
         return new C(KRO_ZERO(C, N1), KRO_ZERO(C, N2), KRO_ZERO(C, N3), KRO_ZERO(C, N4)); \
     }},
#define KRO_COMMAND5(C, REQ, RES, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, ...)                              \
    {RES, []() -> tw::Kro::KroGameServerCommand* {                                                          \
         return new C(KRO_ZERO(C, N1), KRO_ZERO(C, N2), KRO_ZERO(C, N3), KRO_ZERO(C, N4), KRO_ZERO(C, N5)); \
     }},
using namespace tw::Kro;
const Awaiting kAwaiting[] = {
#include "Classes/protocol/KroGameServerCommands.def"
};
#undef KRO_COMMAND0
#undef KRO_COMMAND1
#undef KRO_COMMAND2
#undef KRO_COMMAND3
#undef KRO_COMMAND4
#undef KRO_COMMAND5
#undef KRO_ZERO

tw::Kro::KroGameServerCommand* MakeAwaiting(uint16_t reply) {
    for (const Awaiting& a : kAwaiting)
        if (a.reply == reply) return a.make();
    return new tw::Kro::KroGameServerCommand(0, reply);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kro_fuzz::FuzzInput in(data, size);
    uint16_t code = in.U16();
    const uint8_t flags = in.U8();
    const bool awaiting = flags & 1;
    const bool login = flags & 2;
    const int state = (flags >> 2) & 7;
    if (!login && !KroNetworkService::IsDispatched(code))
        code = KroNetworkService::GetDispatchCode(code % KroNetworkService::GetDispatchRowCount());

    // The packet as the TCP client hands it over: code, sequence, body; in a block of its exact
    // size, so that a read past its end is a sanitizer report.
    const std::string body = in.Rest();
    std::vector<uint8_t> packet(4 + body.size());
    packet[0] = static_cast<uint8_t>(code >> 8);
    packet[1] = static_cast<uint8_t>(code & 0xff);
    std::copy(body.begin(), body.end(), packet.begin() + 4);

    Silent handler;
    {
        KroNetworkService service;
        service.SetProtocolHandler(&handler);
        service.Init("IWWJ77", "IWWJ77", "fuzz-device", 100010028, 18, "xy-tw");
        tw::Ref<tw::Kro::KroGameServerCommand> command;
        if (awaiting) command = MakeAwaiting(code);
        if (login) {
            service.EnterStateForReplay(kLoginStates[state], KroNetworkService::GameLinkNone, command.Get());
        } else {
            service.EnterStateForReplay(KroNetworkService::LoginStateInGame, kGameLinks[state],
                                        command.Get());
        }
        service.HandleNWEvent(tw::INWClient::EventPacketData, packet.data(),
                              static_cast<unsigned>(packet.size()));
    }
    // Steps the parsers deferred were cancelled with the service; none may pile up.
    tw::HostRunLoop::GetMainLoop()->RunPending();
    return 0;
}
