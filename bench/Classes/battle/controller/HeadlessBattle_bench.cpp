// Full headless campaign battles of the sample world per second, on one core: three heroes of the
// hero table against three enemies of the enemy table, the deck drawn from the stage's card group,
// both sides played by the card AI, every skill run from the fighter timeline of the sample
// package. The subject jumps the virtual clock from due event to due event (timer, frame event,
// movement end); the reference is the same battle stepped frame by frame at 1/60 s. Each
// iteration is one whole battle including its set-up (fighters, deck). The program prints each
// one's battles per second ("battles/s"; our aim for the jumping runner is 50,000 on one core),
// beside the instructions ("instr/battle", where the processor's counter can be read) and the heap
// allocations ("allocs/battle") of one battle, and the ratio of their median times.
// A battle is about 340 jumps against 1,700 frames, but most of its cost is the same on both
// clocks: the damage rule and the attributes it reads, the card AI, the frame events and the
// making and freeing of the six fighters, about 230 k instructions a battle in a Release build,
// while a frame the jumping clock skips costs about 60 (a counting state's step is one
// subtraction). So the ratio is about 0.75 by instructions and 0.8-0.85 by time (the skipped
// frames run faster than the rules); the aim printed is at most 0.9: that the jumping clock keeps
// its lead without the reference being made slower.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Classes/battle/controller/runner/HeadlessBattleRunner.h"
#include "Classes/battle/model/ActionCardDeck.h"
#include "Classes/battle/model/BattleRandom.h"
#include "Classes/data/GameSourceDatas.h"
#include "bench/AllocationCounter.h"
#include "bench/InstructionCounter.h"
#include "bench/Ratios.h"
#include "framework/core/Log.h"
#include "framework/io/FileSystem.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/host/HostPlatform.h"

namespace {

bool loadWorld() {
    static bool loaded = [] {
        tw::platform::host::HostPlatform::Init(KRO_SAMPLE_WORLD_DIR, "", "", "");
        tw::SetLogSink([](int, const char*, const char*) {});
        tw::SetLogThreshold(tw::LogPrioritySilent);  // nobody reads the lines: don't format them
        tw::RegisterDefaultProtocolProviders();
        GameSourceDatas::resetState();
        GameSourceDatas::loadSourceDatas();
        std::ifstream in(std::string(KRO_SAMPLE_PACKAGE) + "/armatures/battle_fighter.csb.json");
        std::stringstream json;
        json << in.rdbuf();
        return eng::ArmatureDataManager::getInstance()->addArmatureFileInfoFromString("battle_fighter.csb",
                                                                                      json.str());
    }();
    return loaded;
}

// Fills the set-up of the next battle. A caller playing battle after battle keeps one set-up
// record, as it keeps the outcome: its lists keep their storage, the fighters and the deck are new.
void campaignBattle(FightSetup& s, int64_t seed) {
    s.teams[0].clear();
    s.teams[1].clear();
    s.teams[0].reserve(3);
    s.teams[1].reserve(3);
    for (int hero = 1; hero <= 3; ++hero) {
        tw::Ref<CCharacterData> f = CCharacterData::createRoleById(hero);
        if (!f) continue;
        f->m_level = 4;
        f->setGrade(2);
        f->m_maxHp = f->getHp(CCharacterData::RGN_BATTLE);
        f->setCurHp(f->m_maxHp);
        s.teams[0].push_back(std::move(f));
    }
    for (int enemy = 10001; enemy <= 10003; ++enemy) {
        tw::Ref<CCharacterData> f = CCharacterData::createEnemyById(enemy);
        if (!f) continue;
        f->m_side = 1;
        f->m_maxHp = f->getHp(CCharacterData::RGN_BATTLE);
        f->setCurHp(f->m_maxHp);
        s.teams[1].push_back(std::move(f));
    }
    BattleRandom::shared().setSeed(seed, false);
    ActionCardDeck::initActionCardByMap(s.deck, 1, 40);
    s.seed = seed;
}

// The battle's fighters go with its end, as they would with a set-up made for it alone.
void endBattle(FightSetup& s) {
    s.teams[0].clear();
    s.teams[1].clear();
}

HeadlessBattleRunner::Options runnerOptions(HeadlessBattleRunner::Clock clock) {
    HeadlessBattleRunner::Options options;
    options.clock = clock;
    options.armature = "battle_fighter";
    return options;
}

BattleScript automaticPlay() {
    BattleScript script;
    script.automatic = true;
    return script;
}

void runBattles(benchmark::State& state, HeadlessBattleRunner::Clock clock) {
    if (!loadWorld()) {
        state.SkipWithError("sample world not loaded");
        return;
    }
    const BattleScript script = automaticPlay();
    const HeadlessBattleRunner::Options options = runnerOptions(clock);
    int64_t seed = 1;
    int64_t battles = 0;
    const benchsupport::InstructionCounter instructions;
    const uint64_t instructionsBefore = instructions.read();
    const long allocationsBefore = benchsupport::Allocations();
    BattleOutcome o;  // one for all, as a caller playing battle after battle keeps it
    FightSetup s;
    for (auto _ : state) {
        campaignBattle(s, seed++ % 64);
        HeadlessBattleRunner::run(s, script, options, o);
        endBattle(s);
        if (!o.finished) {
            state.SkipWithError("a battle did not finish");
            break;
        }
        benchmark::DoNotOptimize(o.traceHash);
        ++battles;
    }
    state.counters["battles/s"] =
        benchmark::Counter(static_cast<double>(battles), benchmark::Counter::kIsRate);
    if (battles == 0) return;
    const double perBattle = 1.0 / static_cast<double>(battles);
    state.counters["allocs/battle"] =
        static_cast<double>(benchsupport::Allocations() - allocationsBefore) * perBattle;
    if (instructions.available())
        state.counters["instr/battle"] =
            static_cast<double>(instructions.read() - instructionsBefore) * perBattle;
}

void BM_CampaignBattleJumpingClock(benchmark::State& state) {
    runBattles(state, HeadlessBattleRunner::Clock::Jump);
}
BENCHMARK(BM_CampaignBattleJumpingClock)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(benchsupport::kClaimRepetitions)
    ->MinTime(benchsupport::kClaimSeconds);

void BM_CampaignBattleFrameByFrame(benchmark::State& state) {
    runBattles(state, HeadlessBattleRunner::Clock::Frames);
}
BENCHMARK(BM_CampaignBattleFrameByFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(benchsupport::kClaimRepetitions)
    ->MinTime(benchsupport::kClaimSeconds);

}  // namespace

// KRO_BATTLES=N plays N battles on the jumping clock (KRO_BATTLES_FRAMES=1: frame by frame) and
// prints one hash of their outcomes, without the benchmark library's timing runs: an exact count
// for a profiler (valgrind --tool=callgrind) to divide by, and a check that a change to the
// battle's speed left every battle as it was.
int main(int argc, char** argv) {
    if (const char* n = std::getenv("KRO_BATTLES")) {
        if (!loadWorld()) return 1;
        const BattleScript script = automaticPlay();
        const char* frames = std::getenv("KRO_BATTLES_FRAMES");
        const HeadlessBattleRunner::Options options =
            runnerOptions(frames && *frames == '1' ? HeadlessBattleRunner::Clock::Frames
                                                   : HeadlessBattleRunner::Clock::Jump);
        const long battles = std::strtol(n, nullptr, 10);
        const long allocationsBefore = benchsupport::Allocations();
        uint64_t hash = 1469598103934665603ull;
        auto mix = [&hash](int64_t v) {
            for (int i = 0; i < 8; ++i) {
                hash ^= static_cast<uint64_t>(v >> (8 * i)) & 0xffu;
                hash *= 1099511628211ull;
            }
        };
        BattleOutcome o;
        FightSetup s;
        for (long i = 0; i < battles; ++i) {
            campaignBattle(s, (i + 1) % 64);
            HeadlessBattleRunner::run(s, script, options, o);
            endBattle(s);
            if (!o.finished) return 1;
            mix(static_cast<int64_t>(o.traceHash));
            for (int64_t v : {int64_t{o.winner}, int64_t{o.stars}, int64_t{o.rounds}, int64_t{o.drawCount},
                              int64_t{o.frames}, int64_t{o.actionPower[0]}, int64_t{o.actionPower[1]}})
                mix(v);
            for (const auto& side : o.hp)
                for (int hp : side) mix(hp);
            for (const auto& wave : o.waveRecords) mix(static_cast<int64_t>(wave.size()));
        }
        std::printf("%ld battles, outcome hash %016llx\n", battles, static_cast<unsigned long long>(hash));
        if (battles > 0)
            std::printf("%.1f allocations a battle\n",
                        static_cast<double>(benchsupport::Allocations() - allocationsBefore) /
                            static_cast<double>(battles));
        return 0;
    }
    if (!benchsupport::InstructionCounter().available())
        std::printf(
            "instructions per battle: this machine lends no instruction counter; count them with "
            "KRO_BATTLES=N under valgrind --tool=callgrind (N=250 minus N=50, over 200)\n");
    return benchsupport::RunWithRatios(argc, argv,
                                       {{"BM_CampaignBattleJumpingClock" KRO_CLAIM_RUN,
                                         "BM_CampaignBattleFrameByFrame" KRO_CLAIM_RUN, 0.9}});
}
