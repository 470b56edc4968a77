#include "bench/Ratios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/ConsoleOptions.h"

namespace benchsupport {
namespace {

double Nanoseconds(const benchmark::BenchmarkReporter::Run& run) {
    const double t = run.GetAdjustedRealTime();
    switch (run.time_unit) {
        case benchmark::kSecond:
            return t * 1e9;
        case benchmark::kMillisecond:
            return t * 1e6;
        case benchmark::kMicrosecond:
            return t * 1e3;
        default:
            return t;
    }
}

// The console's report, keeping every repetition's time per benchmark.
class TimeKeeper : public benchmark::ConsoleReporter {
  public:
    TimeKeeper() : ConsoleReporter(ConsoleOptions()) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) {
                m_failed.push_back(r.run_name.str() + ": " + r.error_message);
                continue;
            }
            if (r.run_type == Run::RT_Iteration) {
                m_times[r.run_name.str()].push_back(Nanoseconds(r));
            } else if (r.aggregate_name == "median") {
                m_medians[r.run_name.str()] = Nanoseconds(r);  // the repetitions themselves are not reported
            }
        }
    }

    // 0 when the benchmark did not run.
    double Median(const std::string& name) const {
        auto m = m_medians.find(name);
        if (m != m_medians.end()) return m->second;
        auto it = m_times.find(name);
        if (it == m_times.end() || it->second.empty()) return 0;
        std::vector<double> t = it->second;
        std::sort(t.begin(), t.end());
        const size_t n = t.size();
        return n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
    }

    // The benchmarks that stopped with an error, with it.
    const std::vector<std::string>& Failed() const { return m_failed; }

  private:
    std::vector<std::string> m_failed;
    std::map<std::string, std::vector<double>> m_times;
    std::map<std::string, double> m_medians;
};

bool Given(int argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) return true;
    return false;
}

}  // namespace

int RunWithRatios(int argc, char** argv, std::initializer_list<Ratio> ratios) {
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=3";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    // Repetitions only where a ratio compares two medians.
    if (ratios.size() > 0) {
        if (!Given(argc, argv, "--benchmark_repetitions")) args.push_back(repetitions);
        if (!Given(argc, argv, "--benchmark_enable_random_interleaving")) args.push_back(interleaving);
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    TimeKeeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    benchmark::Shutdown();

    std::fflush(stdout);
    std::printf("\n");
    int missed = 0;
    // A benchmark that stopped with an error (a check inside it failed) fails the program too.
    for (const std::string& failure : keeper.Failed()) {
        std::printf("benchmark failed: %s\n", failure.c_str());
        ++missed;
    }
    // A run of a chosen few leaves the other ratios out; a whole run that lacks one of its sides
    // (a renamed benchmark, one that failed) misses that aim instead of passing unchecked.
    const bool chosen = Given(argc, argv, "--benchmark_filter");
    for (const Ratio& r : ratios) {
        const double subject = keeper.Median(r.subject), reference = keeper.Median(r.reference);
        if (subject <= 0 || reference <= 0) {
            if (chosen) continue;
            std::printf("ratio %s / %s: NOT measured (no successful run of %s)\n", r.subject, r.reference,
                        subject <= 0 ? r.subject : r.reference);
            ++missed;
            continue;
        }
        const double ratio = subject / reference;
        std::printf("ratio %s / %s = %.3f (medians %.1f ns / %.1f ns; aim at most %.3f: %s)\n", r.subject,
                    r.reference, ratio, subject, reference, r.aim, ratio <= r.aim ? "met" : "NOT met");
        if (ratio > r.aim) ++missed;
    }
    // A missed aim fails the program, so that a run of all benchmarks says so in its exit code.
    return missed ? 1 : 0;
}

}  // namespace benchsupport
