// The pieces both ends build a battle's sides from: a hero with its progress, the fighters of a
// campaign wave from the server's enemy records, and the hit point rules of the battle kinds. The
// client fills them from its records and roster; the in-repo server from its world, when it plays a
// reported battle again. One code, so that both ends compute each fighter the same.
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/battle/model/CCharacterData.h"
#include "framework/core/Ref.h"

// A hero's growth as a record carries it: the fields the fighter's attributes are computed from.
struct HeroProgress {
    unsigned heroId = 0;
    unsigned level = 0;
    unsigned grade = 0;
    int star = -1;
    int godWeapon = 0;
    int equipIds[6] = {0, 0, 0, 0, 0, 0};
    int equipLevels[6] = {0, 0, 0, 0, 0, 0};
    int skillLevels[4] = {0, 0, 0, 0};
};

// One enemy of a campaign wave: its hero, level, grade, star and the server's attribute words (0 hit
// points, 1 to 12 the others, 13 the hit points it starts the wave with).
struct WaveEnemyRecord {
    static constexpr int kAttributes = 14;
    unsigned id = 0;
    unsigned level = 0;
    unsigned grade = 0;
    unsigned star = 0;
    uint32_t attributes[kAttributes] = {};
};

namespace BattleSides {

// One base record per enemy slot; a wave's enemies past the fourth are left out.
constexpr int kEnemyBases = 4;
using EnemyBases = tw::Ref<CCharacterData>[kEnemyBases];

// How a wave's enemies start: a normal stage's at full hit points, a guild chapter's with what the
// other members left (the beaten ones stay out), the world boss alone with the section's hit points.
enum WaveKind { WaveNormal, WaveGuild, WaveWorldBoss };

// Writes the progress into the fighter (the keys change).
void applyProgress(CCharacterData& fighter, const HeroProgress& progress);
// A hero of the tables with this progress; null for a hero the tables lack.
tw::Ref<CCharacterData> makeHero(const HeroProgress& progress);

// The computed maximum; computing it also fills the current hit points.
void fullHp(CCharacterData& f);
// An arena battle's doubled hit points.
void doubleHp(CCharacterData& f);
void join(CCharacterData::Team& team, const tw::Ref<CCharacterData>& f, int seat, bool enemy);

// Replaces `team` with the wave's enemies. The slots' base records are refilled in place: a fighter
// of the last wave that someone still holds keeps a record to read instead of a freed one.
// `sectionHp`: the world boss's hit points left.
void addWaveEnemies(CCharacterData::Team& team, EnemyBases& bases,
                    const std::vector<WaveEnemyRecord>& enemies, WaveKind kind, uint32_t sectionHp,
                    unsigned wave);

}  // namespace BattleSides
