// The world server's tour and trial halls: the tour state (answered, then pushed), its reset, a fight
// stage's opponent and its battle's end, a chance stage's cards and their use, a box stage's rewards;
// the trials of a hall.
// Only the stage to play may be touched; each stage taken moves the tour on by one. The new state is
// pushed ahead of the reply, so that a client done with the reply has it.

#include <algorithm>

#include "tools/gameserver/BattleCheck.h"
#include "tools/gameserver/GsTourCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace gs {

namespace {

// IsCurrent compares these numbers with the entries of the tour's stage list. A stage of another
// number passes none of the handlers' checks, so the tour cannot move past it.
constexpr uint32_t kStageFight = 1, kStageChance = 2, kStageBox = 3;
// The stage number is added to this, so that each stage's opponent has a key of its own: stage 2
// gives 700002.
constexpr uint64_t kEnemyTargetBase = 700000;

// A refused request is answered with status 1 and the text; a granted one starts with status 0.
Bytes Refusal(const char* text) { return BodyWriter().U8(1).Str(text).Take(); }

// The bounds test must stand before the indexing. Once the last stage is taken, current equals the
// number of stages: with three stages and current at 3, a request for stage 3 ends here as false
// instead of reading past the list.
bool IsCurrent(const WorldTour& tour, uint32_t stage, uint32_t kind) {
    return stage == tour.current && stage < tour.stages.size() && tour.stages[stage] == kind;
}

}  // namespace

// Sends the whole tour, not a difference, so it must be called after every change is made.
// LoadTour keeps at most 255 stages, so their count fits its single byte.
void WorldServer::PushTour(Session& s) {
    const WorldTour& t = world_.tour;
    BodyWriter w;
    w.U32(0).U8(t.current).U8(0).U32(0).U8(t.resets).U32(0).U32(0);
    w.U8(static_cast<uint32_t>(t.stages.size()));
    for (uint32_t kind : t.stages) w.U8(kind);
    w.U8(static_cast<uint32_t>(t.heroes.size()));
    // The three numbers are the hero's id, its hit points and their maximum, in the order LoadTour
    // stores them.
    for (const auto& h : t.heroes) w.U32(h[0]).U32(h[1]).U32(h[2]);
    s.Send(code::kTourInfoNotify, 0, w.Take());
}

void WorldServer::OnGetTourInfo(Session& s, const Message&) {
    PushTour(s);
    s.Reply(code::kGetTourInfoRes, BodyWriter().U8(0).Take());
}

void WorldServer::OnTourInfoReset(Session& s, const Message&) {
    WorldTour& t = world_.tour;
    // The counter is unsigned: without this test a reset at 0 would wrap it to 4294967295.
    if (t.resets == 0) {
        s.Reply(code::kTourInfoResetRes, Refusal("今日重置次数已用完"));
        return;
    }
    --t.resets;
    t.current = 0;
    // Each hero's hit points go back to the maximum, along with the return to the first stage.
    for (auto& h : t.heroes) h[1] = h[2];
    PushTour(s);
    s.Reply(code::kTourInfoResetRes, BodyWriter().U8(0).Take());
}

// Looking at an opponent changes nothing, so any stage in the list is answered, not just the
// current one. The opponent is the same for all of them; only the key differs.
void WorldServer::OnGetTourEnemyInfo(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t stage = r.U8();
    const WorldTour& t = world_.tour;
    if (!r.ok() || stage >= t.stages.size()) {
        s.Reply(code::kGetTourEnemyInfoRes, Refusal("没有这个关卡"));
        return;
    }
    BodyWriter w;
    w.U8(0).U64(kEnemyTargetBase + stage).U32(t.enemyId).Str(t.enemyName).U16(t.enemyHead).U16(t.enemyLevel);
    w.Str(t.enemyGuild).U32(0).U32(t.enemyScore).U32(0);
    w.U8(static_cast<uint32_t>(t.enemyTeam.size()));
    for (const WorldTourFighter& f : t.enemyTeam)
        w.U32(f.id).U16(f.level).U16(f.grade).U16(f.star).U32(f.hp).U32(f.maxHp);
    w.U8(0);
    s.Reply(code::kGetTourEnemyInfoRes, w.Take());
}

void WorldServer::OnGetTourChanceCardInfo(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t stage = r.U8();
    const uint32_t again = r.U8();
    WorldTour& t = world_.tour;
    // The test comes before the draw is counted, so a refused request leaves the number as it was.
    // The refusal carries status 2 here, not the 1 of Refusal.
    if (!r.ok() || !IsCurrent(t, stage, kStageChance)) {
        s.Reply(code::kGetTourChanceCardInfoRes, BodyWriter().U8(2).Str("不是当前的机会卡关卡").Take());
        return;
    }
    // Drawing again costs one more of the shown number.
    if (again) ++t.drawValue;
    BodyWriter w;
    // The flag is echoed and the number is the one after this draw: with drawValue 5, a first look
    // shows 5 and drawing again shows 6. The cards stay the same either way.
    w.U8(0).U8(again).U32(t.drawValue).U8(static_cast<uint32_t>(t.cards.size()));
    for (uint32_t id : t.cards) w.U8(id);
    s.Reply(code::kGetTourChanceCardInfoRes, w.Take());
}

void WorldServer::OnTourUseChanceCard(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t stage = r.U8();
    const uint32_t card = r.U8();
    const uint32_t count = r.U8();
    std::vector<uint32_t> heroes;
    // The count comes from the message, so the loop also stops once the reader fails; the check
    // below then refuses the request.
    for (uint32_t i = 0; i < count && r.ok(); ++i) heroes.push_back(r.U32());
    WorldTour& t = world_.tour;
    bool offered = false;
    for (uint32_t id : t.cards) offered = offered || id == card;
    // Everything is checked before any hero is touched. The card has to be among the offered ones,
    // but which of them it is makes no difference to the effect.
    if (!r.ok() || !offered || !IsCurrent(t, stage, kStageChance)) {
        s.Reply(code::kTourUseChanceCardRes, Refusal("无法使用这张机会卡"));
        return;
    }
    // The picked heroes are healed in full.
    for (uint32_t id : heroes)
        for (auto& h : t.heroes)
            if (h[0] == id) h[1] = h[2];
    // Moved before the push, so that the pushed state already shows the next stage.
    ++t.current;
    PushTour(s);
    s.Reply(code::kTourUseChanceCardRes, BodyWriter().U8(0).Take());
}

void WorldServer::OnTourOpenBox(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t stage = r.U8();
    WorldTour& t = world_.tour;
    // Opening moves the tour on, so a second request for the same box fails this test.
    if (!r.ok() || !IsCurrent(t, stage, kStageBox)) {
        s.Reply(code::kTourOpenBoxRes, Refusal("不是当前的宝箱"));
        return;
    }
    BodyWriter w;
    w.U8(0).U8(static_cast<uint32_t>(t.box.size()));
    for (const WorldReward& reward : t.box) w.U8(reward.kind).U32(reward.id).U32(reward.count);
    w.U8(0);
    ++t.current;
    PushTour(s);
    s.Reply(code::kTourOpenBoxRes, w.Take());
}

// Sends no reply of its own: the push at the end goes out in every case, also after a lost battle
// or an unreadable report.
void WorldServer::TourBattleEnded(Session& s, const Message& m) {
    WorldTour& t = world_.tour;
    ReportedBattle report;
    // The report is looked at only after ReadEndBattle has accepted it. Passing the current stage
    // itself leaves IsCurrent to test the bounds and the kind. Hit points are capped at the hero's
    // maximum: a reported 1200 with a maximum of 1000 is stored as 1000.
    if (ReadEndBattle(m.payload, &report) && report.winner == 0 && IsCurrent(t, t.current, kStageFight)) {
        // A won battle's survivors are the player's line-up as it ended.
        for (const ReportedBattle::Survivor& f : report.survivors)
            for (auto& h : t.heroes)
                if (h[0] == f.heroId) h[1] = std::min(f.hp, h[2]);
        ++t.current;
    }
    PushTour(s);
}

void WorldServer::OnGetTrialInfo(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t type = r.U8();
    if (!r.ok()) return;
    // The matching trials are gathered first because their number is written ahead of them. The
    // pointers stay valid as the list is not changed meanwhile.
    std::vector<const WorldTrial*> hall;
    for (const WorldTrial& trial : world_.trials)
        if (trial.type == type) hall.push_back(&trial);
    BodyWriter w;
    w.U8(0).U16(static_cast<uint32_t>(hall.size()));
    for (const WorldTrial* trial : hall) {
        w.U16(trial->id).U16(0).Str(trial->text).Str("").Str(trial->title);
        w.U8(trial->open).U16(trial->attempts).U16(trial->second).U16(0);
        w.U16(static_cast<uint32_t>(trial->rewards.size()));
        for (const WorldReward& reward : trial->rewards) w.U8(reward.kind).U32(reward.id);
        // No count goes ahead of the stages: LoadTour only fills the places a trial already has,
        // so unused ones are sent too.
        for (uint32_t stage : trial->stages) w.U32(stage);
    }
    s.Reply(code::kGetTrialInfoRes, w.Take());
}

}  // namespace gs
