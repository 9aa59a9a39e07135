#include "app/RunSimulateCommand.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/InOrderWorkers.h"
#include "app/LogLanguage.h"
#include "app/RunSession.h"
#include "app/ShippedTables.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/lookup/SpecManager.h"
#include "text/tokens/ValueHash.h"

namespace cb::app {
namespace {

constexpr int32_t kMaxRuns = 100000;
// Runs a worker may play ahead of the one being taken: a run is some milliseconds of play, and
// its outcome (with --log its whole log) waits in memory until it is taken.
constexpr int32_t kRunsAheadPerThread = 16;

struct RunsRequest {
    int32_t Runs = 0;
    int32_t Seed = 0;
    bool Log = false;
    // Without --revive ad a death ends the run.
    bool ReviveByAd = false;
    int32_t Threads = 1;
};

RunsRequest ReadRunsRequest(const std::vector<std::string>& args) {
    RunsRequest request;
    bool runs = false, seed = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--runs") {
            request.Runs = WholeNumberArgument("--runs", OptionValue(args, i, "a number of runs"));
            if (request.Runs < 1 || request.Runs > kMaxRuns)
                throw UsageError("--runs: " + std::to_string(request.Runs) + " is not in 1.." + std::to_string(kMaxRuns));
            runs = true;
        } else if (args[i] == "--seed") {
            request.Seed = WholeNumberArgument("--seed", OptionValue(args, i, "a seed"));
            seed = true;
        } else if (args[i] == "--revive") {
            const std::string& mode = OptionValue(args, i, "ad or never");
            if (mode != "ad" && mode != "never") throw UsageError("--revive: '" + mode + "' is neither ad nor never");
            request.ReviveByAd = mode == "ad";
        } else if (args[i] == "--threads") {
            request.Threads = ThreadsArgument(args, i);
        } else if (args[i] == "--log") {
            request.Log = true;
        } else if (args[i] == "--max-rounds") {
            throw UsageError("--max-rounds is for single battles: it needs --battles, not --runs");
        } else {
            throw UsageError((args[i].starts_with("-") ? "unknown option '" : "unexpected argument '") + args[i] + "'");
        }
    }
    if (!runs) throw UsageError("--runs is required");
    if (!seed) throw UsageError("--seed is required");
    return request;
}

constexpr const char* kMapsDoNotLoad = "the campaign's chapter maps do not load";

RunParams ParamsOf(const RunsRequest& request, int32_t index) {
    RunParams params;
    params.Index = index;
    params.Seed = SimulatedRunSeed(request.Seed, index);
    params.ReviveByAd = request.ReviveByAd;
    params.Log = request.Log;
    params.KeysOnlyLog = !request.Log;  // the summary reads the lines' keys alone
    return params;
}

// What the runs are played over: the tables (and the log's language) and the run's inputs, with
// the run behaviours registered.
struct RunSetUp {
    SimulationTables Tables;
    catalog::SpecLookup* Lookup = nullptr;
    std::optional<RunInputs> Inputs;
};

// Makes the set-up; false, with the reason on err and the exit code in code, when some part of
// it does not load.
bool SetUpRuns(const CommandLine& line, const RunsRequest& request, std::ostream& err, RunSetUp& setUp, int& code) {
    if (!OpenSimulationTables(line.Options, request.Threads > 1, request.Log, err, setUp.Tables, code)) return false;
    code = kExitFailure;
    setUp.Lookup = setUp.Tables.Loaded->Service().Lookup();
    setUp.Inputs = LoadRunInputs(*setUp.Lookup, line.Options.Package, err);
    if (!setUp.Inputs) return false;
    RegisterRunBehaviors();
    return true;
}

// Plays the request's runs on its threads, each with its own catalog, chapters and clock; the
// summary takes them in run order. The workers are started while the set-up is made (most of it
// is the table database's key, derived on two threads), and each makes its world once it is
// done; `setUpMade` says whether it was.
bool PlayOnThreads(const CommandLine& line, const RunsRequest& request, RunSetUp& setUp, int& code, bool& setUpMade, std::ostream& err,
                   RunSummary& summary) {
    struct Worker {
        Worker(const catalog::SpecLookup& shared, tables::SpecDataManager* spec, const RunInputs& inputs)
            : Catalog(shared, spec), World(*Catalog.Lookup(), inputs) {}
        ThreadCatalog Catalog;
        RunWorld World;
    };
    setUpMade = false;
    return PlayInOrder<RunOutcome>(
        request.Runs, request.Threads, kRunsAheadPerThread,
        [&](std::string& error) -> std::function<RunOutcome(int32_t)> {
            auto worker = std::make_shared<Worker>(*setUp.Lookup, setUp.Tables.Loaded->Service().Spec(), *setUp.Inputs);
            if (!worker->World.PrimeChapterGraphs()) {
                error = kMapsDoNotLoad;
                return {};
            }
            return [worker, &request](int32_t index) {
                return worker->World.PlayHeadless(ParamsOf(request, index));
            };
        },
        [](std::string error) {
            RunOutcome outcome;
            outcome.Error = std::move(error);
            return outcome;
        },
        [&](int32_t index, RunOutcome outcome) { return summary.Take(index, SimulatedRunSeed(request.Seed, index), outcome); },
        [&] { return setUpMade = SetUpRuns(line, request, err, setUp, code); });
}

}  // namespace

bool IsRunSimulation(const std::vector<std::string>& args) {
    for (const std::string& arg : args)
        if (arg == "--runs") return true;
    return false;
}

int32_t SimulatedRunSeed(int32_t seed, int32_t index) {
    text::ValueHash hash("simulate_run");
    hash.Add(static_cast<int64_t>(seed)).Add(static_cast<int64_t>(index));
    return static_cast<int32_t>(hash.Value() & 0x7fffffffu);
}

int RunSimulateCommand(const CommandLine& line, std::ostream& out, std::ostream& err) {
    const RunsRequest request = ReadRunsRequest(line.Args);
    int code = 0;
    RunSetUp setUp;
    if (request.Threads == 1) {
        if (!SetUpRuns(line, request, err, setUp, code)) return code;
        RunSummary summary(request.Runs, out, err);
        RunWorld world(*setUp.Lookup, *setUp.Inputs);
        if (!world.PrimeChapterGraphs()) {
            err << "cardbattle: " << kMapsDoNotLoad << "\n";
            return kExitFailure;
        }
        for (int32_t i = 0; i < request.Runs; ++i) {
            const RunParams params = ParamsOf(request, i);
            if (!summary.Take(i, params.Seed, world.PlayHeadless(params))) return kExitFailure;
        }
        summary.Print();
        return 0;
    }
    RunSummary summary(request.Runs, out, err);
    bool setUpMade = false;
    const bool ok = PlayOnThreads(line, request, setUp, code, setUpMade, err, summary);
    if (!setUpMade) return code;
    if (!ok) return kExitFailure;
    summary.Print();
    return 0;
}

std::string ReplayCommand(int32_t seed, std::string_view language) {
    std::string command = "cardbattle simulate --runs 1 --seed " + std::to_string(seed) + " --log";
    if (language != ProgramOptions{}.Language) command += " --lang " + std::string(language);
    return command;
}

int PlayOneRunCommand(const CommandLine& line, std::ostream& out, std::ostream& err) {
    NoMoreArguments(line.Args, 0);
    CommandLine run = line;
    run.Args = {"--runs", "1", "--seed", std::to_string(line.ClockSeed), "--log"};
    out << "cardbattle " << CB_APP_VERSION << ": one auto-played run of the sample campaign, seed " << line.ClockSeed << "\n";
    const int code = RunSimulateCommand(run, out, err);
    if (code == 0) out << "replay: " << ReplayCommand(line.ClockSeed, line.Options.Language) << "\n";
    return code;
}

}  // namespace cb::app
