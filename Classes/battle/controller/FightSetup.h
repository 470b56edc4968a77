// What a battle is set up from: both sides' fighters, the card deck, the waves, the seed and the
// mode details. The application fills it (from the begin records, the line-ups and the tables)
// before the battle starts; the controller reads it and calls back for each further wave, so it
// never reaches into the application's own state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Classes/battle/controller/FightRecord.h"
#include "Classes/battle/model/CCharacterData.h"
#include "Classes/battle/model/FightSceneMode.h"
#include "Classes/data/SectionPass.h"

// One turn of a server replay record.
struct ReplayTurn {
    int side = 0;
    int cardOffset = 0;  // 255: the fighter could not act
    bool last = false;
};

struct FightSetup {
    // Side 0 and side 1 in line-up order; the fighter with the assist flag is the side's assist.
    CCharacterData::Team teams[2];
    // Card ids in strip order; a live battle appends the ids it receives.
    std::vector<int> deck;
    int waveCount = 1;
    int64_t seed = 0;
    int pveMode = PveCampaign;
    // The side a live battle, a generic PVE battle or a server replay opens with.
    int firstSide = 0;
    // A tour battle's carried-over action power per side (thousandths); negative: none.
    int tourActionPower[2] = {-1, -1};
    // The opening dialog text of each wave of a campaign stage, and whether the stage was cleared
    // before (then no dialog shows).
    std::vector<std::string> waveDialogs;
    bool stageCleared = false;
    // The stage's pass conditions in slot order (stars of a won campaign battle), and whether the
    // battle is the world boss's (it never counts stars).
    std::vector<const SectionPass*> passConditions;
    bool worldBoss = false;
    // The action card a first clear of this normal campaign stage unlocks (0: none).
    unsigned unlockedCard = 0;
    // The player's level: the waiting hint of the strip helps from level 5 on.
    int playerLevel = 0;
    // A server replay's turns (mode 3).
    std::vector<ReplayTurn> serverTurns;
    // The own record of the last battle: filled by a battle, read back by its replay (mode 1).
    // Not owned; the application keeps it across battles. Null: the battle keeps no copy.
    std::vector<FightData>* ownRecord = nullptr;
    // The begin record's chance-card kind (held by the network handler, not owned): a tour battle
    // takes it (and sets it to 0). Null: no record.
    int* chanceCardRecord = nullptr;
    // Fills `enemies` with the fighters of wave `wave` (1 and above); false when there are none.
    std::function<bool(unsigned wave, CCharacterData::Team& enemies)> nextWave;
};
