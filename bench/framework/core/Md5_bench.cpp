// MD5 of the framework against libcrypto on the same inputs, side by side in one run.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <vector>

#include "framework/core/Md5.h"

namespace {

// The bytes step by 131 modulo 256: i = 0, 1, 2 give 7, 138 and 13 (269 - 256). As 131 is odd, the
// pattern repeats only after 256 bytes, and both sides hash the same data.
std::vector<unsigned char> Input(size_t n) {
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i * 131 + 7);
    return v;
}

void BM_Md5_Framework(benchmark::State& state) {
    std::vector<unsigned char> in = Input(static_cast<size_t>(state.range(0)));
    unsigned char d[16];
    for (auto _ : state) {
        tw::ComputeMD5(in.data(), static_cast<int>(in.size()), d);
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Md5_Libcrypto(benchmark::State& state) {
    std::vector<unsigned char> in = Input(static_cast<size_t>(state.range(0)));
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // Fetched once outside the timed loop, so that a pass measures EVP_Digest alone.
    const EVP_MD* md = EVP_md5();
    for (auto _ : state) {
        EVP_Digest(in.data(), in.size(), d, &len, md, nullptr);
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

// At 16 bytes the padded message is a single 64-byte block, so the cost per call dominates; at 64
// KiB the block loop does.
BENCHMARK(BM_Md5_Framework)->Arg(16);
BENCHMARK(BM_Md5_Libcrypto)->Arg(16);
BENCHMARK(BM_Md5_Framework)->Arg(1024);
BENCHMARK(BM_Md5_Libcrypto)->Arg(1024);
BENCHMARK(BM_Md5_Framework)->Arg(64 * 1024);
BENCHMARK(BM_Md5_Libcrypto)->Arg(64 * 1024);

BENCHMARK_MAIN();
