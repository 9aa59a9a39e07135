/*
 * Runs the scene's side of one run, from start-up to teardown. Start launches GameStart as a
 * coroutine: it waits for the boot, obtains the run, raises the hero event, arms the entry reveal
 * and begins the first step, while a failure goes to RecoverEntryFailureAsync instead. The entry
 * cover is lifted once, by whichever comes first of a ready room, a step calling
 * ConsumeEntryReveal or the watchdog, and entryRevealPending_ is the state they share. Button
 * handlers start their own unawaited tasks. destroyed_ cancels waits at teardown, and a null run_
 * means that no run may be used.
 */
#include "run/scene/InGameController.h"

#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "core/routines/TaskExtensions.h"
#include "domain/creature/Player.h"
#include "domain/dungeon/MapNode.h"
#include "managers/scene/ISceneService.h"
#include "platform/async/Awaitables.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/base/StaticAccessPoint.h"
#include "platform/engine/World.h"
#include "run/controller/GameSequenceSteps.h"
#include "catalog/lookup/SpecLookup.h"
#include "run/controller/RunController.h"

namespace cb::run {
namespace {

// The controller of the loaded in-game scene.
using InstancePoint = StaticAccessPoint<"InGameController", InGameController*>;

}  // namespace

InGameController::InGameController(InGameServices services) : services_(std::move(services)) {}

// Only the bound controller clears the access point; a duplicate going away must leave the first
// one registered.
InGameController::~InGameController() {
    destroyed_.Cancel();
    if (InstancePoint::Get() == this) InstancePoint::Reset();
}

InGameController* InGameController::Instance() { return InstancePoint::Get(); }
void InGameController::ResetStatics() { InstancePoint::Reset(); }

domain::Player* InGameController::Player() const { return run_ ? &run_->Hero() : nullptr; }

// Arming, postponing and the watchdog read time through this one clock, so their differences are
// comparable. It gives 0.0 when no scheduler is current.
double InGameController::UnscaledNow() const {
    const platform::async::Scheduler* scheduler = platform::async::Scheduler::Current();
    return scheduler ? scheduler->NowOf(platform::async::DelayType::Unscaled) : 0.0;
}

// ---- the component's life

void InGameController::Awake() {
    // A second controller in the scene gives way to the one in charge.
    if (InstancePoint::Get() != nullptr && InstancePoint::Get() != this) {
        log::Warning("[InGameController] a second in-game controller is destroyed: the first one stays in charge");
        // The duplicate was never bound, so its own OnDestroy stops after the cancel and leaves
        // the first controller's hook and binding alone.
        GetWorld().Destroy(GetGameObject());
        return;
    }
    InstancePoint::Bind(this);
}

void InGameController::Start() {
    // A duplicate must not start a second run beside the first controller's.
    if (InstancePoint::Get() != this) return;
    core::TaskExtensions::FireAndLog(GameStart());
}

void InGameController::Update() {
    // The one per-frame work: the current step's tick.
    if (run_) run_->Sequence().OnUpdate();
}

void InGameController::OnDestroy() {
    // Cancelling comes before the ownership check, so a duplicate's waits end too.
    destroyed_.Cancel();
    if (InstancePoint::Get() != this) return;
    // The hook captures this, and the run may outlive the component, so it has to be removed while
    // run_ still points at the run.
    if (run_) run_->Context().SetRoomReadyHook(nullptr);
    run_ = nullptr;
    InstancePoint::Reset();
}

// ---- start-up

platform::async::Task<void> InGameController::GameStart() {
    // The token is copied into the coroutine's frame before the first wait, so it can still be
    // asked after the controller itself is gone.
    const platform::async::CancellationToken ct = destroyed_.Token();
    std::string failure;
    if (services_.EnsureBoot) {
        bool booted = false;
        try {
            auto boot = services_.EnsureBoot();
            booted = co_await std::move(boot);
        } catch (const std::exception& e) {
            // A throwing boot is turned into text, so it takes the same failure path as a boot
            // that answers false.
            failure = e.what();
        }
        // An exception's own text is kept; the general message serves a plain false, and also an
        // exception whose text is empty.
        if (!booted && failure.empty()) failure = "[InGameController] GameBootstrap 실패: the boot did not succeed — 씬 초기화 중단(반-초기화 방지)";
    }
    // A controller destroyed while it waited (the scene went, the window closed) is gone: its
    // wait may end only as the program leaves, so nothing of it is touched any more.
    if (ct.IsCancellationRequested()) {
        log::Warning("[InGameController] the scene went before its start-up ended");
        co_return;
    }
    RunController* run = nullptr;
    if (failure.empty()) {
        // Unlike EnsureBoot, whose absence counts as ready, an absent SetUpRun is a failure, just
        // like a null run.
        run = services_.SetUpRun ? services_.SetUpRun() : nullptr;
        if (!run) failure = "the run could not be set up";
    }
    if (!failure.empty()) {
        log::Error("[InGameController] GameStart 실패: " + failure);
        entryFailed_ = true;
        // Start-up counts as done on failure as well, so StartupDone alone does not tell that a
        // run exists; EntryFailed does.
        startupDone_ = true;
        core::TaskExtensions::FireAndLog(RecoverEntryFailureAsync());
        co_return;
    }
    // Set before the event is raised, so a handler that asks Run() or Player() already gets the
    // run.
    run_ = run;
    // The hero's view follows the run's hero from here on.
    OnPlayerReady.Raise(run->Hero());
    // This is called for every ready room. OnRoomReady is raised first and the cover lifted after
    // it; the flag is cleared so that later rooms do not try the reveal again.
    run->Context().SetRoomReadyHook([this] {
        if (!run_) return;
        if (const domain::MapNode* node = run_->Field().CurrentNode()) OnRoomReady.Raise(*node);
        if (revealOnRoomReady_) {
            revealOnRoomReady_ = false;
            ConsumeEntryReveal();
        }
    });
    ApplyDungeonExitGate();
    // Must precede Begin. If the first step made its room ready before arming, ConsumeEntryReveal
    // would find nothing pending, and the cover would then stay until the watchdog fires.
    ArmEntryReveal();
    run->Begin();
    startupDone_ = true;
}

platform::async::Task<void> InGameController::RecoverEntryFailureAsync() {
    const platform::async::CancellationToken ct = destroyed_.Token();
    if (ct.IsCancellationRequested()) co_return;
    auto shown = services_.Popups ? services_.Popups->ShowMessageAsync("Code.InGame.EnterFailed",
                                                                      "던전 정보를 불러오지 못했습니다.\n로비로 돌아갑니다.", ct)
                                  : platform::async::Task<bool>::FromResult(false);
    // The cover goes at once, so the message is seen.
    entryRevealPending_ = false;
    revealOnRoomReady_ = false;
    // The scene is called directly because a failed entry never reached ArmEntryReveal:
    // entryRevealPending_ is false, and ConsumeEntryReveal would return without lifting anything.
    if (services_.Scene) {
        services_.Scene->RevealEntry();
        services_.Scene->MarkRevealedThisGap();
    }
    const bool closed = co_await std::move(shown);
    if (!closed) log::Warning("[InGameController] the popup \"UIOkMessage\" does not exist: leaving without a message");
    // If the scene went while the message was open, the task ends here by exception, before it
    // reads services_ or asks to leave a scene already left.
    ct.ThrowIfCancellationRequested();
    if (services_.LeaveScene) services_.LeaveScene();
}

// ---- the entry reveal

void InGameController::ArmEntryReveal() {
    entryRevealPending_ = services_.Scene && services_.Scene->IsEntryCovering();
    if (!entryRevealPending_) return;
    entryRevealArmedAt_ = UnscaledNow();
    revealOnRoomReady_ = true;
    // Postponing sets the first deadline but also counts itself, so the count is zeroed
    // afterwards. Armed at 100.0, the deadline is 105.0 and the count goes 1, then 0.
    PostponeEntryRevealWatchdog();
    entryRevealPostponeCount_ = 0;
    core::TaskExtensions::FireAndLog(WatchdogEntryRevealAsync());
}

void InGameController::PostponeEntryRevealWatchdog() {
    // The deadline restarts from now and does not accumulate: armed at 100.0 and postponed at
    // 103.0, it moves from 105.0 to 108.0, not 110.0.
    entryRevealDeadline_ = UnscaledNow() + EntryRevealWatchdogSeconds;
    ++entryRevealPostponeCount_;
}

void InGameController::ConsumeEntryReveal() {
    if (!entryRevealPending_) return;
    // Cleared before the scene is called, so a repeated or nested call does nothing, and the
    // watchdog's loop ends at its next check.
    entryRevealPending_ = false;
    if (services_.Scene) {
        services_.Scene->RevealEntry();
        services_.Scene->MarkRevealedThisGap();
    }
}

platform::async::Task<void> InGameController::WatchdogEntryRevealAsync() {
    const platform::async::CancellationToken ct = destroyed_.Token();
    // Each wake-up checks the flag and the deadline afresh. With the deadline moved from 105.0 to
    // 108.0, the wake at 105.0 finds 3 seconds left and sleeps again; if the reveal was consumed
    // meanwhile, the loop ends without logging.
    while (entryRevealPending_) {
        const double remaining = entryRevealDeadline_ - UnscaledNow();
        if (remaining > 0) {
            // Unscaled, as the deadline is: a paused or stopped game clock still lifts the cover.
            co_await platform::async::Delay(remaining, platform::async::DelayType::Unscaled, ct);
            continue;
        }
        const GameSequenceState* step = run_ ? run_->Sequence().CurrentState() : nullptr;
        char since[32];
        std::snprintf(since, sizeof since, "%.2f", UnscaledNow() - entryRevealArmedAt_);
        log::Error("[InGame] entry reveal watchdog fired — 첫 화면 소비 지점 누락 의심 (state=" + std::string(step ? step->Name() : "null") +
                   ", armed+" + since + "s, postpones=" + std::to_string(entryRevealPostponeCount_) + ")");
        ConsumeEntryReveal();
        break;
    }
}

// ---- the buttons

void InGameController::ApplyDungeonExitGate() {
    // Needs run_ for the tables, which is why GameStart calls this only after storing the run.
    const catalog::SpecLookup* lookup = run_ ? run_->Context().Spec() : nullptr;
    if (!services_.MaxClearedOrderIndex || !lookup) {
        log::Warning("[InGameController] 나가기 게이트 판정 불가(UserData/Spec 없음) — 버튼을 노출한다.");
        backButtonShown_ = true;
        return;
    }
    // With a minimum of 3, a highest cleared index of 2 hides the button and 3 shows it.
    backButtonShown_ = IsDungeonExitUnlocked(services_.MaxClearedOrderIndex(), lookup->ConfigInt(ConfigDungeonExitMinCleared, 0));
}

void InGameController::OnClickMap() { core::TaskExtensions::FireAndLog(ShowMapAsync()); }
void InGameController::OnClickDeck() { core::TaskExtensions::FireAndLog(ShowDeckAsync()); }

void InGameController::OnClickBack() {
    if (!run_) return;
    // The result step is leaving the run already.
    if (dynamic_cast<const GameSequenceResult*>(run_->Sequence().CurrentState())) return;
    core::TaskExtensions::FireAndLog(AskAbandonAsync());
}

platform::async::Task<void> InGameController::ShowMapAsync() {
    if (!run_) co_return;
    bool shown = false;
    if (services_.Popups) shown = co_await services_.Popups->ShowMapAsync(*run_, destroyed_.Token());
    if (!shown)
        log::Warning("[InGameController] the popup \"UIProceduralMap\" does not exist: the map is not shown");
}

platform::async::Task<void> InGameController::ShowDeckAsync() {
    if (!run_) co_return;
    bool shown = false;
    if (services_.Popups) shown = co_await services_.Popups->ShowDeckAsync(*run_, destroyed_.Token());
    if (!shown)
        log::Warning("[InGameController] the popup \"UICardView\" does not exist: the deck is not shown");
}

platform::async::Task<void> InGameController::AskAbandonAsync() {
    std::optional<bool> answer;
    if (services_.Popups) answer = co_await services_.Popups->AskAsync("Code.InGame.AbandonDungeon", destroyed_.Token());
    // No value means that the popup is missing, while false means that the player declined; only
    // the first is logged.
    if (!answer) {
        log::Warning("[InGameController] the popup \"UIYesNoMessage\" does not exist: the run is not abandoned");
        co_return;
    }
    if (*answer) core::TaskExtensions::FireAndLog(AbandonDungeonAsync());
}

platform::async::Task<void> InGameController::AbandonDungeonAsync() {
    if (!run_) co_return;
    // Kept so that the check after the wait can tell whether run_ still names the same run. That
    // comparison comes first there, so a run that has been let go is not read through this
    // reference.
    RunController& run = *run_;
    if (battle::GameBattleHandler* battle = run.Context().BattleHandler()) {
        // The loop is aborted before the deferred end is awaited, and the result step comes only
        // after both. With no battle handler the result step follows directly.
        battle->AbortLoopIfRunning();
        co_await battle->FireDeferredBattleEnd();
    }
    // The run may have ended meanwhile (the scene gone, or the battle's end took it there).
    if (run_ != &run || run.Ended() || dynamic_cast<const GameSequenceResult*>(run.Sequence().CurrentState())) co_return;
    (void)run.Sequence().ChangeResultState(false, true);
}

}  // namespace cb::run
