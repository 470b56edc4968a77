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
            if (r.error_occurred) continue;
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

  private:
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
    if (!Given(argc, argv, "--benchmark_repetitions")) args.push_back(repetitions);
    if (!Given(argc, argv, "--benchmark_enable_random_interleaving")) args.push_back(interleaving);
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
    for (const Ratio& r : ratios) {
        const double subject = keeper.Median(r.subject), reference = keeper.Median(r.reference);
        if (subject <= 0 || reference <= 0) continue;
        const double ratio = subject / reference;
        std::printf("ratio %s / %s = %.3f (medians %.1f ns / %.1f ns; aim at most %.3f: %s)\n", r.subject,
                    r.reference, ratio, subject, reference, r.aim, ratio <= r.aim ? "met" : "NOT met");
        if (ratio > r.aim) ++missed;
    }
    // A missed aim fails the program, so that a run of all benchmarks says so in its exit code.
    return missed ? 1 : 0;
}

}  // namespace benchsupport
