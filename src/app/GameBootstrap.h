#pragma once
// The boot: takes the started program from the moment the managers exist to the moment the lobby
// or a run can be shown, one step after another on the main thread, reporting each step's
// progress (a fraction and its localized text) to the caller that started it.
//
// The steps are the ports of BootSteps, each the call of the service that does that step; a
// port left empty is a step this program has nothing for, and is passed over. The boot only
// orders them, reports, and turns a failing step into one BootstrapResult: a failure never
// throws to the caller, it ends in a result, a last report at 1.0 with the failure's text, and
// one log line naming the step that failed (never a credential or a session).
//
// Every caller shares one boot: EnsureReadyAsync starts it once and hands every later caller
// the same run; after a failure it keeps answering that failure until ResetForReboot.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/BootstrapResult.h"
#include "platform/async/Task.h"
#include "session/gate/NetCallResult.h"
#include "session/version/VersionGate.h"

namespace cb::platform::async {
template <class T>
class CompletionSource;
}

namespace cb::app {

// A fraction from 0 to 1 and the step's localized text.
using BootProgress = std::function<void(float fraction, const std::string& message)>;

// What the version check answered, with the versions the later sync steps need.
struct BootVersionAnswer {
    session::VersionCheckHandler::CheckOutcome Outcome = session::VersionCheckHandler::CheckOutcome::Error;
    int32_t SpecVersion = 0;
    int32_t LanguageVersion = 0;
    std::optional<std::string> MaintenanceEndAt;
};

// What the login answered.
struct BootLoginAnswer {
    bool Ok = false;
    session::NetBlock Block = session::NetBlock::None;
    int64_t PurgeAt = 0;
    std::optional<std::string> ErrorCode;
};

// A sync step's answer: whether it succeeded and what blocked it.
struct BootSyncAnswer {
    bool Ok = false;
    session::NetBlock Block = session::NetBlock::None;
};

struct BootSteps {
    template <class T>
    using Async = std::function<platform::async::Task<T>()>;

    // Loading milestones for analytics (0, 100 ... 701).
    std::function<void(int32_t)> Milestone;
    // Localization: a failure only warns; the built-in texts stay.
    Async<void> InitializeLocalization;
    Async<void> PreloadSceneAssets;
    // The configuration database; its own progress (0 to 1) and message.
    std::function<platform::async::Task<void>(BootProgress)> PreloadDatabase;
    Async<void> LoadRequiredAssets;
    // Started without waiting; their failures are only logged by them.
    std::function<void()> StartOverlayPreloads;
    std::function<void()> InitializeUserData;
    Async<void> LoadSaveData;
    // The backend client and the server clock.
    std::function<void()> StartClient;
    // One version check (a new check each call).
    Async<BootVersionAnswer> CheckVersion;
    // The version gate's popup; Unavailable when it cannot be shown.
    std::function<platform::async::Task<session::VersionGate::PopupOutcome>(session::VersionGateKind,
                                                                             std::optional<std::string> maintenanceEndAt)>
        ShowVersionGate;
    std::function<bool()> IsOptionalUpdateSkipped;
    std::function<void()> SkipOptionalUpdate;
    std::function<bool()> IsAuthenticated;
    Async<BootLoginAnswer> Login;
    // The signed-in account's uid as decimal text, and the device's memory of the last one.
    std::function<std::string()> Uid;
    std::function<bool(const std::string&)> IsAccountChanged;
    // Deletes the local saves, the player records and the currency journal of the previous account.
    std::function<void()> PurgeLocalAccountData;
    std::function<void(const std::string&)> RememberUid;
    // Nickname and linked platforms; their answers are not looked at.
    Async<void> RefreshAccount;
    std::function<platform::async::Task<BootSyncAnswer>(int32_t specVersion)> SyncTables;
    // Never fails the boot.
    std::function<platform::async::Task<void>(int32_t languageVersion)> SyncLanguage;
    Async<BootSyncAnswer> LoadProfile;
    // The currency ledger (journal recovery, then the server's balances); its answer is not looked at.
    Async<void> InitializeLedger;
    Async<void> WarmCampaigns;
    // Enters the first campaign when nothing is in progress (and saves on a first play).
    Async<bool> PrepareCampaign;
    // Interactive gate, reminders, analytics' session, the "Login" event.
    std::function<void()> OnReady;
};

class IGameBootstrap {
public:
    virtual ~IGameBootstrap() = default;
    virtual bool IsReady() const = 0;
    virtual BootstrapResult LastResult() const = 0;
    virtual session::NetBlock LastBlock() const = 0;
    virtual int64_t LastPurgeAt() const = 0;
    virtual const std::optional<std::string>& LastErrorCode() const = 0;
    // The last version check's answer (none before the version step).
    virtual const std::optional<BootVersionAnswer>& VersionCheck() const = 0;
    // onProgress may be empty; only the caller that starts the boot receives progress.
    virtual platform::async::Task<BootstrapResult> EnsureReadyAsync(BootProgress onProgress) = 0;
};

class GameBootstrap final : public IGameBootstrap {
public:
    static constexpr std::string_view Tag = "[GameBootstrap]";

    explicit GameBootstrap(BootSteps steps);
    ~GameBootstrap() override;
    GameBootstrap(const GameBootstrap&) = delete;
    GameBootstrap& operator=(const GameBootstrap&) = delete;

    bool IsReady() const override { return ready_; }
    BootstrapResult LastResult() const override { return lastResult_; }
    session::NetBlock LastBlock() const override { return lastBlock_; }
    int64_t LastPurgeAt() const override { return lastPurgeAt_; }
    const std::optional<std::string>& LastErrorCode() const override { return lastErrorCode_; }
    const std::optional<BootVersionAnswer>& VersionCheck() const override { return versionCheck_; }
    platform::async::Task<BootstrapResult> EnsureReadyAsync(BootProgress onProgress) override;

    // The name of the step the last failure came from ("login", "tables", ...); empty otherwise.
    const std::string& FailedStep() const { return failedStep_; }
    // Back to not started, so that the next EnsureReadyAsync boots again.
    void ResetState();

    // The most recently made boot (none at start or once it is gone).
    static GameBootstrap* Current();
    static bool IsBootCompleted();
    // ResetState on the current boot, when there is one.
    static void ResetForReboot();

private:
    platform::async::Task<void> RunAsync(BootProgress onProgress,
                                         std::shared_ptr<platform::async::CompletionSource<BootstrapResult>> done);
    platform::async::Task<BootstrapResult> RunBootstrapAsync(const BootProgress& onProgress);
    platform::async::Task<bool> RunVersionGateAsync(const BootProgress& onProgress);
    void Report(const BootProgress& onProgress, float fraction, std::string_view key, std::string_view fallback) const;
    void Milestone(int32_t milestone) const;
    BootstrapResult Fail(BootstrapResult result, const BootProgress& onProgress, std::string_view key, std::string_view fallback);
    BootstrapResult FailBlocked(session::NetBlock block, const BootProgress& onProgress, BootstrapResult fallbackResult,
                                std::string_view fallbackKey, std::string_view fallbackText, std::optional<std::string> errorCode);

    BootSteps steps_;
    bool ready_ = false;
    BootstrapResult lastResult_ = BootstrapResult::Success;
    session::NetBlock lastBlock_ = session::NetBlock::None;
    int64_t lastPurgeAt_ = 0;
    std::optional<std::string> lastErrorCode_;
    std::optional<BootVersionAnswer> versionCheck_;
    std::string step_;
    std::string failedStep_;
    std::shared_ptr<platform::async::CompletionSource<BootstrapResult>> boot_;
};

}  // namespace cb::app
