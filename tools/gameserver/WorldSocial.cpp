/*
 * Turns the "social" object of a world description into the lists of WorldSocial. Load walks each
 * array with Each, which hands on its objects, and small readers fetch the fields by key. A
 * missing or mistyped field becomes 0 or an empty string instead of an error, so a faulty
 * description still loads and shows its gaps as blanks.
 */
#include "tools/gameserver/WorldSocial.h"

namespace gs {

namespace {

// A negative number, a fraction, a string or a number above 4294967295 counts as missing and gives
// 0. The value passed in must be an object, since FindMember requires one.
uint32_t U(const rapidjson::Value& o, const char* key) {
    auto it = o.FindMember(key);
    return it != o.MemberEnd() && it->value.IsUint() ? it->value.GetUint() : 0;
}
// For times: 32 bits of milliseconds would end after about 49 days.
uint64_t U64(const rapidjson::Value& o, const char* key) {
    auto it = o.FindMember(key);
    return it != o.MemberEnd() && it->value.IsUint64() ? it->value.GetUint64() : 0;
}
std::string S(const rapidjson::Value& o, const char* key) {
    auto it = o.FindMember(key);
    return it != o.MemberEnd() && it->value.IsString() ? it->value.GetString() : std::string();
}
// Elements that are not objects are skipped, so the callbacks can look up keys without testing.
template <class F>
void Each(const rapidjson::Value& o, const char* key, F f) {
    auto it = o.FindMember(key);
    if (it == o.MemberEnd() || !it->value.IsArray()) return;
    for (const auto& v : it->value.GetArray())
        if (v.IsObject()) f(v);
}
// The braces fill WorldReward in the order of its fields: kind, id, count. A reward without a
// count is kept with count 0.
std::vector<WorldReward> Rewards(const rapidjson::Value& o, const char* key) {
    std::vector<WorldReward> out;
    Each(o, key, [&](const rapidjson::Value& r) {
        out.push_back({U(r, "kind"), U(r, "id"), U(r, "count")});
    });
    return out;
}
WorldPlayer Player(const rapidjson::Value& p) {
    WorldPlayer w;
    w.id = U(p, "id");
    w.name = S(p, "name");
    w.head = U(p, "head");
    w.level = U(p, "level");
    w.offline = U64(p, "offline");
    w.figure = U(p, "figure");
    w.guild = S(p, "guild");
    w.power = U(p, "power");
    w.box = U(p, "box");
    // Read as a number: 1 sets it, while a JSON true is no number and leaves it false.
    w.fought = U(p, "fought") != 0;
    return w;
}

}  // namespace

// Starts from an empty state, so loading a second description replaces the first instead of adding
// to it. Without a "social" object everything stays empty and present stays false.
void WorldSocial::Load(const rapidjson::Value& d) {
    *this = WorldSocial();
    auto it = d.FindMember("social");
    if (it == d.MemberEnd() || !it->value.IsObject()) return;
    const rapidjson::Value& s = it->value;
    // Set even when the object is empty, which keeps an empty social part apart from a missing
    // one.
    present = true;
    Each(s, "mails", [&](const rapidjson::Value& m) {
        WorldMail mail;
        mail.id = U(m, "id");
        mail.kind = U(m, "kind");
        mail.state = U(m, "state");
        mail.icon = U(m, "icon");
        mail.time = U64(m, "time");
        mail.title = S(m, "title");
        mail.sender = S(m, "sender");
        mail.body = S(m, "body");
        mail.items = Rewards(m, "items");
        mail.gold = U(m, "gold");
        mail.diamonds = U(m, "diamonds");
        mail.energy = U(m, "energy");
        mails.push_back(mail);
    });
    Each(s, "friends", [&](const rapidjson::Value& p) { friends.push_back(Player(p)); });
    Each(s, "players", [&](const rapidjson::Value& p) { players.push_back(Player(p)); });
    Each(s, "requests", [&](const rapidjson::Value& p) { requests.push_back(Player(p)); });
    Each(s, "chat", [&](const rapidjson::Value& c) {
        WorldChatLine line;
        line.channel = U(c, "channel");
        line.senderId = U(c, "senderId");
        line.head = U(c, "head");
        line.level = U(c, "level");
        line.subType = U(c, "subType");
        line.time = U64(c, "time");
        line.link = U64(c, "link");
        line.sender = S(c, "sender");
        line.text = S(c, "text");
        chat.push_back(line);
    });
    Each(s, "feedback", [&](const rapidjson::Value& f) {
        WorldFeedback fb;
        fb.category = U(f, "category");
        fb.time = U64(f, "time");
        fb.text = S(f, "text");
        // The replies are plain strings, which Each would skip, so they are walked here by hand.
        auto r = f.FindMember("replies");
        if (r != f.MemberEnd() && r->value.IsArray())
            for (const auto& t : r->value.GetArray())
                if (t.IsString()) fb.replies.push_back(t.GetString());
        feedback.push_back(fb);
    });
    friendBonus = Rewards(s, "friendBonus");
    friendFights = U(s, "friendFights");
}

}  // namespace gs
