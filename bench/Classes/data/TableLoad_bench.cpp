// Loading every table of the sample world, against reading the same files' bytes with one read()
// each (the floor: same files, no parsing); and the cost of the by-id look-ups at the sample
// world's size (linear searches from the front). The load's ratio is printed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/CEquipItemData.h"
#include "Classes/data/CSkill.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/data/ItemData.h"
#include "bench/AllocationCounter.h"
#include "bench/Ratios.h"
#include "framework/core/Log.h"
#include "framework/io/FileSystem.h"
#include "platform/host/HostPlatform.h"

namespace {

// What the loads need before they can run: the host platform pointed at the sample world, a log
// sink that drops its lines so that printing is not timed, and the protocol providers. The file
// list is for the raw read benchmark.
struct World {
    std::vector<std::string> files;
    World() {
        tw::platform::host::HostPlatform::Init(KRO_SAMPLE_WORLD_DIR, "", "", "");
        tw::SetLogSink([](int, const char*, const char*) {});
        tw::RegisterDefaultProtocolProviders();
        for (auto& e : std::filesystem::directory_iterator(KRO_SAMPLE_WORLD_DIR "/dat"))
            files.push_back(e.path());
    }
};

// Built on the first call and kept for the process, so the platform is set up once however many
// benchmarks ask for it.
World& world() {
    static World w;
    return w;
}

void BM_LoadAllTables(benchmark::State& state) {
    // Called for its set-up alone, ahead of the allocation count and the timed loop.
    world();
    const long before = benchsupport::Allocations();
    for (auto _ : state) {
        // The reset is timed and its allocations counted along with the load, as each iteration
        // has to start from cleared tables.
        GameSourceDatas::resetState();
        GameSourceDatas::loadSourceDatas();
    }
    state.counters["allocs_per_load"] =
        static_cast<double>(benchsupport::Allocations() - before) / static_cast<double>(state.iterations());
    // A load that found no data would look very fast; the hero count of the sample world, 30,
    // tells it from a real one.
    if (CCharacterDataBase::getAllRoles().size() != 30) state.SkipWithError("sample world not loaded");
}
BENCHMARK(BM_LoadAllTables)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(benchsupport::kClaimRepetitions)
    ->MinTime(benchsupport::kClaimSeconds);

// Reference: the same files (each once, charfrag twice as the load reads it) with one read() each.
void BM_ReadSameBytesOneReadPerFile(benchmark::State& state) {
    // A copy, because the extra charfrag entry must not pile up in the shared list each time the
    // library calls this function.
    std::vector<std::string> files = world().files;
    files.push_back(KRO_SAMPLE_WORLD_DIR "/dat/charfrag.dat");
    // Allocated once, outside the timing. One read takes at most 1 MiB (1,048,576 bytes) of a
    // file.
    std::vector<char> buf(1 << 20);
    size_t total = 0;
    for (auto _ : state) {
        for (const std::string& f : files) {
            int fd = open(f.c_str(), O_RDONLY);
            ssize_t n = read(fd, buf.data(), buf.size());
            close(fd);
            total += static_cast<size_t>(n);
            benchmark::DoNotOptimize(buf.data());
        }
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_ReadSameBytesOneReadPerFile)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(benchsupport::kClaimRepetitions)
    ->MinTime(benchsupport::kClaimSeconds);

// Looks up every id once per iteration, in table order, so near and far rows weigh the same: with
// 30 distinct ids searched from the front, 15.5 rows are compared on average. Items are single
// look-ups, so 1,000 iterations over 30 ids report 30,000. `get` must return a pointer; its type
// is a template parameter so that the call can be inlined.
template <class Get>
void lookupEvery(benchmark::State& state, const std::vector<unsigned>& ids, Get get) {
    size_t hits = 0;
    for (auto _ : state)
        for (unsigned id : ids) hits += get(id) != nullptr;
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ids.size()));
}

// Collects the ids before timing starts. `idAt` is a plain function pointer, so only lambdas
// without captures fit.
std::vector<unsigned> idsOf(size_t n, unsigned (*idAt)(size_t)) {
    std::vector<unsigned> ids;
    for (size_t i = 0; i < n; ++i) ids.push_back(idAt(i));
    return ids;
}

// The library may call a benchmark several times while it settles the iteration count; the flag
// keeps the look-ups from reloading the tables each time. It knows nothing of the loads made by
// BM_LoadAllTables, so the first look-up benchmark loads afresh even after that one.
void loadOnce() {
    world();
    static bool loaded = false;
    if (!loaded) {
        GameSourceDatas::resetState();
        GameSourceDatas::loadSourceDatas();
        loaded = true;
    }
}

void BM_LookupHero(benchmark::State& state) {
    loadOnce();
    auto ids = idsOf(CCharacterDataBase::getAllRoles().size(),
                     [](size_t i) { return CCharacterDataBase::getAllRoles()[i]->m_heroId; });
    lookupEvery(state, ids,
                [](unsigned id) { return CCharacterDataBase::getCharacterBase(static_cast<int>(id)); });
}
BENCHMARK(BM_LookupHero);

void BM_LookupSkill(benchmark::State& state) {
    loadOnce();
    auto ids = idsOf(CSkill::getDatas().size(), [](size_t i) { return CSkill::getDatas()[i]->m_id; });
    lookupEvery(state, ids, [](unsigned id) { return CSkill::getSkill(static_cast<int>(id)); });
}
BENCHMARK(BM_LookupSkill);

void BM_LookupEnemy(benchmark::State& state) {
    loadOnce();
    auto ids = idsOf(CCharacterDataBase::getAllEnemies().size(),
                     [](size_t i) { return CCharacterDataBase::getAllEnemies()[i]->m_enemyId; });
    lookupEvery(state, ids,
                [](unsigned id) { return CCharacterDataBase::getEnemyData(static_cast<int>(id)); });
}
BENCHMARK(BM_LookupEnemy);

void BM_LookupEquipAndItem(benchmark::State& state) {
    loadOnce();
    auto ids = idsOf(CEquipItemData::getDatas().size(),
                     [](size_t i) { return CEquipItemData::getDatas()[i]->m_id; });
    lookupEvery(state, ids,
                [](unsigned id) { return CEquipItemData::getEquipItemData(static_cast<int>(id)); });
}
BENCHMARK(BM_LookupEquipAndItem);

void BM_LookupSection(benchmark::State& state) {
    loadOnce();
    // Sections lie two levels down, in lists inside each chapter, so they are flattened by hand
    // here: idsOf needs one size and one index.
    std::vector<unsigned> ids;
    for (auto& c : ChapterData::getChapters())
        for (auto& l : c->m_sections)
            for (auto& s : l) ids.push_back(s->m_id);
    lookupEvery(state, ids, [](unsigned id) { return ChapterData::getSection(static_cast<int>(id)); });
}
BENCHMARK(BM_LookupSection);

}  // namespace

// The limit is 2.0: if the plain reads take a median of 100 us, the full load with parsing may
// take 200 us. KRO_CLAIM_RUN completes both names, as the library adds the repetition and minimum
// time settings to the names it reports.
KRO_BENCHMARK_MAIN_WITH_RATIOS({"BM_LoadAllTables" KRO_CLAIM_RUN,
                                "BM_ReadSameBytesOneReadPerFile" KRO_CLAIM_RUN, 2.0})
