#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/gameserver/WorldSocial.h"

// The guild part of a world description (its "guild" object): the guilds the list shows, the
// tribute options, the hire-task slots with the heroes that may go on them, and the founding
// price. What the player changes (joining, founding, leaving, paying, task actions) lives on in
// the server's copy while it runs.
namespace gs {

struct WorldGuildEntry {
    uint32_t id = 0, icon = 0, level = 0, members = 0, limit = 0, owner = 0;
    uint32_t joinLevel = 0;  // 0: every player applies; else players from this team level join at once
    uint32_t exp = 0, expMax = 0;
    std::string name, notice;
    uint8_t joinState = 0;  // the player's application: 0 none, 1 applied, 2 member
};

// A member of the player's guild, or a player asking to join it.
struct WorldGuildMember {
    uint32_t id = 0, head = 0, level = 0, post = 4, figure1 = 0, figure2 = 0, figure3 = 0;
    uint64_t lastSeen = 0;  // milliseconds ago
    std::string name;
};

struct WorldTribute {
    uint32_t id = 0, figureA = 0, figureB = 0;
    uint32_t gold = 0, diamonds = 0;  // what one payment costs
    std::vector<WorldReward> rewards;
};

struct WorldGuildTask {
    uint32_t id = 0, state = 0, level = 0, unlock = 0, minutes = 0, resetCost = 0;
    uint32_t minHeroes = 0, maxHeroes = 0, chance = 0, recommendKind = 0, cut = 0, bonus = 0;
    uint64_t left = 0, total = 0;  // milliseconds
    std::string title, text;
    std::vector<uint32_t> conditions;
    std::vector<WorldReward> rewards, box1, box2;
};

struct WorldGuild {
    bool present = false;
    uint32_t foundingPrice = 0;  // gold
    uint32_t tributesAllowed = 0;
    uint64_t presidencyLeft = 0;  // milliseconds
    uint32_t presidencyPrice = 0;
    std::vector<WorldGuildEntry> guilds;
    std::vector<WorldTribute> tributes;
    std::vector<WorldGuildTask> tasks;
    std::vector<uint32_t> taskHeroes;
    // The other members of whatever guild the player is in, and the players asking to join it.
    std::vector<WorldGuildMember> members, applicants;

    // Reads the "guild" object of a description; values of the wrong type count as missing.
    void Load(const rapidjson::Value& description);
};

}  // namespace gs
