// Full headless campaign battles of the sample world per second, on one core: three heroes of the
// hero table against three enemies of the enemy table, the deck drawn from the stage's card group,
// both sides played by the card AI, every skill run from the fighter timeline of the sample
// package. The subject jumps the virtual clock from due event to due event (timer, frame event,
// movement end); the reference is the same battle stepped frame by frame at 1/60 s. Each
// iteration is one whole battle including its set-up (fighters, deck). The program prints each
// one's battles per second ("battles/s"; our aim for the jumping runner is 20,000 on one core)
// and the ratio of their median times.
// A battle is about 340 jumps against 1,700 frames, but the rules cost both clocks the same: the
// damage rule and the attributes it reads, the card AI, the skill copies, the frame events and
// the making and freeing of the six fighters are about 500 k instructions a battle, while the
// frames the jumping clock skips cost about 165 instructions each (some 225 k a battle). So the
// ratio stays near 0.7 (by instructions; 0.7 to 0.8 by time) unless the reference were made
// slower, which it must not be: the aim printed is at most 0.8, that the jumping clock keeps its
// lead.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/battle/controller/runner/HeadlessBattleRunner.h"
#include "Classes/battle/model/ActionCardDeck.h"
#include "Classes/battle/model/BattleRandom.h"
#include "Classes/data/GameSourceDatas.h"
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

FightSetup campaignBattle(int64_t seed) {
    FightSetup s;
    for (int hero = 1; hero <= 3; ++hero) {
        tw::Ref<CCharacterData> f = CCharacterData::createRoleById(hero);
        if (!f) continue;
        f->m_level = 4;
        f->setGrade(2);
        f->m_maxHp = f->getHp(CCharacterData::RGN_BATTLE);
        f->setCurHp(f->m_maxHp);
        s.teams[0].push_back(f);
    }
    for (int enemy = 10001; enemy <= 10003; ++enemy) {
        tw::Ref<CCharacterData> f = CCharacterData::createEnemyById(enemy);
        if (!f) continue;
        f->m_side = 1;
        f->m_maxHp = f->getHp(CCharacterData::RGN_BATTLE);
        f->setCurHp(f->m_maxHp);
        s.teams[1].push_back(f);
    }
    BattleRandom::shared().setSeed(seed, false);
    ActionCardDeck::initActionCardByMap(s.deck, 1, 40);
    s.seed = seed;
    return s;
}

void runBattles(benchmark::State& state, HeadlessBattleRunner::Clock clock) {
    if (!loadWorld()) {
        state.SkipWithError("sample world not loaded");
        return;
    }
    BattleScript script;
    script.automatic = true;
    HeadlessBattleRunner::Options options;
    options.clock = clock;
    options.armature = "battle_fighter";
    int64_t seed = 1;
    int64_t battles = 0;
    for (auto _ : state) {
        FightSetup s = campaignBattle(seed++ % 64);
        BattleOutcome o = HeadlessBattleRunner::run(s, script, options);
        if (!o.finished) {
            state.SkipWithError("a battle did not finish");
            break;
        }
        benchmark::DoNotOptimize(o.traceHash);
        ++battles;
    }
    state.counters["battles/s"] =
        benchmark::Counter(static_cast<double>(battles), benchmark::Counter::kIsRate);
}

void BM_CampaignBattleJumpingClock(benchmark::State& state) {
    runBattles(state, HeadlessBattleRunner::Clock::Jump);
}
BENCHMARK(BM_CampaignBattleJumpingClock)->Unit(benchmark::kMicrosecond);

void BM_CampaignBattleFrameByFrame(benchmark::State& state) {
    runBattles(state, HeadlessBattleRunner::Clock::Frames);
}
BENCHMARK(BM_CampaignBattleFrameByFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

KRO_BENCHMARK_MAIN_WITH_RATIOS({"BM_CampaignBattleJumpingClock", "BM_CampaignBattleFrameByFrame", 0.8})
