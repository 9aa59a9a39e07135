/*
 * Loads what a campaign run needs from the tables and the package, then plays runs on simulated
 * frames and sums them up. LoadRunInputs gathers the inputs, and a RunWorld built from them holds
 * the frame loop, clock and documents that its runs share. RegisterRunBehaviors belongs before
 * PrimeChapterGraphs, which reads the same registry. Prepare wires a controller for one run; Begin
 * also enters it and leaves the frames to the caller, while PlayHeadless drives it to its end.
 * Finish turns the run into an outcome once, and RunSummary takes the outcomes and prints the
 * totals.
 */
#include "app/RunSession.h"

#include <ostream>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "app/BattleLogPrinter.h"
#include "app/CommandLine.h"
#include "app/SampleProfile.h"
#include "app/SummaryFormat.h"
#include "battle/autodrive/AutoPlayController.h"
#include "battle/table/UICardHands.h"
#include "catalog/lookup/SpecLookup.h"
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
#include "run/context/HeadlessBattleContext.h"
#include "run/controller/RunController.h"
#include "run/rooms/IReviveOffer.h"
#include "run/rooms/RunSeams.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SpecTables.h"
#include "text/tokens/ValueHash.h"

namespace cb::app {
namespace {

// Frames a run may take before it counts as stuck (a stuck battle ends sooner, by rounds).
constexpr int kRunFrameBudget = 4000000;

// The sample campaign's chapters: the authored ones from the tables' map graphs, every other
// code as a generated chapter of that code, named by the language key "Dungeon." + code.
class SampleChapters final : public domain::IDungeonSource {
public:
    explicit SampleChapters(catalog::SpecLookup& lookup) : lookup_(lookup) {}
    // An authored chapter wins over a generated one of the same code. The lookup is asked again at
    // each call, so a chapter that becomes known there later replaces the generated one from then
    // on.
    std::shared_ptr<const domain::DungeonData> Dungeon(std::string_view code) override {
        if (auto authored = lookup_.Dungeon(code)) return authored;
        // The subscript adds an empty entry for a new code, which is filled just below. Later
        // calls find it, so one code keeps giving the same object.
        auto& generated = generated_[std::string(code)];
        if (!generated) {
            auto dungeon = std::make_shared<domain::DungeonData>();
            // A code of "Abc" gives the name key "Dungeon.Abc".
            dungeon->CodeName = std::string(code);
            // Named as the authored chapters are, so the chapter intro shows its name.
            dungeon->DisplayNameKey = "Dungeon." + std::string(code);
            generated = std::move(dungeon);
        }
        return generated;
    }

private:
    catalog::SpecLookup& lookup_;
    std::map<std::string, std::shared_ptr<const domain::DungeonData>, std::less<>> generated_;
};

// The creatures' object templates of the package (which give the spirits theirs); null, with the
// error written, when they do not read.
std::shared_ptr<const domain::CreaturePrefabConfig> LoadCreaturePrefabs(const std::filesystem::path& package, std::ostream& err) {
    std::string text;
    const auto path = package / "config" / (std::string(domain::CreaturePrefabConfig::KEY) + ".json");
    // ReadFileArgument is given err too, so this branch adds no message of its own.
    if (!ReadFileArgument("the creature templates", path, text, err)) return nullptr;
    auto prefabs = domain::CreaturePrefabConfig::FromJson(text);
    if (!prefabs.Ok()) {
        err << "cardbattle: the creature templates " << path.string() << " are refused: " << prefabs.Error << "\n";
        return nullptr;
    }
    return std::make_shared<const domain::CreaturePrefabConfig>(std::move(prefabs.Value));
}

}  // namespace

// Stops at the first input that does not load and returns nullopt. The row in the result points
// into the lookup's tables, so the lookup must outlive the inputs.
std::optional<RunInputs> LoadRunInputs(catalog::SpecLookup& lookup, const std::filesystem::path& package, std::ostream& err) {
    // Only the first campaign is used. Its table row is found by code name, and the loop runs to
    // the end, so if two rows shared the code the later one would count.
    const auto& campaigns = lookup.AllCampaigns();
    const tables::CampaignRow* row = nullptr;
    if (campaigns && !campaigns->empty() && lookup.Tables())
        for (const auto& candidate : lookup.Tables()->Campaign.All())
            if (candidate.CampaignCodeName.view() == campaigns->front()->CodeName()) row = &candidate;
    if (!row) {
        err << "cardbattle: the shipped tables hold no campaign\n";
        return std::nullopt;
    }
    std::string text;
    const auto poolPath = package / "config" / "EncounterPoolConfig.json";
    if (!ReadFileArgument("the encounter pools", poolPath, text, err)) return std::nullopt;
    auto pools = domain::EncounterPoolConfig::FromJson(text);
    if (!pools.Ok()) {
        err << "cardbattle: the encounter pools " << poolPath.string() << " are refused: " << pools.Error << "\n";
        return std::nullopt;
    }
    const auto mapPath = package / "MapGenerationConfig.json";
    if (!ReadFileArgument("the map generation config", mapPath, text, err)) return std::nullopt;
    std::vector<std::string> errors;
    // This parser collects a list of errors instead of a single one, hence the indented lines
    // below.
    auto mapConfig = domain::MapGenerationConfig::FromJson(text, errors);
    if (!mapConfig) {
        err << "cardbattle: the map generation config " << mapPath.string() << " is refused\n";
        for (const auto& e : errors) err << "  " << e << "\n";
        return std::nullopt;
    }
    auto profile = std::make_shared<SampleProfile>();
    if (!LoadSampleProfile(package, *profile, err)) return std::nullopt;
    auto prefabs = LoadCreaturePrefabs(package, err);
    if (!prefabs) return std::nullopt;
    // The values are given by position and must follow the order of the fields in RunInputs. The
    // parsed configs move into shared const objects, so every world made from these inputs can use
    // them without copying.
    return RunInputs{row,
                     package,
                     std::make_shared<const domain::EncounterPoolConfig>(std::move(pools.Value)),
                     std::make_shared<const domain::MapGenerationConfig>(std::move(*mapConfig)),
                     std::move(profile),
                     std::move(prefabs)};
}

// Fills the one shared registry with the node types that graphs may name. The results are dropped
// on purpose, hence the casts.
void RegisterRunBehaviors() {
    (void)managers::GameBehaviors::Register(tables::BehaviorTypeRegistry::Shared());
    (void)domain::RegisterEnemyGraphNodes(tables::BehaviorTypeRegistry::Shared());
    (void)domain::RegisterDungeonMapGraphNodes(tables::BehaviorTypeRegistry::Shared());
    (void)domain::RegisterMysteryGraphNodes(tables::BehaviorTypeRegistry::Shared());
}

// ---- one run

struct PlayedRun::Parts {
    // Without a store from the caller the run saves into its own, in memory. Saves may take the
    // address of OwnSaves because OwnSaves is declared, and so built, first.
    explicit Parts(const RunParams& params) : Params(params), Saves(params.Saves ? params.Saves : &OwnSaves) {}
    RunParams Params;
    // What the controller's services point at: made before it, gone after it.
    run::InProcessRunSaveStore OwnSaves;
    run::IRunSaveStore* Saves;
    run::PolicyReviveOffer Offer{run::PolicyReviveOffer::Policy::Revive};
    // Deletes through Saves, so the caller's store is cleared when there is one. The lambda
    // captures this, so Parts must stay at one address; PlayedRun therefore holds it by pointer.
    run::RecordingResultPresenter Results{[this] { Saves->Delete(); }};
    std::ostringstream Out;
    // Optional because it is built in Prepare, after the objects above that its services point at.
    // Being declared after them, it is destroyed before them.
    std::optional<run::RunController> Controller;
    // After the controller: it follows the controller's battle log, so it goes first.
    std::optional<BattleLogPrinter> Printer;
    // Set only after the controller has initialised. A controller may exist while this is still
    // false, so the accessors test the flag and not the optional.
    bool Started = false;
    bool Finished = false;
};

PlayedRun::PlayedRun(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
PlayedRun::~PlayedRun() = default;
bool PlayedRun::Started() const { return parts_->Started; }
// False for a run that did not start, so a loop that waits for the end must check Started() first
// or it would wait for ever.
bool PlayedRun::Ended() const { return parts_->Started && parts_->Controller->Ended(); }
run::RunController& PlayedRun::Controller() {
    // Throwing here keeps callers away from a controller that failed to initialise.
    if (!parts_->Started) throw std::logic_error("PlayedRun::Controller: the run did not start");
    return *parts_->Controller;
}
bool PlayedRun::Restored() const { return parts_->Started && parts_->Controller->Restored(); }

// Throws for a run that did not start. The deck line is written after Begin, so it shows the deck
// and health the run really begins with.
void PlayedRun::Enter() {
    run::RunController& controller = Controller();
    controller.Begin();
    if (parts_->Params.Log)
        parts_->Out << "  deck " << controller.Context().GameUserData()->Cards().size() << " cards, hero hp " << controller.Hero().CurrentHp()
                    << "\n";
}

// Pass false for inTime when the frames ran out before the end. May be called once, because the
// log text is moved out of the stream.
RunOutcome PlayedRun::Finish(bool inTime) {
    if (parts_->Finished) throw std::logic_error("PlayedRun::Finish: the outcome was taken already");
    parts_->Finished = true;
    RunOutcome outcome;
    // The default outcome, with Started false, tells RunSummary::Take that the run cannot be
    // counted.
    if (!parts_->Started) return outcome;
    outcome.Started = true;
    run::RunController& controller = *parts_->Controller;
    std::ostringstream& out = parts_->Out;
    TraceItems& trace = outcome.Trace;
    outcome.Ended = inTime && controller.Ended();
    // A run is stuck if it did not end in time or if the controller reported a stuck battle. In
    // the second case Ended and Stuck can both be true, so read Stuck first.
    outcome.Stuck = !outcome.Ended || controller.StuckReport().has_value();
    outcome.Success = controller.EndedInSuccess();
    outcome.Rooms = controller.RoomsEnded();
    outcome.Error = controller.RunError();
    // Battles are counted from the recorded steps: a trace with this step three times gives three,
    // whatever the other steps are.
    for (const std::string_view step : controller.Trace())
        if (step == "DefaultSequenceBattle") ++outcome.Battles;
    if (parts_->Params.Log) {
        // Writes the last battle's lines before the end line. The step hook is then cleared, as it
        // would go on writing into a stream that is about to be emptied.
        parts_->Printer->Flush();
        controller.OnStep = nullptr;
        out << "  end " << (outcome.Stuck ? "stuck" : outcome.Success ? "success" : "failure") << " chapter "
            << controller.Field().CampaignChapterIndex() << " rooms " << outcome.Rooms << " battles " << outcome.Battles << " revives "
            << controller.Revives() << "\n";
    }
    // The trace lets two runs be compared by hash. It takes the seed, the result flags as 0 or 1,
    // the counts, the chapter and health, then the visited nodes and the log's keys in order.
    // Adding, dropping or moving an item changes the hash of every run.
    trace.Add(static_cast<int64_t>(parts_->Params.Seed)).Add(static_cast<int64_t>(outcome.Ended)).Add(static_cast<int64_t>(outcome.Success));
    trace.Add(static_cast<int64_t>(outcome.Rooms)).Add(static_cast<int64_t>(outcome.Battles));
    trace.Add(static_cast<int64_t>(controller.Field().CampaignChapterIndex())).Add(controller.Hero().CurrentHp());
    for (const domain::MapNode* node : controller.VisitedNodes()) trace.Add(static_cast<int64_t>(node->Id()));
    for (const auto& entry : controller.Context().BattleLog().Entries()) trace.Add(entry->Key());
    outcome.Log = std::move(out).str();
    return outcome;
}

// ---- the world

struct RunWorld::Parts {
    // Campaign is built with a pointer to Chapters, and Clock and Time from Frames, so the
    // declaration order below is also the order of need.
    Parts(catalog::SpecLookup& lookup, const RunInputs& inputs)
        : Lookup(lookup),
          Chapters(lookup),
          Campaign(std::make_shared<const domain::Campaign>(domain::Campaign::FromSpec(*inputs.Row, &Chapters))),
          Documents(inputs.Package),
          Pools(inputs.Pools),
          MapConfig(inputs.MapConfig),
          Profile(inputs.Profile),
          Prefabs(inputs.CreaturePrefabs) {
        // Records is built from the profile that the shared pointer above keeps alive. Without a
        // profile it stays empty and battles get no records.
        if (Profile) Records.emplace(*Profile);
    }
    catalog::SpecLookup& Lookup;
    SampleChapters Chapters;
    std::shared_ptr<const domain::Campaign> Campaign;
    managers::PackagedContent Documents;
    std::shared_ptr<const domain::EncounterPoolConfig> Pools;
    std::shared_ptr<const domain::MapGenerationConfig> MapConfig;
    std::shared_ptr<const SampleProfile> Profile;
    std::shared_ptr<const domain::CreaturePrefabConfig> Prefabs;
    std::optional<ProfileRecords> Records;
    // One loop for both the clock and the time manager, so timers move only as frames are run.
    platform::loop::FrameLoop Frames{kSimulatedFrameRate};
    platform::loop::VirtualClock Clock{Frames};
    managers::TimeManager Time{Frames};
    managers::ObserverManager Hub;
};

// The enemy lookup is static and not part of this world, so it is cleared at both ends of the
// world's life to keep definitions from passing to the next one. Two worlds alive at once would
// clear each other's.
RunWorld::RunWorld(catalog::SpecLookup& lookup, const RunInputs& inputs) : parts_(std::make_unique<Parts>(lookup, inputs)) {
    domain::EnemyLookup::Clear();
}

RunWorld::~RunWorld() { domain::EnemyLookup::Clear(); }

platform::loop::FrameLoop& RunWorld::Frames() { return parts_->Frames; }
managers::TimeManager& RunWorld::Time() { return parts_->Time; }

// Loads the map graphs of the campaign's chapters and hands them to the lookup, from which
// SampleChapters takes authored chapters. Returns false, with the lookup untouched, when loading
// fails or is not done in time.
bool RunWorld::PrimeChapterGraphs() {
    auto priming = domain::DungeonMapGraphLoader::PrimeAsync(&parts_->Documents, parts_->Campaign->ChapterCodes(),
                                                            tables::BehaviorTypeRegistry::Shared(), {});
    (void)parts_->Clock.RunUntil([&] { return priming.IsCompleted(); }, 1000);
    // Covers a task still running after the 1000 frames as well as one that failed; the result may
    // be read only after this check.
    if (!priming.IsCompletedSuccessfully()) return false;
    parts_->Lookup.PrimeGraphs(priming.Result());
    return true;
}

// Builds the run but does not begin it, so a caller can still adjust the controller before the
// first step. The services point into this world, so the world must outlive the run. A run whose
// controller refuses to initialise is returned too, with Started() false, and never as null.
std::unique_ptr<PlayedRun> RunWorld::Prepare(const RunParams& params) {
    Parts& world = *parts_;
    auto parts = std::make_unique<PlayedRun::Parts>(params);
    run::RunControllerServices services;
    services.Battle.Time = &world.Time;
    services.Battle.Observer = &world.Hub;
    services.Battle.Lookup = &world.Lookup;
    services.Battle.Addressable = &world.Documents;
    services.Battle.CreaturePrefabs = world.Prefabs.get();
    services.Battle.Seed = params.Seed;
    services.Battle.Sound = params.Sound;
    services.Battle.EffectObjects = params.EffectObjects;
    services.Battle.Camera = params.Camera;
    // The sample player's formation: its buddies fight beside the hero.
    services.Battle.Records = world.Records ? &*world.Records : nullptr;
    services.Saves = parts->Saves;
    services.MapConfig = world.MapConfig;
    services.Pools = world.Pools.get();
    // Both map seeds derive from the run's seed, so the same seed gives the same pair.
    services.SeedPair = run::RunController::GenerateSeedPair(params.Seed);
    // The caller's offer comes first; otherwise ReviveByAd picks the run's own, which accepts the
    // revive. With neither the pointer is null and no revive is offered.
    services.ReviveOffer = params.ReviveOffer ? params.ReviveOffer : params.ReviveByAd ? &parts->Offer : nullptr;
    services.Results = params.Results ? params.Results : &parts->Results;
    services.PathChooser = params.PathChooser;
    services.IntroduceSpecialCard = params.IntroduceSpecialCard;
    services.BattleIntro = params.BattleIntro;
    services.TakeRewards = params.TakeRewards;
    services.MakeMysteryView = params.MakeMysteryView;
    services.Shop = params.Shop;
    services.MakePlayer = params.MakePlayer;
    services.Dungeon = params.Dungeon;
    services.LobbyDungeon = params.LobbyDungeon;
    services.ActiveLobbyDungeonCode = params.ActiveLobbyDungeonCode;
    // The controller is built in place inside the heap-held Parts, so this reference stays good
    // when the owning pointer moves below. The log callbacks rely on that.
    run::RunController& controller = parts->Controller.emplace(std::move(services));
    run::RunStart start;
    start.Campaign = world.Campaign;
    start.FreshRestart = params.FreshRestart;
    start.AwaitingResult = params.AwaitingResult;
    start.ResultIsSuccess = params.ResultIsSuccess;
    start.ResultRewards = params.ResultRewards;
    if (!controller.Initialize(start)) return std::unique_ptr<PlayedRun>(new PlayedRun(std::move(parts)));
    parts->Started = true;
    // Set before the run begins, so that its first log entries follow the setting too.
    controller.Context().BattleLog().SetKeysOnly(params.KeysOnlyLog);
    // Each battle's lines under its room, in the language bound for the log; the run's hash
    // reads the lines' keys, the same whatever the language.
    if (params.Log) {
        std::ostringstream& out = parts->Out;
        out << "run " << params.Index << " seed " << params.Seed << " map seeds " << controller.MapSeed() << " " << controller.EncounterSeed()
            << "\n";
        // Outside a battle there is no handler, and the turn count is then 0.
        BattleLogPrinter& printer = parts->Printer.emplace(out, "      ", [&controller] {
            const auto* handler = controller.Context().BattleHandler();
            return handler ? handler->TurnCount() : 0;
        });
        printer.Follow(controller.Context().BattleLog());
        controller.OnStep = [&out, &controller, &printer](std::string_view step) {
            // A step after a battle: its lines are all final (the next battle resets them).
            printer.Flush();
            // May be null when no room is entered; the room line is skipped then.
            const domain::MapNode* node = controller.Field().CurrentNode();
            // Chapter index 1 and node 12 print as "room 1:12" followed by the room type. Steps
            // not named in this chain print nothing, though they still flush the printer.
            if (step == "DefaultSequenceRoomSetup" && node)
                out << "  room " << controller.Field().CampaignChapterIndex() << ":" << node->Id() << " " << domain::ToString(node->RoomType())
                    << "\n";
            else if (step == "DefaultSequenceBattle")
                out << "    battle\n";
            else if (step == "CampaignSequenceChapterAdvance")
                out << "  next chapter\n";
        };
    }
    return std::unique_ptr<PlayedRun>(new PlayedRun(std::move(parts)));
}

// For callers that run the frames themselves through Frames(). A run that did not start comes back
// unentered, so check Started() before using its controller.
std::unique_ptr<PlayedRun> RunWorld::Begin(const RunParams& params) {
    auto run = Prepare(params);
    if (run->Started()) run->Enter();
    return run;
}

RunOutcome RunWorld::PlayHeadless(const RunParams& params) {
    auto run = Prepare(params);
    // Finish works on an unstarted run as well and gives the outcome that says so.
    if (!run->Started()) return run->Finish(false);
    // Nothing shows the hand: its cards need not keep their grey look.
    run->Controller().Context().CardTable().ShowGrayLook(false);
    run->Enter();
    // False when the frame budget is used up first. Finish then marks the run stuck, so a hanging
    // run ends as a counted result.
    const bool inTime = parts_->Clock.RunUntil([&] { return run->Ended(); }, kRunFrameBudget);
    return run->Finish(inTime);
}

// ---- the summary

std::string FloorsLine(const std::map<int32_t, int64_t>& reached) {
    // Two runs that reached 3 floors and one that reached 5 give "floors: 3:2 5:1". The map is
    // sorted, so the floors rise from left to right; an empty map gives just "floors:".
    std::string line = "floors:";
    for (const auto& [floors, runs] : reached) line += " " + std::to_string(floors) + ":" + std::to_string(runs);
    return line;
}

struct RunSummary::Figures {
    text::ValueHash Trace{"simulate_runs"};
    int64_t Completed = 0, Wins = 0, Floors = 0, Battles = 0, Stuck = 0;
    // Runs by the floors (rooms ended) they reached.
    std::map<int32_t, int64_t> Reached;
};

RunSummary::RunSummary(int32_t runs, std::ostream& out, std::ostream& err)
    : runs_(runs), out_(out), err_(err), figures_(std::make_unique<Figures>()) {}
RunSummary::~RunSummary() = default;

// Call it once for each run, in a fixed order if the printed hash is to be compared. Returns false
// for a run that could not start; nothing is added to the figures then.
bool RunSummary::Take(int32_t index, int32_t seed, const RunOutcome& outcome) {
    Figures& f = *figures_;
    out_ << outcome.Log;
    if (!outcome.Started) {
        err_ << "cardbattle: run " << index << " (seed " << seed << ") cannot start";
        if (!outcome.Error.empty()) err_ << ": " << outcome.Error;
        err_ << "\n";
        return false;
    }
    // Stuck runs go into the hash as well, so a change in how they play shows there too.
    outcome.Trace.AddTo(f.Trace);
    if (outcome.Stuck) {
        ++f.Stuck;
        out_ << "stuck: run " << index << " seed " << seed << "\n";
    }
    // Stuck and completed exclude each other here: a run that ended but reported a stuck battle
    // counts as stuck alone. A run that ended with an error still counts as completed, with its
    // error printed.
    if (outcome.Ended && !outcome.Stuck) {
        ++f.Completed;
        if (outcome.Success) ++f.Wins;
        if (!outcome.Error.empty()) out_ << "failed: run " << index << " seed " << seed << ": " << outcome.Error << "\n";
    }
    // Floors and battles are added for stuck runs too, so the averages include how far those got.
    f.Floors += outcome.Rooms;
    ++f.Reached[outcome.Rooms];
    f.Battles += outcome.Battles;
    return true;
}

void RunSummary::Print() const {
    const Figures& f = *figures_;
    out_ << FloorsLine(f.Reached) << "\n";
    // A double, so the divisions keep their fraction: 3 wins in 8 runs are 0.375, where whole
    // numbers would give 0. The divisor is the count given to the constructor, not the number of
    // outcomes taken.
    const double runs = runs_;
    out_ << "runs=" << runs_ << " completed=" << f.Completed << " win_rate=" << Fixed(static_cast<double>(f.Wins) / runs, 4)
         << " avg_floors=" << Fixed(static_cast<double>(f.Floors) / runs, 2) << " avg_battles=" << Fixed(static_cast<double>(f.Battles) / runs, 2)
         << " stuck=" << f.Stuck << " hash=" << Hex16(f.Trace.Value()) << "\n";
}

// Returns a factory that makes one driver for each context it is given. It keeps a reference to
// rolls, so the random source must outlive both the factory and its drivers, and all of them draw
// from that one sequence.
std::function<std::unique_ptr<battle::IAutoPlayDriver>(run::HeadlessBattleContext&)> PersonsBattleDriver(core::IRandomSource& rolls, bool enabled) {
    return [&rolls, enabled](run::HeadlessBattleContext& context) -> std::unique_ptr<battle::IAutoPlayDriver> {
        battle::AutoPlayPorts ports;
        ports.Context = &context;
        ports.Hands = &context.CardTable();
        ports.Random = &rolls;
        auto driver = std::make_unique<battle::AutoPlayController>(ports, battle::AutoPlayTimings::Headless());
        // The driver is made even when enabled is false; it is then only switched off, so the
        // caller gets an object in both cases.
        driver->SetEnabled(enabled);
        return driver;
    };
}

}  // namespace cb::app
