// Small reads of a file: through the buffered file stream, through the plain file stream, and
// with the C library's fread on the same file as the reference, side by side in one run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/io/BufferredFileStream.h"
#include "framework/io/ByteArrayStream.h"
#include "framework/io/FileStream.h"
#include "framework/io/FileSystem.h"

namespace {

// A multiple of every piece size used here: 65536 reads of 4 bytes, 8192 reads of 32, or 32768
// writes of 8. No partial piece is left over, so the byte totals reported are exact.
const int kFileSize = 256 * 1024;

const std::string& TestFile() {
    static std::string path = [] {
        // The process id keeps runs at the same time from sharing a file.
        std::string p = "/tmp/kro-stream-bench-" + std::to_string(getpid());
        std::vector<char> bytes(kFileSize, 'k');
        FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        // Registered here because both stream benchmarks call TestFile() to build their URL before
        // they open it.
        tw::RegisterFileProtocolProvider();
        std::atexit([] { std::remove(TestFile().c_str()); });
        return p;
    }();
    return path;
}

// Opening and closing are inside the timed loop, so a pass is one open, a whole read and one
// close.
void BM_SmallReads_Fread(benchmark::State& state) {
    int chunk = static_cast<int>(state.range(0));
    char buf[64];
    for (auto _ : state) {
        FILE* f = std::fopen(TestFile().c_str(), "rb");
        // Ends at the first short read, here the 0 at end of file. A chunk must fit the 64 bytes
        // of buf.
        while (std::fread(buf, 1, static_cast<size_t>(chunk), f) == static_cast<size_t>(chunk)) {
            benchmark::DoNotOptimize(buf);
        }
        std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileSize);
}

void BM_SmallReads_FileStream(benchmark::State& state) {
    int chunk = static_cast<int>(state.range(0));
    std::string url = "file://" + TestFile();
    char buf[64];
    for (auto _ : state) {
        // A fresh stream for each pass, so that opening is timed as it is for fread.
        tw::FileStream s;
        s.Open(url.c_str(), tw::FileModeRead);
        while (s.Read(buf, chunk, 0) == chunk) benchmark::DoNotOptimize(buf);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileSize);
}

void BM_SmallReads_BufferredFileStream(benchmark::State& state) {
    int chunk = static_cast<int>(state.range(0));
    std::string url = "file://" + TestFile();
    char buf[64];
    for (auto _ : state) {
        tw::BufferredFileStream s;
        s.Open(url.c_str(), tw::FileModeRead, 4096);
        while (s.Read(buf, chunk, 0) == chunk) benchmark::DoNotOptimize(buf);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileSize);
}

// Growing a memory stream by small writes, against std::vector appends.
void BM_SmallWrites_Vector(benchmark::State& state) {
    const char piece[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (auto _ : state) {
        std::vector<char> v;
        // Nothing is reserved beforehand, so the vector's repeated growth is part of the time.
        for (int i = 0; i < kFileSize / 8; ++i) v.insert(v.end(), piece, piece + 8);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileSize);
}

void BM_SmallWrites_ByteArrayStream(benchmark::State& state) {
    const char piece[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (auto _ : state) {
        tw::ByteArrayStream s;
        // The same number of pieces as the vector gets, into a stream that is new in each pass.
        for (int i = 0; i < kFileSize / 8; ++i) s.Write(piece, 8, 1);
        benchmark::DoNotOptimize(s.GetData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileSize);
}

}  // namespace

// The smaller chunk needs eight times as many calls for the same bytes, which brings out the cost
// per call.
BENCHMARK(BM_SmallReads_Fread)->Arg(4)->Arg(32);
BENCHMARK(BM_SmallReads_FileStream)->Arg(4)->Arg(32);
BENCHMARK(BM_SmallReads_BufferredFileStream)->Arg(4)->Arg(32);
BENCHMARK(BM_SmallWrites_Vector);
BENCHMARK(BM_SmallWrites_ByteArrayStream);
// No ratios are given here, so the figures are for comparison and no speed aim can fail the
// program.
BENCHMARK_MAIN();
