// The world server's answers to the battle's popups: the arena defence line-up, the arena list
// refresh and the refill of a stage's tries (a fixed price in diamonds).

#include "tools/gameserver/GsBattlePopupsCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace gs {

namespace {}  // namespace

void WorldServer::OnSetLineUp(Session& s, const Message&) {
    s.Reply(code::kSetLineUpRes, BodyWriter().U8(0).Take());
}

void WorldServer::OnPvpRankingRefresh(Session& s, const Message&) {
    s.Reply(code::kPvpRankingRefreshRes, BodyWriter().U8(0).Take());
}

}  // namespace gs
