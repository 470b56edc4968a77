// The server's check of a reported battle result: the end request is read with the server's own
// reader, the battle is played again from its begin record with the reported card offsets (the
// battle rules are game logic the server shares; the protocol code it does not), and the winner,
// the stars and the survivors must agree.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "Classes/battle/controller/FightSetup.h"
#include "Classes/battle/controller/runner/HeadlessBattleRunner.h"
#include "tools/gameserver/GsWire.h"

namespace gs {

// An end request as the server reads it.
struct ReportedBattle {
    bool story = true;     // the story end; else the battle end
    uint32_t pveMode = 0;  // the battle end's fight mode
    uint64_t battleKey = 0;
    int winner = -1;
    int stars = 0;
    std::vector<std::vector<int>> waveOffsets;  // the battle end: one wave
    std::vector<int> sides;                     // the battle end: the acting side of each action
    struct Survivor {
        uint32_t heroId = 0;
        uint32_t hp = 0;
        bool operator==(const Survivor& o) const { return heroId == o.heroId && hp == o.hp; }
    };
    std::vector<Survivor> survivors;
    uint32_t total = 0;
    uint32_t actionPower[2] = {0, 0};
    std::vector<uint32_t> deck;
};

// False when the body is cut short or carries bytes past its end.
bool ReadEndStory(const Bytes& body, ReportedBattle* out);
bool ReadEndBattle(const Bytes& body, ReportedBattle* out);

class BattleCheck {
  public:
    // Fills the set-up of the battle the server began under this key; false when it began none.
    using SetupSource = std::function<bool(uint64_t battleKey, FightSetup& setup)>;
    enum Verdict { Agrees, Differs, UnknownBattle };

    // `options` say how the battle is played again (its armature, the frame limit); the clock jumps.
    explicit BattleCheck(SetupSource source, HeadlessBattleRunner::Options options = {})
        : m_source(std::move(source)), m_options(options) {}
    Verdict Check(const ReportedBattle& reported) const;

  private:
    SetupSource m_source;
    HeadlessBattleRunner::Options m_options;
};

}  // namespace gs
