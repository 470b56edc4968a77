#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/gameserver/GsWire.h"
#include "tools/gameserver/WorldGrowth.h"
#include "tools/gameserver/WorldGuild.h"
#include "tools/gameserver/WorldSocial.h"
#include "tools/gameserver/WorldTour.h"

namespace gs {

struct WorldAccount {
    std::string name;
    std::array<uint8_t, 16> digest{};  // MD5 of the password, or a generated account's key block
};

struct WorldHero {
    uint32_t id = 0, level = 0, grade = 0, star = 0, exp = 0, expMax = 0, godWeapon = 0;
    std::vector<uint32_t> skills;                    // u16 each on the wire
    std::vector<std::array<uint32_t, 5>> equipment;  // id, param, upgrade, enchant grade, exp
};

struct WorldItem {
    uint32_t kind = 0, id = 0, count = 0, param = 0;
};

// The magnetic field's upgrade state: three attribute values, upgrade points left, the formation level.
struct WorldField {
    std::array<uint32_t, 3> values{};
    uint32_t points = 0, formation = 0;
    uint32_t diamondPrice = 0;             // of an attribute upgrade paid with diamonds
    std::array<uint32_t, 32> slots{};      // hero id per field slot, 0 = empty
    std::array<uint32_t, 5> attributes{};  // the field attributes' levels, raised by activations
};

struct WorldTip {
    uint32_t id = 0, state = 0;
};

// A gift code and what it brings; each is taken once.
struct WorldGiftCode {
    std::string code;
    std::vector<WorldItem> rewards;
    bool used = false;
};

// What the bag may trade: the gold one piece sells for and the experience one experience item gives.
struct WorldItemPrice {
    uint32_t kind = 0, id = 0, value = 0;
};
struct WorldBagTrade {
    bool present = false;  // without the block a sale or a feed stays unanswered
    std::vector<WorldItemPrice> sellPrices, expItems;
    const WorldItemPrice* Sell(uint32_t kind, uint32_t id) const;
    const WorldItemPrice* Exp(uint32_t kind, uint32_t id) const;
};

// One recruitment roulette as the list reply carries it, with what its draws hand out in turn.
struct WorldRoulette {
    uint32_t id = 0, reportKind = 0, freePerDay = 0, freeLeft = 0, nextFreeSeconds = 0, locked = 0;
    uint32_t price = 0, tenPrice = 0, drawMark = 0;
    uint32_t freeInterval = 0;  // the next free draw's wait after one is taken
    uint64_t refillSeconds = 0;
    std::string name;
    std::vector<uint32_t> heroIds;
    std::vector<WorldItem> rewards;
    size_t nextReward = 0;
};
struct WorldRecruit {
    std::vector<WorldRoulette> roulettes;  // empty: the canned answers of the social block
    uint32_t mapCount = 0;
    uint64_t mapTimeMillis = 0;  // time left of the timed map recruitment
};

struct WorldServerEntry {
    uint32_t id = 0;
    std::string name;
    uint32_t status = 0;
};

// The resource update the game login asks for: a client reporting a data version below `version`
// gets the files to fetch (by name; empty: every file of the folder the server is given).
struct WorldUpdate {
    uint32_t version = 0;
    std::vector<std::string> files;
};

// Everything the server serves, read from a description file (JSON).
struct World {
    std::vector<WorldServerEntry> servers;
    std::string notice;
    std::string serverListText;
    uint16_t firstSequence = 1;
    std::vector<WorldAccount> accounts;
    // The player record: scalar fields by name (missing ones are 0), then the lists.
    uint32_t playerId = 0;
    std::string playerName;
    uint32_t level = 0, exp = 0, expMax = 0, guildId = 0, diamond = 0, vipLevel = 0, vipExp = 0;
    uint64_t gold = 0;
    std::array<uint32_t, 8> coins{};
    uint32_t energy = 0, energyMax = 0, headId = 0, skillPoints = 0, itemListVersion = 1, charListVersion = 1;
    std::vector<WorldHero> heroes;
    std::vector<WorldItem> items;
    // Auto fight opens at this team level or for its price in diamonds; seat n is open while bit n is set.
    uint32_t autoFightLevel = 0, autoFightPrice = 0, seatMask = 0x0F, seatPrice = 0;
    WorldField field;
    std::vector<WorldTip> tips;
    WorldUpdate update;
    // The next rename is free (the first one); the gift codes the profile can redeem.
    bool freeRename = true;
    // How far the campaign goes, normal and elite: the chapter and the stage reached (the first
    // not yet won), 0 based.
    std::array<uint32_t, 2> reachChapter{}, reachStage{};
    // The newbie guides the player has finished (a veteran of the sample world has them all).
    std::vector<uint32_t> finishedGuides;
    // A won story battle's team experience ("storyExp", 100 unless given) and the experience each
    // team level takes to the next ("teamLevelExp", by level from 0). A world without the levels
    // keeps its player's experience as it is; past their end the level stays.
    uint32_t storyExp = 100;
    std::vector<uint32_t> teamLevelExp;
    // The guard every story battle sends: its attributes in the client's order (hit points,
    // attacks, defences, regeneration, critical chance, critical damage, critical resistance,
    // block, action power start, maximum and regeneration), then the hit points it has left.
    // "storyGuard": {"attributes": [14 numbers]}; a world without them, or with another count,
    // keeps these.
    static constexpr size_t kStoryGuardValues = 14;
    std::array<uint32_t, kStoryGuardValues> storyGuard{
        {500, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 500}};
    // Adds a win's experience and rises through the levels it fills; true when anything changed.
    bool GainStoryExp();
    // Values kept by key (below 32) that the client's gates read, "keyedValues": {"6": 1}.
    std::map<uint32_t, uint32_t> keyedValues;
    std::vector<WorldGiftCode> giftCodes;

    WorldSocial social;
    WorldBagTrade bagTrade;
    WorldRecruit recruit;

    WorldTour tour;
    std::vector<WorldTrial> trials;

    WorldGuild guild;

    WorldGrowth growth;

    // false with a reason for a file that is missing or not a world description; with `tablesDir`
    // (the game tables' JSON) also for an item that is no row of its table (WorldTables.h).
    bool LoadFile(const std::string& path, std::string* error, const std::string& tablesDir = "");
    bool LoadText(const std::string& json, std::string* error);

    const WorldAccount* FindAccount(const std::string& name) const;

    // Wire forms, written from the byte rules.
    Bytes PlayerRecord() const;
    static void WriteHero(BodyWriter& w, const WorldHero& h);
};

// MD5 through the system's crypto library (not the client's own).
std::array<uint8_t, 16> Md5Of(const uint8_t* data, size_t length);

}  // namespace gs
