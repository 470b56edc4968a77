// A benchmark program's main that also prints speed claims as ratios: for each pair the median
// real time of the subject over the median of its reference, both measured in the same run.
#pragma once

#include <initializer_list>

namespace benchsupport {

// A claim whose two sides vary a lot on a shared machine runs many short repetitions of each,
// shuffled together, so that a burst of load lands on a few samples of either and the medians pass
// it by: ->Repetitions(kClaimRepetitions)->MinTime(kClaimSeconds) on both, and the names in the
// Ratio with KRO_CLAIM_RUN after them (as the library prints them, with both settings).
constexpr int kClaimRepetitions = 15;
constexpr double kClaimSeconds = 0.1;
#define KRO_CLAIM_RUN "/min_time:0.100/repeats:15"

struct Ratio {
    const char* subject;  // benchmark names as printed
    const char* reference;
    double aim;  // the most subject / reference may be
};

// Runs the selected benchmarks (where ratios are given, three repetitions in random interleaving
// unless the command line says otherwise, so that a busy machine slows subject and reference alike)
// and then prints one line per ratio. Answers main's exit code: 1 when an aim is not met, when a
// ratio's benchmark did not run in an unfiltered run, or when a benchmark stopped with an error.
int RunWithRatios(int argc, char** argv, std::initializer_list<Ratio> ratios);

}  // namespace benchsupport

#define KRO_BENCHMARK_MAIN_WITH_RATIOS(...) \
    int main(int argc, char** argv) { return benchsupport::RunWithRatios(argc, argv, {__VA_ARGS__}); }
