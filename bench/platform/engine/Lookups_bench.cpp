// What the engine's file look-ups and layout reads cost a screen that asks again every frame: the
// battle asks for a fighter's gray picture each frame (a file the package does not have) over the
// game's search paths (the downloaded folders first, then the package, its layouts and armatures),
// and builds the hit-point number layout for every hurt. Each prints the kernel's file checks
// ("stat_per_ask") and whole-file reads ("reads_per_build") it made per ask, from the file
// utilities' own counts.
//
// Claims, against references measured in the same run: a remembered look-up of a missing file
// costs at most a quarter of one stat() call of that file (the first look-up makes one per search
// path, five here); a layout built again costs at most half of one read from the file and parsed
// again (what every build cost when nothing was remembered; the nodes are made either way).
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "bench/Ratios.h"
#include "platform/engine/eng.h"
#include "platform/host/HostPackage.h"

namespace {

// A picture the package lacks (the gray mark of a fighter without one), asked as the HUD asks.
const char* const kMissingPicture = "FightScene/9-fightscene-gray.png";
const char* const kHurtLayout = "hurt_view_2.csb";

struct Package {
    std::string writable;
    Package() {
        char folder[] = "/tmp/kro_lookups_XXXXXX";
        writable = std::string(mkdtemp(folder)) + "/";
        std::string error;
        if (!tw::platform::host::HostPackage::Mount(KRO_SAMPLE_PACKAGE, &error)) std::abort();
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->setWritablePath(writable);
        // As the game lays them: the downloaded folders before the package.
        files->createDirectory(writable + "Resources/publish");
        files->addSearchPath("publish");
        files->addSearchPath(writable + "Resources/publish", true);
        files->addSearchPath(writable + "Resources", true);
    }
    ~Package() {
        rmdir((writable + "Resources/publish").c_str());
        rmdir((writable + "Resources").c_str());
        rmdir(writable.c_str());
    }
};

Package& package() {
    static Package p;
    return p;
}

void BM_MissingPictureAskedAgain(benchmark::State& state) {
    package();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->purgeCachedEntries();
    files->isFileExist(kMissingPicture);  // the first ask of a frame before
    const uint64_t checks = files->counts().fileChecks;
    bool found = false;
    for (auto _ : state) found |= files->isFileExist(kMissingPicture);
    if (found) state.SkipWithError("the package has the picture");
    state.counters["stat_per_ask"] =
        static_cast<double>(files->counts().fileChecks - checks) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MissingPictureAskedAgain);

// Reference: one of the calls a look-up that remembers nothing makes for each search path.
void BM_StatOfTheMissingPicture(benchmark::State& state) {
    const std::string path = package().writable + "Resources/" + kMissingPicture;
    struct stat st;
    int missing = 0;
    for (auto _ : state) missing += ::stat(path.c_str(), &st) != 0;
    benchmark::DoNotOptimize(missing);
}
BENCHMARK(BM_StatOfTheMissingPicture);

void buildHurtLayouts(benchmark::State& state, bool forget) {
    package();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->purgeCachedEntries();
    const uint64_t reads = files->counts().reads;
    for (auto _ : state) {
        if (forget) files->purgeCachedEntries();
        eng::AutoreleasePoolScope scope;
        if (!eng::ui::LayoutReader::createNode(kHurtLayout)) {
            state.SkipWithError("no hurt number layout");
            break;
        }
    }
    state.counters["reads_per_build"] =
        static_cast<double>(files->counts().reads - reads) / static_cast<double>(state.iterations());
}

void BM_HurtLayoutBuiltAgain(benchmark::State& state) { buildHurtLayouts(state, false); }
BENCHMARK(BM_HurtLayoutBuiltAgain);

// Reference: the same build with the look-ups and the description forgotten first.
void BM_HurtLayoutReadAndBuilt(benchmark::State& state) { buildHurtLayouts(state, true); }
BENCHMARK(BM_HurtLayoutReadAndBuilt);

}  // namespace

KRO_BENCHMARK_MAIN_WITH_RATIOS({"BM_MissingPictureAskedAgain", "BM_StatOfTheMissingPicture", 0.25},
                               {"BM_HurtLayoutBuiltAgain", "BM_HurtLayoutReadAndBuilt", 0.5})
