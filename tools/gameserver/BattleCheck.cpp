/*
 * Decodes the end-of-battle report of a client and checks it by playing the battle again.
 * ReadEndStory and ReadEndBattle bring two message forms into one ReportedBattle and set its
 * `story` flag. Check fetches the fight's setup by the battle key, replays it headless with the
 * reported offsets as script, and uses that flag to choose which results to compare.
 */
#include "tools/gameserver/BattleCheck.h"

namespace gs {

namespace {

// The count is one byte, so at most 255 entries follow. A short body ends the loop through r.ok(),
// and the callers test that again before using the list.
void ReadSurvivors(BodyReader& r, std::vector<ReportedBattle::Survivor>& out) {
    uint32_t n = r.U8();
    for (uint32_t i = 0; i < n && r.ok(); ++i) {
        ReportedBattle::Survivor s;
        s.heroId = r.U32();
        s.hp = r.U32();
        out.push_back(s);
    }
}

std::vector<ReportedBattle::Survivor> SurvivorsOf(const std::vector<PveEndReport::Fighter>& fighters) {
    std::vector<ReportedBattle::Survivor> out;
    // The report carries hit points as an unsigned number, so a fighter below zero has to count as
    // 0 to compare equal.
    for (const PveEndReport::Fighter& f : fighters)
        out.push_back({f.heroId, static_cast<uint32_t>(f.hp < 0 ? 0 : f.hp)});
    return out;
}

}  // namespace

// Reads the fields in message order. Values that are not kept must still be read, or all later
// ones would be taken from the wrong place.
bool ReadEndStory(const Bytes& body, ReportedBattle* out) {
    BodyReader r(body);
    ReportedBattle b;
    b.story = true;
    r.U8();   // instance type
    r.U64();  // time
    r.U32();  // chapter
    r.U32();  // section
    b.winner = static_cast<int>(r.U8());
    b.battleKey = r.U64();
    r.U64();  // time, read again
    b.stars = static_cast<int>(r.U8());
    uint32_t waves = r.U8();
    for (uint32_t w = 0; w < waves && r.ok(); ++w) {
        std::vector<int> offsets;
        uint32_t k = r.U16();
        for (uint32_t j = 0; j < k && r.ok(); ++j) offsets.push_back(static_cast<int>(r.U8()));
        b.waveOffsets.push_back(offsets);
    }
    b.total = r.U32();
    ReadSurvivors(r, b.survivors);
    // The body must be used up exactly, with nothing missing or left over. *out is written only
    // after this test, so a refused message leaves it unchanged.
    if (!r.ok() || r.left() != 0) return false;
    *out = b;
    return true;
}

bool ReadEndBattle(const Bytes& body, ReportedBattle* out) {
    BodyReader r(body);
    ReportedBattle b;
    b.story = false;
    b.pveMode = r.U32();
    b.battleKey = r.U64();
    r.U64();  // end time
    b.winner = static_cast<int>(r.U8());
    r.U64();  // second key
    r.U64();  // reserved
    b.actionPower[0] = r.U32();
    b.actionPower[1] = r.U32();
    ReadSurvivors(r, b.survivors);
    uint32_t k = r.U16();
    std::vector<int> offsets;
    for (uint32_t i = 0; i < k && r.ok(); ++i) {
        offsets.push_back(static_cast<int>(r.U8()));  // each action: its card offset, then its side
        b.sides.push_back(static_cast<int>(r.U8()));
    }
    // Added even when there were no actions, because Check expects exactly one offset list for
    // this form.
    b.waveOffsets.push_back(offsets);
    uint32_t d = r.U16();
    for (uint32_t i = 0; i < d && r.ok(); ++i) b.deck.push_back(r.U32());
    if (!r.ok() || r.left() != 0) return false;
    *out = b;
    return true;
}

BattleCheck::Verdict BattleCheck::Check(const ReportedBattle& reported) const {
    FightSetup setup;
    // Without a source of setups, or with a key it does not know, there is nothing to replay.
    if (!m_source || !m_source(reported.battleKey, setup)) return UnknownBattle;
    BattleScript script;
    script.waveOffsets = reported.waveOffsets;
    // An empty wave list still plays the battle: every turn then times out.
    if (script.waveOffsets.empty()) script.waveOffsets.emplace_back();
    // Works on a copy, so the forced mode and clock do not change the options kept for later
    // checks.
    HeadlessBattleRunner::Options options = m_options;
    options.mode = FightModeNormal;
    options.clock = HeadlessBattleRunner::Clock::Jump;
    BattleOutcome outcome = HeadlessBattleRunner::run(setup, script, options);
    if (!outcome.finished || outcome.winner != reported.winner) return Differs;
    const PveEndReport& again = outcome.report;
    // The opponent's actions are the battle's own choices: the reported ones must be those too.
    if (reported.story) {
        std::vector<std::vector<int>> waves;
        for (const std::vector<uint8_t>& w : again.waveOffsets) waves.emplace_back(w.begin(), w.end());
        // The lists are compared element by element, so order counts as well as content. Survivors
        // are taken from the enemy line here, but from the winning side in the other form.
        if (waves != reported.waveOffsets || again.stars != reported.stars ||
            SurvivorsOf(again.enemyLine) != reported.survivors)
            return Differs;
        return Agrees;
    }
    std::vector<int> sides(again.sides.begin(), again.sides.end());
    std::vector<int> offsets(again.offsets.begin(), again.offsets.end());
    if (sides != reported.sides || reported.waveOffsets.size() != 1 || offsets != reported.waveOffsets[0] ||
        SurvivorsOf(again.winnerSide) != reported.survivors)
        return Differs;
    return Agrees;
}

}  // namespace gs
