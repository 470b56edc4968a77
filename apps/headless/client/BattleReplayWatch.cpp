/*
 * Watches the fight scene once a frame and plays a finished normal battle again from its own
 * record to see that it ends the same. AfterFrame spots a new scene by its pointer, resets the
 * per-battle flags and copies what the battle will use up; once the end report exists it calls
 * Check a single time. Check takes down the fought end first, then builds a new set-up and runs it
 * in the headless runner, and counts a mismatch in differed_, which the run's end reads. Live and
 * story battles are only told in the transcript, not replayed.
 */
#include "apps/headless/client/BattleReplayWatch.h"

#include <cstdio>
#include <string>
#include <vector>

#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/controller/runner/HeadlessBattleRunner.h"
#include "Classes/battle/model/BattleRandom.h"
#include "Classes/battle/scene/FightScene.h"
#include "Classes/shell/BattleSetup.h"
#include "Classes/shell/GameApp.h"
#include "apps/headless/client/HeadlessTranscript.h"

namespace kro {
namespace headless {

namespace {

// The parts of a battle's end that must agree. The vectors compare by length too, so a side with a
// fighter more or less differs even when the shared entries match.
struct End {
    int winner = -1;
    std::vector<int> hp[2];
    int draws = 0;
    bool operator==(const End& o) const {
        return winner == o.winner && hp[0] == o.hp[0] && hp[1] == o.hp[1] && draws == o.draws;
    }
};

std::string Line(const std::vector<int>& hp) {
    std::string s;
    for (int v : hp) s += (s.empty() ? "" : " ") + std::to_string(v);
    return s;
}

// The armature a fighter's file holds: the file's base name.
std::string ArmatureOf(const std::string& file) {
    // Without ".csb" rfind gives npos and substr keeps the whole name. "a/b/hero.csb" becomes
    // "a/b/hero" here and "hero" below.
    std::string base = file.substr(0, file.rfind(".csb"));
    const size_t slash = base.rfind('/');
    return slash == std::string::npos ? base : base.substr(slash + 1);
}

// A side's fighters (the assist last): hero, hit points, fist and leg attack and defence, critical.
std::string Fighters(FightController& battle, int side) {
    // A copy, so adding the assist for the print does not lengthen the team's own list.
    std::vector<CCharacterData*> fighters = battle.team(side).m_roles;
    if (battle.team(side).m_assist) fighters.push_back(battle.team(side).m_assist);
    std::string s;
    for (CCharacterData* f : fighters) {
        const int sel = CCharacterData::RGN_BATTLE;
        char one[160];
        std::snprintf(one, sizeof one, "%s%u: %d/%d/%d/%d/%d/%d", s.empty() ? "" : ", ", f->m_heroId,
                      f->m_maxHp, f->getPhyAttack(sel), f->getMagAttack(sel), f->getPhyDef(sel),
                      f->getMagDef(sel), f->getCri(sel));
        s += one;
    }
    return s;
}

}  // namespace

void BattleReplayWatch::AfterFrame() {
    FightScene* scene = FightScene::getInstance();
    FightController* battle = scene ? scene->controller() : nullptr;
    if (!scene || !battle) return;
    // Only the address is compared, so the old pointer may dangle without harm. All flags of the
    // battle before are dropped here, or the new battle would pass unchecked.
    if (scene != scene_) {
        scene_ = scene;
        checked_ = false;
        livePrinted_ = false;
        storyPlays_ = 0;
        // The tour's chance card is taken up (and cleared) as the battle starts: kept for the replay.
        const int* card = scene->setup().chanceCardRecord;
        hasChanceCard_ = card != nullptr;
        chanceCard_ = card ? *card : 0;
    }
    // Waits for the frame in which both sides have their fighters, since the line is printed once
    // and would otherwise show an empty team.
    if (battle->mode() == FightModePvp && !livePrinted_ && !battle->team(0).m_roles.empty() &&
        !battle->team(1).m_roles.empty()) {
        // Each end of a live match computes both sides' heroes: told so that the two transcripts show
        // one player's own heroes as the other's opponents.
        livePrinted_ = true;
        out_.Line("    live fighters: own %s; opponent %s", Fighters(*battle, 0).c_str(),
                  Fighters(*battle, 1).c_str());
    }
    if (battle->mode() == FightModeStory) {
        // The story's turns, as the script plays them: the player's card, then the enemy's answer.
        const std::vector<UseCardData::Entry>* sides[2] = {&battle->cardUse().getCardData(0),
                                                           &battle->cardUse().getCardData(1)};
        // The total of both sides' use counts serves as the play counter: counts of 2 and 1 for
        // one side and 1 for the other make 4.
        int plays = 0;
        for (const auto* side : sides)
            for (const UseCardData::Entry& e : *side) plays += e.count;
        // storyPlays_ moves only when the line is printed, so a count that rises in another state
        // is still told in a later frame that reaches StateCardPlayed.
        if (plays > storyPlays_ && battle->mainState() == StateCardPlayed) {
            storyPlays_ = plays;
            out_.Line("    story: %s plays card %d", battle->currentSide() == 0 ? "the player" : "the enemy",
                      battle->chosenSkillId());
        }
        return;
    }
    if (checked_ || battle->mode() != FightModeNormal || !battle->hasEndReport()) return;
    // Set before the check, so a battle that cannot be rebuilt is counted once and not again in
    // each later frame.
    checked_ = true;
    Check(*battle);
}

void BattleReplayWatch::Check(FightController& battle) {
    // The fought end and the record are taken before the rebuild and the replay, which may change
    // what they are read from.
    End fought;
    fought.winner = battle.winner();
    for (int s = 0; s < 2; ++s)
        for (CCharacterData* f : battle.team(s).m_roles) fought.hp[s].push_back(f->getCurHp());
    fought.draws = BattleRandom::shared().getRandCount();
    std::vector<FightData> record = battle.record();
    std::string armature;
    if (!battle.team(0).m_roles.empty())
        armature = ArmatureOf(FightScene::fighterArmatureFile(battle.team(0).m_roles[0]));
    GameApp* app = GameApp::getInstance();
    if (!app || !app->getBattleSetup().rebuildLocalBattle()) {
        out_.Line("    battle replayed from its record: no set-up to build again");
        ++differed_;
        return;
    }
    FightSetup setup = app->getFightSetup();
    // The set-up holds bare pointers to the local record and chance, so both must live until run
    // returns.
    setup.ownRecord = &record;
    int chance = chanceCard_;
    if (hasChanceCard_) setup.chanceCardRecord = &chance;
    HeadlessBattleRunner::Options options;
    options.mode = FightModeReplaySelf;
    options.clock = HeadlessBattleRunner::Clock::Jump;
    options.armature = armature;
    const BattleOutcome o = HeadlessBattleRunner::run(setup, BattleScript(), options);
    End replayed;
    replayed.winner = o.winner;
    replayed.hp[0] = o.hp[0];
    replayed.hp[1] = o.hp[1];
    replayed.draws = o.drawCount;
    // A replay that did not finish counts as different even if its numbers happen to match.
    if (o.finished && replayed == fought) {
        out_.Line("    battle replayed from its record: the same end (winner %d, %d draws)", fought.winner,
                  fought.draws);
        return;
    }
    ++differed_;
    // Each pair gives the fought value first and the replayed one second.
    out_.Line(
        "    battle replayed from its record: a different end: winner %d/%d, hp %s | %s against %s | %s, "
        "draws %d/%d",
        fought.winner, replayed.winner, Line(fought.hp[0]).c_str(), Line(fought.hp[1]).c_str(),
        Line(replayed.hp[0]).c_str(), Line(replayed.hp[1]).c_str(), fought.draws, replayed.draws);
}

}  // namespace headless
}  // namespace kro
