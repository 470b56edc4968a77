// Sensitive-word filter on a chat line: the service (expressions compiled once per word list)
// against compiling every group anew on each call, as the game once did.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Classes/app/services/ShieldedService.h"
#include "Classes/data/RegexMatcher.h"

namespace {

std::string wordList() {
    std::string s;
    for (int i = 0; i < 320; ++i) s += (i ? "|" : "") + std::string("word") + std::to_string(i) + "x";
    return s;
}

const char* kLine = "hello there, WORD17X and word300x are on the list; 你好 the rest is not";

void BM_FilterCompiledOnce(benchmark::State& state) {
    ShieldedService::setWordList(wordList());
    for (auto _ : state) benchmark::DoNotOptimize(ShieldedService::filter(kLine));
    ShieldedService::clear();
}
BENCHMARK(BM_FilterCompiledOnce);

void BM_FilterCompiledPerCallReference(benchmark::State& state) {
    ShieldedService::setWordList(wordList());
    std::vector<std::string> groups = ShieldedService::getPatterns();
    for (auto _ : state) {
        std::string s = kLine;
        for (const std::string& g : groups) {
            RegexMatcher m;
            if (m.compile(g, true)) s = m.replace(s, "*", false);
        }
        benchmark::DoNotOptimize(s);
    }
    ShieldedService::clear();
}
BENCHMARK(BM_FilterCompiledPerCallReference);

}  // namespace

BENCHMARK_MAIN();
