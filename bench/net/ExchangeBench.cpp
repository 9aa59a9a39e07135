// One exchange through the backend client in process: the bare transport (baseline), the
// whole chain on an exempt route (headers, envelope, no crypto) and on a secured route (key
// cache, encrypt, sign, verify, decrypt, unwrap). Reports microseconds and heap allocations
// per call (the global operator new is counted, bench/support/CountingAllocator.h) and the
// secured call's cost against the baseline.

#include <benchmark/benchmark.h>

#include "bench/support/CountingAllocator.h"
#include "fixtures/net/NetFixture.h"
#include "net/http/EngineWebRequestHttpMessageHandler.h"

namespace {

using namespace cb;
using testnet::Answer;
using testnet::Envelope;
using testnet::Seen;

const std::string Body = R"({"inventory":{"rewards":[{"itemId":"gold","count":150}],"consumes":[{"itemId":"gem","count":3}]}})";
const std::string Data = R"({"id":"e-1","rewards":[{"id":1,"itemId":"gold","changeCount":150,"afterCount":1150}],"changes":1})";

struct Setup {
    Setup() {
        fixture.backend.On("/api/inventory/diff", [](const Seen&) { return Answer(200, Envelope(200, Data)); });
        fixture.backend.On("/api/spec/data", [](const Seen&) { return Answer(200, Envelope(200, Data)); });
        manager.Startup(fixture.Config());
        fixture.SignIn(manager);
    }
    testnet::NetFixture fixture;
    testnet::TestManager manager;
};

void Report(benchmark::State& state, int64_t calls, int64_t allocations) {
    state.counters["s_per_call"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_call"] = static_cast<double>(allocations) / static_cast<double>(calls);
}

void RunChain(benchmark::State& state, const char* path) {
    Setup setup;
    int64_t calls = 0;
    const int64_t before = bench::Allocations();
    for (auto _ : state) {
        auto result = setup.fixture.Send(setup.manager, "POST", path, Body);
        if (!result.IsSuccess()) state.SkipWithError(result.ErrorMessage().c_str());
        benchmark::DoNotOptimize(result);
        ++calls;
    }
    Report(state, calls, bench::Allocations() - before);
}

void BM_BareTransport(benchmark::State& state) {
    Setup setup;
    net::EngineWebRequestHttpMessageHandler transport(setup.fixture.Web(), 10);
    int64_t calls = 0;
    const int64_t before = bench::Allocations();
    for (auto _ : state) {
        net::HttpRequestMessage request("POST", "https://backend.test/api/spec/data");
        request.Content = std::make_unique<net::HttpContent>(testnet::Bytes(Body), "application/json");
        auto response = setup.fixture.RunTask(transport.SendAsync(request, {}));
        benchmark::DoNotOptimize(response);
        ++calls;
    }
    Report(state, calls, bench::Allocations() - before);
}

void BM_ExemptExchange(benchmark::State& state) { RunChain(state, "api/spec/data"); }
void BM_SecuredExchange(benchmark::State& state) { RunChain(state, "api/inventory/diff"); }

BENCHMARK(BM_BareTransport)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExemptExchange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SecuredExchange)->Unit(benchmark::kMicrosecond);

}  // namespace
