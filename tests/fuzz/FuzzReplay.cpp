// The fallback driver: without libFuzzer, runs the target once over every file of the corpus folders
// (or files) named on the command line, in name order, so that the test build replays each corpus
// under its sanitizers. A regression run, not a search.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::directory_iterator(p))
                if (e.is_regular_file()) files.push_back(e.path());
        } else {
            files.push_back(p);
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "%s: no inputs\n", argv[0]);
        return 1;
    }
    std::vector<std::vector<uint8_t>> inputs;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        inputs.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.eof() && in.fail()) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], f.c_str());
            return 1;
        }
    }
    // KRO_FUZZ_REPEAT=n replays the corpus n times in one process: memory that grows with n is
    // state a reader keeps without bound.
    const char* repeat = std::getenv("KRO_FUZZ_REPEAT");
    const long rounds = repeat && std::atol(repeat) > 0 ? std::atol(repeat) : 1;
    for (long r = 0; r < rounds; ++r)
        for (const auto& bytes : inputs) {
            // Each run gets a block of exactly the input's size, as under libFuzzer.
            std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.empty() ? 1 : bytes.size()]);
            std::copy(bytes.begin(), bytes.end(), copy.get());
            LLVMFuzzerTestOneInput(copy.get(), bytes.size());
        }
    std::printf("%s: %zu inputs replayed\n", argv[0], files.size());
    return 0;
}
