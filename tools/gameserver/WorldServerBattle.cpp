// The world server's battle replies: story battles, replays, the ranked arena and a live-PVP match
// against a computer opponent. Bodies are written from the byte rules with the server's own writer.

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "Classes/data/InstanceKinds.h"
#include "tools/gameserver/BegunBattles.h"
#include "tools/gameserver/GsBattleCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace gs {

namespace {

constexpr uint64_t kBattleId = 0x0000BA7700000001ull;
constexpr uint64_t kSeed = 0x1234567887654321ull;
// The keys the begin answers give a story battle and a generic one (and their end reports carry).
constexpr uint64_t kStoryBattleKey = 0x5700000000000001ull;
constexpr uint64_t kGenericBattleKey = 0xB0;
constexpr uint32_t kTourBattle = 1;  // the end report's fight mode of a tour battle

// The instance kind of a world-boss battle's begin request, and the card of the super skill.
constexpr uint32_t kSuperSkillCard = 3028;

// The story wave's dialog: the lines the battle's dialog box shows, speaker by speaker.
constexpr const char* kGuardDialog =
    R"({"dd": [{"head": "hero01", "name": "林风", "cn": "在下林风，前来闯关。", "side": 0}, )"
    R"({"head": "hero04", "name": "燕北飞", "cn": "想过山门，先胜过我！", "side": 1}]})";

// The arena's computer opponent "Bot": heroes of the sample world (the ladder shows the first).
struct BotFighter {
    uint32_t heroId, level, grade, star, hp, maxHp;
};
// Its leader's grade opens the skill of slot 2 (gaining action power when hurt).
constexpr BotFighter kArenaBot[] = {{kArenaBotHero, 9, 3, 1, 700, 0}, {29, 9, 1, 1, 600, 0}};

// A full-form fighter: 72 bytes.
void FullFighter(BodyWriter& w, uint32_t heroId) {
    w.U32(heroId).U16(10).U16(2).U16(3).U8(6);
    for (uint32_t k = 0; k < 6; ++k) w.U32(heroId * 10 + k).U16(0).U16(k + 1);
    w.U8(4);
    for (uint32_t k = 0; k < 4; ++k) w.U16(k + 1);
    w.U32(0);
}

// The computer opponent's magnetic field: five bonuses and one formation entry.
BegunField BotField() {
    BegunField f;
    f.bonuses = {1, 2, 3, 4, 5};
    f.entries.push_back({0, 501, {1, 2, 3}});
    return f;
}

void PkData(BodyWriter& w) { BotField().Write(w); }

void ConfirmBody(BodyWriter& w) {
    w.U64(kBattleId).U64(kSeed).U32(30).U16(20).Str("Bot").U32(3).U16(9);
    w.U32(0).U32(0).U32(0).U32(0);
    PkData(w);
    w.U32(0);
    w.U8(1);
    FullFighter(w, 1);
    w.U8(1);
    FullFighter(w, kArenaBotHero);
    w.U8(3).U32(11).U32(12).U32(13);
}

// A player's hero in full form, as the world keeps it: six worn pieces (the piece and its enchant
// grade; an empty slot 0), four skill levels, the god weapon.
void FullFighter(BodyWriter& w, const WorldHero& h) {
    w.U32(h.id).U16(h.level).U16(h.grade).U16(h.star).U8(6);
    for (size_t k = 0; k < 6; ++k) {
        const bool worn = k < h.equipment.size();
        w.U32(worn ? h.equipment[k][1] : 0).U16(0).U16(worn ? h.equipment[k][3] : 0);
    }
    w.U8(4);
    for (size_t k = 0; k < 4; ++k) w.U16(k < h.skills.size() ? h.skills[k] : 0);
    w.U32(h.godWeapon);
}

// The player's magnetic field as another player's record carries it: the attribute levels, then
// each filled slot with its hero's level, star and grade.
BegunField PlayerField(const World& world) {
    BegunField f;
    for (size_t a = 0; a < f.bonuses.size(); ++a) f.bonuses[a] = world.field.attributes[a];
    for (uint32_t slot = 0; slot < world.field.slots.size(); ++slot) {
        const uint32_t id = world.field.slots[slot];
        if (id == 0) continue;
        BegunField::Entry e;
        e.position = slot;
        e.heroId = id;
        for (const WorldHero& h : world.heroes)
            if (h.id == id) e.values = {h.level, h.star, h.grade};
        f.entries.push_back(e);
    }
    return f;
}

// A paired live match's confirmation for one side: its opponent is the other player, with the
// line-up it queued with (seats 0-2, then the fourth as the second list) and its own field.
Bytes PairedConfirm(const World& world, const BegunLineUp& opponent) {
    BodyWriter w;
    w.U64(kBattleId).U64(kSeed).U32(30).U16(20).Str(world.playerName).U32(world.headId).U16(world.level);
    w.U32(0).U32(0).U32(0).U32(0);
    PlayerField(world).Write(w);
    w.U32(0);
    auto list = [&](const std::vector<uint32_t>& ids) {
        std::vector<const WorldHero*> heroes;
        for (uint32_t id : ids)
            for (const WorldHero& h : world.heroes)
                if (h.id == id) heroes.push_back(&h);
        w.U8(static_cast<uint32_t>(heroes.size()));
        for (const WorldHero* h : heroes) FullFighter(w, *h);
    };
    list(opponent.heroes);
    list(opponent.fourth ? std::vector<uint32_t>{opponent.fourth} : std::vector<uint32_t>());
    w.U8(3).U32(11).U32(12).U32(13);
    return w.Take();
}

// An action body: both sides with two slot pairs and no appended cards.
void ActionBody(BodyWriter& w, uint32_t actionWord) {
    w.U8(0x80).U32(27).U16(1).U32(actionWord);
    for (uint32_t s = 0; s < 2; ++s) w.U32(3 + s).U8(2).U32(1).U32(10).U32(2).U32(20).U8(0);
    w.U8(0);
}

// The story battle's deck: two of the sample world's action cards (first and last position, weight).
const std::vector<ServerCardEntry>& StoryCards() {
    static const std::vector<ServerCardEntry> cards = {{3001, 1u | 1u << 16, 1}, {3002, 2u | 2u << 16, 2}};
    return cards;
}

void WriteCards(BodyWriter& w, const std::vector<ServerCardEntry>& cards) {
    w.U16(static_cast<uint32_t>(cards.size())).U32(1);
    for (const ServerCardEntry& c : cards)
        w.U32(c.m_cardId).U16(c.m_positions & 0xFFFF).U16(c.m_positions >> 16).U16(c.m_weight);
}

}  // namespace

void WorldServer::OnPveBeginStory(Session& s, const Message& m) {
    NoteStoryBegun(m);
    BegunBattle b;
    b.story = true;
    bool worldBoss = false;
    {
        BodyReader r(m.payload);
        b.instanceType = r.U8();
        worldBoss = b.instanceType == InstanceKindWorldBoss;
        r.U64();
        b.chapter = r.U32();
        b.stage = r.U32();
        for (uint32_t n = r.U8(); n > 0 && r.ok(); --n) b.lineUp.heroes.push_back(r.U32());
        b.lineUp.fourth = r.U32();
    }
    b.seed = kSeed;
    // The deck: two of the sample world's action cards (the strip deals them); the world boss is
    // fought with the super-skill card alone, each strike opening with its cut-in.
    if (worldBoss)
        b.cards = {{kSuperSkillCard, 1u | 1u << 16, 1}};
    else
        b.cards = StoryCards();
    b.deckCount = 20;
    // One wave against the first stage's guard: a hero of the sample world (the client makes its
    // fighters by hero id), at level 1, with the world's attributes.
    WaveEnemyRecord guard;
    guard.id = 4;
    guard.level = 1;
    guard.grade = 0;
    guard.star = 2;
    static_assert(WaveEnemyRecord::kAttributes == World::kStoryGuardValues, "the guard's values");
    for (int a = 0; a < WaveEnemyRecord::kAttributes; ++a) guard.attributes[a] = world_.storyGuard[a];
    b.waves = {{guard}};
    // The world boss's hit points left (its bar runs from its maximum); a stage's battle has none.
    b.sectionHp = worldBoss ? world_.storyGuard[0] : 0;
    BodyWriter w;
    w.U8(0).U64(kStoryBattleKey).U64(b.seed).U8(0).Str("").Str("");
    w.U8(1);
    WriteCards(w, b.cards);
    // Its dialog opens the battle while the stage has no stars yet.
    w.U8(static_cast<uint32_t>(b.waves.size()));
    for (const std::vector<WaveEnemyRecord>& wave : b.waves) {
        w.Str("bg_story_01")
            .Str(kGuardDialog)
            .Str("")
            .U32(b.deckCount)
            .U8(0)
            .U8(static_cast<uint32_t>(wave.size()));
        for (const WaveEnemyRecord& e : wave) {
            w.U32(e.id).U16(e.level).U16(e.grade).U16(e.star);
            for (uint32_t a : e.attributes) w.U32(a);
        }
    }
    w.U32(b.sectionHp);
    {
        std::lock_guard<std::mutex> lock(begunMutex_);
        begun_[kStoryBattleKey] = b;
    }
    s.Reply(code::kPveBeginStoryRes, w.Take());
}

void WorldServer::CheckOwnBattles(const HeadlessBattleRunner::Options& options, CheckRunner runner) {
    HeadlessBattleRunner::Options bounded = options;
    bounded.maxFrames = std::min(bounded.maxFrames, kCheckFrames);
    // Called on the server's thread (inside a report's handling), with the world as it stands.
    SetBattleCheck(
        BattleCheck([this](uint64_t key, FightSetup& setup) { return BegunSetup(key, setup); }, bounded));
    checkRunner_ = std::move(runner);
}

bool WorldServer::BegunSetup(uint64_t battleKey, FightSetup& setup) {
    std::lock_guard<std::mutex> lock(begunMutex_);
    const auto found = begun_.find(battleKey);
    return found != begun_.end() && BuildFightSetup(world_, found->second, setup);
}

bool WorldServer::ReportAgrees(const Message& m, bool story) {
    if (!checkReports_) return true;
    ReportedBattle reported;
    bool agrees = false;
    if (story ? ReadEndStory(m.payload, &reported) : ReadEndBattle(m.payload, &reported)) {
        const auto replay = [&] { agrees = battleCheck_.Check(reported) == BattleCheck::Agrees; };
        if (checkRunner_)
            checkRunner_(replay);
        else
            replay();
    }
    ++checkedReports_;
    if (!agrees) ++refusedReports_;
    return agrees;
}

void WorldServer::OnPveEndStory(Session& s, const Message& m) {
    if (!ReportAgrees(m, true)) {
        s.Reply(code::kPveEndStoryRes, BodyWriter().U8(kReportRefused).Str(kReportRefusedText).Take());
        return;
    }
    BodyWriter w;
    // The team's experience as the record's figure (a 16-bit field on the wire).
    const uint32_t teamExp = std::min<uint32_t>(world_.storyExp, 0xFFFF);
    w.U8(0).U8(3).U16(teamExp).U16(50).U16(0).U16(20).U16(1).U8(0).U32(201).U32(2).U8(0);
    s.Reply(code::kPveEndStoryRes, w.Take());
    NoteStoryEnded(s, m);
}

void WorldServer::OnPvpListReplays(Session& s, const Message&) {
    BodyWriter w;
    w.U8(0).U32(0).U32(1).U64(0x7E00000000000001ull).U64(1700000000000ull).U32(3).U32(0).U32(0);
    w.Str("Bot").U32(3).U16(9).U8(0);
    s.Reply(code::kPvpListReplaysRes, w.Take());
}

void WorldServer::OnPvpGetReplayInfo(Session& s, const Message&) {
    BodyWriter w;
    w.U8(0).U64(0x7E00000000000001ull).U64(1700000000000ull).U8(0);
    w.U32(world_.playerId).U32(0).Str(world_.playerName).U32(1).U16(world_.level);
    w.U8(1).U32(1).U16(10).U16(2).U16(3).U8(0);
    w.U32(900).U32(0).Str("Bot").U32(3).U16(9).U8(1).U32(kArenaBotHero).U16(10).U16(2).U16(3).U8(0);
    s.Reply(code::kPvpGetReplayInfoRes, w.Take());
}

void WorldServer::OnPvpGetReplay(Session& s, const Message&) {
    BodyWriter w;
    w.U8(0).U64(0x7E00000000000001ull).U32(1).U32(0).U32(0).U32(0);
    w.U64(0x7E00000000000001ull).U64(1700000000000ull).U64(kSeed);
    for (uint32_t side = 0; side < 2; ++side) {
        w.U32(side ? 900 : world_.playerId).U32(0).Str(side ? "Bot" : world_.playerName).U32(1).U16(1);
        PkData(w);
        w.U8(1);
        FullFighter(w, side ? kArenaBotHero : 1);
        w.U8(0);
    }
    w.U32(3).U32(11).U32(12).U32(13);
    w.U32(2).U8(0).U8(1).U32(7).U8(1).U8(2).U32(8);
    s.Reply(code::kPvpGetReplayRes, w.Take());
}

void WorldServer::OnPvpRankingGetInfo(Session& s, const Message&) {
    BodyWriter w;
    w.U8(0).U32(arenaRank_).U32(90).U32(5).U32(5).U8(0).U32(0).U16(0).U16(0).U8(0).U32(0);
    w.U8(1).U32(900).Str("Bot").U16(3).U16(9).U32(1000).U32(arenaRank_ - 1).Str("").U32(0);
    // The arena's card group (two of the sample world's action cards) and its second list of ids.
    w.U16(2).U32(1).U32(3001).U16(1).U16(1).U16(1).U32(3002).U16(2).U16(2).U16(2);
    w.U8(1).U32(3003);
    s.Reply(code::kPvpRankingGetInfoRes, w.Take());
}

void WorldServer::OnPvpRankingGetEnemyInfo(Session& s, const Message&) {
    BodyWriter w;
    w.U8(0).U64(0x0A00000000000384ull).U32(900).Str("Bot").U16(3).U16(9).Str("").U32(0).U32(1000).U32(0);
    w.U8(static_cast<uint32_t>(std::size(kArenaBot)));
    for (const BotFighter& f : kArenaBot)
        w.U32(f.heroId).U16(f.level).U16(f.grade).U16(f.star).U32(f.hp).U32(f.hp);
    w.U8(0);
    s.Reply(code::kPvpRankingGetEnemyInfoRes, w.Take());
}

// A generic battle's begin: the tour's stage opponent (its fighters still standing) against the
// line-up with the hit points the tour left it, else (the arena, a friend) the computer opponent
// against a fresh line-up. Opponents are heroes of the sample world: the client makes its fighters
// by hero id, and a side it cannot make would end the battle before its first round.
void WorldServer::OnPveBeginBattle(Session& s, const Message& m) {
    BodyReader r(m.payload);
    BegunBattle b;
    b.story = false;
    b.kind = r.U32();
    r.U64();
    ReadLineUp(r, &b.lineUp);
    if (!r.ok()) {
        s.Reply(code::kPveBeginBattleRes, BodyWriter().U8(1).Str("阵容有误").Take());
        return;
    }
    std::vector<uint32_t> lineUp = b.lineUp.heroes;
    if (b.lineUp.fourth != 0) lineUp.push_back(b.lineUp.fourth);
    const bool tour = b.kind == kTourBattle;
    b.seed = kSeed;
    b.cards = StoryCards();
    b.deckCount = 20;
    b.opponentField = BotField();
    b.firstSide = 0;
    // The line-up's hit points, in its order: the tour's record of each hero (the arena's are full).
    for (uint32_t id : tour ? lineUp : std::vector<uint32_t>())
        for (const auto& h : world_.tour.heroes)
            if (h[0] == id) b.ownHp.push_back(h);
    // The opponent's main list (no fourth seat): id, level, grade, star, hit points, no equipment,
    // every skill at level 1 (those its grade opens take part).
    std::vector<BotFighter> enemies;
    if (tour) {
        for (const WorldTourFighter& f : world_.tour.enemyTeam)
            if (f.hp > 0) enemies.push_back({f.id, f.level, f.grade, f.star, f.hp, f.maxHp});
    } else {
        for (const BotFighter& f : kArenaBot) enemies.push_back(f);
    }
    for (const BotFighter& f : enemies) {
        BegunBattle::Enemy e;
        e.progress.heroId = f.heroId;
        e.progress.level = f.level;
        e.progress.grade = f.grade;
        e.progress.star = static_cast<int>(f.star);
        for (int& level : e.progress.skillLevels) level = 1;
        e.hp = f.hp;
        e.maxHp = f.maxHp ? f.maxHp : f.hp;
        b.enemies.push_back(e);
    }
    BodyWriter w;
    w.U8(0).U64(kGenericBattleKey).U64(0xB1).U64(b.seed).U8(static_cast<uint32_t>(b.firstSide));
    w.U32(0).U32(0).U32(0).U32(0);
    b.opponentField.Write(w);
    w.U32(b.deckCount);
    WriteCards(w, b.cards);
    w.U32(0);
    w.U8(static_cast<uint32_t>(b.ownHp.size()));
    for (const auto& h : b.ownHp) w.U32(h[0]).U32(h[1]).U32(h[2]);
    w.U32(0).U16(0).Str("").U32(0);
    w.U8(static_cast<uint32_t>(b.enemies.size()));
    for (const BegunBattle::Enemy& e : b.enemies) {
        w.U32(e.progress.heroId)
            .U16(e.progress.level)
            .U16(e.progress.grade)
            .U16(static_cast<uint32_t>(e.progress.star));
        w.U32(e.hp).U32(e.maxHp);
        w.U8(0).U8(4);
        for (int level : e.progress.skillLevels) w.U16(static_cast<uint32_t>(level));
        w.U32(0);
    }
    w.U8(0);
    {
        std::lock_guard<std::mutex> lock(begunMutex_);
        begun_[kGenericBattleKey] = b;
    }
    s.Reply(code::kPveBeginBattleRes, w.Take());
}

// The arena battle's end: the rewards, then the new rank pushed (a win moves the player up one).
void WorldServer::OnPveEndBattle(Session& s, const Message& m) {
    if (!ReportAgrees(m, false)) {
        s.Reply(code::kPveEndBattleRes, BodyWriter().U8(kReportRefused).Str(kReportRefusedText).Take());
        return;
    }
    BodyReader r(m.payload);
    const uint32_t pveMode = r.U32();
    r.U64();
    r.U64();
    bool won = r.U8() == 0;
    BodyWriter w;
    w.U8(0).U32(0).U64(0xB0).U16(1).U8(5).U32(0).U32(100).U32(0).U32(0).U32(0);
    // A tour battle moves the tour (its state goes ahead of the answer), not the ladder.
    if (pveMode == kTourBattle) {
        TourBattleEnded(s, m);
        s.Reply(code::kPveEndBattleRes, w.Take());
        return;
    }
    s.Reply(code::kPveEndBattleRes, w.Take());
    if (won && arenaRank_ > 0) --arenaRank_;
    BodyWriter n;
    n.U32(arenaRank_);
    s.Send(code::kPvpRankingChangedNotify, 0, n.Take());
}

// Live PVP: matched at once against a computer opponent. Each push follows the client's
// acknowledgement of the one before it, so a test sees the order the acknowledgements came in.
void WorldServer::OnPvpWait(Session& s, const Message& m) {
    s.Reply(code::kPvpWaitRes, BodyWriter().U8(0).Take());
    // Paired live matches confirm once a second player waits, each against the other's record.
    if (livePairing_) {
        BodyReader r(m.payload);
        BegunLineUp lineUp;
        ReadLineUp(r, &lineUp);
        liveLineUps_[s.connection()] = lineUp;
        PairWaiting(s);
        return;
    }
    BodyWriter w;
    ConfirmBody(w);
    s.Send(code::kPvpConfirmNotify, 0, w.Take());
}

Bytes WorldServer::PairedLiveConfirm(const BegunLineUp& opponent) const {
    return PairedConfirm(world_, opponent);
}

void WorldServer::OnPvpConfirmAck(Session& s, const Message&) {
    s.Send(code::kPvpStartNotify, 0, BodyWriter().U64(kBattleId).U8(MovesFirst(s) ? 1 : 0).Take());
}

void WorldServer::OnPvpSynInfo(Session& s, const Message&) {
    s.Reply(code::kPvpSynInfoRes, BodyWriter().U8(0).Take());
    BodyWriter w;
    ConfirmBody(w);
    w.U16(4).U8(0).U32(1);
    for (uint32_t side = 0; side < 2; ++side) {
        w.U32(3)
            .U8(1)
            .U32(side ? kArenaBotHero : 1)
            .U32(700)
            .U8(0)
            .U8(1)
            .U16(5)
            .U8(1)
            .U32(10)
            .U32(2)
            .U8(0)
            .U8(0);
    }
    w.U8(0);
    s.Send(code::kPvpSynInfoNotify, 0, w.Take());
}

// The player's action is answered, then the opponent's action follows as a push.
void WorldServer::OnPvpAction(Session& s, const Message&) {
    BodyWriter w;
    w.U8(0);
    ActionBody(w, ++actionWord_);
    s.Reply(code::kPvpActionRes, w.Take());
    BodyWriter n;
    n.U64(kBattleId).U8(0).U32(2);
    ActionBody(n, ++actionWord_);
    SendToOpponent(s, code::kPvpActionNotify, n.Take());
}

void WorldServer::OnPvpActionAck(Session& s, const Message&) {
    s.Send(code::kPvpNextTurnNotify, 0, BodyWriter().U64(kBattleId).U8(0).U32(25).U16(20).Take());
}

void WorldServer::OnPvpNextTurn(Session& s, const Message&) {
    s.Reply(code::kPvpNextTurnRes, BodyWriter().U8(0).Take());
}

// Giving up ends the match as a loss.
void WorldServer::OnPvpGiveUp(Session& s, const Message&) {
    s.Reply(code::kPvpGiveUpRes, BodyWriter().U8(0).Take());
    // Outcome 1 for the side that gave up; a paired opponent is told of its win (outcome 0).
    auto end = [](uint8_t outcome, uint32_t score) {
        BodyWriter w;
        w.U64(kBattleId).U8(outcome).U32(score).Str("");
        for (int side = 0; side < 2; ++side) w.U8(1).U32(1).U32(10).U8(0);
        return w.Take();
    };
    if (livePairing_) SendToOpponent(s, code::kPvpEndNotify, end(0, 1030));
    s.Send(code::kPvpEndNotify, 0, end(1, 990));
    EndPairedMatch(s);
}

// The live battle's keep-alive: a bare result.
void WorldServer::OnPvpHeartbeat(Session& s, const Message&) {
    s.Reply(code::kPvpHeartbeatRes, BodyWriter().U8(0).Take());
}

}  // namespace gs
