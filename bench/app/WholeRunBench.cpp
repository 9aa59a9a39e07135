// Whole runs of the sample campaign played as `cardbattle simulate --runs N --seed 1` plays them:
// the shipped tables opened in a data folder of their own, the campaign over its chapters, the
// hero and the buddies auto-played, a death ending the run, each run from its own simulated
// seed on the virtual clock. Every repetition plays the same 100 runs (those of
// `simulate --runs 100 --seed 1`), so two builds' figures time the same work. Items processed =
// runs; the counters say how far the runs went.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/RunSession.h"
#include "app/RunSimulateCommand.h"
#include "app/ShippedTables.h"
#include "catalog/lookup/SpecManager.h"
#include "platform/base/Log.h"

namespace {

using namespace cb;

void BM_WholeRun(benchmark::State& state) {
    const log::LogCapture quiet;
    std::string pattern = (std::filesystem::temp_directory_path() / "cb-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path data(pattern);
    {
        app::ProgramOptions options;
        options.Package = CB_PACKAGE_DIR;
        options.Data = data;
        std::ostringstream err;
        int code = 0;
        const auto tables = app::ShippedTables::Open(options, err, code);
        std::optional<app::RunInputs> inputs;
        if (tables) inputs = app::LoadRunInputs(*tables->Service().Lookup(), options.Package, err);
        if (!inputs) {
            state.SkipWithError(("the shipped run data did not load: " + err.str()).c_str());
        } else {
            app::RegisterRunBehaviors();
            app::RunWorld world(*tables->Service().Lookup(), *inputs);
            if (!world.PrimeChapterGraphs()) {
                state.SkipWithError("the campaign's chapter maps do not load");
            } else {
                int32_t index = 0;
                int64_t rooms = 0, battles = 0, wins = 0, stuck = 0;
                for (auto _ : state) {
                    app::RunParams params;
                    params.Index = index;
                    params.Seed = app::SimulatedRunSeed(1, index);
                    ++index;
                    const app::RunOutcome outcome = world.PlayHeadless(params);
                    if (!outcome.Started) {
                        state.SkipWithError(("a run did not start: " + outcome.Error).c_str());
                        break;
                    }
                    rooms += outcome.Rooms;
                    battles += outcome.Battles;
                    wins += outcome.Success ? 1 : 0;
                    stuck += outcome.Stuck ? 1 : 0;
                }
                const double runs = static_cast<double>(state.iterations());
                state.SetItemsProcessed(state.iterations());
                state.counters["rooms_per_run"] = benchmark::Counter(static_cast<double>(rooms) / runs);
                state.counters["battles_per_run"] = benchmark::Counter(static_cast<double>(battles) / runs);
                state.counters["win_rate"] = benchmark::Counter(static_cast<double>(wins) / runs);
                state.counters["stuck"] = benchmark::Counter(static_cast<double>(stuck));
            }
        }
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_WholeRun)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
