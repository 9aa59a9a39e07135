#pragma once
// One auto-played run of the sample campaign, set up the same way whoever drives its frames:
// `simulate --runs` runs the world's virtual clock to the run's end, `play` the window's frame
// loop on the real clock. The services, the controller, the run's log and the outcome with its
// trace are made here once, so the two commands play the same run and hash it alike.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/InOrderWorkers.h"
#include "platform/async/Task.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::battle {
class IAutoPlayDriver;
}  // namespace cb::battle
namespace cb::catalog {
class SpecLookup;
}  // namespace cb::catalog
namespace cb::core {
class IRandomSource;
}  // namespace cb::core
namespace cb::domain {
class CreaturePrefabConfig;
class ICameraController;
class IEffectObjectSource;
class IBattleContext;
class IMysteryView;
class EncounterPoolConfig;
class MapGenerationConfig;
}  // namespace cb::domain
namespace cb::managers {
class ISoundService;
class TimeManager;
}  // namespace cb::managers
namespace cb::platform::loop {
class FrameLoop;
}  // namespace cb::platform::loop
namespace cb::run {
class BootySession;
class IBattleIntro;
class IPathChooser;
class IResultPresenter;
class IReviveOffer;
class IShopVisit;
class HeadlessBattleContext;
class IRunSaveStore;
class RunController;
}  // namespace cb::run
namespace cb::services {
class IDungeonService;
class ILobbyDungeonService;
}  // namespace cb::services
namespace cb::tables {
struct CampaignRow;
}  // namespace cb::tables

namespace cb::app {

struct SampleProfile;

// How one run went: what the summary counts and the figures its hash reads.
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

// The loaded inputs every run reads; shared by all threads and never changed.
struct RunInputs {
    const tables::CampaignRow* Row = nullptr;
    std::filesystem::path Package;
    std::shared_ptr<const domain::EncounterPoolConfig> Pools;
    std::shared_ptr<const domain::MapGenerationConfig> MapConfig;
    std::shared_ptr<const SampleProfile> Profile;
    std::shared_ptr<const domain::CreaturePrefabConfig> CreaturePrefabs;
};

// The sample campaign (the lookup's first), the encounter pools, the map generation config,
// the sample profile and the creature templates of the package; none, with the reason written,
// when one of them is missing or refused.
std::optional<RunInputs> LoadRunInputs(catalog::SpecLookup& lookup, const std::filesystem::path& package, std::ostream& err);

// The behaviour types every run reads; registered once, before any worker starts.
void RegisterRunBehaviors();

// What one run is played with.
struct RunParams {
    int32_t Index = 0;
    int32_t Seed = 0;
    // Without it a death ends the run.
    bool ReviveByAd = false;
    // Who answers the revive offer (null: the bot over the ad stand-in when ReviveByAd is set).
    run::IReviveOffer* ReviveOffer = nullptr;
    // Who shows the run's result (null: a recorder whose leave deletes the save).
    run::IResultPresenter* Results = nullptr;
    // Each room and battle printed into the outcome's log as the run goes.
    bool Log = false;
    // The battle log keeps only its lines' keys (BattleLog::SetKeysOnly): for a run whose log
    // nobody reads but for the keys its outcome's hash takes.
    bool KeysOnlyLog = false;
    // Where the run's save is kept (null: an in-process store that ends with the run). A store
    // holding a save resumes that run.
    run::IRunSaveStore* Saves = nullptr;
    // A new run even where the store holds a save (its first save replaces that one).
    bool FreshRestart = false;
    // The run services the run settles with (null: a headless run, which settles nothing and
    // shows its own out-of-run gains).
    services::IDungeonService* Dungeon = nullptr;
    services::ILobbyDungeonService* LobbyDungeon = nullptr;
    std::function<std::string()> ActiveLobbyDungeonCode;
    // A result settled before and not yet shown (the player's progress record says so): the
    // resumed run shows it again with these rewards and settles nothing.
    bool AwaitingResult = false;
    bool ResultIsSuccess = false;
    std::vector<text::ObtainableItem> ResultRewards;
    // Where the run's music and the battles' sound effects go (null: silence; the run is the
    // same either way).
    managers::ISoundService* Sound = nullptr;
    // Who chooses the next room on the map (null: the seeded bot).
    run::IPathChooser* PathChooser = nullptr;
    // Shows the person the run's first special card before a battle (empty: no introduction).
    std::function<platform::async::Task<void>(domain::Card& card, platform::async::CancellationToken ct)> IntroduceSpecialCard;
    // The intro each battle room starts with (null: none; the run is the same either way).
    run::IBattleIntro* BattleIntro = nullptr;
    // Who takes a room's rewards at its reward session (empty: the seeded bot, in display order).
    std::function<platform::async::Task<void>(run::BootySession& session, domain::IBattleContext* context)> TakeRewards;
    // The view each mystery room's event walk plays against, given the room's seed (empty: the
    // seeded bot).
    std::function<std::unique_ptr<domain::IMysteryView>(int32_t roomSeed)> MakeMysteryView;
    // Who buys in the shop rooms (null: the bot, which leaves without buying).
    run::IShopVisit* Shop = nullptr;
    // The stage that watches the run: the effect objects its battles play and the camera their
    // hits shake (null: every hit lands at once and nothing shakes, as headless).
    domain::IEffectObjectSource* EffectObjects = nullptr;
    domain::ICameraController* Camera = nullptr;
    // Plays the hero's turns (empty: auto-play, on, with no pauses).
    std::function<std::unique_ptr<battle::IAutoPlayDriver>(run::HeadlessBattleContext&)> MakePlayer;
};

// One run in play: set up and in its first step; its driver runs frames until Ended().
class PlayedRun {
public:
    ~PlayedRun();
    PlayedRun(const PlayedRun&) = delete;
    PlayedRun& operator=(const PlayedRun&) = delete;

    // False when the run could not be set up (Finish then gives an outcome that did not start).
    bool Started() const;
    bool Ended() const;
    // The run's controller; a caller fault before Started().
    run::RunController& Controller();
    // Whether the run was resumed from its store's save.
    bool Restored() const;
    // Enters the run's first step (Restore for a resumed run, otherwise Start); once, after
    // RunWorld::Prepare.
    void Enter();
    // The outcome now; `inTime` false when the driver gave up before the run ended (it counts
    // as stuck). Once only.
    RunOutcome Finish(bool inTime);

private:
    friend class RunWorld;
    struct Parts;
    explicit PlayedRun(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

// What runs are played over on one thread: the campaign over its chapters (the authored ones
// from the tables, every other code generated on first use), the packaged documents, the frame
// loop with its virtual clock, the time service and the observer hub.
class RunWorld {
public:
    // The frame rate headless runs are simulated at.
    static constexpr int kSimulatedFrameRate = 30;

    RunWorld(catalog::SpecLookup& lookup, const RunInputs& inputs);
    ~RunWorld();
    RunWorld(const RunWorld&) = delete;
    RunWorld& operator=(const RunWorld&) = delete;

    // The campaign's authored chapter maps, as a run's scene loads them before its first room.
    bool PrimeChapterGraphs();

    // Sets a run up without entering it (a scene enters it once its views are ready).
    std::unique_ptr<PlayedRun> Prepare(const RunParams& params);
    // Prepare, then Enter.
    std::unique_ptr<PlayedRun> Begin(const RunParams& params);
    // Begin, then the virtual clock until the run ends (or a frame budget runs out), then the
    // outcome.
    RunOutcome PlayHeadless(const RunParams& params);

    platform::loop::FrameLoop& Frames();
    managers::TimeManager& Time();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// The runs by floors reached, fewest first, one "floors:count" pair for each number of floors
// some run reached: "floors: 3:12 4:30 17:2".
std::string FloorsLine(const std::map<int32_t, int64_t>& reached);

// Summarises runs taken in run order; the last line is the same however the runs were played.
class RunSummary {
public:
    RunSummary(int32_t runs, std::ostream& out, std::ostream& err);
    ~RunSummary();

    // False (with the error written) when the run did not start: the simulation stops there.
    bool Take(int32_t index, int32_t seed, const RunOutcome& outcome);
    // The floors line, then "runs=N completed=... hash=H".
    void Print() const;

private:
    struct Figures;
    int32_t runs_;
    std::ostream& out_;
    std::ostream& err_;
    std::unique_ptr<Figures> figures_;
};

// The battles' driver of a run a person plays: the buddies' turns auto-played with the given rolls
// (which outlive the run), the hero's auto-played only while enabled (the window's Auto button
// switches it). A window run and its headless twin both make theirs with it.
std::function<std::unique_ptr<battle::IAutoPlayDriver>(run::HeadlessBattleContext&)> PersonsBattleDriver(core::IRandomSource& rolls, bool enabled);

}  // namespace cb::app
