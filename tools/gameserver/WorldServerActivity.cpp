// The activities' claims: a task's reward, a wheel's draw. The activity list itself is the fixed
// one of WorldServerSocial.cpp; this answers the claims its rows allow.
#include <cstdint>

#include "tools/gameserver/GsActivityCodes.h"
#include "tools/gameserver/GsWire.h"
#include "tools/gameserver/WorldServer.h"

namespace gs {

namespace {
constexpr uint8_t kRefused = 2;
// The claimable rows of the listed activities: the wheel (activity 2) and the accumulation
// (activity 3); both list their tasks as ten times the activity id.
struct Claim {
    uint32_t activityId;
    uint32_t taskId;
    uint32_t diamonds;
    uint32_t gold;
};
constexpr Claim kClaims[] = {{2, 20, 3, 0}, {3, 30, 0, 100}};
}  // namespace

void WorldServer::OnGetEnergy(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t activityId = r.U32();
    const uint32_t taskId = r.U32();
    for (const Claim& claim : kClaims) {
        if (!r.ok() || claim.activityId != activityId || claim.taskId != taskId) continue;
        // energy, diamonds, gold, then no further rewards
        s.Reply(code::kGetEnergyRes,
                BodyWriter().U8(0).U32(0).U32(claim.diamonds).U32(claim.gold).U16(0).Take());
        return;
    }
    s.Reply(code::kGetEnergyRes, BodyWriter().U8(kRefused).Take());
}

}  // namespace gs
