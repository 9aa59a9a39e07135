#pragma once
// The in-game scene's one run component: it owns the scene's side of a run while the scene
// lives. On its first frame it waits for the boot, spawns the hero's view, sets up the run (a
// new one, or the one its save holds), arms the reveal of the first screen behind the scene
// change's cover with a watchdog, and enters the run's first step. It then serves the run: the
// map, deck and back buttons, the abandon, the frame tick of the current step, and the
// teardown when the scene goes.
//
// The run itself is the headless RunController (its context is the scene's battle and game
// context); this component reaches the window only through ports: the scene service for the
// entry cover, the popups for its buttons, the scene's views through OnPlayerReady and what the
// run exposes. Waits go through the frame loop's scheduler (the watchdog counts unscaled
// seconds), so a virtual clock drives it in tests. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/async/CancellationTokenSource.h"
#include "platform/async/Task.h"
#include "platform/base/Event.h"
#include "platform/engine/Component.h"

namespace cb::domain {
class MapNode;
class Player;
}  // namespace cb::domain
namespace cb::managers {
class ISceneService;
}  // namespace cb::managers

namespace cb::run {

class RunController;

// The popups the scene's buttons open. Each gives false when its popup does not exist (the
// caller logs it and goes on).
class IInGamePopups {
public:
    virtual ~IInGamePopups() = default;
    // "UIProceduralMap" on the Top layer, viewing the run's map.
    virtual platform::async::Task<bool> ShowMapAsync(RunController& run, platform::async::CancellationToken ct) = 0;
    // "UICardView" on the Middle layer with the run's deck under the title "Code.InGame.MyDeck".
    virtual platform::async::Task<bool> ShowDeckAsync(RunController& run, platform::async::CancellationToken ct) = 0;
    // "UIYesNoMessage" on the Middle layer with the message of the key; completes with the
    // answer once the popup closes (none: no such popup).
    virtual platform::async::Task<std::optional<bool>> AskAsync(std::string messageKey, platform::async::CancellationToken ct) = 0;
    // "UIOkMessage" on the Top layer with the message of the key (the fallback where the key has
    // no text); completes once it closes (false: no such popup, at once).
    virtual platform::async::Task<bool> ShowMessageAsync(std::string messageKey, std::string fallback,
                                                         platform::async::CancellationToken ct) = 0;
};

struct InGameServices {
    // The scene change's cover (none: the scene was entered without one, nothing to reveal).
    managers::ISceneService* Scene = nullptr;
    // Completes with the boot's outcome: false stops the start-up (empty: the boot is ready).
    std::function<platform::async::Task<bool>()> EnsureBoot;
    // Sets the run up, restored from its save when it has one, without entering its first step;
    // null when the run cannot start. The run lives as long as whoever made it keeps it, at
    // least as long as this component.
    std::function<RunController*()> SetUpRun;
    // The buttons' popups (none: each button logs that its popup is missing).
    IInGamePopups* Popups = nullptr;
    // Leaves the scene after an entry failure (the game loads the lobby here).
    std::function<void()> LeaveScene;
    // The order index of the highest campaign chapter the player has cleared (empty: the
    // player's campaign record is not at hand).
    std::function<int32_t()> MaxClearedOrderIndex;
};

class InGameController final : public platform::engine::Component {
public:
    // Seconds of unscaled time the entry cover may stay once armed or last postponed.
    static constexpr float EntryRevealWatchdogSeconds = 5.0f;
    // The configuration integer of the lowest cleared chapter that lets a player leave a run.
    static constexpr const char* ConfigDungeonExitMinCleared = "DungeonExit_MinClearedChapter";

    // The back button (leaving the dungeon) is offered once the player has cleared that far.
    static bool IsDungeonExitUnlocked(int32_t maxClearedOrderIndex, int32_t minRequired) { return maxClearedOrderIndex >= minRequired; }

    explicit InGameController(InGameServices services);
    ~InGameController() override;
    InGameController(const InGameController&) = delete;
    InGameController& operator=(const InGameController&) = delete;

    // The controller of the loaded in-game scene; none outside it.
    static InGameController* Instance();
    static void ResetStatics();

    // ---- the entry reveal, for the steps
    void PostponeEntryRevealWatchdog();
    void ConsumeEntryReveal();
    bool IsEntryRevealPending() const { return entryRevealPending_; }
    int32_t EntryRevealPostponeCount() const { return entryRevealPostponeCount_; }

    // ---- the buttons (bound by the scene's view)
    // Decides whether the back button shows: with the player's campaign record and the tables,
    // exactly when the highest cleared chapter reaches the configured minimum (default 0);
    // without either it shows (and a warning says why). The view shows the button by it.
    void ApplyDungeonExitGate();
    bool BackButtonShown() const { return backButtonShown_; }
    void OnClickMap();
    void OnClickDeck();
    void OnClickBack();
    // Ends a running battle as lost, waits for its deferred end, then the result step with a
    // quit outcome.
    platform::async::Task<void> AbandonDungeonAsync();

    // ---- what the scene's views read
    // The run once set up (none before, or when it could not start).
    RunController* Run() const { return run_; }
    domain::Player* Player() const;
    // The start-up has ended (the run entered, or the entry failure taken).
    bool StartupDone() const { return startupDone_; }
    bool EntryFailed() const { return entryFailed_; }

    // Raised once, with the hero, when the hero has spawned.
    Event<domain::Player&> OnPlayerReady;
    // Raised when a room is ready for the player.
    Event<const domain::MapNode&> OnRoomReady;

    // ---- the component's life
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    platform::async::Task<void> GameStart();
    platform::async::Task<void> RecoverEntryFailureAsync();
    platform::async::Task<void> WatchdogEntryRevealAsync();
    void ArmEntryReveal();
    platform::async::Task<void> AskAbandonAsync();
    platform::async::Task<void> ShowMapAsync();
    platform::async::Task<void> ShowDeckAsync();
    double UnscaledNow() const;

    InGameServices services_;
    platform::async::CancellationTokenSource destroyed_;
    RunController* run_ = nullptr;
    bool startupDone_ = false;
    bool entryFailed_ = false;
    bool entryRevealPending_ = false;
    double entryRevealDeadline_ = 0.0;
    double entryRevealArmedAt_ = 0.0;
    int32_t entryRevealPostponeCount_ = 0;
    bool revealOnRoomReady_ = false;
    bool backButtonShown_ = true;
};

}  // namespace cb::run
