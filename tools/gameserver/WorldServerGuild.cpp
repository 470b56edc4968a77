// The world server's guild membership (list, join, founding, leaving), the own guild's information
// and tribute hall, and the hire tasks, served from the world's "guild" object. Bodies are written
// from the byte rules with the server's own writer.

#include <algorithm>

#include "tools/gameserver/GsCodes.h"
#include "tools/gameserver/GsGuildCodes.h"
#include "tools/gameserver/GsSocialCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace gs {

namespace {

// Result byte that opens the answers here: 0 comes before the body, 0xFF before a text to show.
// The two tribute codes below stand alone, with nothing after them.
constexpr uint8_t kOk = 0, kRefused = 0xFF;
constexpr uint8_t kTributeNoGold = 1, kTributeNoDiamonds = 2;
// Values kept in guildPost_ and in a member's post. guildPost_ goes back to 0 when the player
// leaves, and only the first two posts pass the permission checks in OnGuildMemberOption and
// OnGuildSetting.
constexpr uint32_t kPresident = 1, kVicePresident = 2, kMember = 4;
constexpr uint32_t kFoundedLimit = 20, kFoundedExpMax = 1000;
// One hour in milliseconds (60 x 60 x 1000), the unit in which a task's left and total are kept.
constexpr uint64_t kCoolingMs = 3600000;
constexpr uint32_t kItemGold = 5, kItemDiamonds = 6;
// Slot states and task actions as the client names them.
enum TaskState : uint32_t {
    // OnGuildTaskAction moves a slot from open to running (take), from running back to open (give
    // up), from succeeded or failed to cooling (settle), and from cooling to open (reset).
    TaskOpen = 1,
    TaskRunning = 2,
    TaskSucceeded = 3,
    TaskFailed = 4,
    TaskCooling = 5
};
enum TaskAction : uint32_t { ActTake = 1, ActExchange = 2, ActSettle = 3, ActReset = 4, ActGiveUp = 5 };

Bytes Refusal(const std::string& text) { return BodyWriter().U8(kRefused).Str(text).Take(); }

// The count goes out as one byte, so a list has to stay within 255 entries. An empty list is still
// written, as its single count byte.
void RewardList(BodyWriter& w, const std::vector<WorldReward>& rewards) {
    w.U8(static_cast<uint32_t>(rewards.size()));
    for (const WorldReward& r : rewards) w.U8(r.kind).U32(r.id).U32(r.count);
}

// Returns null when no entry has the id. The pointer leads into the vector's own storage, so
// adding or erasing a guild invalidates it.
WorldGuildEntry* FindGuild(std::vector<WorldGuildEntry>& guilds, uint32_t id) {
    for (WorldGuildEntry& g : guilds)
        if (g.id == id) return &g;
    return nullptr;
}

// A member or an applicant; applicants carry no second figure and no post.
void WriteMember(BodyWriter& w, const WorldGuildMember& m, bool member) {
    // The fields have no tags and are known by position alone. The member flag must therefore
    // match the message: a member record has figure2 before lastSeen and post after it, an
    // applicant record has neither.
    w.U32(m.id).Str(m.name).U32(m.head).U32(m.level).U32(m.figure1);
    if (member) w.U32(m.figure2);
    w.U64(m.lastSeen);
    if (member) w.U16(m.post);
    w.U32(m.figure3);
}

void WriteTask(BodyWriter& w, const WorldGuildTask& t) {
    w.U32(t.id).U8(t.state).U8(t.level).U8(0).Str(t.title);
    w.U32(t.unlock).U32(t.minutes).U32(0);
    w.U64(t.left).U64(t.total).U32(t.resetCost);
    w.U8(t.minHeroes).U8(t.maxHeroes).U32(t.chance).U8(t.recommendKind).U32(t.cut).U32(t.bonus);
    w.Str(t.text).U8(static_cast<uint32_t>(t.conditions.size()));
    for (uint32_t c : t.conditions) w.U32(c);
    RewardList(w, t.rewards);
    // The second of four reward lists is always empty here, but its count byte must be written or
    // box1 and box2 would be read from the wrong place.
    RewardList(w, {});
    RewardList(w, t.box1);
    RewardList(w, t.box2);
}

}  // namespace

// Changes the two balances only; entries of other kinds are passed over. Repeated kinds add up, so
// gold entries of 100 and 50 give 150. Showing the new balances to the client is left to the
// caller.
void WorldServer::GrantRewards(const std::vector<WorldReward>& rewards) {
    for (const WorldReward& r : rewards) {
        if (r.kind == kItemGold) world_.gold += r.count;
        if (r.kind == kItemDiamonds) world_.diamond += r.count;
    }
}

void WorldServer::OnGuildList(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t start = r.U16();
    const uint32_t count = r.U16();
    const std::string filter = r.Str();
    // Holds pointers into the guild list instead of copies, which works because nothing in this
    // handler adds or removes a guild.
    std::vector<const WorldGuildEntry*> found;
    for (const WorldGuildEntry& g : world_.guild.guilds)
        if (filter.empty() || g.name.find(filter) != std::string::npos) found.push_back(&g);
    const uint32_t total = static_cast<uint32_t>(found.size());
    // Clamping the start first keeps the subtraction below from wrapping under zero. With 25
    // matches, start 20 and count 10 give 5 rows, while start 30 gives first 25 and no rows.
    const uint32_t first = std::min(start, total);
    const uint32_t n = std::min(count, total - first);
    BodyWriter w;
    w.U8(kOk).U16(total).U16(first).U16(n);
    for (uint32_t i = first; i < first + n; ++i) {
        const WorldGuildEntry& g = *found[i];
        // The player's own guild shows state 2 whatever its stored joinState says. The test for 0
        // matters because a guildId of 0 means the player has no guild.
        const uint32_t state = g.id == world_.guildId && g.id != 0 ? 2 : g.joinState;
        w.U32(g.id).U32(g.icon).Str(g.name).U16(g.level).U16(0).U16(g.members).U16(g.limit).Str(g.notice);
        w.U8(state).U32(g.owner);
    }
    s.Reply(code::kGuildListRes, w.Take());
}

// The refusals run from unknown guild to already in a guild to full, and all of them come before
// any change to the world.
void WorldServer::OnGuildJoin(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t id = r.U32();
    WorldGuildEntry* g = FindGuild(world_.guild.guilds, id);
    if (!r.ok() || !g) return s.Reply(code::kGuildJoinRes, Refusal("社团不存在"));
    if (world_.guildId != 0) return s.Reply(code::kGuildJoinRes, Refusal("您已经加入了社团"));
    if (g->members >= g->limit) return s.Reply(code::kGuildJoinRes, Refusal("社团人数已满"));
    // A joinLevel of 0 turns every request into an application. Otherwise the level decides: with
    // joinLevel 20, a level 15 player applies and a level 20 player joins at once.
    if (g->joinLevel == 0 || world_.level < g->joinLevel) {
        // Every player of this guild applies; the president decides later.
        g->joinState = 1;
        // Guild id 0 in a successful answer tells the client that the request is pending; a direct
        // join sends the real id.
        return s.Reply(code::kGuildJoinRes, BodyWriter().U8(kOk).U32(0).Take());
    }
    // These four changes belong together: other handlers find the guild through guildId, take
    // permissions from guildPost_ and check the limit against the member count.
    g->joinState = 2;
    ++g->members;
    world_.guildId = g->id;
    guildPost_ = kMember;
    s.Reply(code::kGuildJoinRes, BodyWriter().U8(kOk).U32(g->id).Take());
    PushPlayerRecord(s);
}

// Every check comes before the first change, so a refused founding costs no gold and leaves no
// entry behind. Names must differ exactly, byte for byte.
void WorldServer::OnGuildCreate(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const std::string name = r.Str();
    if (!r.ok() || name.empty()) return s.Reply(code::kGuildCreateRes, Refusal("请输入社团名字"));
    if (world_.guildId != 0) return s.Reply(code::kGuildCreateRes, Refusal("您已经加入了社团"));
    for (const WorldGuildEntry& g : world_.guild.guilds)
        if (g.name == name) return s.Reply(code::kGuildCreateRes, Refusal("社团名字已存在"));
    if (world_.gold < world_.guild.foundingPrice) return s.Reply(code::kGuildCreateRes, Refusal("金币不足"));
    WorldGuildEntry g;
    // The new id is one above the highest in use: ids 3 and 7 lead to 8. That keeps it unique in
    // the list and away from 0, which stands for no guild.
    for (const WorldGuildEntry& other : world_.guild.guilds) g.id = std::max(g.id, other.id);
    ++g.id;
    g.icon = 1;
    g.members = 1;
    g.limit = kFoundedLimit;
    g.owner = world_.playerId;
    g.expMax = kFoundedExpMax;
    g.name = name;
    g.joinState = 2;
    world_.guild.guilds.push_back(g);
    world_.gold -= world_.guild.foundingPrice;
    world_.guildId = g.id;
    guildPost_ = kPresident;
    tributesPaid_ = 0;
    // A new guild has no other members yet; the players asking to join stay.
    world_.guild.members.clear();
    s.Reply(code::kGuildCreateRes, BodyWriter().U8(kOk).U32(g.id).Take());
    PushPlayerRecord(s);
}

// The id sent must be that of the player's current guild; it serves as a check, while the entry
// itself is looked up by guildId.
void WorldServer::OnGuildLeave(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t id = r.U32();
    WorldGuildEntry* g = FindGuild(world_.guild.guilds, world_.guildId);
    if (!r.ok() || !g || id != world_.guildId)
        return s.Reply(code::kGuildLeaveRes, Refusal("您不在这个社团里"));
    g->joinState = 0;
    // The guard keeps a count of 0 from being lowered further. An entry that already stood at 0 is
    // then removed as well.
    if (g->members > 0) --g->members;
    // The last member's leaving dissolves the guild.
    if (g->members == 0)
        world_.guild.guilds.erase(world_.guild.guilds.begin() + (g - world_.guild.guilds.data()));
    // After the erase above, g no longer points to this guild, so nothing from here on may use it.
    world_.guildId = 0;
    guildPost_ = 0;
    s.Reply(code::kGuildLeaveRes, BodyWriter().U8(kOk).Take());
    PushPlayerRecord(s);
}

void WorldServer::OnGuildInfoOfWorld(Session& s, const Message& m) {
    // A world without guilds keeps the fixed answer.
    if (!world_.guild.present) return OnGuildInfo(s, m);
    const WorldGuildEntry* g = FindGuild(world_.guild.guilds, world_.guildId);
    if (!g) return s.Reply(code::kGuildInfoRes, Refusal("您还没有加入社团"));
    const WorldGuild& world = world_.guild;
    BodyWriter w;
    w.U8(kOk).U16(guildPost_).U16(g->joinLevel).U32(g->id).U32(g->icon).Str(g->name).U16(g->level);
    w.U16(g->members).U16(g->limit).U32(g->exp).U32(g->expMax).Str(g->notice).Str("");
    // Tributes paid and allowed go out as the same pair that OnGuildTribute returns, so the client
    // can refresh its counter from either answer.
    w.U16(tributesPaid_).U16(world.tributesAllowed).U16(static_cast<uint32_t>(world.tributes.size()));
    for (const WorldTribute& t : world.tributes) {
        // figureA and figureB are what the client is sent; OnGuildTribute charges the separate
        // gold and diamonds fields, so changing one side does not change the other.
        w.U16(t.id).U16(0).U16(t.figureA).U32(t.figureB);
        RewardList(w, t.rewards);
    }
    w.U64(world.presidencyLeft).U32(world.presidencyPrice).U8(0);
    s.Reply(code::kGuildInfoRes, w.Take());
}

void WorldServer::OnGuildTribute(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t guildId = r.U32();
    const uint32_t option = r.U16();
    // The search runs to the end, so if two tributes shared an id the later one would be used.
    const WorldTribute* t = nullptr;
    for (const WorldTribute& each : world_.guild.tributes)
        if (each.id == option) t = &each;
    // The test for guild 0 is needed because a player without a guild has guildId 0, and a request
    // naming 0 would otherwise match.
    if (!r.ok() || !t || guildId == 0 || guildId != world_.guildId)
        return s.Reply(code::kGuildTributeRes, Refusal("无法上贡"));
    if (tributesPaid_ >= world_.guild.tributesAllowed)
        return s.Reply(code::kGuildTributeRes, Refusal("今日上贡次数已用完"));
    if (world_.gold < t->gold) return s.Reply(code::kGuildTributeRes, BodyWriter().U8(kTributeNoGold).Take());
    if (world_.diamond < t->diamonds)
        return s.Reply(code::kGuildTributeRes, BodyWriter().U8(kTributeNoDiamonds).Take());
    // Both prices were checked before either is taken, so a shortage of diamonds never costs gold.
    // The rewards are credited afterwards and cannot help to pay for the tribute itself.
    world_.gold -= t->gold;
    world_.diamond -= t->diamonds;
    ++tributesPaid_;
    GrantRewards(t->rewards);
    BodyWriter w;
    w.U8(kOk).U16(tributesPaid_).U16(world_.guild.tributesAllowed);
    RewardList(w, t->rewards);
    s.Reply(code::kGuildTributeRes, w.Take());
    PushPlayerRecord(s);
}

void WorldServer::OnGuildTaskList(Session& s, const Message&) {
    if (world_.guildId == 0) return s.Reply(code::kGuildTaskListRes, Refusal("您还没有加入社团"));
    BodyWriter w;
    // The heroes that may be sent come first, then the tasks, each list behind a one-byte count.
    // ActTake accepts heroes from this same list only.
    w.U8(kOk).U8(static_cast<uint32_t>(world_.guild.taskHeroes.size()));
    for (uint32_t id : world_.guild.taskHeroes) w.U32(id);
    w.U8(static_cast<uint32_t>(world_.guild.tasks.size()));
    for (const WorldGuildTask& t : world_.guild.tasks) WriteTask(w, t);
    s.Reply(code::kGuildTaskListRes, w.Take());
}

void WorldServer::OnGuildTaskAction(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t action = r.U8();
    const uint32_t id = r.U32();
    // The count byte sizes the list, at most 255. The ids are read for every action, though only
    // ActTake looks at them, and r.ok() is tested once after all the reads.
    std::vector<uint32_t> heroes(r.U8());
    for (uint32_t& h : heroes) h = r.U32();
    WorldGuildTask* task = nullptr;
    for (WorldGuildTask& t : world_.guild.tasks)
        if (t.id == id) task = &t;
    auto refuse = [&s](const char* text) { s.Reply(code::kGuildTaskActionRes, Refusal(text)); };
    if (!r.ok() || !task || world_.guildId == 0) return refuse("任务不存在");
    // Stays empty except when a succeeded task is settled, so other actions answer with a zero
    // count.
    std::vector<WorldReward> rewards;
    switch (action) {
        case ActTake: {
            if (task->state != TaskOpen) return refuse("任务不能接受");
            // Both bounds are inclusive: with a minimum of 2 and a maximum of 4, sending 2, 3 or 4
            // heroes is accepted.
            if (heroes.size() < task->minHeroes || heroes.size() > task->maxHeroes) return refuse("人数不对");
            for (uint32_t h : heroes)
                if (std::find(world_.guild.taskHeroes.begin(), world_.guild.taskHeroes.end(), h) ==
                    world_.guild.taskHeroes.end())
                    return refuse("英雄不能派遣");
            task->state = TaskRunning;
            // Minutes become milliseconds, so 30 minutes give 1,800,000. The cast comes before the
            // multiplication because a 32-bit product would overflow beyond 71,582 minutes.
            task->total = task->left = static_cast<uint64_t>(task->minutes) * 60000;
            break;
        }
        case ActExchange:
            if (task->state != TaskOpen) return refuse("任务不能更换");
            break;
        case ActSettle:
            if (task->state != TaskSucceeded && task->state != TaskFailed) return refuse("任务还没有结束");
            // A failed task is settled too, with nothing granted, and goes through the same
            // cooling.
            if (task->state == TaskSucceeded) rewards = task->rewards;
            GrantRewards(rewards);
            task->state = TaskCooling;
            task->left = kCoolingMs;
            break;
        case ActReset:
            if (task->state != TaskCooling) return refuse("任务不需要重置");
            // Holding exactly the reset cost is enough; the check also keeps the subtraction below
            // from going under zero.
            if (world_.diamond < task->resetCost) return refuse("钻石不足");
            world_.diamond -= task->resetCost;
            task->state = TaskOpen;
            task->left = 0;
            break;
        case ActGiveUp:
            if (task->state != TaskRunning) return refuse("任务没有进行");
            task->state = TaskOpen;
            task->left = task->total = 0;
            break;
        default:
            return refuse("未知操作");
    }
    BodyWriter w;
    w.U8(kOk).U8(action);
    RewardList(w, rewards);
    RewardList(w, {});
    s.Reply(code::kGuildTaskActionRes, w.Take());
}

void WorldServer::OnGuildMemberList(Session& s, const Message&) {
    const WorldGuildEntry* g = FindGuild(world_.guild.guilds, world_.guildId);
    if (!g) return s.Reply(code::kGuildMemberListRes, Refusal("您还没有加入社团"));
    // The player is not stored in world_.guild.members, so their row is built here from the
    // player's own data. Fields not set keep the defaults of WorldGuildMember.
    WorldGuildMember self;
    self.id = world_.playerId;
    self.name = world_.playerName;
    self.head = world_.headId;
    self.level = world_.level;
    self.post = guildPost_;
    // The list points at the local self and into the stored members, so it must not outlive this
    // call. The player comes first, and with 4 stored members the count sent is 5.
    std::vector<const WorldGuildMember*> all = {&self};
    for (const WorldGuildMember& m : world_.guild.members) all.push_back(&m);
    BodyWriter w;
    w.U8(kOk).U32(0).U32(0).U32(static_cast<uint32_t>(all.size()));
    for (const WorldGuildMember* m : all) WriteMember(w, *m, true);
    s.Reply(code::kGuildMemberListRes, w.Take());
}

void WorldServer::OnGuildRequestsList(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t guildId = r.U32();
    const uint32_t start = r.U16();
    const uint32_t count = r.U16();
    if (!r.ok() || guildId == 0 || guildId != world_.guildId)
        return s.Reply(code::kGuildRequestsListRes, Refusal("您还没有加入社团"));
    const std::vector<WorldGuildMember>& all = world_.guild.applicants;
    const uint32_t total = static_cast<uint32_t>(all.size());
    // Same paging as in OnGuildList: a start past the end gives an empty page instead of a
    // refusal.
    const uint32_t first = std::min(start, total);
    const uint32_t n = std::min(count, total - first);
    BodyWriter w;
    w.U8(kOk).U16(total).U16(first).U16(n);
    for (uint32_t i = first; i < first + n; ++i) WriteMember(w, all[i], false);
    s.Reply(code::kGuildRequestsListRes, w.Take());
}

void WorldServer::OnGuildMemberOption(Session& s, const Message& m) {
    enum Option : uint32_t { Accept = 1, Refuse = 2, Expel = 3, Appoint = 4, Demote = 6 };
    BodyReader r(m.payload);
    const uint32_t guildId = r.U32();
    const uint32_t option = r.U8();
    // As with the task heroes, the list is sized from the count and read in full before r.ok()
    // decides whether the request is used.
    std::vector<uint32_t> players(r.U16());
    for (uint32_t& p : players) p = r.U32();
    WorldGuildEntry* g = FindGuild(world_.guild.guilds, world_.guildId);
    auto refuse = [&s](const char* text) { s.Reply(code::kGuildMemberOptionRes, Refusal(text)); };
    if (!r.ok() || !g || guildId != g->id) return refuse("您还没有加入社团");
    if (guildPost_ != kPresident && guildPost_ != kVicePresident) return refuse("没有权限");
    std::vector<WorldGuildMember>& members = world_.guild.members;
    std::vector<WorldGuildMember>& applicants = world_.guild.applicants;
    for (uint32_t id : players) {
        // Both lookups are repeated for each player because push_back and erase below invalidate
        // iterators from an earlier round.
        auto isId = [id](const WorldGuildMember& x) { return x.id == id; };
        auto applicant = std::find_if(applicants.begin(), applicants.end(), isId);
        auto member = std::find_if(members.begin(), members.end(), isId);
        switch (option) {
            case Accept:
                if (applicant == applicants.end()) return refuse("申请已失效");
                // Checked for each player, since every acceptance raises the count. With 19 of 20
                // places taken, the first of two applicants gets in and the second is refused.
                if (g->members >= g->limit) return refuse("社团人数已满");
                // The record is copied to the members before it is erased from the applicants; the
                // other way round, the iterator would no longer be valid to read.
                members.push_back(*applicant);
                members.back().post = kMember;
                applicants.erase(applicant);
                ++g->members;
                break;
            case Refuse:
                // A player who is no longer among the applicants is passed over silently here,
                // whereas Accept answers with a refusal.
                if (applicant != applicants.end()) applicants.erase(applicant);
                break;
            case Expel:
                if (member == members.end()) return refuse("不是社团成员");
                members.erase(member);
                // The entry's count includes the player, who is not in the members list, so it has
                // to be adjusted by hand whenever that list changes.
                if (g->members > 0) --g->members;
                break;
            case Appoint:
            case Demote:
                if (member == members.end()) return refuse("不是社团成员");
                // Both options share this code and set a fixed post, so repeating one changes
                // nothing further.
                member->post = option == Appoint ? kVicePresident : kMember;
                break;
            default:
                return refuse("未知操作");
        }
    }
    s.Reply(code::kGuildMemberOptionRes, BodyWriter().U8(kOk).Take());
}

void WorldServer::OnGuildSetting(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t guildId = r.U32();
    const uint32_t icon = r.U32();
    const uint32_t joinLevel = r.U16();
    // Reads a string that is not used; without this step the notice would be taken from the wrong
    // place in the body.
    r.Str();
    const std::string notice = r.Str();
    WorldGuildEntry* g = FindGuild(world_.guild.guilds, world_.guildId);
    if (!r.ok() || !g || guildId != g->id)
        return s.Reply(code::kGuildSettingRes, Refusal("您还没有加入社团"));
    if (guildPost_ != kPresident && guildPost_ != kVicePresident)
        return s.Reply(code::kGuildSettingRes, Refusal("没有权限"));
    g->icon = icon;
    // Takes effect in OnGuildJoin, where 0 makes every newcomer apply and a higher value lets
    // players of at least that level in directly.
    g->joinLevel = joinLevel;
    g->notice = notice;
    s.Reply(code::kGuildSettingRes, BodyWriter().U8(kOk).Take());
}

}  // namespace gs
