/*
 * Copies the "guild" object of a world description into plain structs. Load resets the object,
 * takes the single values, then goes through the lists with Each, which hands the elements to a
 * lambda that builds one entry. The small readers U, U64 and S look a key up and check its type
 * before reading, so a bad value becomes zero or an empty string and the rest of the entry
 * survives. They expect an object, so the list lambdas drop elements of other types first.
 */
#include "tools/gameserver/WorldGuild.h"

namespace gs {

namespace {

// IsUint holds only for whole numbers from 0 to 4294967295, so -1, 2.5 and 5000000000 all read as
// 0.
uint32_t U(const rapidjson::Value& o, const char* key) {
    auto it = o.FindMember(key);
    return it != o.MemberEnd() && it->value.IsUint() ? it->value.GetUint() : 0;
}
uint64_t U64(const rapidjson::Value& o, const char* key) {
    auto it = o.FindMember(key);
    return it != o.MemberEnd() && it->value.IsUint64() ? it->value.GetUint64() : 0;
}
std::string S(const rapidjson::Value& o, const char* key) {
    auto it = o.FindMember(key);
    return it != o.MemberEnd() && it->value.IsString() ? it->value.GetString() : std::string();
}
// Calls f in document order and checks no element's type, which is left to f. For a missing key f
// is not called, so the caller's list stays empty.
template <class F>
void Each(const rapidjson::Value& o, const char* key, F f) {
    auto it = o.FindMember(key);
    if (it == o.MemberEnd() || !it->value.IsArray()) return;
    for (const auto& v : it->value.GetArray()) f(v);
}
std::vector<WorldReward> Rewards(const rapidjson::Value& o, const char* key) {
    std::vector<WorldReward> out;
    Each(o, key, [&](const rapidjson::Value& r) {
        if (r.IsObject()) out.push_back({U(r, "kind"), U(r, "id"), U(r, "count")});
    });
    return out;
}
std::vector<uint32_t> Ids(const rapidjson::Value& o, const char* key) {
    std::vector<uint32_t> out;
    Each(o, key, [&](const rapidjson::Value& v) {
        if (v.IsUint()) out.push_back(v.GetUint());
    });
    return out;
}

std::vector<WorldGuildMember> Members(const rapidjson::Value& o, const char* key) {
    std::vector<WorldGuildMember> out;
    Each(o, key, [&](const rapidjson::Value& v) {
        if (!v.IsObject()) return;
        WorldGuildMember m;
        m.id = U(v, "id");
        m.head = U(v, "head");
        m.level = U(v, "level");
        // An absent post becomes 4, the struct's own default; U alone would turn it into 0.
        m.post = v.HasMember("post") ? U(v, "post") : 4;
        m.figure1 = U(v, "figure1");
        m.figure2 = U(v, "figure2");
        m.figure3 = U(v, "figure3");
        m.lastSeen = U64(v, "lastSeen");
        m.name = S(v, "name");
        out.push_back(m);
    });
    return out;
}

}  // namespace

void WorldGuild::Load(const rapidjson::Value& description) {
    *this = WorldGuild();
    if (!description.IsObject()) return;
    auto it = description.FindMember("guild");
    if (it == description.MemberEnd() || !it->value.IsObject()) return;
    const rapidjson::Value& g = it->value;
    // Set as soon as the object is found, so an empty "guild" object also counts as present, with
    // zeros and empty lists.
    present = true;
    foundingPrice = U(g, "foundingPrice");
    tributesAllowed = U(g, "tributesAllowed");
    presidencyLeft = U64(g, "presidencyLeft");
    presidencyPrice = U(g, "presidencyPrice");
    taskHeroes = Ids(g, "taskHeroes");
    members = Members(g, "members");
    applicants = Members(g, "applicants");
    // joinState is not read from the description: the player starts with no application to any of
    // the guilds.
    Each(g, "guilds", [&](const rapidjson::Value& v) {
        if (!v.IsObject()) return;
        WorldGuildEntry e;
        e.id = U(v, "id");
        e.icon = U(v, "icon");
        e.level = U(v, "level");
        e.members = U(v, "members");
        e.limit = U(v, "limit");
        e.owner = U(v, "owner");
        e.joinLevel = U(v, "joinLevel");
        e.exp = U(v, "exp");
        e.expMax = U(v, "expMax");
        e.name = S(v, "name");
        e.notice = S(v, "notice");
        guilds.push_back(e);
    });
    Each(g, "tributes", [&](const rapidjson::Value& v) {
        if (!v.IsObject()) return;
        // The braces fill WorldTribute by position, so this order has to follow the order of its
        // fields.
        tributes.push_back({U(v, "id"), U(v, "figureA"), U(v, "figureB"), U(v, "gold"), U(v, "diamonds"),
                            Rewards(v, "rewards")});
    });
    Each(g, "tasks", [&](const rapidjson::Value& v) {
        if (!v.IsObject()) return;
        WorldGuildTask t;
        t.id = U(v, "id");
        t.state = U(v, "state");
        t.level = U(v, "level");
        t.unlock = U(v, "unlock");
        t.minutes = U(v, "minutes");
        t.resetCost = U(v, "resetCost");
        t.minHeroes = U(v, "minHeroes");
        t.maxHeroes = U(v, "maxHeroes");
        t.chance = U(v, "chance");
        t.recommendKind = U(v, "recommendKind");
        t.cut = U(v, "cut");
        t.bonus = U(v, "bonus");
        // Milliseconds need the 64-bit reader: 32 bits would end after about 49 days.
        t.left = U64(v, "left");
        t.total = U64(v, "total");
        t.title = S(v, "title");
        t.text = S(v, "text");
        t.conditions = Ids(v, "conditions");
        t.rewards = Rewards(v, "rewards");
        t.box1 = Rewards(v, "box1");
        t.box2 = Rewards(v, "box2");
        tasks.push_back(t);
    });
}

}  // namespace gs
