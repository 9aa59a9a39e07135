#pragma once
// One dungeon run headless: the run's scene context (a HeadlessBattleContext: the battle facade,
// the run data, the map walker as the battle's field, the seeded streams and the bot), the hero,
// the map service and session, the step machine with this run's own composition, the room
// dispatch (Play), the run save (SaveSession, CaptureInventorySnapshot) and its restore.
//
// Where the game opens a screen the run asks a seam instead: the path chooser picks the next
// room (SeededPathChooser unless another is given); intros and popups show nothing. The save
// store and the run services it settles with are given (a headless run: an in-process store
// and no services).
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
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/creature/HeadlessCreatureView.h"
#include "domain/creature/Player.h"
#include "domain/dungeon/DungeonData.h"
#include "domain/dungeon/DungeonDifficulty.h"
#include "domain/dungeon/IProceduralMapService.h"
#include "domain/dungeon/MapRoomType.h"
#include "domain/dungeon/StartEventBehavior.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/base/Result.h"
#include "run/context/BuddyRosterPort.h"
#include "run/context/HeadlessBattleContext.h"
#include "run/controller/DungeonSequenceConfig.h"
#include "run/controller/GameSequenceHandler.h"
#include "run/controller/IPathChooser.h"
#include "run/controller/IRunSaveStore.h"
#include "run/rooms/ReviveHandler.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::domain {
class Booty;
class Campaign;
class IMysteryView;
class EncounterPoolConfig;
class MapGenerationConfig;
class MapNode;
class MysteryDefinition;
class Relics;
}  // namespace cb::domain

namespace cb::services {
class IDungeonService;
class ILobbyDungeonService;
}  // namespace cb::services

namespace cb::text {
class ObtainableItem;
}  // namespace cb::text

namespace cb::run {

class BootySession;
class IBattleIntro;
class ICampaignProgressReporter;
class IResultPresenter;
class IShopVisit;
struct ChapterRoute;
struct ShopSources;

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
    // The rewards of the settled result awaiting display (shown again, never settled twice).
    std::vector<text::ObtainableItem> ResultRewards;
};

struct RunControllerServices {
    HeadlessBattleServices Battle;
    IRunSaveStore* Saves = nullptr;
    // The run services the run settles with: a campaign's chapter advances and completion, a
    // lobby floor's clear or failure. Without them (a headless run) nothing is settled and the
    // result shows the run's own out-of-run gains.
    services::IDungeonService* Dungeon = nullptr;
    services::ILobbyDungeonService* LobbyDungeon = nullptr;
    // The code of the player's active lobby dungeon (empty function or text: none).
    std::function<std::string()> ActiveLobbyDungeonCode;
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
    // Rooms after which the run rests at the room end instead of taking the rewards (0: none).
    int32_t RoomLimit = 0;
    // Takes a room's rewards at the reward session (empty: the bot takes them in display order).
    std::function<platform::async::Task<void>(BootySession& session, domain::IBattleContext* context)> TakeRewards;
    // The event panel of a room whose event is played (empty: the seeded bot on the room seed).
    std::function<std::unique_ptr<domain::IMysteryView>(int32_t roomSeed)> MakeMysteryView;
    // The in-run shop (null: a visit that leaves without buying).
    IShopVisit* Shop = nullptr;
    // Offers the run's one revive when the hero dies (null: no offer, a death ends the run).
    IReviveOffer* ReviveOffer = nullptr;
    // Receives the grid row of every visited node (null: nobody is told).
    ICampaignProgressReporter* ProgressReporter = nullptr;
    // Shows the run's result (null: a recorder that deletes the save unless the run failed on an
    // error).
    IResultPresenter* Results = nullptr;
    // Shows the person the run's first special card and completes once they have closed it
    // (empty: nobody watches, no introduction).
    std::function<platform::async::Task<void>(domain::Card& card, platform::async::CancellationToken ct)> IntroduceSpecialCard;
    // The intro each battle room starts with, shown beside the fight (null: none, as headless).
    IBattleIntro* BattleIntro = nullptr;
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
    // ---- the chapters' routes
    // Records the current chapter's route: the effective room types of the visited nodes (a
    // mystery node that turned into another room counts as that), in visit order, without Start
    // nodes; an earlier route of the chapter is replaced. At each chapter advance and before the
    // result is shown.
    void SaveCurrentChapterRoute();
    // The recorded route of a chapter; none when nothing was recorded for it.
    const std::vector<domain::MapRoomType>* GetChapterRoute(int32_t chapterIndex) const;
    const std::map<int32_t, std::vector<domain::MapRoomType>>& ChapterRoutes() const { return chapterRoutes_; }
    // The recorded routes of chapters 0 up to the current one, as room kinds with the chapters'
    // names; a chapter without a route is left out.
    std::vector<ChapterRoute> ResultRoutes() const;
    // The run's out-of-run currency gains as rewards, in order of first gain.
    std::vector<text::ObtainableItem> ResultRewards() const;
    platform::async::Task<void> SettingAsync();
    // The formation's buddies present for the current room (none without the player's records),
    // staged for it, and the battle's ally roster while any of them stands.
    platform::async::Task<void> SetUpBuddiesAsync();
    // The revive effect of every buddy whose effect is due in this room (a battle room), all at
    // once through the context's effect player, each from and on its buddy; awaited together.
    platform::async::Task<void> PlayBuddyReviveFxAsync();
    platform::async::Task<void> ExecuteStartEventsAsync(platform::async::CancellationToken ct);
    void SetupBeginningDeck();

    // ---- the save
    void SaveSession();
    void CaptureInventorySnapshot(domain::ProceduralMapSaveData& record) const;
    // Fills the run save of the current session and inventory into a record cleared first;
    // false without a session.
    bool FillSaveRecord(domain::ProceduralMapSaveData& record) const;
    void MarkRestoring() { isRestoring_ = true; }
    bool IsRestoring() const { return isRestoring_; }
    bool Restored() const { return restored_; }

    // ---- what the steps read and report
    GameSequenceHandler& Sequence() { return sequence_; }
    HeadlessBattleContext& Context() { return *context_; }
    GameProceduralMapHandler& Field() { return context_->Field(); }
    domain::Player& Hero() { return hero_; }
    BuddyBattleHandler& Buddies() { return buddies_; }
    IShopVisit& Shop();
    // What the shop of the current room reads and changes: the run's offers, data, streams, the
    // hero's shop discount and the run's relics.
    ShopSources MakeShopSources();
    IPathChooser& PathChooser() { return services_.PathChooser ? *services_.PathChooser : seededChooser_; }
    platform::async::CancellationToken Lifetime() const { return lifetime_.Token(); }
    const RunStart& Start() const { return start_; }
    // The run's relics in the run's order, as a list taken now (empty before the run data).
    std::vector<domain::Relics*> RunRelics() const;
    // The same into a list, emptied first (a walk that keeps its list's storage).
    void RunRelicsInto(std::vector<domain::Relics*>& relics) const;
    // Reseeds the battle's own sources for the current room.
    void ReseedForBattle();
    int32_t BattleSeed() const;
    void NotifyRoomEnded() { ++roomsEnded_; }
    // The run's music through the battle's sound service (nothing without one): the current
    // chapter's map music, named by its map address (a generated map by its chapter's code); the current
    // room's music by its room type (none for a Start node); the map music again after a room.
    void PlayMapMusic();
    void PlayRoomMusic();
    void ResumeMapMusic();
    bool RoomLimitReached() const { return services_.RoomLimit > 0 && roomsEnded_ >= services_.RoomLimit; }
    // The current room's rewards: the node's authored ones (or, without any on a generated map,
    // every table reward its room type allows), then, after a battle room, the relics' extras.
    std::vector<std::shared_ptr<const domain::Booty>> CurrentRoomRewards() const;
    platform::async::Task<void> TakeRewardsAsync(BootySession& session);
    // The current room's event (a mystery, treasure or rest node's special room: the pinned one,
    // else one picked from the node's codes or its room type's pool and pinned), walked to its
    // end through the event panel, then `completion` (what the step does when the room ends).
    // Without an event the completion runs at once. A hero who dies in the walk aborts it: the
    // completion is held back (AbortEventRoomForDeath) and runs only after a revive
    // (ResumeEventRoomAfterRevive); a run that fails instead never runs it.
    platform::async::Task<void> PlayRoomEventAsync(std::function<void()> completion);
    // Holds back an open event room's completion and ends its walk; nothing without one.
    void AbortEventRoomForDeath();
    // Runs the completion a death held back; nothing without one.
    void ResumeEventRoomAfterRevive();
    // The campaign's next chapter, as the chapter advance step takes it: refused without a
    // campaign or a chapter after this one; otherwise PrepareNextChapter, then the new chapter's
    // run save stored and, with the run service bound, the advance reported to it with the save
    // (an advance it refuses fails).
    platform::async::Task<Result<void>> AdvanceCampaignChapterAsync();
    // The local half of the advance: the next chapter current, with a new map session (seeded
    // from this run's seeds and the chapter) carried over from the finished one, no room visited
    // yet. Fails when the chapter, its map service or its map cannot be made.
    Result<void> PrepareNextChapter();
    // Ends the run in failure on an error of the named step (the save is kept).
    void FailRun(std::string_view step, std::string_view error);
    // Hands the outcome to the result presenter, then takes the buddies off the stage.
    platform::async::Task<void> PresentResultAsync(bool isSuccess, bool isQuit);
    platform::async::Task<void> PresentResultWithAsync(bool isSuccess, bool isQuit, std::vector<text::ObtainableItem> rewards);
    // The result step's work: with the run services bound, the outcome settled with them (a
    // campaign's completion; a lobby floor's failure, the save deleted first) unless the result
    // was settled before and is only shown again, then presented with the rewards they answered
    // (`presetRewards`: a lobby floor clear's); without them, PresentResultAsync.
    platform::async::Task<void> SettleResultAsync(bool isSuccess, bool isQuit,
                                                  std::optional<std::vector<text::ObtainableItem>> presetRewards);
    // Whether the run settles with the run services.
    bool SettlesWithServices() const { return services_.Dungeon || services_.LobbyDungeon; }
    // The active lobby dungeon's code, when the run is a lobby floor with a floor service bound.
    std::string ActiveLobbyFloorCode() const;
    // Reports a lobby floor's clear to its service, then ends the run in success with the
    // rewards the service answered.
    platform::async::Task<void> ClearLobbyFloorThenResultAsync(std::string dungeonCode);
    // The run save of the current session and inventory, as its record and as its text; none
    // without a session.
    std::optional<domain::ProceduralMapSaveData> CurrentSaveRecord() const;
    std::optional<std::string> CurrentSaveText() const;
    // The hero's death, handed on by the battle step once its loop has stopped: the revive flow
    // decides (an offer, or the run's failure).
    void HandleDefeat() { revive_.HandleDefeat(); }
    const ReviveHandler& Revive() const { return revive_; }
    int32_t Revives() const { return revives_; }
    // The step and error that ended the run, when one did.
    const std::string& RunError() const { return runError_; }
    void NotifyRunEnded(bool isSuccess, bool isQuit);
    void ReportError(std::string message);
    // Reports a step stuck past the bound (or a battle past its round limit) with the seeds.
    void ReportStuck(std::string_view what);

    // Told of a room that is ready before its rest, shop or room-end step is entered (the
    // in-run tutorials and the entry reveal listen here).
    std::function<void(const domain::MapNode& node)> OnRoomReady;

    // Told of every step the run enters, by the step's name (a run's log prints from here).
    std::function<void(std::string_view step)> OnStep;

    // ---- what a run's observer reads
    int32_t RoomsEnded() const { return roomsEnded_; }
    bool Ended() const { return ended_; }
    bool EndedInSuccess() const { return endedInSuccess_; }
    // The steps entered, in order, by name (the steps' names are literals, so the views last).
    const std::vector<std::string_view>& Trace() const { return trace_; }
    const std::vector<std::string>& Errors() const { return errors_; }
    const std::optional<std::string>& StuckReport() const { return stuck_; }
    int32_t MapSeed() const;
    int32_t EncounterSeed() const;

    // ---- IStartEventContext
    platform::async::Task<void> FillPlayerUltimateChargeAsync(platform::async::CancellationToken cancellation) override;
    bool IsTutorialCompleted(std::string_view tutorialCode) const override;
    // The card a battle introduces before it starts: the run's first special card, until its
    // introduction has been seen; none without a watcher, a deck or a special card.
    domain::Card* ResolveSpecialCardIntroTarget() const;
    // Introduces the card to the person and marks the introduction seen once it is closed.
    platform::async::Task<void> PlaySpecialCardIntroAsync(domain::Card& card);
    // The battle room's start: the bound intro started with the current node's room type (a
    // mystery room that became a battle plays none) and the start sound "sfx_start_battle".
    // Neither is waited on.
    void StartBattleIntro();
    static constexpr std::string_view StartBattleSfx = "sfx_start_battle";
    static constexpr std::string_view SpecialCardIntroTutorial = "SCardIntro";
    domain::IBattleContext* Battle() const override { return context_.get(); }

private:
    // The revive effect (the effect settings' reference; none without settings) from and on a
    // creature that came back, one hit, through the context's effect player.
    platform::async::Task<void> PlayReviveEffectAsync(domain::Creature& revived);

    // What the revive flow reaches in this run.
    class ReviveHost final : public IReviveHost {
    public:
        explicit ReviveHost(RunController& run) : run_(run) {}
        bool HasComposition() const override;
        bool IsResultStepCurrent() const override;
        bool IsBattleStepCurrent() const override;
        void NotifyDefeat() override;
        void PlaySfx(std::string_view key) override { run_.context_->PlaySfx(key); }
        void AbortEventRoomForDeath() override { run_.AbortEventRoomForDeath(); }
        bool HasRunData() const override;
        bool ReviveUsed() const override;
        void MarkReviveUsed() override;
        float ConfigFloat(std::string_view key, float defaultValue) const override;
        platform::async::Task<void> FireDeferredBattleEnd() override;
        void ChangeResultState(bool isSuccess, bool isQuit) override;
        float HeroMaxHp() const override;
        platform::async::Task<void> RevivePlayerAsync(int32_t hp) override;
        void ResumeBattleAfterRevive() override;
        void ResumeEventRoomAfterRevive() override { run_.ResumeEventRoomAfterRevive(); }
        void ReportRevived() override;
        void LogError(std::string_view message) override;

    private:
        RunController& run_;
    };

    // Every death of the hero, from the context's defeat hook. In the battle step the battle
    // stops and the step hands the defeat on once its loop has ended; anywhere else nothing
    // runs that could stop, and the revive flow takes the death at once.
    void OnHeroDefeat();
    void OnStepTick();
    platform::async::Task<void> WatchStepsAsync();
    void RebuildMapService();
    void RefreshStageOffset();
    platform::async::Task<std::shared_ptr<const domain::MysteryDefinition>> ResolveMysteryRoomAsync();

    RunControllerServices services_;
    // The introductions this run has shown (no player record of them is kept here).
    std::set<std::string, std::less<>> completedTutorials_;
    platform::async::CancellationTokenSource lifetime_;
    std::unique_ptr<HeadlessBattleContext> context_;
    domain::HeadlessCreatureView heroView_;
    domain::Player hero_;
    std::unique_ptr<battle::IAutoPlayDriver> player_;
    // The allies' deck shuffles: a stream of its own, reseeded for every battle like the others.
    SeededRandomSource buddyShuffle_{0};
    BuddyBattleHandler buddies_;
    BuddyRosterPort buddyPort_{buddies_};
    SeededPathChooser seededChooser_;
    SeededRandomSource autoPlayRandom_{0};
    std::unique_ptr<DungeonSequenceConfig> composition_;
    GameSequenceHandler sequence_;
    std::unique_ptr<domain::IProceduralMapService> mapService_;
    RunStart start_;
    std::vector<domain::MapNode*> visited_;
    std::map<int32_t, std::vector<domain::MapRoomType>> chapterRoutes_;
    bool isRestoring_ = false;
    bool restored_ = false;
    int64_t saveSequence_ = 0;
    // The record each save is filled into and handed to the store in: a run saves after every
    // room, and the record's lists keep the storage they grew to.
    std::unique_ptr<domain::ProceduralMapSaveData> saveRecord_;
    // The buddy HP lists of the record being filled, lent across its clear (which drops an
    // optional list whole) so a save refills the storage its record had.
    mutable std::vector<std::string> keptHpCodes_;
    mutable std::vector<float> keptHpValues_;
    int32_t roomsEnded_ = 0;
    bool ended_ = false;
    bool endedInSuccess_ = false;
    std::vector<std::string_view> trace_;
    std::vector<std::string> errors_;
    std::optional<std::string> stuck_;
    std::string runError_;
    // The open event room: what its step runs when the room ends, the same taken aside while
    // the hero is dead, and the walk a death ends.
    std::function<void()> pendingEventCompletion_;
    std::function<void()> deathHeldCompletion_;
    std::optional<platform::async::CancellationTokenSource> eventWalk_;
    bool eventAbortedForDeath_ = false;
    bool resumeWhenWalkEnds_ = false;
    ReviveHost reviveHost_{*this};
    ReviveHandler revive_;
    int32_t revives_ = 0;
    std::unique_ptr<IResultPresenter> defaultResults_;
    std::unique_ptr<IShopVisit> defaultShop_;
    const GameSequenceState* watchedStep_ = nullptr;
    int64_t stepChanges_ = 0;
    platform::async::Task<void> watch_;
};

}  // namespace cb::run
