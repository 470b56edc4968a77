// The battles the server began, kept by their key until their end report comes, and the battle's
// set-up built from them and the world as the client builds it from the begin answer and the
// player's records (the same fighter code: BattleSides, ListedFormation). The begin answers are
// written from the same records, so that what the client was told and what the check plays are one.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "Classes/battle/controller/FightSetup.h"
#include "Classes/battle/model/ActionCardDeck.h"
#include "Classes/battle/model/BattleSides.h"
#include "tools/gameserver/GsWire.h"
#include "tools/gameserver/World.h"

namespace gs {

// A begin request's line-up: the filled seats of the first three, then the fourth (0: empty).
struct BegunLineUp {
    std::vector<uint32_t> heroes;
    uint32_t fourth = 0;
};
// u8 count, u32 each, u8 flag, u32 the fourth seat when the flag is set.
void ReadLineUp(BodyReader& r, BegunLineUp* out);

// Another player's magnetic field as the begin answers carry it: the five bonuses, then the
// formation's entries (position, hero, three progress values: the second is the star).
struct BegunField {
    std::array<uint32_t, 5> bonuses{};
    struct Entry {
        uint32_t position = 0, heroId = 0;
        std::array<uint32_t, 3> values{};
    };
    std::vector<Entry> entries;
    void Write(BodyWriter& w) const;
};

struct BegunBattle {
    bool story = true;
    BegunLineUp lineUp;
    uint64_t seed = 0;
    // The deck's card group and its size.
    std::vector<ServerCardEntry> cards;
    uint32_t deckCount = 0;

    // A story battle (campaign, guild chapter, world boss): the stage, each wave's enemies and the
    // section's figure (the world boss's hit points left).
    uint32_t instanceType = 0, chapter = 0, stage = 0;
    std::vector<std::vector<WaveEnemyRecord>> waves;
    uint32_t sectionHp = 0;

    // A generic battle (tour, arena, friend): its kind, the line-up's hit points by line-up index
    // (hero, left, maximum), the opponent's fighters and field, the side that opens.
    uint32_t kind = 0;
    std::vector<std::array<uint32_t, 3>> ownHp;
    struct Enemy {
        HeroProgress progress;
        uint32_t hp = 0, maxHp = 0;
    };
    std::vector<Enemy> enemies;
    BegunField opponentField;
    int firstSide = 0;
};

// The battle's set-up as the client builds it; false when the world cannot build it (no hero of
// the line-up is the player's).
bool BuildFightSetup(const World& world, const BegunBattle& battle, FightSetup& setup);

}  // namespace gs
