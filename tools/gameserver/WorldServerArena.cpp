// The world server's ranked-arena and live-lobby replies besides the battles: the ladder, a bought
// ticket, a reset cool-down, the ranked replays with one battle's detail, the live record and the
// cancel of a queued search. Bodies are written from the byte rules with the server's own writer.

#include "tools/gameserver/GsArenaCodes.h"
#include "tools/gameserver/GsBattleCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace gs {

namespace {

constexpr uint64_t kRankedReplayId = 0x7E00000000000002ull;
constexpr uint64_t kReplayTime = 1700000000000ull;
constexpr uint32_t kBotId = 900;
constexpr uint32_t kBotHero = kArenaBotHero;

// One hero of a stored line-up: id, level, grade, star.
void Defender(BodyWriter& w, uint32_t heroId) { w.U32(heroId).U16(10).U16(2).U16(3); }

}  // namespace

// The first places of the ladder: three computer players with a hero each, then the player.
void WorldServer::OnPvpRankingGetRankList(Session& s, const Message&) {
    const char* const names[] = {"Bot", "Bot2", "Bot3"};
    BodyWriter w;
    w.U8(0).U32(0).U32(4);
    for (uint32_t i = 0; i < 3; ++i) {
        w.U32(kBotId + i).Str(names[i]).U32(3).U16(static_cast<uint16_t>(20 - i)).U32(3000 - 500 * i);
        w.Str(i == 0 ? "Dragons" : "").U32(10 - i);
        w.U8(1);
        Defender(w, kBotHero);
        w.U8(0);
    }
    w.U32(world_.playerId).Str(world_.playerName).U32(world_.headId).U16(static_cast<uint16_t>(world_.level));
    w.U32(800).Str("").U32(1).U8(0).U8(0);
    s.Reply(code::kPvpRankingGetRankListRes, w.Take());
}

void WorldServer::OnPvpRankingBuyChance(Session& s, const Message&) {
    s.Reply(code::kPvpRankingBuyChanceRes, BodyWriter().U8(0).U32(1).Take());
}

void WorldServer::OnPvpRankingResetCd(Session& s, const Message&) {
    s.Reply(code::kPvpRankingResetCdRes, BodyWriter().U8(0).Take());
}

void WorldServer::OnPvpRankingListReplays(Session& s, const Message&) {
    BodyWriter w;
    w.U8(0).U32(0).U32(0).U32(1);
    w.U64(kRankedReplayId).U64(kReplayTime).U32(static_cast<uint32_t>(-3)).U32(0);
    w.Str("Bot").U32(3).U16(9).U8(1);
    s.Reply(code::kPvpRankingListReplaysRes, w.Take());
}

void WorldServer::OnPvpRankingGetReplayInfo(Session& s, const Message&) {
    BodyWriter w;
    w.U8(0).U32(0).U64(kRankedReplayId).U64(kReplayTime).U8(1);
    w.U32(world_.playerId).Str(world_.playerName).U32(world_.headId).U16(static_cast<uint16_t>(world_.level));
    w.U8(1);
    Defender(w, 1);
    w.U8(0);
    w.U32(kBotId).Str("Bot").U32(3).U16(9).U8(1);
    Defender(w, kBotHero);
    w.U8(0);
    s.Reply(code::kPvpRankingGetReplayInfoRes, w.Take());
}

// The live record: place, points, two rows of battles, wins and a third figure, the season's
// figures and date, the card group and the unlocked cards.
void WorldServer::OnPvpGetSelfInfo(Session& s, const Message&) {
    BodyWriter w;
    w.U8(0).U32(4).U32(1000).U32(0);
    w.U32(3).U32(1).U32(2);
    w.U32(10).U32(7).U32(3);
    w.U16(12).U8(2).U64(kReplayTime);
    w.U16(1).U32(1).U32(11).U16(0).U16(0).U16(0);
    w.U8(2).U32(11).U32(12);
    s.Reply(code::kPvpGetSelfInfoRes, w.Take());
}

void WorldServer::OnPvpCancelWait(Session& s, const Message&) {
    if (liveWaiting_ == s.connection()) liveWaiting_ = -1;
    s.Reply(code::kPvpCancelWaitRes, BodyWriter().U8(0).Take());
}

void WorldServer::SetLivePairing(bool on) { livePairing_ = on; }

void WorldServer::PairWaiting(Session& s) {
    // A player who left while waiting (closed without a cancel) is no opponent.
    if (liveWaiting_ >= 0 && !IsOpen(liveWaiting_)) liveWaiting_ = -1;
    if (liveWaiting_ < 0 || liveWaiting_ == s.connection()) {
        liveWaiting_ = s.connection();
        return;
    }
    liveMatch_ = {liveWaiting_, s.connection()};
    liveWaiting_ = -1;
    for (int side = 0; side < 2; ++side)
        SendOn(liveMatch_[side], code::kPvpConfirmNotify, 0,
               PairedLiveConfirm(liveLineUps_[liveMatch_[1 - side]]));
}

bool WorldServer::MovesFirst(Session& s) const { return !livePairing_ || liveMatch_[0] == s.connection(); }

void WorldServer::SendToOpponent(Session& s, uint16_t code, const Bytes& payload) {
    if (!livePairing_) {
        s.Send(code, 0, payload);
        return;
    }
    const int me = s.connection();
    if (liveMatch_[0] == me && liveMatch_[1] >= 0) SendOn(liveMatch_[1], code, 0, payload);
    if (liveMatch_[1] == me && liveMatch_[0] >= 0) SendOn(liveMatch_[0], code, 0, payload);
}

void WorldServer::EndPairedMatch(Session& s) {
    if (liveMatch_[0] == s.connection() || liveMatch_[1] == s.connection()) liveMatch_ = {-1, -1};
}

}  // namespace gs
