#include "app/RunSimulateCommand.h"

#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/ShippedTables.h"
#include "app/SummaryFormat.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/lookup/SpecManager.h"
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
        } else if (args[i] == "--log") {
            request.Log = true;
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
    explicit SampleChapters(tables::SpecLookup& lookup) : lookup_(lookup) {}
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
    tables::SpecLookup& lookup_;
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
};

class RunSimulator {
public:
    RunSimulator(tables::SpecLookup& lookup, std::shared_ptr<const domain::Campaign> campaign, const std::filesystem::path& package,
                 std::shared_ptr<const domain::EncounterPoolConfig> pools, std::shared_ptr<const domain::MapGenerationConfig> mapConfig)
        : lookup_(lookup), campaign_(std::move(campaign)), documents_(package), pools_(std::move(pools)), mapConfig_(std::move(mapConfig)) {
        (void)managers::GameBehaviors::Register(tables::BehaviorTypeRegistry::Shared());
        (void)domain::RegisterEnemyGraphNodes(tables::BehaviorTypeRegistry::Shared());
        (void)domain::RegisterDungeonMapGraphNodes(tables::BehaviorTypeRegistry::Shared());
        (void)domain::RegisterMysteryGraphNodes(tables::BehaviorTypeRegistry::Shared());
        domain::EnemyLookup::Clear();
    }
    // The campaign's authored chapter maps, as a run's scene loads them before its first room.
    bool PrimeChapterGraphs(std::ostream& err) {
        auto priming = domain::DungeonMapGraphLoader::PrimeAsync(&documents_, campaign_->ChapterCodes(),
                                                                tables::BehaviorTypeRegistry::Shared(), {});
        (void)clock_.RunUntil([&] { return priming.IsCompleted(); }, 1000);
        if (!priming.IsCompletedSuccessfully()) {
            err << "cardbattle: the campaign's chapter maps do not load\n";
            return false;
        }
        lookup_.PrimeGraphs(priming.Result());
        return true;
    }
    ~RunSimulator() { domain::EnemyLookup::Clear(); }
    RunSimulator(const RunSimulator&) = delete;
    RunSimulator& operator=(const RunSimulator&) = delete;

    RunOutcome Play(int32_t index, int32_t seed, bool reviveByAd, bool log, text::ValueHash& trace, std::ostream& out) {
        RunOutcome outcome;
        run::InProcessRunSaveStore saves;
        run::PolicyReviveOffer offer(run::PolicyReviveOffer::Policy::Revive);
        run::RecordingResultPresenter results([&saves] { saves.Delete(); });
        run::RunControllerServices services;
        services.Battle.Time = &time_;
        services.Battle.Observer = &hub_;
        services.Battle.Lookup = &lookup_;
        services.Battle.Addressable = &documents_;
        services.Battle.Seed = seed;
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
        if (log) {
            out << "run " << index << " seed " << seed << " map seeds " << controller.MapSeed() << " " << controller.EncounterSeed() << "\n";
            controller.OnStep = [&out, &controller](std::string_view step) {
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
            out << "  end " << (outcome.Stuck ? "stuck" : outcome.Success ? "success" : "failure") << " chapter "
                << controller.Field().CampaignChapterIndex() << " rooms " << outcome.Rooms << " battles " << outcome.Battles
                << " revives " << controller.Revives() << "\n";
        }
        trace.Add(static_cast<int64_t>(seed)).Add(static_cast<int64_t>(outcome.Ended)).Add(static_cast<int64_t>(outcome.Success));
        trace.Add(static_cast<int64_t>(outcome.Rooms)).Add(static_cast<int64_t>(outcome.Battles));
        trace.Add(static_cast<int64_t>(controller.Field().CampaignChapterIndex())).Add(controller.Hero().CurrentHp());
        for (const domain::MapNode* node : controller.VisitedNodes()) trace.Add(static_cast<int64_t>(node->Id()));
        for (const auto& entry : controller.Context().BattleLog().Entries()) trace.Add(std::string_view(entry->Text()));
        return outcome;
    }

private:
    tables::SpecLookup& lookup_;
    std::shared_ptr<const domain::Campaign> campaign_;
    managers::PackagedContent documents_;
    std::shared_ptr<const domain::EncounterPoolConfig> pools_;
    std::shared_ptr<const domain::MapGenerationConfig> mapConfig_;
    loop::FrameLoop frames_{30};
    loop::VirtualClock clock_{frames_};
    managers::TimeManager time_{frames_};
    managers::ObserverManager hub_;
};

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
    tables::SpecLookup& lookup = *loaded->Service().Lookup();
    const auto& campaigns = lookup.AllCampaigns();
    const tables::CampaignRow* row = nullptr;
    if (campaigns && !campaigns->empty() && lookup.Tables())
        for (const auto& candidate : lookup.Tables()->Campaign.All())
            if (candidate.CampaignCodeName.view() == campaigns->front()->CodeName()) row = &candidate;
    if (!row) {
        err << "cardbattle: the shipped tables hold no campaign\n";
        return kExitFailure;
    }
    SampleChapters chapters(lookup);
    auto campaign = std::make_shared<const domain::Campaign>(domain::Campaign::FromSpec(*row, &chapters));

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

    RunSimulator simulator(lookup, campaign, line.Options.Package,
                           std::make_shared<const domain::EncounterPoolConfig>(std::move(pools.Value)),
                           std::make_shared<const domain::MapGenerationConfig>(std::move(*mapConfig)));
    if (!simulator.PrimeChapterGraphs(err)) return kExitFailure;
    text::ValueHash trace("simulate_runs");
    int64_t completed = 0, wins = 0, floors = 0, battles = 0, stuck = 0;
    for (int32_t i = 0; i < request.Runs; ++i) {
        const int32_t seed = SimulatedRunSeed(request.Seed, i);
        const RunOutcome outcome = simulator.Play(i, seed, request.ReviveByAd, request.Log, trace, out);
        if (!outcome.Started) {
            err << "cardbattle: run " << i << " (seed " << seed << ") cannot start\n";
            return kExitFailure;
        }
        if (outcome.Stuck) {
            ++stuck;
            out << "stuck: run " << i << " seed " << seed << "\n";
        }
        if (outcome.Ended && !outcome.Stuck) {
            ++completed;
            if (outcome.Success) ++wins;
            if (!outcome.Error.empty()) out << "failed: run " << i << " seed " << seed << ": " << outcome.Error << "\n";
        }
        floors += outcome.Rooms;
        battles += outcome.Battles;
    }
    const double runs = request.Runs;
    out << "runs=" << request.Runs << " completed=" << completed << " win_rate=" << Fixed(static_cast<double>(wins) / runs, 4)
        << " avg_floors=" << Fixed(static_cast<double>(floors) / runs, 2) << " avg_battles=" << Fixed(static_cast<double>(battles) / runs, 2)
        << " stuck=" << stuck << " hash=" << Hex16(trace.Value()) << "\n";
    return 0;
}

}  // namespace cb::app
