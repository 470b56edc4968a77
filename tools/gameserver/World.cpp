/*
 * Builds the served world from a JSON description and turns parts of it into wire bytes. LoadFile
 * reads the text and hands it to LoadText, which parses it, resets the World and fills it block by
 * block through small readers that replace missing or mistyped values with a default. Social,
 * guild, tour and growth data are loaded by their own code from the same document. Afterwards the
 * lookups and GainStoryExp work on the filled members, and PlayerRecord and WriteHero write them
 * out in a fixed order. Limits applied while loading, such as those on guides and keyed values,
 * keep counts within the single byte written for them.
 */
#include "tools/gameserver/World.h"

#include <openssl/evp.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/gameserver/WorldTables.h"

namespace gs {

// The output array is exactly the 16 bytes an MD5 digest takes. The length EVP_Digest reports in n
// is not used further.
std::array<uint8_t, 16> Md5Of(const uint8_t* data, size_t length) {
    std::array<uint8_t, 16> out{};
    unsigned int n = 0;
    EVP_Digest(data, length, out.data(), &n, EVP_md5(), nullptr);
    return out;
}

namespace {

// A value counts only if it is a whole, non-negative number that fits 32 bits. -1, 1.5, "7" in
// quotes and 4294967296 give the fallback just as a missing key does, so a caller cannot tell
// these cases apart.
uint32_t U(const rapidjson::Value& o, const char* key, uint32_t fallback = 0) {
    auto it = o.FindMember(key);
    return it != o.MemberEnd() && it->value.IsUint() ? it->value.GetUint() : fallback;
}
uint64_t U64(const rapidjson::Value& o, const char* key) {
    auto it = o.FindMember(key);
    return it != o.MemberEnd() && it->value.IsUint64() ? it->value.GetUint64() : 0;
}
// The text is copied up to its first zero byte, because it passes through a C string.
std::string S(const rapidjson::Value& o, const char* key) {
    auto it = o.FindMember(key);
    return it != o.MemberEnd() && it->value.IsString() ? it->value.GetString() : std::string();
}
// Null covers both a missing key and a value of another type, so callers treat the two alike. The
// pointer leads into the parsed document and must not outlive it.
const rapidjson::Value* Array(const rapidjson::Value& o, const char* key) {
    auto it = o.FindMember(key);
    return it != o.MemberEnd() && it->value.IsArray() ? &it->value : nullptr;
}

// Entries that are not objects are skipped, while an object lacking a field is kept with 0 in it.
std::vector<WorldItem> Items(const rapidjson::Value& o, const char* key) {
    std::vector<WorldItem> out;
    if (auto* a = Array(o, key))
        for (auto& v : a->GetArray())
            if (v.IsObject()) out.push_back({U(v, "kind"), U(v, "id"), U(v, "count"), U(v, "param")});
    return out;
}

// The value argument names the JSON member that becomes the third field, which lets one reader
// serve both the sale prices ("price") and the experience items ("exp").
std::vector<WorldItemPrice> Prices(const rapidjson::Value& o, const char* key, const char* value) {
    std::vector<WorldItemPrice> out;
    if (auto* a = Array(o, key))
        for (auto& v : a->GetArray())
            if (v.IsObject()) out.push_back({U(v, "kind"), U(v, "id"), U(v, value)});
    return out;
}

// The bag's trade prices and the recruitment roulettes, each an optional block of its own.
void LoadTrade(const rapidjson::Value& d, World& world) {
    auto t = d.FindMember("bagTrade");
    if (t != d.MemberEnd() && t->value.IsObject()) {
        // Set as soon as the block exists, even if both lists turn out empty, so an empty block
        // differs from an absent one.
        world.bagTrade.present = true;
        world.bagTrade.sellPrices = Prices(t->value, "sellPrices", "price");
        world.bagTrade.expItems = Prices(t->value, "expItems", "exp");
    }
    auto r = d.FindMember("recruit");
    // Leaving here keeps the recruitment defaults. The trade block above must therefore be read
    // first, as it does not depend on this one.
    if (r == d.MemberEnd() || !r->value.IsObject()) return;
    world.recruit.mapCount = U(r->value, "mapCount");
    world.recruit.mapTimeMillis = U64(r->value, "mapTimeMillis");
    if (auto* a = Array(r->value, "roulettes")) {
        for (auto& v : a->GetArray()) {
            if (!v.IsObject()) continue;
            WorldRoulette w;
            w.id = U(v, "id");
            w.name = S(v, "name");
            w.reportKind = U(v, "reportKind");
            w.freePerDay = U(v, "freePerDay");
            w.freeLeft = U(v, "freeLeft");
            w.refillSeconds = U64(v, "refillSeconds");
            w.nextFreeSeconds = U(v, "nextFreeSeconds");
            w.locked = U(v, "locked");
            w.price = U(v, "price");
            w.tenPrice = U(v, "tenPrice");
            w.drawMark = U(v, "drawMark");
            w.freeInterval = U(v, "freeInterval");
            // Entries that are not numbers are dropped, so the ids that remain move together and
            // keep their order.
            if (auto* h = Array(v, "heroIds"))
                for (auto& id : h->GetArray())
                    if (id.IsUint()) w.heroIds.push_back(id.GetUint());
            w.rewards = Items(v, "rewards");
            world.recruit.roulettes.push_back(w);
        }
    }
}

// A linear search in which the first match wins, so a later duplicate of the same kind and id has
// no effect. The pointer refers to an element of the list and is good only until that list
// changes.
const WorldItemPrice* FindPrice(const std::vector<WorldItemPrice>& list, uint32_t kind, uint32_t id) {
    for (const WorldItemPrice& p : list)
        if (p.kind == kind && p.id == id) return &p;
    return nullptr;
}

}  // namespace

const WorldItemPrice* WorldBagTrade::Sell(uint32_t kind, uint32_t id) const {
    return FindPrice(sellPrices, kind, id);
}
const WorldItemPrice* WorldBagTrade::Exp(uint32_t kind, uint32_t id) const {
    return FindPrice(expItems, kind, id);
}

// On failure the reason goes to error, which must not be null. The table check runs on the world
// already loaded, so when that check fails the new content has replaced the old although the
// result is false.
bool World::LoadFile(const std::string& path, std::string* error, const std::string& tablesDir) {
    // Binary mode keeps the bytes as they are on disk, so the offset in a parse error matches the
    // position in the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot open " + path;
        return false;
    }
    std::stringstream ss;
    // An empty file yields empty text, which the parser then rejects as an error.
    ss << in.rdbuf();
    if (!LoadText(ss.str(), error)) return false;
    if (!tablesDir.empty() && !CheckWorldItems(*this, tablesDir, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

bool World::LoadText(const std::string& json, std::string* error) {
    rapidjson::Document d;
    d.Parse(json.c_str(), json.size());
    // This test and the player check come before the world is reset, so text refused by either
    // leaves the current content untouched.
    if (d.HasParseError()) {
        *error = std::string("world description: ") + rapidjson::GetParseError_En(d.GetParseError()) +
                 " at " + std::to_string(d.GetErrorOffset());
        return false;
    }
    if (!d.IsObject() || !d.HasMember("player") || !d["player"].IsObject()) {
        *error = "world description: no player object";
        return false;
    }
    *this = World();
    // The lists below are appended to, which relies on the reset just before. Without it, loading
    // twice would keep the old entries beside the new ones.
    if (auto* a = Array(d, "servers"))
        for (auto& s : a->GetArray())
            if (s.IsObject()) servers.push_back({U(s, "id"), S(s, "name"), U(s, "status")});
    notice = S(d, "notice");
    serverListText = S(d, "serverListText");
    firstSequence = static_cast<uint16_t>(U(d, "firstSequence", 1));
    // Without this block the version stays 0, and no unsigned client version can be below that.
    if (d.HasMember("resourceUpdate") && d["resourceUpdate"].IsObject()) {
        const rapidjson::Value& u = d["resourceUpdate"];
        update.version = U(u, "version");
        if (auto* a = Array(u, "files"))
            for (auto& f : a->GetArray())
                if (f.IsString()) update.files.push_back(f.GetString());
    }
    if (auto* a = Array(d, "accounts")) {
        for (auto& s : a->GetArray()) {
            if (!s.IsObject()) continue;
            WorldAccount acc;
            acc.name = S(s, "name");
            std::string pw = S(s, "password");
            // The account keeps only the digest of the password, not its text.
            acc.digest = Md5Of(reinterpret_cast<const uint8_t*>(pw.data()), pw.size());
            accounts.push_back(acc);
        }
    }
    social.Load(d);
    LoadTrade(d, *this);

    LoadTour(d, &tour, &trials);
    if (d.HasMember("storyGuard") && d["storyGuard"].IsObject()) {
        const rapidjson::Value* a = Array(d["storyGuard"], "attributes");
        // The count and every entry are checked before anything is copied, so the guard's figures
        // are replaced as a complete set or not at all. With 13 numbers, or one negative among 14,
        // the defaults stay.
        bool whole = a && a->Size() == kStoryGuardValues;
        for (rapidjson::SizeType i = 0; whole && i < a->Size(); ++i) whole = (*a)[i].IsUint();
        if (whole)
            for (rapidjson::SizeType i = 0; i < a->Size(); ++i) storyGuard[i] = (*a)[i].GetUint();
    }

    guild.Load(d);
    growth.Load(d);
    // Safe to index directly, since the object was checked before the reset.
    const rapidjson::Value& p = d["player"];
    playerId = U(p, "id");
    playerName = S(p, "name");
    level = U(p, "level");
    exp = U(p, "exp");
    expMax = U(p, "expMax");
    guildId = U(p, "guildId");
    gold = U64(p, "gold");
    diamond = U(p, "diamond");
    vipLevel = U(p, "vipLevel");
    vipExp = U(p, "vipExp");
    energy = U(p, "energy");
    energyMax = U(p, "energyMax");
    headId = U(p, "headId");
    skillPoints = U(p, "skillPoints");
    itemListVersion = U(p, "itemListVersion", 1);
    charListVersion = U(p, "charListVersion", 1);
    autoFightLevel = U(p, "autoFightLevel");
    autoFightPrice = U(p, "autoFightPrice");
    // The default 0x0F has bits 0 to 3 set, which opens the first four seats.
    seatMask = U(p, "seatMask", 0x0F);
    seatPrice = U(p, "seatPrice");
    // PlayerRecord writes both the number of guides and each guide in one byte. Ids above 255 and
    // entries past the 255th are therefore left out here.
    if (auto* a = Array(p, "finishedGuides"))
        for (auto& g : a->GetArray())
            if (g.IsUint() && g.GetUint() <= 0xFF && finishedGuides.size() < 0xFF)
                finishedGuides.push_back(g.GetUint());
    storyExp = U(p, "storyExp", 100);
    // The position in the list is the team level: entry 5 is the experience level 5 needs to reach
    // level 6.
    if (auto* a = Array(p, "teamLevelExp"))
        for (auto& v : a->GetArray())
            if (v.IsUint()) teamLevelExp.push_back(v.GetUint());
    auto keyed = p.FindMember("keyedValues");
    if (keyed != p.MemberEnd() && keyed->value.IsObject()) {
        for (auto& kv : keyed->value.GetObject()) {
            char* end = nullptr;
            const unsigned long key = std::strtoul(kv.name.GetString(), &end, 10);
            // The whole name has to be a decimal number below 32: "6" is kept, while "6x", an
            // empty name and "40" are skipped. The bound also holds the map to 32 entries, well
            // within its count byte in PlayerRecord.
            if (end && *end == '\0' && end != kv.name.GetString() && key < 32 && kv.value.IsUint())
                keyedValues[static_cast<uint32_t>(key)] = kv.value.GetUint();
        }
    }
    // Position matters here: an entry that is not a number leaves 0 in its own place instead of
    // shifting the later coins, and entries past the eighth are ignored.
    if (auto* a = Array(p, "coins"))
        for (rapidjson::SizeType i = 0; i < a->Size() && i < 8; ++i)
            if ((*a)[i].IsUint()) coins[i] = (*a)[i].GetUint();
    if (auto* a = Array(d, "heroes")) {
        for (auto& h : a->GetArray()) {
            if (!h.IsObject()) continue;
            WorldHero hero;
            hero.id = U(h, "id");
            hero.level = U(h, "level");
            hero.grade = U(h, "grade");
            hero.star = U(h, "star");
            hero.exp = U(h, "exp");
            hero.expMax = U(h, "expMax");
            hero.godWeapon = U(h, "godWeapon");
            if (auto* s = Array(h, "skills"))
                for (auto& v : s->GetArray())
                    if (v.IsUint()) hero.skills.push_back(v.GetUint());
            // The five values go in the order WriteHero takes them by index, so a change here must
            // be matched there.
            if (auto* e = Array(h, "equipment"))
                for (auto& v : e->GetArray())
                    if (v.IsObject())
                        hero.equipment.push_back({U(v, "id"), U(v, "param"), U(v, "upgrade"),
                                                  U(v, "enchantGrade"), U(v, "enchantExp")});
            heroes.push_back(hero);
        }
    }
    if (auto* a = Array(d, "items"))
        for (auto& v : a->GetArray())
            if (v.IsObject()) items.push_back({U(v, "kind"), U(v, "id"), U(v, "count"), U(v, "param")});
    auto f = d.FindMember("field");
    if (f != d.MemberEnd() && f->value.IsObject()) {
        // Both the list and the fixed array bound the loop, so a short list leaves zeros at the
        // end and a long one is cut.
        if (auto* a = Array(f->value, "values"))
            for (rapidjson::SizeType i = 0; i < a->Size() && i < field.values.size(); ++i)
                if ((*a)[i].IsUint()) field.values[i] = (*a)[i].GetUint();
        field.points = U(f->value, "points");
        field.formation = U(f->value, "formation");
        field.diamondPrice = U(f->value, "diamondPrice");
        if (auto* a = Array(f->value, "attributes"))
            for (rapidjson::SizeType i = 0; i < a->Size() && i < field.attributes.size(); ++i)
                if ((*a)[i].IsUint()) field.attributes[i] = (*a)[i].GetUint();
        // The heroes placed, slot by slot from the first (0: empty).
        if (auto* a = Array(f->value, "slots"))
            for (rapidjson::SizeType i = 0; i < a->Size() && i < field.slots.size(); ++i)
                if ((*a)[i].IsUint()) field.slots[i] = (*a)[i].GetUint();
    }
    if (auto* a = Array(d, "tips"))
        for (auto& v : a->GetArray())
            if (v.IsObject()) tips.push_back({U(v, "id"), U(v, "state")});
    if (auto* a = Array(d, "giftCodes")) {
        for (auto& v : a->GetArray()) {
            if (!v.IsObject()) continue;
            WorldGiftCode gift;
            gift.code = S(v, "code");
            if (auto* r = Array(v, "rewards"))
                for (auto& i : r->GetArray())
                    if (i.IsObject()) gift.rewards.push_back({U(i, "kind"), U(i, "id"), U(i, "count"), 0});
            // A gift without a code is dropped, so an empty code can never match an entry.
            if (!gift.code.empty()) giftCodes.push_back(gift);
        }
    }
    return true;
}

// Names are compared exactly, case included, and the first match wins. The result is null for an
// unknown name, and a returned pointer is invalid once the accounts are loaded again.
const WorldAccount* World::FindAccount(const std::string& name) const {
    for (const WorldAccount& a : accounts)
        if (a.name == name) return &a;
    return nullptr;
}

// Returns true once the experience is added, even if no level was gained. It returns false and
// changes nothing if a win gives 0 experience or the world has no level table.
bool World::GainStoryExp() {
    if (storyExp == 0 || teamLevelExp.empty()) return false;
    // Stops at the largest 32-bit value instead of wrapping round to a small one.
    exp = exp > UINT32_MAX - storyExp ? UINT32_MAX : exp + storyExp;
    // One win can pass several levels, and the remainder carries over. With a table of {0, 1000,
    // 1200}, level 1 and 950 experience, a win of 100 gives 1050, so the team reaches level 2 with
    // 50 left and expMax 1200. An entry of 0 stops the climb, since any experience would otherwise
    // satisfy it.
    while (level < teamLevelExp.size() && teamLevelExp[level] > 0 && exp >= teamLevelExp[level]) {
        exp -= teamLevelExp[level];
        ++level;
    }
    // Past the last level the team stays there, showing the last level's figure.
    expMax = teamLevelExp[std::min<size_t>(level, teamLevelExp.size() - 1)];
    return true;
}

// The fields carry no names on the wire, so their order and widths are the format itself. Heroes
// and items are not part of this record.
Bytes World::PlayerRecord() const {
    BodyWriter w;
    w.U32(playerId).Str(playerName).U32(level).U32(exp).U32(guildId).U64(gold).U32(diamond);
    for (uint32_t c : coins) w.U32(c);
    w.U32(vipLevel).U32(vipExp).U32(energy).U32(energyMax).U32(expMax).U32(headId).U32(0);
    // Chapter and stage alternate, first the normal pair and then the elite pair.
    for (size_t kind = 0; kind < reachChapter.size(); ++kind) w.U32(reachChapter[kind]).U32(reachStage[kind]);
    w.U32(itemListVersion).U32(charListVersion).U32(skillPoints);
    w.U8(static_cast<uint32_t>(finishedGuides.size()));
    for (uint32_t g : finishedGuides) w.U8(g);
    w.U32(5);                       // free chat messages
    w.U8(10).U8(10).U16(0).U16(0);  // gold purchases
    w.U8(10).U8(10).U16(0).U16(0);  // energy purchases
    w.U16(0).U16(0).U16(0);         // skill-point price and figure, seconds
    w.U32(0).U8(0);                 // reserved
    w.U16(autoFightLevel).U16(autoFightPrice).U16(seatMask);
    w.U16(0).U16(0).U16(0);  // reserved
    w.U8(freeRename ? 1 : 0).U16(field.formation);
    w.U8(static_cast<uint8_t>(field.attributes.size()));
    for (uint32_t level : field.attributes) w.U32(level);
    // The count precedes the entries, so the occupied slots are counted in a pass of their own.
    // Slots {7, 0, 9} with the rest empty give 2, then slot 0 with hero 7 and slot 2 with hero 9.
    uint32_t filled = 0;
    for (uint32_t id : field.slots) filled += id != 0;
    w.U8(filled);
    for (uint32_t slot = 0; slot < field.slots.size(); ++slot)
        if (field.slots[slot]) w.U8(slot).U32(field.slots[slot]);
    // The time left of the map recruitment, the field value.
    w.U64(recruit.mapTimeMillis).U32(0);
    w.U8(static_cast<uint32_t>(keyedValues.size()));
    // The map is ordered, so the pairs go out by rising key whatever their order in the
    // description.
    for (const auto& kv : keyedValues) w.U8(kv.first).U32(kv.second);
    return w.Take();
}

// Appends one hero to the caller's writer without any count of heroes, which is left to the
// caller. Equipment and skills each follow their own one-byte count.
void World::WriteHero(BodyWriter& w, const WorldHero& h) {
    w.U32(h.id).U16(h.level).U16(h.grade).U16(h.star).U32(h.exp).U32(h.expMax);
    w.U8(static_cast<uint32_t>(h.equipment.size()));
    for (const auto& e : h.equipment) w.U32(e[0]).U32(e[1]).U16(e[2]).U16(e[3]).U32(e[4]);
    w.U8(static_cast<uint32_t>(h.skills.size()));
    for (uint32_t s : h.skills) w.U16(s);
    w.U32(h.godWeapon);
}

}  // namespace gs
