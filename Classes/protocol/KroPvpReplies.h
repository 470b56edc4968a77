#pragma once

// Body readers of the live-PVP replies and pushes. Each reads the body after the message header into
// the event (result, message) and its records; the service's parsers deliver the event and then send
// the acknowledgement. `nowMs` is the local clock stamped into records that keep a countdown.

#include <cstdint>

#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPvpRecords.h"
#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

// u8 result: 0 -> 0, else -1 with the server's text (wait, cancel wait, sync request).
void ReadPvpStandardResult(tw::PacketReader& r, KroNetworkServiceEvent& e);
// Result 0 -> a season record; else 255 with the server's text.
void ReadPvpGetSelfInfoRes(tw::PacketReader& r, KroPvpGetSelfInfoEvent& e);
// 0 -> 0; 1 -> -24 without text; else -1 with text.
void ReadPvpGiveUpRes(tw::PacketReader& r, KroNetworkServiceEvent& e);
// 0 and 1 -> 0; else -1 with text.
void ReadPvpNextTurnRes(tw::PacketReader& r, KroNetworkServiceEvent& e);
// 0 -> an action record; 1 -> result 1 without record or text; else -1 with text.
void ReadPvpActionRes(tw::PacketReader& r, KroPvpActionEvent& e, uint64_t nowMs);

void ReadPvpConfirmBody(tw::PacketReader& r, KroPvpConfirmInfo& info, uint64_t nowMs);
void ReadPvpSynInfoBody(tw::PacketReader& r, KroPvpSynInfo& info, uint64_t nowMs);
void ReadPvpStartBody(tw::PacketReader& r, KroPvpStartEvent& e);
// The action body shared by the reply and the push.
void ReadPvpAction(tw::PacketReader& r, KroPvpActionInfo& info, uint64_t nowMs);
void ReadPvpActionNotifyBody(tw::PacketReader& r, KroPvpActionInfo& info, uint64_t nowMs);
void ReadPvpNextTurnBody(tw::PacketReader& r, KroPvpNextTurnInfo& info);
void ReadPvpEndBody(tw::PacketReader& r, KroPvpEndInfo& info);

// Result code of a refused give-up.
constexpr int32_t kKroPvpGiveUpRefused = -24;

}  // namespace Kro
}  // namespace tw
