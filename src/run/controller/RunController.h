#pragma once
// One dungeon run headless: the run's scene context (a HeadlessBattleContext: the battle facade,
// the run data, the map walker as the battle's field, the seeded streams and the bot), the hero,
// the map service and session, the step machine with this run's own composition, the room
// dispatch (Play), the run save (SaveSession, CaptureInventorySnapshot) and its restore.
//
// Where the game opens a screen the run asks a seam instead: the path chooser picks the next
// room (SeededPathChooser unless another is given); intros and popups show nothing. Subsystem
// services (the dungeon save service) are given as in-process stand-ins.
//
// Randomness: the map's seed pair comes from the caller, a restored save, or the clock port
// (GenerateRandomSeed); the run's streams from the master seed (HeadlessBattleServices::Seed).
// Each battle reseeds the battle's own sources from the seed pair, the chapter and the node, so
// a battle plays the same whether the run was resumed before it or not.
//
// A step that stays current past StepTimeLimitSeconds of virtual time is reported with the
// run's seeds (StuckReport) and the run is ended as a failure. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "domain/creature/HeadlessCreatureView.h"
#include "domain/creature/Player.h"
#include "domain/dungeon/DungeonData.h"
#include "domain/dungeon/DungeonDifficulty.h"
#include "domain/dungeon/IProceduralMapService.h"
#include "domain/dungeon/StartEventBehavior.h"
#include "platform/async/CancellationTokenSource.h"
#include "run/context/HeadlessBattleContext.h"
#include "run/controller/DungeonSequenceConfig.h"
#include "run/controller/GameSequenceHandler.h"
#include "run/controller/IPathChooser.h"
#include "run/controller/IRunSaveStore.h"

namespace cb::domain {
class Campaign;
class EncounterPoolConfig;
class MapGenerationConfig;
class MapNode;
class Relics;
}  // namespace cb::domain

namespace cb::run {

// What starts a run (the player's dungeon progress, resolved): a campaign and its chapter, or a
// lobby dungeon with its floor's difficulty; the save text; a result awaiting display.
struct RunStart {
    std::shared_ptr<const domain::Campaign> Campaign;
    int32_t ChapterIndex = 0;
    std::shared_ptr<const domain::DungeonData> LobbyDungeon;
    domain::DungeonDifficulty LobbyDifficulty;
    int32_t LobbyClearedFloors = 0;
    bool FreshRestart = false;
    bool AwaitingResult = false;
    bool ResultIsSuccess = false;
};

struct RunControllerServices {
    HeadlessBattleServices Battle;
    IRunSaveStore* Saves = nullptr;
    // Null: the seeded bot.
    IPathChooser* PathChooser = nullptr;
    std::shared_ptr<const domain::MapGenerationConfig> MapConfig;
    // The encounter pools of generated battle rooms (null: the configuration database's).
    const domain::EncounterPoolConfig* Pools = nullptr;
    // The device clock's local time in ticks (100 ns since the start of year 1); empty: 0.
    std::function<int64_t()> ClockTicks;
    // The map's seed pair of a fresh run (none: from the clock).
    std::optional<std::pair<int32_t, int32_t>> SeedPair;
    // Plays the hero's turns (empty: auto-play, enabled, with no pauses, rolling on a stream of
    // the battle's seed).
    std::function<std::unique_ptr<battle::IAutoPlayDriver>(HeadlessBattleContext&)> MakePlayer;
    double StepTimeLimitSeconds = 3600.0;
    std::string AppVersion;
};

class RunController final : public domain::IStartEventContext {
public:
    explicit RunController(RunControllerServices services);
    ~RunController() override;
    RunController(const RunController&) = delete;
    RunController& operator=(const RunController&) = delete;

    // Sets the run up: the run mode and its composition, whether gold exists, the map service,
    // the save loaded (a text that does not parse is reported and the run starts afresh), the
    // session, the run data. False (logged) when the run cannot start.
    bool Initialize(const RunStart& start);
    // Enters the first step: Restore for a restored save, otherwise Start.
    void Begin();

    // ---- seeds
    static int32_t GenerateRandomSeed(int64_t ticks);
    static std::pair<int32_t, int32_t> GenerateSeedPair(int64_t ticks);

    // ---- the walk
    void Play();
    bool VisitNode(domain::MapNode* node);
    std::vector<domain::MapNode*> GetAvailableNextNodes() const;
    domain::MapNode* GetCurrentMapNode() const;
    bool IsCurrentLastNode() const;
    const std::vector<domain::MapNode*>& VisitedNodes() const { return visited_; }
    async::Task<void> SettingAsync();
    async::Task<void> ExecuteStartEventsAsync(async::CancellationToken ct);
    void SetupBeginningDeck();

    // ---- the save
    void SaveSession();
    void CaptureInventorySnapshot(domain::ProceduralMapSaveData& record) const;
    void MarkRestoring() { isRestoring_ = true; }
    bool IsRestoring() const { return isRestoring_; }
    bool Restored() const { return restored_; }

    // ---- what the steps read and report
    GameSequenceHandler& Sequence() { return sequence_; }
    HeadlessBattleContext& Context() { return *context_; }
    GameProceduralMapHandler& Field() { return context_->Field(); }
    domain::Player& Hero() { return hero_; }
    IPathChooser& PathChooser() { return services_.PathChooser ? *services_.PathChooser : seededChooser_; }
    async::CancellationToken Lifetime() const { return lifetime_.Token(); }
    const RunStart& Start() const { return start_; }
    // The run's relics in the run's order, as a list taken now (empty before the run data).
    std::vector<domain::Relics*> RunRelics() const;
    // Reseeds the battle's own sources for the current room.
    void ReseedForBattle();
    int32_t BattleSeed() const;
    void NotifyRoomEnded() { ++roomsEnded_; }
    void NotifyRunEnded(bool isSuccess, bool isQuit);
    void ReportError(std::string message);
    // Reports a step stuck past the bound (or a battle past its round limit) with the seeds.
    void ReportStuck(std::string_view what);

    // Told of a room that is ready before its rest, shop or room-end step is entered (the
    // in-run tutorials and the entry reveal listen here).
    std::function<void(const domain::MapNode& node)> OnRoomReady;

    // ---- what a run's observer reads
    int32_t RoomsEnded() const { return roomsEnded_; }
    bool Ended() const { return ended_; }
    bool EndedInSuccess() const { return endedInSuccess_; }
    const std::vector<std::string>& Trace() const { return trace_; }
    const std::vector<std::string>& Errors() const { return errors_; }
    const std::optional<std::string>& StuckReport() const { return stuck_; }
    int32_t MapSeed() const;
    int32_t EncounterSeed() const;

    // ---- IStartEventContext
    async::Task<void> FillPlayerUltimateChargeAsync(async::CancellationToken cancellation) override;
    bool IsTutorialCompleted(std::string_view tutorialCode) const override;
    domain::IBattleContext* Battle() const override { return context_.get(); }

private:
    void OnStepTick();
    async::Task<void> WatchStepsAsync();
    void RebuildMapService();

    RunControllerServices services_;
    async::CancellationTokenSource lifetime_;
    std::unique_ptr<HeadlessBattleContext> context_;
    domain::HeadlessCreatureView heroView_;
    domain::Player hero_;
    std::unique_ptr<battle::IAutoPlayDriver> player_;
    SeededPathChooser seededChooser_;
    SeededRandomSource autoPlayRandom_{0};
    std::unique_ptr<DungeonSequenceConfig> composition_;
    GameSequenceHandler sequence_;
    std::unique_ptr<domain::IProceduralMapService> mapService_;
    RunStart start_;
    std::vector<domain::MapNode*> visited_;
    bool isRestoring_ = false;
    bool restored_ = false;
    int64_t saveSequence_ = 0;
    int32_t roomsEnded_ = 0;
    bool ended_ = false;
    bool endedInSuccess_ = false;
    std::vector<std::string> trace_;
    std::vector<std::string> errors_;
    std::optional<std::string> stuck_;
    const GameSequenceState* watchedStep_ = nullptr;
    int64_t stepChanges_ = 0;
    async::Task<void> watch_;
};

}  // namespace cb::run
