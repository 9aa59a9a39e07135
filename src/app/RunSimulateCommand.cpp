#include "app/RunSimulateCommand.h"

#include <condition_variable>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "app/BattleLogPrinter.h"
#include "app/InOrderWorkers.h"
#include "app/LogLanguage.h"
#include "app/SampleProfile.h"
#include "app/ShippedTables.h"
#include "app/SummaryFormat.h"
#include "catalog/lookup/ISpecCatalogSource.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/lookup/SpecManager.h"
#include "domain/config/CreaturePrefabConfig.h"
#include "domain/config/EncounterPoolConfig.h"
#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/DungeonData.h"
#include "domain/dungeon/DungeonMapGraph.h"
#include "domain/dungeon/DungeonMapGraphLoader.h"
#include "domain/dungeon/IDungeonSource.h"
#include "domain/dungeon/MapGenerationConfig.h"
#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/MapRoomType.h"
#include "domain/graph/enemy/EnemyGraphRegistration.h"
#include "domain/graph/enemy/EnemyLookup.h"
#include "domain/graph/mystery/MysteryGraphRegistration.h"
#include "managers/assets/PackagedContent.h"
#include "managers/behaviors/GameBehaviors.h"
#include "managers/observer/ObserverManager.h"
#include "managers/time/TimeManager.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "run/controller/RunController.h"
#include "run/rooms/IReviveOffer.h"
#include "run/rooms/RunSeams.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SpecTables.h"
#include "text/tokens/ValueHash.h"

namespace cb::app {
namespace {

constexpr int32_t kMaxRuns = 100000;
// Frames a run may take before it counts as stuck (a stuck battle ends sooner, by rounds).
constexpr int kRunFrameBudget = 4000000;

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

// The sample campaign's chapters: the authored ones from the tables' map graphs, every other
// code as a generated chapter of that code.
class SampleChapters final : public domain::IDungeonSource {
public:
    explicit SampleChapters(catalog::SpecLookup& lookup) : lookup_(lookup) {}
    std::shared_ptr<const domain::DungeonData> Dungeon(std::string_view code) override {
        if (auto authored = lookup_.Dungeon(code)) return authored;
        auto& generated = generated_[std::string(code)];
        if (!generated) {
            auto dungeon = std::make_shared<domain::DungeonData>();
            dungeon->CodeName = std::string(code);
            generated = std::move(dungeon);
        }
        return generated;
    }

private:
    catalog::SpecLookup& lookup_;
    std::map<std::string, std::shared_ptr<const domain::DungeonData>, std::less<>> generated_;
};

struct RunOutcome {
    bool Started = false;
    bool Ended = false;
    bool Stuck = false;
    bool Success = false;
    int32_t Rooms = 0;
    int32_t Battles = 0;
    std::string Error;
    std::string Log;
    TraceItems Trace;
};

class RunSimulator {
public:
    RunSimulator(catalog::SpecLookup& lookup, std::shared_ptr<const domain::Campaign> campaign, const std::filesystem::path& package,
                 std::shared_ptr<const domain::EncounterPoolConfig> pools, std::shared_ptr<const domain::MapGenerationConfig> mapConfig,
                 std::shared_ptr<const SampleProfile> profile, std::shared_ptr<const domain::CreaturePrefabConfig> prefabs)
        : lookup_(lookup), campaign_(std::move(campaign)), documents_(package), pools_(std::move(pools)), mapConfig_(std::move(mapConfig)),
          profile_(std::move(profile)), prefabs_(std::move(prefabs)) {
        if (profile_) records_.emplace(*profile_);
        domain::EnemyLookup::Clear();
    }
    // The behaviour types every run reads; registered once, before any worker starts.
    static void RegisterBehaviors() {
        (void)managers::GameBehaviors::Register(tables::BehaviorTypeRegistry::Shared());
        (void)domain::RegisterEnemyGraphNodes(tables::BehaviorTypeRegistry::Shared());
        (void)domain::RegisterDungeonMapGraphNodes(tables::BehaviorTypeRegistry::Shared());
        (void)domain::RegisterMysteryGraphNodes(tables::BehaviorTypeRegistry::Shared());
    }
    // The campaign's authored chapter maps, as a run's scene loads them before its first room.
    bool PrimeChapterGraphs() {
        auto priming = domain::DungeonMapGraphLoader::PrimeAsync(&documents_, campaign_->ChapterCodes(),
                                                                tables::BehaviorTypeRegistry::Shared(), {});
        (void)clock_.RunUntil([&] { return priming.IsCompleted(); }, 1000);
        if (!priming.IsCompletedSuccessfully()) return false;
        lookup_.PrimeGraphs(priming.Result());
        return true;
    }
    ~RunSimulator() { domain::EnemyLookup::Clear(); }
    RunSimulator(const RunSimulator&) = delete;
    RunSimulator& operator=(const RunSimulator&) = delete;

    RunOutcome Play(int32_t index, int32_t seed, bool reviveByAd, bool log) {
        RunOutcome outcome;
        std::ostringstream out;
        TraceItems& trace = outcome.Trace;
        run::InProcessRunSaveStore saves;
        run::PolicyReviveOffer offer(run::PolicyReviveOffer::Policy::Revive);
        run::RecordingResultPresenter results([&saves] { saves.Delete(); });
        run::RunControllerServices services;
        services.Battle.Time = &time_;
        services.Battle.Observer = &hub_;
        services.Battle.Lookup = &lookup_;
        services.Battle.Addressable = &documents_;
        services.Battle.CreaturePrefabs = prefabs_.get();
        services.Battle.Seed = seed;
        // The sample player's formation: its buddies fight beside the hero.
        services.Battle.Records = records_ ? &*records_ : nullptr;
        services.Saves = &saves;
        services.MapConfig = mapConfig_;
        services.Pools = pools_.get();
        services.SeedPair = run::RunController::GenerateSeedPair(seed);
        services.ReviveOffer = reviveByAd ? &offer : nullptr;
        services.Results = &results;
        run::RunController controller(std::move(services));
        run::RunStart start;
        start.Campaign = campaign_;
        if (!controller.Initialize(start)) return outcome;
        outcome.Started = true;
        // Each battle's lines under its room, in the language bound for the log; the run's hash
        // reads the lines' keys, the same whatever the language.
        std::optional<BattleLogPrinter> printer;
        if (log) {
            out << "run " << index << " seed " << seed << " map seeds " << controller.MapSeed() << " " << controller.EncounterSeed() << "\n";
            printer.emplace(out, "      ", [&controller] {
                const auto* handler = controller.Context().BattleHandler();
                return handler ? handler->TurnCount() : 0;
            });
            printer->Follow(controller.Context().BattleLog());
            controller.OnStep = [&out, &controller, &printer](std::string_view step) {
                // A step after a battle: its lines are all final (the next battle resets them).
                printer->Flush();
                const domain::MapNode* node = controller.Field().CurrentNode();
                if (step == "DefaultSequenceRoomSetup" && node)
                    out << "  room " << controller.Field().CampaignChapterIndex() << ":" << node->Id() << " " << domain::ToString(node->RoomType())
                        << "\n";
                else if (step == "DefaultSequenceBattle")
                    out << "    battle\n";
                else if (step == "CampaignSequenceChapterAdvance")
                    out << "  next chapter\n";
            };
        }
        controller.Begin();
        if (log) out << "  deck " << controller.Context().GameUserData()->Cards().size() << " cards, hero hp " << controller.Hero().CurrentHp() << "\n";
        outcome.Ended = clock_.RunUntil([&] { return controller.Ended(); }, kRunFrameBudget);
        outcome.Stuck = !outcome.Ended || controller.StuckReport().has_value();
        outcome.Success = controller.EndedInSuccess();
        outcome.Rooms = controller.RoomsEnded();
        outcome.Error = controller.RunError();
        for (const std::string& step : controller.Trace())
            if (step == "DefaultSequenceBattle") ++outcome.Battles;
        if (log) {
            printer->Flush();
            controller.OnStep = nullptr;
            out << "  end " << (outcome.Stuck ? "stuck" : outcome.Success ? "success" : "failure") << " chapter "
                << controller.Field().CampaignChapterIndex() << " rooms " << outcome.Rooms << " battles " << outcome.Battles
                << " revives " << controller.Revives() << "\n";
        }
        trace.Add(static_cast<int64_t>(seed)).Add(static_cast<int64_t>(outcome.Ended)).Add(static_cast<int64_t>(outcome.Success));
        trace.Add(static_cast<int64_t>(outcome.Rooms)).Add(static_cast<int64_t>(outcome.Battles));
        trace.Add(static_cast<int64_t>(controller.Field().CampaignChapterIndex())).Add(controller.Hero().CurrentHp());
        for (const domain::MapNode* node : controller.VisitedNodes()) trace.Add(static_cast<int64_t>(node->Id()));
        for (const auto& entry : controller.Context().BattleLog().Entries()) trace.Add(entry->Key());
        outcome.Log = std::move(out).str();
        return outcome;
    }

private:
    catalog::SpecLookup& lookup_;
    std::shared_ptr<const domain::Campaign> campaign_;
    managers::PackagedContent documents_;
    std::shared_ptr<const domain::EncounterPoolConfig> pools_;
    std::shared_ptr<const domain::MapGenerationConfig> mapConfig_;
    std::shared_ptr<const SampleProfile> profile_;
    std::shared_ptr<const domain::CreaturePrefabConfig> prefabs_;
    std::optional<ProfileRecords> records_;
    platform::loop::FrameLoop frames_{30};
    platform::loop::VirtualClock clock_{frames_};
    managers::TimeManager time_{frames_};
    managers::ObserverManager hub_;
};


// The loaded inputs every run reads; shared by all threads and never changed.
struct RunInputs {
    const tables::CampaignRow* Row = nullptr;
    std::filesystem::path Package;
    std::shared_ptr<const domain::EncounterPoolConfig> Pools;
    std::shared_ptr<const domain::MapGenerationConfig> MapConfig;
    std::shared_ptr<const SampleProfile> Profile;
    std::shared_ptr<const domain::CreaturePrefabConfig> CreaturePrefabs;
};

constexpr const char* kMapsDoNotLoad = "the campaign's chapter maps do not load";

// What one thread plays runs over: its chapters (generated ones made on first use), the
// campaign over them and a simulator with its own clock.
struct RunWorld {
    RunWorld(catalog::SpecLookup& lookup, const RunInputs& inputs)
        : Chapters(lookup),
          Simulator(lookup, std::make_shared<const domain::Campaign>(domain::Campaign::FromSpec(*inputs.Row, &Chapters)), inputs.Package,
                    inputs.Pools, inputs.MapConfig, inputs.Profile, inputs.CreaturePrefabs) {}
    SampleChapters Chapters;
    RunSimulator Simulator;
};

// The runs by floors reached, fewest first, one "floors:count" pair for each number of floors
// some run reached: "floors: 3:12 4:30 17:2".
std::string FloorsLine(const std::map<int32_t, int64_t>& reached) {
    std::string line = "floors:";
    for (const auto& [floors, runs] : reached) line += " " + std::to_string(floors) + ":" + std::to_string(runs);
    return line;
}

// Summarises runs taken in run order; the last line is the same however the runs were played.
class RunSummary {
public:
    RunSummary(const RunsRequest& request, std::ostream& out, std::ostream& err) : request_(request), out_(out), err_(err) {}

    // False (with the error written) when the run did not start: the simulation stops there.
    bool Take(int32_t index, int32_t seed, const RunOutcome& outcome) {
        out_ << outcome.Log;
        if (!outcome.Started) {
            err_ << "cardbattle: run " << index << " (seed " << seed << ") cannot start";
            if (!outcome.Error.empty()) err_ << ": " << outcome.Error;
            err_ << "\n";
            return false;
        }
        outcome.Trace.AddTo(trace_);
        if (outcome.Stuck) {
            ++stuck_;
            out_ << "stuck: run " << index << " seed " << seed << "\n";
        }
        if (outcome.Ended && !outcome.Stuck) {
            ++completed_;
            if (outcome.Success) ++wins_;
            if (!outcome.Error.empty()) out_ << "failed: run " << index << " seed " << seed << ": " << outcome.Error << "\n";
        }
        floors_ += outcome.Rooms;
        ++reached_[outcome.Rooms];
        battles_ += outcome.Battles;
        return true;
    }

    void Print() const {
        out_ << FloorsLine(reached_) << "\n";
        const double runs = request_.Runs;
        out_ << "runs=" << request_.Runs << " completed=" << completed_ << " win_rate=" << Fixed(static_cast<double>(wins_) / runs, 4)
             << " avg_floors=" << Fixed(static_cast<double>(floors_) / runs, 2)
             << " avg_battles=" << Fixed(static_cast<double>(battles_) / runs, 2) << " stuck=" << stuck_
             << " hash=" << Hex16(trace_.Value()) << "\n";
    }

private:
    const RunsRequest& request_;
    std::ostream& out_;
    std::ostream& err_;
    text::ValueHash trace_{"simulate_runs"};
    int64_t completed_ = 0, wins_ = 0, floors_ = 0, battles_ = 0, stuck_ = 0;
    // Runs by the floors (rooms ended) they reached.
    std::map<int32_t, int64_t> reached_;
};

// Plays the request's runs on its threads, each with its own catalog, chapters and clock; the
// summary takes them in run order.
bool PlayOnThreads(const RunsRequest& request, const catalog::SpecLookup& shared, tables::SpecDataManager* spec, const RunInputs& inputs,
                   RunSummary& summary) {
    struct Worker {
        Worker(const catalog::SpecLookup& shared, tables::SpecDataManager* spec, const RunInputs& inputs)
            : Catalog(shared, spec), World(*Catalog.Lookup(), inputs) {}
        ThreadCatalog Catalog;
        RunWorld World;
    };
    return PlayInOrder<RunOutcome>(
        request.Runs, request.Threads,
        [&](std::string& error) -> std::function<RunOutcome(int32_t)> {
            auto worker = std::make_shared<Worker>(shared, spec, inputs);
            if (!worker->World.Simulator.PrimeChapterGraphs()) {
                error = kMapsDoNotLoad;
                return {};
            }
            return [worker, &request](int32_t index) {
                return worker->World.Simulator.Play(index, SimulatedRunSeed(request.Seed, index), request.ReviveByAd, request.Log);
            };
        },
        [](std::string error) {
            RunOutcome outcome;
            outcome.Error = std::move(error);
            return outcome;
        },
        [&](int32_t index, RunOutcome outcome) { return summary.Take(index, SimulatedRunSeed(request.Seed, index), outcome); });
}

// The creatures' object templates of the package (which give the spirits theirs); null, with the
// error written, when they do not read.
std::shared_ptr<const domain::CreaturePrefabConfig> LoadCreaturePrefabs(const std::filesystem::path& package, std::ostream& err) {
    std::string text;
    const auto path = package / "config" / (std::string(domain::CreaturePrefabConfig::KEY) + ".json");
    if (!ReadFileArgument("the creature templates", path, text, err)) return nullptr;
    auto prefabs = domain::CreaturePrefabConfig::FromJson(text);
    if (!prefabs.Ok()) {
        err << "cardbattle: the creature templates " << path.string() << " are refused: " << prefabs.Error << "\n";
        return nullptr;
    }
    return std::make_shared<const domain::CreaturePrefabConfig>(std::move(prefabs.Value));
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
    const auto loaded = ShippedTables::Open(line.Options, err, code);
    if (!loaded) return code;
    std::unique_ptr<LogLanguage> language;
    if (request.Log && !(language = LogLanguage::Bind(*loaded, line.Options.Language, err))) return kExitFailure;
    catalog::SpecLookup& lookup = *loaded->Service().Lookup();
    const auto& campaigns = lookup.AllCampaigns();
    const tables::CampaignRow* row = nullptr;
    if (campaigns && !campaigns->empty() && lookup.Tables())
        for (const auto& candidate : lookup.Tables()->Campaign.All())
            if (candidate.CampaignCodeName.view() == campaigns->front()->CodeName()) row = &candidate;
    if (!row) {
        err << "cardbattle: the shipped tables hold no campaign\n";
        return kExitFailure;
    }
    std::string text;
    const auto poolPath = line.Options.Package / "config" / "EncounterPoolConfig.json";
    if (!ReadFileArgument("the encounter pools", poolPath, text, err)) return kExitFailure;
    auto pools = domain::EncounterPoolConfig::FromJson(text);
    if (!pools.Ok()) {
        err << "cardbattle: the encounter pools " << poolPath.string() << " are refused: " << pools.Error << "\n";
        return kExitFailure;
    }
    const auto mapPath = line.Options.Package / "MapGenerationConfig.json";
    if (!ReadFileArgument("the map generation config", mapPath, text, err)) return kExitFailure;
    std::vector<std::string> errors;
    auto mapConfig = domain::MapGenerationConfig::FromJson(text, errors);
    if (!mapConfig) {
        err << "cardbattle: the map generation config " << mapPath.string() << " is refused\n";
        for (const auto& e : errors) err << "  " << e << "\n";
        return kExitFailure;
    }

    auto profile = std::make_shared<SampleProfile>();
    if (!LoadSampleProfile(line.Options.Package, *profile, err)) return kExitFailure;
    auto prefabs = LoadCreaturePrefabs(line.Options.Package, err);
    if (!prefabs) return kExitFailure;
    const RunInputs inputs{row, line.Options.Package, std::make_shared<const domain::EncounterPoolConfig>(std::move(pools.Value)),
                           std::make_shared<const domain::MapGenerationConfig>(std::move(*mapConfig)), std::move(profile),
                           std::move(prefabs)};
    RunSimulator::RegisterBehaviors();
    RunSummary summary(request, out, err);
    if (request.Threads == 1) {
        RunWorld world(lookup, inputs);
        if (!world.Simulator.PrimeChapterGraphs()) {
            err << "cardbattle: " << kMapsDoNotLoad << "\n";
            return kExitFailure;
        }
        for (int32_t i = 0; i < request.Runs; ++i) {
            const int32_t seed = SimulatedRunSeed(request.Seed, i);
            if (!summary.Take(i, seed, world.Simulator.Play(i, seed, request.ReviveByAd, request.Log))) return kExitFailure;
        }
    } else if (!PlayOnThreads(request, lookup, loaded->Service().Spec(), inputs, summary)) {
        return kExitFailure;
    }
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
