// The whole table load (decompress + decode + typed rows) of a synthetic payload of all 42
// sheets with 5,000 rows each, beside decompressing alone and walking the same MessagePack
// with msgpack-cxx alone. bytes_per_second counts the decompressed MessagePack bytes; heap
// allocations are counted (bench/support/CountingAllocator.h).

#include <benchmark/benchmark.h>

#include <chrono>
#include <msgpack.hpp>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "platform/base/Log.h"
#include "tables/manager/SpecDataManager.h"
#include "tables/payload/SpecPayloadWriter.h"
#include "tests/fixtures/SyntheticRows.h"

namespace {

using namespace cb::tables;

// Built once per process; every benchmark asks for it before its timed loop, so a benchmark run
// alone (with a filter) does not time the building.
const std::vector<uint8_t>& Payload() {
    static const std::vector<uint8_t> payload = SpecPayloadWriter::Write(testing::MakeSyntheticRowSet(5000));
    return payload;
}

int64_t DecodedSize() { return cb::core::LZ4SizePrefixedBlock::GetDecompressedSize(Payload()); }

// Visits every value of the payload (every header, number and string, as the decoder reads
// them) without building anything. Answers whether the walk read the whole payload, so the
// baseline cannot silently stop early.
bool WalkWithMsgpackCxx(const std::vector<uint8_t>& decoded) {
    msgpack::null_visitor visitor;
    std::size_t offset = 0;
    const bool ok = msgpack::parse(reinterpret_cast<const char*>(decoded.data()), decoded.size(), offset, visitor);
    benchmark::DoNotOptimize(ok);
    return ok && offset == decoded.size();
}

void BM_DecompressOnly(benchmark::State& state) {
    (void)Payload();  // built before the timed loop, not by its first iteration
    for (auto _ : state) {
        auto decoded = cb::core::LZ4SizePrefixedBlock::Decompress(Payload());
        benchmark::DoNotOptimize(decoded.data());
    }
    state.SetBytesProcessed(state.iterations() * DecodedSize());
}
BENCHMARK(BM_DecompressOnly)->Unit(benchmark::kMillisecond);

void BM_DecompressAndWalkMsgpackCxx(benchmark::State& state) {
    (void)Payload();  // built before the timed loop, not by its first iteration
    for (auto _ : state) {
        const auto decoded = cb::core::LZ4SizePrefixedBlock::Decompress(Payload());
        if (!WalkWithMsgpackCxx(decoded)) state.SkipWithError("walk did not cover the payload");
    }
    state.SetBytesProcessed(state.iterations() * DecodedSize());
}
BENCHMARK(BM_DecompressAndWalkMsgpackCxx)->Unit(benchmark::kMillisecond);

void BM_DecompressAndUnpackMsgpackCxx(benchmark::State& state) {
    (void)Payload();  // built before the timed loop, not by its first iteration
    for (auto _ : state) {
        const auto decoded = cb::core::LZ4SizePrefixedBlock::Decompress(Payload());
        msgpack::object_handle handle = msgpack::unpack(reinterpret_cast<const char*>(decoded.data()), decoded.size());
        benchmark::DoNotOptimize(handle.get().type);
    }
    state.SetBytesProcessed(state.iterations() * DecodedSize());
}
BENCHMARK(BM_DecompressAndUnpackMsgpackCxx)->Unit(benchmark::kMillisecond);

void BM_WholeLoad(benchmark::State& state) {
    (void)Payload();  // built before the timed loop, not by its first iteration
    SpecDataManager manager;
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = cb::bench::Allocations();
        if (!manager.Load(1, Payload())) state.SkipWithError("load failed");
        allocations += cb::bench::Allocations() - before;
    }
    state.SetBytesProcessed(state.iterations() * DecodedSize());
    state.counters["rows"] = static_cast<double>(manager.Card()->All().size() * SheetCount);
    state.counters["allocs_per_load"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeLoad)->Unit(benchmark::kMillisecond);

// The same load with the previous table set freed outside the timed part: how much of the
// whole load is the teardown of the tables it replaces.
void BM_WholeLoadWithoutTeardown(benchmark::State& state) {
    (void)Payload();  // built before the timed loop, not by its first iteration
    SpecDataManager manager;
    for (auto _ : state) {
        state.PauseTiming();
        auto previous = manager.Tables();
        state.ResumeTiming();
        if (!manager.Load(1, Payload())) state.SkipWithError("load failed");
        state.PauseTiming();
        previous.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * DecodedSize());
}
BENCHMARK(BM_WholeLoadWithoutTeardown)->Unit(benchmark::kMillisecond);

// Dropping a replaced table set alone: the last holder lets go of it.
void BM_DropReplacedSet(benchmark::State& state) {
    (void)Payload();  // built before the timed loop, not by its first iteration
    SpecDataManager manager;
    for (auto _ : state) {
        state.PauseTiming();
        if (!manager.Load(1, Payload())) state.SkipWithError("load failed");
        auto previous = manager.Tables();
        if (!manager.Load(1, Payload())) state.SkipWithError("load failed");
        state.ResumeTiming();
        previous.reset();
    }
}
BENCHMARK(BM_DropReplacedSet)->Unit(benchmark::kMillisecond);

// The target ratio in one run: whole load time over (decompress + msgpack-cxx walk) time.
void BM_LoadOverDecompressAndWalk(benchmark::State& state) {
    (void)Payload();  // built before the timed loop, not by its first iteration
    using Clock = std::chrono::steady_clock;
    SpecDataManager manager;
    double loadSeconds = 0, walkSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const auto decoded = cb::core::LZ4SizePrefixedBlock::Decompress(Payload());
        if (!WalkWithMsgpackCxx(decoded)) state.SkipWithError("walk did not cover the payload");
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(manager.Load(1, Payload()));
        const auto t2 = Clock::now();
        walkSeconds += std::chrono::duration<double>(t1 - t0).count();
        loadSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["load_over_walk"] = loadSeconds / walkSeconds;
    state.counters["payload_MB"] = static_cast<double>(DecodedSize()) / 1e6;
    state.counters["compressed_MB"] = static_cast<double>(Payload().size()) / 1e6;
}
BENCHMARK(BM_LoadOverDecompressAndWalk)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
