// A whole battle without a screen: the controller with a null view, fighter timelines from the
// armature descriptions, a virtual clock carrying the time scale, and scripted inputs. It runs
// from the set-up to the end report and answers the outcome. The clock either steps frame by
// frame (a fixed or jittered frame time) or jumps straight to the next due timer, frame event or
// movement end; both give the same outcome.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/controller/FightSetup.h"
#include "Classes/battle/controller/PveEndReport.h"

// What the player does in each of its turns, in order: a card offset, or kTimeOut to let the
// turn timer run out (the centre card is taken). Turns beyond the list time out.
struct BattleScript {
    static constexpr int kTimeOut = -1;
    std::vector<int> turns;
    bool automatic = false;  // side 0 played by the card AI
    // A reported battle played again: when not empty, each of the player's turns plays the card
    // offset of its action in the wave's reported list (both sides' actions, in order) instead.
    std::vector<std::vector<int>> waveOffsets;
};

struct BattleOutcome {
    bool finished = false;  // the battle reached its report
    int winner = -1;
    int stars = 0;  // of a won campaign battle, from the set-up's pass conditions
    int rounds = 0;
    int waves = 0;  // waves reached
    std::vector<FightData> waveRecords[3];
    std::vector<int> hp[2];  // final hit points of each side's line, in line order
    int actionPower[2] = {0, 0};
    int drawCount = 0;       // draws of the battle sequence since the battle's seeding
    uint64_t traceHash = 0;  // FNV-1a over every draw's (index, bound, result)
    int frames = 0;
    double seconds = 0;   // virtual time, the time scale applied
    PveEndReport report;  // the end report of a local battle (mode 0), as the battle built it
    bool operator==(const BattleOutcome& o) const;
};

class HeadlessBattleRunner {
  public:
    enum class Clock { Frames, Jump };
    struct Options {
        FightSceneMode mode = FightModeNormal;
        Clock clock = Clock::Frames;
        float frameSeconds = 1.0f / 60;
        // Frame time varies by up to this share (0.5: between 0.5 and 1.5 frames), from a fixed
        // display sequence that never touches the battle sequence.
        float jitter = 0.0f;
        int maxFrames = 2000000;
        // The armature every fighter plays; empty: the fighter's own image name.
        std::string armature;
    };

    // The set-up's fighters are placed and changed by the battle; seeds the shared sequence.
    static BattleOutcome run(FightSetup& setup, const BattleScript& script, const Options& options);
    // The same into `out`, every field written anew in the storage it has (a caller playing many
    // battles keeps one outcome).
    static void run(FightSetup& setup, const BattleScript& script, const Options& options,
                    BattleOutcome& out);
};
