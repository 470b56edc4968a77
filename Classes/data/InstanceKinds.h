// The instance kinds a battle's begin request names (the handler's current instance kind), read
// the same by the client's battle set-up, its scene and the in-repo server's re-check. The
// campaign's two maps and the guild's chapters index per-kind lists; the world boss and the trial
// are kinds of their own.
#pragma once

#include <cstdint>

enum BattleInstanceKind : int {
    InstanceKindNormal = 0,
    InstanceKindElite = 1,
    InstanceKindGuild = 2,
    InstanceKindWorldBoss = 253,
    InstanceKindTrial = 254,
};

// The handler's battle kind of an arena challenge: both teams fight with doubled hit points.
constexpr uint32_t kBattleKindArena = 3;
