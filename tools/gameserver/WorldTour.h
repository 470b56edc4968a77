#pragma once

#include <rapidjson/document.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gameserver/WorldSocial.h"

// The tour and the trial halls of a world description (its "tour" and "trials"): the stage kinds
// (1 fight, 2 chance card, 3 box), the stage to play and the resets left, the tour heroes' hp
// ("tourHeroes": a key of its own, as texts that patch a world look for the first "heroes"), the
// cards a chance stage offers, a box's rewards, the stage opponent; each trial with its hall type
// (1 training, 2 hero), texts, open flag, attempts, rewards and six stage ids.
namespace gs {

struct WorldTourFighter {
    uint32_t id = 0, level = 0, grade = 0, star = 0, hp = 0, maxHp = 0;
};

struct WorldTour {
    std::vector<uint32_t> stages;
    uint32_t current = 0, resets = 0, drawValue = 0;
    std::vector<std::array<uint32_t, 3>> heroes;  // id, hp, maximum hp
    std::vector<uint32_t> cards;
    std::vector<WorldReward> box;
    uint32_t enemyId = 0, enemyHead = 0, enemyLevel = 0, enemyScore = 0;
    std::string enemyName, enemyGuild;
    std::vector<WorldTourFighter> enemyTeam;
};

struct WorldTrial {
    uint32_t id = 0, type = 0, open = 0, attempts = 0, second = 0;
    std::string title, text;
    std::vector<WorldReward> rewards;
    std::array<uint32_t, 6> stages{};
};

// Reads both parts; a world without them has an empty tour and no trials.
void LoadTour(const rapidjson::Value& world, WorldTour* tour, std::vector<WorldTrial>* trials);

}  // namespace gs
