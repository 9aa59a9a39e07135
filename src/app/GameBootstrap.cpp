/*
 * Runs a chain of optional start-up steps as one coroutine and keeps the outcome for later
 * queries. EnsureReadyAsync starts RunAsync, which awaits RunBootstrapAsync, turns an exception
 * into a result and completes the task that waiting callers share. step_ is set before the work it
 * names, so both the exception path and Fail can tell where the run stopped. Refused steps end in
 * Fail or FailBlocked, which store what the getters return. The answer kept by the version gate
 * supplies the version numbers for the table and language syncs.
 */
#include "app/GameBootstrap.h"

#include <fmt/format.h>

#include <exception>
#include <utility>

#include "platform/async/CompletionSource.h"
#include "platform/async/ExceptionText.h"
#include "platform/base/Log.h"
#include "platform/base/StaticAccessPoint.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::app {

namespace {

using CurrentBoot = StaticAccessPoint<"GameBootstrap.Current", GameBootstrap*>;
using CheckOutcome = session::VersionCheckHandler::CheckOutcome;
using PopupOutcome = session::VersionGate::PopupOutcome;

// Localization keys paired with their built-in Korean texts. They stand here because the version
// gate and FailBlocked show the same maintenance message, and the gate uses the update pair for
// both its progress report and its failure.
constexpr std::string_view kBlockedKey = "Code.Bootstrap.Blocked";
constexpr std::string_view kBlockedText = "접속할 수 없습니다";
constexpr std::string_view kMaintenanceKey = "Code.Bootstrap.Maintenance";
constexpr std::string_view kMaintenanceText = "점검 중입니다";
constexpr std::string_view kUpdateKey = "Code.Bootstrap.UpdateRequired";
constexpr std::string_view kUpdateText = "업데이트가 필요합니다";

// True when a port of BootSteps is filled. Calling an empty std::function throws
// bad_function_call, so the optional ports are tested before they are called.
template <class F>
bool Has(const F& f) {
    return static_cast<bool>(f);
}

}  // namespace

std::string_view BootstrapResultName(BootstrapResult result) {
    switch (result) {
        case BootstrapResult::Success: return "Success";
        case BootstrapResult::VersionForceUpdate: return "VersionForceUpdate";
        case BootstrapResult::VersionMaintenance: return "VersionMaintenance";
        case BootstrapResult::NetworkError: return "NetworkError";
        case BootstrapResult::AuthFailed: return "AuthFailed";
        case BootstrapResult::SpecSyncFailed: return "SpecSyncFailed";
        case BootstrapResult::PlayerDataSyncFailed: return "PlayerDataSyncFailed";
        case BootstrapResult::GenericError: return "GenericError";
        case BootstrapResult::Banned: return "Banned";
        case BootstrapResult::Superseded: return "Superseded";
        case BootstrapResult::AccountGone: return "AccountGone";
        case BootstrapResult::ClockSkew: return "ClockSkew";
        case BootstrapResult::InactivePending: return "InactivePending";
    }
    // Reached only by a value outside the listed enumerators, for example one cast from an
    // integer.
    return "Unknown";
}

// The newest instance takes over the access point, even while an older one still exists.
GameBootstrap::GameBootstrap(BootSteps steps) : steps_(std::move(steps)) { CurrentBoot::Bind(this); }

GameBootstrap::~GameBootstrap() {
    // An older boot destroyed after a newer one was made must not unbind the newer one.
    if (CurrentBoot::Get() == this) CurrentBoot::Reset();
}

GameBootstrap* GameBootstrap::Current() { return CurrentBoot::Get(); }

bool GameBootstrap::IsBootCompleted() {
    const GameBootstrap* current = CurrentBoot::Get();
    return current != nullptr && current->IsReady();
}

void GameBootstrap::ResetForReboot() {
    if (GameBootstrap* current = CurrentBoot::Get()) current->ResetState();
}

// Clearing boot_ is what allows another run: with ready_ false and boot_ still set,
// EnsureReadyAsync would hand back the task of the earlier run, along with its old result.
void GameBootstrap::ResetState() {
    ready_ = false;
    lastResult_ = BootstrapResult::Success;
    lastBlock_ = session::NetBlock::None;
    lastPurgeAt_ = 0;
    lastErrorCode_.reset();
    versionCheck_.reset();
    failedStep_.clear();
    step_.clear();
    boot_.reset();
}

platform::async::Task<BootstrapResult> GameBootstrap::EnsureReadyAsync(BootProgress onProgress) {
    if (ready_) return platform::async::Task<BootstrapResult>::FromResult(lastResult_);
    if (!boot_) {
        // boot_ is stored before the run starts, so a call made from inside a step finds it and
        // joins this run instead of starting a second one. It also stays set after a failure,
        // which is why later callers get the same failure again.
        boot_ = std::make_shared<platform::async::CompletionSource<BootstrapResult>>();
        RunAsync(std::move(onProgress), boot_).Forget();
    }
    return boot_->Task();
}

// onProgress is taken by value so that it lives in this coroutine's frame. RunBootstrapAsync and
// the gate below it hold only references to it, which stay valid because this frame waits for
// them.
platform::async::Task<void> GameBootstrap::RunAsync(BootProgress onProgress,
                                                    std::shared_ptr<platform::async::CompletionSource<BootstrapResult>> done) {
    BootstrapResult result = BootstrapResult::GenericError;
    try {
        result = co_await RunBootstrapAsync(onProgress);
    } catch (const std::exception& error) {
        log::Error(fmt::format("{} Exception: {} (step {})", Tag, error.what(), step_));
        // Set before Fail, which fills failedStep_ only when it is empty.
        failedStep_ = step_;
        result = Fail(BootstrapResult::GenericError, onProgress, "Code.Bootstrap.InitError", "초기화 중 오류 발생");
    } catch (...) {
        log::Error(fmt::format("{} Exception: {} (step {})", Tag, platform::async::DescribeException(std::current_exception()), step_));
        failedStep_ = step_;
        result = Fail(BootstrapResult::GenericError, onProgress, "Code.Bootstrap.InitError", "초기화 중 오류 발생");
    }
    // Completes the task for the callers that joined while the boot was running; failures arrive
    // here as ordinary results too.
    done->TrySetResult(result);
}

void GameBootstrap::Report(const BootProgress& onProgress, float fraction, std::string_view key, std::string_view fallback) const {
    if (onProgress) onProgress(fraction, text::ExtensionLocalization::LocalizeOrValue(key, fallback));
}

void GameBootstrap::Milestone(int32_t milestone) const {
    if (steps_.Milestone) steps_.Milestone(milestone);
}

// Common end of a failed boot. The step already recorded in failedStep_ is kept, otherwise the
// current one is taken. The result is returned and also stored in lastResult_, because
// RunVersionGateAsync can pass only a bool to its caller.
BootstrapResult GameBootstrap::Fail(BootstrapResult result, const BootProgress& onProgress, std::string_view key,
                                    std::string_view fallback) {
    const std::string message = text::ExtensionLocalization::LocalizeOrValue(key, fallback);
    if (failedStep_.empty()) failedStep_ = step_;
    log::Error(fmt::format("{} {}: {} (step {})", Tag, BootstrapResultName(result), message, failedStep_));
    if (onProgress) onProgress(1.0f, message);
    lastResult_ = result;
    return result;
}

// Picks the result and text for a refused step: a listed block overrides the caller's fallback,
// anything else keeps it. A login refused with Banned gives BootstrapResult::Banned and the
// blocked text; one refused with None gives AuthFailed and the login text, and lastBlock_ keeps
// the None set when the run began.
BootstrapResult GameBootstrap::FailBlocked(session::NetBlock block, const BootProgress& onProgress, BootstrapResult fallbackResult,
                                           std::string_view fallbackKey, std::string_view fallbackText,
                                           std::optional<std::string> errorCode) {
    // Overwritten on each call, so a table or profile failure, which passes nullopt, leaves no
    // error code from an earlier step.
    lastErrorCode_ = std::move(errorCode);
    using session::NetBlock;
    BootstrapResult result = fallbackResult;
    std::string_view key = fallbackKey;
    std::string_view text = fallbackText;
    switch (block) {
        case NetBlock::Superseded: result = BootstrapResult::Superseded; break;
        case NetBlock::Banned: result = BootstrapResult::Banned; break;
        case NetBlock::AccountGone: result = BootstrapResult::AccountGone; break;
        case NetBlock::InactivePending: result = BootstrapResult::InactivePending; break;
        case NetBlock::ClockSkew: result = BootstrapResult::ClockSkew; break;
        case NetBlock::Maintenance: result = BootstrapResult::VersionMaintenance; break;
        default: return Fail(result, onProgress, key, text);
    }
    lastBlock_ = block;
    if (block == NetBlock::Maintenance) {
        key = kMaintenanceKey;
        text = kMaintenanceText;
    } else {
        key = kBlockedKey;
        text = kBlockedText;
    }
    return Fail(result, onProgress, key, text);
}

// True lets the boot go on; false means Fail has already reported and stored the result.
// Maintenance and forced updates lead to another check after the popup, an optional update never
// stops the boot, and an Error answer ends it without a retry.
platform::async::Task<bool> GameBootstrap::RunVersionGateAsync(const BootProgress& onProgress) {
    // The player may retry a maintenance or forced-update popup as often as they like; each retry
    // is one more check, paced by the player's own taps.
    while (true) {
        BootVersionAnswer answer = co_await steps_.CheckVersion();
        // Stored on every round, so the sync steps use the versions of the last check and not of
        // the first.
        versionCheck_ = answer;
        switch (answer.Outcome) {
            case CheckOutcome::Ok: co_return true;
            case CheckOutcome::UnderMaintenance: {
                Report(onProgress, 0.88f, kMaintenanceKey, kMaintenanceText);
                const PopupOutcome popup = Has(steps_.ShowVersionGate)
                                               ? co_await steps_.ShowVersionGate(session::VersionGateKind::Maintenance, answer.MaintenanceEndAt)
                                               : PopupOutcome::Unavailable;
                // A missing popup port counts as Unavailable too. Ending here keeps the loop from
                // repeating the check with no player to pace it.
                if (popup == PopupOutcome::Unavailable) {
                    // Set by hand because this path calls Fail directly, and only FailBlocked
                    // records the block.
                    lastBlock_ = session::NetBlock::Maintenance;
                    Fail(BootstrapResult::VersionMaintenance, onProgress, kMaintenanceKey, kMaintenanceText);
                    co_return false;
                }
                continue;
            }
            case CheckOutcome::ForceUpdate: {
                Report(onProgress, 0.88f, kUpdateKey, kUpdateText);
                const PopupOutcome popup = Has(steps_.ShowVersionGate)
                                               ? co_await steps_.ShowVersionGate(session::VersionGateKind::ForceUpdate, std::nullopt)
                                               : PopupOutcome::Unavailable;
                if (popup == PopupOutcome::Unavailable) {
                    Fail(BootstrapResult::VersionForceUpdate, onProgress, kUpdateKey, kUpdateText);
                    co_return false;
                }
                continue;
            }
            case CheckOutcome::OptionalUpdate: {
                const bool skipped = Has(steps_.IsOptionalUpdateSkipped) && steps_.IsOptionalUpdateSkipped();
                if (!skipped && Has(steps_.ShowVersionGate)) {
                    const PopupOutcome popup = co_await steps_.ShowVersionGate(session::VersionGateKind::OptionalUpdate, std::nullopt);
                    // Only an explicit Later is remembered; after other popup outcomes
                    // SkipOptionalUpdate is not called.
                    if (popup == PopupOutcome::Later && Has(steps_.SkipOptionalUpdate)) steps_.SkipOptionalUpdate();
                }
                co_return true;
            }
            case CheckOutcome::Error:
                Fail(BootstrapResult::NetworkError, onProgress, "Code.Bootstrap.VersionCheckFailed", "버전 확인 실패");
                co_return false;
        }
        // Reached only when the outcome matches none of the cases; the boot then goes on as if the
        // check had passed.
        co_return true;
    }
}

platform::async::Task<BootstrapResult> GameBootstrap::RunBootstrapAsync(const BootProgress& onProgress) {
    lastBlock_ = session::NetBlock::None;
    failedStep_.clear();
    Milestone(0);

    step_ = "localization";
    if (Has(steps_.InitializeLocalization)) {
        // Texts have built-in fallbacks, so a standard exception here is logged and the boot goes
        // on. In the steps without such a catch, an exception reaches RunAsync and ends the boot.
        try {
            co_await steps_.InitializeLocalization();
        } catch (const std::exception& error) {
            log::Warning(fmt::format("{} 언어 초기화 실패, 빌트인 번역 사용: {}", Tag, error.what()));
        }
    }

    step_ = "scene assets";
    Milestone(100);
    Report(onProgress, 0.02f, "Code.Bootstrap.LoadingScene", "씬 에셋 로드 중...");
    if (Has(steps_.PreloadSceneAssets)) co_await steps_.PreloadSceneAssets();

    step_ = "database";
    Milestone(101);
    Report(onProgress, 0.05f, "Code.Bootstrap.LoadingDatabase", "DB 로드 중...");
    if (Has(steps_.PreloadDatabase)) {
        BootProgress sub;
        if (onProgress) {
            // Maps the database's own 0 to 1 onto 0.05 to 0.75 of the whole: 0.5 becomes 0.40, and
            // 1 becomes 0.75, where the next step reports. When there is no onProgress, sub stays
            // empty, so the port must accept an empty callback.
            sub = [&onProgress](float p, const std::string& message) { onProgress(0.05f + 0.7f * p, message); };
        }
        co_await steps_.PreloadDatabase(sub);
    }

    step_ = "required assets";
    Milestone(102);
    Report(onProgress, 0.75f, "Code.Bootstrap.LoadingResources", "리소스 로드 중...");
    if (Has(steps_.LoadRequiredAssets)) co_await steps_.LoadRequiredAssets();

    Milestone(103);
    if (Has(steps_.StartOverlayPreloads)) steps_.StartOverlayPreloads();

    step_ = "user data";
    Report(onProgress, 0.78f, "Code.Bootstrap.InitUserData", "유저 데이터 초기화 중...");
    if (Has(steps_.InitializeUserData)) steps_.InitializeUserData();
    Milestone(200);

    step_ = "save data";
    Report(onProgress, 0.80f, "Code.Bootstrap.LoadingSaveData", "저장 데이터 로드 중...");
    if (Has(steps_.LoadSaveData)) co_await steps_.LoadSaveData();
    Milestone(201);

    step_ = "client";
    Report(onProgress, 0.82f, "Code.Bootstrap.InitServices", "서비스 초기화 중...");
    Report(onProgress, 0.85f, "Code.Bootstrap.ConnectingServer", "서버 연결 중...");
    if (Has(steps_.StartClient)) steps_.StartClient();
    Milestone(300);

    step_ = "version";
    Report(onProgress, 0.88f, "Code.Bootstrap.CheckingVersion", "버전 확인 중...");
    if (Has(steps_.CheckVersion)) {
        // The gate has already called Fail, so lastResult_ tells which refusal it was.
        if (!co_await RunVersionGateAsync(onProgress)) co_return lastResult_;
    } else {
        // Without a version step the answer is Ok with versions 0, which the syncs below then
        // receive.
        versionCheck_ = BootVersionAnswer{CheckOutcome::Ok, 0, 0, std::nullopt};
    }
    Milestone(301);

    step_ = "login";
    Report(onProgress, 0.92f, "Code.Bootstrap.LoggingIn", "로그인 중...");
    // A missing IsAuthenticated port counts as not signed in, so Login runs if there is one.
    const bool authenticated = Has(steps_.IsAuthenticated) && steps_.IsAuthenticated();
    if (!authenticated && Has(steps_.Login)) {
        BootLoginAnswer login = co_await steps_.Login();
        if (!login.Ok) {
            lastPurgeAt_ = login.PurgeAt;
            co_return FailBlocked(login.Block, onProgress, BootstrapResult::AuthFailed, "Code.Bootstrap.LoginFailed", "로그인 실패",
                                  std::move(login.ErrorCode));
        }
    }
    Milestone(400);

    step_ = "account";
    // The order matters. The uid is compared before it is remembered, and the purge comes before
    // both the profile load and the ledger, so these do not start from the previous account's
    // records. If the purge throws, the new uid has not been remembered yet.
    if (Has(steps_.Uid)) {
        const std::string uid = steps_.Uid();
        if (Has(steps_.IsAccountChanged) && steps_.IsAccountChanged(uid)) {
            log::Info(fmt::format("{} 계정 변경 — 이전 계정 로컬 데이터 초기화", Tag));
            if (Has(steps_.PurgeLocalAccountData)) steps_.PurgeLocalAccountData();
        }
        if (Has(steps_.RememberUid)) steps_.RememberUid(uid);
    }
    if (Has(steps_.RefreshAccount)) co_await steps_.RefreshAccount();
    Milestone(401);

    step_ = "tables";
    Report(onProgress, 0.94f, "Code.Bootstrap.SyncingGameData", "게임 데이터 동기화 중...");
    if (Has(steps_.SyncTables)) {
        const BootSyncAnswer tables = co_await steps_.SyncTables(versionCheck_ ? versionCheck_->SpecVersion : 0);
        if (!tables.Ok) {
            co_return FailBlocked(tables.Block, onProgress, BootstrapResult::SpecSyncFailed, "Code.Bootstrap.GameDataLoadFailed",
                                  "게임 데이터 로드 실패", std::nullopt);
        }
    }
    Milestone(500);

    step_ = "language";
    if (Has(steps_.SyncLanguage)) {
        // As with the first localization step, a failed sync leaves usable texts, so it costs a
        // warning and not the boot.
        try {
            co_await steps_.SyncLanguage(versionCheck_ ? versionCheck_->LanguageVersion : 0);
        } catch (const std::exception& error) {
            log::Warning(fmt::format("{} 언어 동기화 실패, 캐시/빌트인 번역 사용: {}", Tag, error.what()));
        }
    }
    Milestone(501);

    step_ = "profile";
    Report(onProgress, 0.96f, "Code.Bootstrap.SyncingUserData", "유저 데이터 동기화 중...");
    if (Has(steps_.LoadProfile)) {
        const BootSyncAnswer profile = co_await steps_.LoadProfile();
        if (!profile.Ok) {
            co_return FailBlocked(profile.Block, onProgress, BootstrapResult::PlayerDataSyncFailed, "Code.Bootstrap.UserDataSyncFailed",
                                  "유저 데이터 동기화 실패", std::nullopt);
        }
    }
    Milestone(502);

    step_ = "ledger";
    Report(onProgress, 0.97f, "Code.Bootstrap.SyncingInventory", "인벤토리 동기화 중...");
    if (Has(steps_.InitializeLedger)) co_await steps_.InitializeLedger();
    Milestone(503);

    step_ = "campaign";
    Milestone(600);
    if (Has(steps_.WarmCampaigns)) co_await steps_.WarmCampaigns();
    Report(onProgress, 0.98f, "Code.Bootstrap.PreparingCampaign", "캠페인 준비 중...");
    // With no port the step counts as passed; false from the port ends the boot as GenericError.
    if (Has(steps_.PrepareCampaign) && !co_await steps_.PrepareCampaign()) {
        co_return Fail(BootstrapResult::GenericError, onProgress, "Code.Bootstrap.CampaignEnterFailed", "캠페인 진입 실패");
    }

    step_ = "ready";
    Milestone(700);
    Report(onProgress, 1.0f, "Code.Bootstrap.Ready", "준비 완료");
    // Set before OnReady, so code called from there already sees IsReady and IsBootCompleted as
    // true.
    ready_ = true;
    lastResult_ = BootstrapResult::Success;
    if (Has(steps_.OnReady)) steps_.OnReady();
    Milestone(701);
    co_return BootstrapResult::Success;
}

}  // namespace cb::app
