// The campaign's stars, sweeps, star boxes and tries, and the newbie guide's saves.
#include <algorithm>

#include "tools/gameserver/GsCampaignCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace gs {

namespace {

// The sample world's stage rewards: stage k (from 0) of a chapter gives 250 + 50k gold and
// 12 + 2k experience a round, and one of item 202.
constexpr uint32_t kRoundGold = 250, kRoundGoldStep = 50, kRoundExp = 12, kRoundExpStep = 2;
constexpr uint32_t kRewardItem = 202;
constexpr uint32_t kMaxRounds = 10;
constexpr uint32_t kTriesBought = 3, kTryPriceStep = 20;
// The player record's fixed tables: instance types, chapters, stages.
constexpr uint32_t kInstanceKinds = 3, kChapters = 16, kStages = 19;
constexpr uint32_t kBoxGold = 100, kBoxItemCount = 2;
constexpr uint32_t kInstanceTypes = 3, kBoxes = 3;
// A stage's stars at most, and the elite tries a day before any purchase.
constexpr uint32_t kMaxStars = 3, kDailyTries = 3;

void Rewards(BodyWriter& w, uint32_t count) { w.U16(1).U8(0).U32(kRewardItem).U32(count); }

}  // namespace

// u8 type, u32 chapter, u32 stage, u8 rounds. Result 0, u8 n, n x {u32 exp, u32 gold, rewards};
// a count of 0 or above 10 is refused (result 1 with a text).
void WorldServer::OnPveMopUp(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t type = r.U8();
    r.U32();
    const uint32_t stage = r.U32();
    const uint32_t rounds = r.U8();
    if (!r.ok()) return;
    BodyWriter w;
    if (type >= kInstanceTypes || rounds == 0 || rounds > kMaxRounds) {
        s.Reply(code::kPveMopUpRes, w.U8(1).Str("扫荡次数无效").Take());
        return;
    }
    w.U8(0).U8(rounds);
    for (uint32_t i = 0; i < rounds; ++i) {
        w.U32(kRoundExp + kRoundExpStep * stage).U32(kRoundGold + kRoundGoldStep * stage);
        Rewards(w, 1);
    }
    s.Reply(code::kPveMopUpRes, w.Take());
}

// u8 type, u32 chapter, u8 box. Result 0, u8 type, u32 chapter, u8 box, u16 gold, u16 diamonds,
// u16 energy, rewards; a box taken before (or out of range) is refused with a text.
void WorldServer::OnPveAcceptTrophy(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t type = r.U8();
    const uint32_t chapter = r.U32();
    const uint32_t box = r.U8();
    if (!r.ok()) return;
    const auto key = std::make_tuple(type, chapter, box);
    if (type >= kInstanceTypes || box >= kBoxes || !takenBoxes_.insert(key).second) {
        s.Reply(code::kPveAcceptTrophyRes, BodyWriter().U8(1).Str("宝箱已领取").Take());
        return;
    }
    BodyWriter w;
    w.U8(0).U8(type).U32(chapter).U8(box).U16(kBoxGold).U16(0).U16(0);
    Rewards(w, kBoxItemCount);
    s.Reply(code::kPveAcceptTrophyRes, w.Take());
}

// u8 type, u8 chapter, u8 stage. Result 0, the three back, u8 tries (3), u32 the next purchase's
// price (20 more each time); 1 for a stage outside the player's tables.
void WorldServer::OnBuyBattleCount(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t type = r.U8();
    const uint32_t chapter = r.U8();
    const uint32_t stage = r.U8();
    if (!r.ok() || type >= kInstanceKinds || chapter >= kChapters || stage >= kStages) {
        s.Reply(code::kBuyBattleCountRes, BodyWriter().U8(1).Str("请求无效").Take());
        return;
    }
    // The client checks the price against its diamonds before it asks.
    const uint32_t bought = ++triesBought_[std::make_tuple(type, chapter, stage)];
    s.Reply(code::kBuyBattleCountRes, BodyWriter()
                                          .U8(0)
                                          .U8(type)
                                          .U8(chapter)
                                          .U8(stage)
                                          .U8(kTriesBought)
                                          .U32(kTryPriceStep * (bought + 1))
                                          .Take());
}

// u8 guide. Result 0; the guide is kept as finished for the rest of the run, and the player
// records sent later list it (else a record pushed after a save would take it back).
void WorldServer::OnUpdateNewbieGuide(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t guide = r.U8();
    if (!r.ok()) return;
    savedGuides_.insert(guide);
    std::vector<uint32_t>& finished = world_.finishedGuides;
    if (std::find(finished.begin(), finished.end(), guide) == finished.end() && finished.size() < 0xFF)
        finished.push_back(guide);
    s.Reply(code::kUpdateNewbieGuideRes, BodyWriter().U8(0).Take());
}

// The begin request: u8 type, u64 time, u32 chapter, u32 stage (positions in the player's tables).
void WorldServer::NoteStoryBegun(const Message& m) {
    BodyReader r(m.payload);
    const uint32_t type = r.U8();
    r.U64();
    const uint32_t chapter = r.U32();
    const uint32_t stage = r.U32();
    storyBegun_ = r.ok() && type < kInstanceKinds && chapter < kChapters && stage < kStages;
    if (storyBegun_) storyStage_ = std::make_tuple(type, chapter, stage);
}

// A won end report of the stage begun last: its stars (never fewer than before), then the notice
// u8 type, u8 chapter, u8 stage, u8 stars, u8 tries left, u32 the next tries' price, u16 0 and the
// chapter's three boxes (u8 state, u8 taken).
void WorldServer::NoteStoryEnded(Session& s, const Message& m) {
    ReportedBattle reported;
    if (!storyBegun_ || !ReadEndStory(m.payload, &reported) || reported.winner != 0) return;
    storyBegun_ = false;
    const uint32_t stars = std::min<uint32_t>(static_cast<uint32_t>(std::max(reported.stars, 0)), kMaxStars);
    uint32_t& kept = stageStars_[storyStage_];
    kept = std::max(kept, stars);
    const uint32_t fights = ++stageFights_[storyStage_];
    const uint32_t type = std::get<0>(storyStage_), chapter = std::get<1>(storyStage_);
    const auto bought = triesBought_.find(storyStage_);
    const uint32_t purchases = bought == triesBought_.end() ? 0 : bought->second;
    const uint32_t allowed = kDailyTries + kTriesBought * purchases;
    BodyWriter w;
    w.U8(type).U8(chapter).U8(std::get<2>(storyStage_)).U8(kept).U8(fights < allowed ? allowed - fights : 0);
    w.U32(kTryPriceStep * (purchases + 1)).U16(0);
    for (uint32_t box = 0; box < kBoxes; ++box)
        w.U8(0).U8(takenBoxes_.count(std::make_tuple(type, chapter, box)) ? 1 : 0);
    s.Send(code::kPveSectionStarNotify, 0, w.Take());
    const bool reached = ReachOn(type, chapter, std::get<2>(storyStage_));
    // The win's experience, and the levels it fills, come with the record.
    if (world_.GainStoryExp() || reached) PushPlayerRecord(s);
}

// The reached stage of a kind was won: the next one is reached (the first of the next chapter
// after a chapter's last stage). Other stages move nothing.
bool WorldServer::ReachOn(uint32_t type, uint32_t chapter, uint32_t stage) {
    if (type >= world_.reachChapter.size()) return false;
    uint32_t& reachedChapter = world_.reachChapter[type];
    uint32_t& reachedStage = world_.reachStage[type];
    if (chapter != reachedChapter || stage != reachedStage) return false;
    if (stage + 1 < kStages) {
        ++reachedStage;
    } else if (chapter + 1 < kChapters) {
        ++reachedChapter;
        reachedStage = 0;
    } else {
        return false;
    }
    return true;
}

// u16 chapters (up to the last with stars of the type), each: u16 stages (up to its last with
// stars), u8 stars each.
void WorldServer::WriteChapterStars(uint32_t type, BodyWriter& w) const {
    uint32_t chapters = 0;
    std::map<uint32_t, uint32_t> stagesOf;  // chapter -> stages written
    for (const auto& kv : stageStars_) {
        if (std::get<0>(kv.first) != type) continue;
        chapters = std::max(chapters, std::get<1>(kv.first) + 1);
        uint32_t& n = stagesOf[std::get<1>(kv.first)];
        n = std::max(n, std::get<2>(kv.first) + 1);
    }
    w.U16(chapters);
    for (uint32_t c = 0; c < chapters; ++c) {
        const uint32_t n = stagesOf.count(c) ? stagesOf.at(c) : 0;
        w.U16(n);
        for (uint32_t k = 0; k < n; ++k) {
            const auto it = stageStars_.find(std::make_tuple(type, c, k));
            w.U8(it == stageStars_.end() ? 0 : it->second);
        }
    }
}

}  // namespace gs
