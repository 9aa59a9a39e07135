// Decoding through LZ4SizePrefixedBlock against liblz4 called directly on the same blocks:
// the wrapper (prefix check, bound check, one exact allocation) should cost under 5% more.
// Run: build/bench/core/core_bench --benchmark_filter=LZ4

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <string>
#include <vector>

#include "core/lz4/LZ4SizePrefixedBlock.h"

namespace {

using Block = cb::core::LZ4SizePrefixedBlock;

std::vector<uint8_t> MakeInput(size_t size) {
    // Table-like text: repetitive but not trivially so.
    std::string text;
    uint32_t state = 12345;
    while (text.size() < size) {
        state = state * 1103515245u + 12345u;
        text += "Card_" + std::to_string((state >> 16) % 500) + ",Attack," + std::to_string((state >> 8) % 100) + ";";
    }
    text.resize(size);
    return std::vector<uint8_t>(text.begin(), text.end());
}

void BM_LZ4_Wrapper(benchmark::State& state) {
    const auto input = MakeInput(static_cast<size_t>(state.range(0)));
    const auto block = Block::Compress(input);
    for (auto _ : state) {
        auto out = Block::Decompress(block);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_LZ4_Bare(benchmark::State& state) {
    const auto input = MakeInput(static_cast<size_t>(state.range(0)));
    const auto block = Block::Compress(input);
    const int size = static_cast<int>(input.size());
    for (auto _ : state) {
        // The same work the wrapper must do at least: one buffer of the decoded size, one decode.
        std::vector<uint8_t> out(static_cast<size_t>(size));
        const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data() + 4),
                                          reinterpret_cast<char*>(out.data()), static_cast<int>(block.size() - 4), size);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(BM_LZ4_Wrapper)->Arg(4 << 10)->Arg(256 << 10)->Arg(8 << 20);
BENCHMARK(BM_LZ4_Bare)->Arg(4 << 10)->Arg(256 << 10)->Arg(8 << 20);
