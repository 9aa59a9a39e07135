/*
 * Runs rewarded ads one at a time and turns the mediation's callbacks into one awaited result per
 * show. Initialize sets the callbacks and starts the mediation, whose answer triggers the first
 * load; after an ad closes or fails to display, the next one is loaded. ShowRewardedAd leaves a
 * completion source in pending_ and waits, and Resolve answers it from a callback or from Dispose.
 * The placement and reward texts are kept in members because the callbacks do not carry them.
 */
#include "services/economy/MediationAdService.h"

#include <algorithm>
#include <cmath>

#include "platform/async/Awaitables.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"

namespace cb::services {

MediationAdService::MediationAdService(platform::device::IRewardedAdMediation& mediation, IAdReporter& reporter,
                                       AdSettings settings)
    : mediation_(mediation), reporter_(reporter), settings_(std::move(settings)) {}

MediationAdService::~MediationAdService() { Dispose(); }

// A missing setting counts as enabled, whereas in IsAdRemoved a missing setting counts as not
// removed.
bool MediationAdService::Enabled() const { return !settings_.Enabled || settings_.Enabled(); }

AdWatchResult RewardWithoutAd(IAdReporter& reporter, const std::string& at, const std::string& reward,
                              const std::string& rewardAmount) {
    log::Info("[Ad] AdRemove 보유 — 광고 스킵, 즉시 시청 성공 처리");
    reporter.AdReward(at, reward, rewardAmount);
    return AdWatchResult::Rewarded;
}

bool MediationAdService::IsAdRemoved() const { return settings_.AdRemoved && settings_.AdRemoved(); }

// Doubles per attempt: 0 gives 2 seconds, 1 gives 4, 2 gives 8, up to MaxRetrySeconds. The
// exponent stops at 31, so a long run of failures cannot make the power grow without bound.
double MediationAdService::RetryBaseSeconds(int32_t attempt) {
    return std::min(std::pow(2.0, static_cast<double>(std::min(attempt, 30) + 1)), MaxRetrySeconds);
}

void MediationAdService::Initialize() {
    if (initializeRequested_ || mediation_.IsInitialized() || !Enabled()) return;
    unitId_ = settings_.UnitId ? settings_.UnitId() : std::string();
    // Returns before initializeRequested_ is set, so a later call can try again once the id is
    // available.
    if (unitId_.empty()) {
        log::Warning(
            "[Ad] 보상형 Ad Unit ID 미저작 — 광고 비활성. GameConfig 키 확인: Ad_RewardedUnitId_Android / "
            "Ad_RewardedUnitId_iOS");
        return;
    }
    initializeRequested_ = true;
    // The callbacks must be in place before the mediation starts, or its Initialized answer could
    // be missed and no ad would ever be loaded.
    Subscribe();
    mediation_.SetVerboseLogging(true);
    reporter_.NativePrompt("att", "boot", "start");
    mediation_.Initialize();
}

void MediationAdService::Subscribe() {
    if (subscribed_) return;
    subscribed_ = true;
    platform::device::RewardedAdCallbacks callbacks;
    callbacks.Initialized = [this] {
        reporter_.NativePrompt("att", "boot", "done");
        reporter_.MediationInitialized();
        retryAttempt_ = 0;
        LoadNext();
    };
    callbacks.Loaded = [this](const std::string&) { retryAttempt_ = 0; };
    callbacks.LoadFailed = [this](const std::string&, const std::string&) { OnLoadFailed(); };
    callbacks.DisplayFailed = [this](const std::string&, const std::string& message) {
        log::Warning("[Ad] 보상형 표시 실패 — " + message);
        Resolve(AdWatchResult::Unavailable);
        LoadNext();
    };
    // Only sets the flag; the waiting show is answered when the ad is hidden.
    callbacks.RewardReceived = [this](const std::string&) { rewardGranted_ = true; };
    callbacks.Hidden = [this](const std::string&) {
        Resolve(rewardGranted_ ? AdWatchResult::Rewarded : AdWatchResult::Skipped);
        LoadNext();
    };
    // Held back until Resolve, which reports it after the reward of a Rewarded show and drops it
    // for the other results.
    callbacks.RevenuePaid = [this](const std::string& unitId, const platform::device::AdRevenueInfo& info) {
        pendingRevenue_ = info;
        pendingRevenueUnit_ = unitId;
    };
    callbacks.Clicked = [this](const std::string&) { reporter_.AdClick(at_); };
    mediation_.SetCallbacks(std::move(callbacks));
}

void MediationAdService::LoadNext() {
    if (!unitId_.empty() && mediation_.IsInitialized()) mediation_.LoadRewardedAd(unitId_);
}

void MediationAdService::OnLoadFailed() {
    // Takes the count before raising it, so the first failure after a successful load is attempt 0
    // again.
    const int32_t attempt = retryAttempt_++;
    const double jitter = settings_.Jitter ? std::clamp(settings_.Jitter(), 0.0, 1.0) : 0.0;
    // The jitter only lengthens the wait. It is applied after the cap, so the result can exceed
    // MaxRetrySeconds by up to the share MaxJitter.
    const double seconds = RetryBaseSeconds(attempt) * (1.0 + MaxJitter * jitter);
    RetryAsync(seconds, cancel_->Token()).Forget();
}

Task<void> MediationAdService::RetryAsync(double seconds, platform::async::CancellationToken token) {
    try {
        co_await platform::async::Delay(seconds, platform::async::DelayType::Scaled, token);
    } catch (const platform::async::OperationCanceledException&) {
        // A cancelled wait ends without touching the service, so Dispose leaves no retry that
        // would still load an ad.
        co_return;
    }
    LoadNext();
}

void MediationAdService::Resolve(AdWatchResult result) {
    std::optional<platform::async::CompletionSource<AdWatchResult>> pending = std::move(pending_);
    // A moved-from optional still holds a value, so this reset is what makes pending_ read as
    // empty. It comes before the result is set, since the resumed caller may ask for another ad at
    // once.
    pending_.reset();
    if (result == AdWatchResult::Unavailable) {
        reporter_.AdFail(at_, "display_failed");
    } else if (result == AdWatchResult::Rewarded) {
        reporter_.AdReward(at_, reward_, rewardAmount_);
        if (pendingRevenue_) {
            reporter_.AdRevenuePaid(pendingRevenue_->Revenue, pendingRevenue_->NetworkName, pendingRevenueUnit_, at_);
        }
    }
    pendingRevenue_.reset();
    pendingRevenueUnit_.clear();
    if (pending) pending->TrySetResult(result);
}

bool MediationAdService::IsRewardedAdReady() const {
    // Answers before the mediation is consulted, in line with ShowRewardedAd, which pays at once
    // when ads are removed.
    if (IsAdRemoved()) return true;
    if (!Enabled() || !mediation_.IsInitialized() || unitId_.empty() || pending_) return false;
    return mediation_.IsRewardedAdReady(unitId_);
}

Task<AdWatchResult> MediationAdService::ShowRewardedAd(std::string at, std::string reward, std::string rewardAmount) {
    at_ = std::move(at);
    reward_ = std::move(reward);
    rewardAmount_ = std::move(rewardAmount);
    if (IsAdRemoved()) co_return RewardWithoutAd(reporter_, at_, reward_, rewardAmount_);
    if (!Enabled() || !mediation_.IsInitialized() || unitId_.empty()) {
        reporter_.AdFail(at_, "not_initialized");
        co_return AdWatchResult::Unavailable;
    }
    if (pending_) {
        reporter_.AdFail(at_, "already_showing");
        co_return AdWatchResult::Unavailable;
    }
    if (!mediation_.IsRewardedAdReady(unitId_)) {
        reporter_.AdFail(at_, "no_fill");
        co_return AdWatchResult::Unavailable;
    }
    // Clears the flag of the previous ad; otherwise closing this one early would still count as
    // Rewarded.
    rewardGranted_ = false;
    pending_.emplace();
    // Taken before the ad is shown, because a display failure raised inside ShowRewardedAd would
    // already have emptied pending_ through Resolve.
    auto answer = pending_->Task();
    reporter_.AdStart(at_);
    // Paired with exactly one pop on either way out, the normal return or the rethrow.
    reporter_.PushExternalOverlay();
    AdWatchResult result = AdWatchResult::Unavailable;
    try {
        mediation_.ShowRewardedAd(unitId_);
        result = co_await std::move(answer);
    } catch (...) {
        reporter_.PopExternalOverlay();
        throw;
    }
    reporter_.PopExternalOverlay();
    co_return result;
}

// Drops the callbacks first, as they capture this, then answers a waiting show with Unavailable
// and cancels a pending retry. Each part checks its own state, so a second call does nothing.
void MediationAdService::Dispose() {
    if (subscribed_) {
        mediation_.SetCallbacks({});
        subscribed_ = false;
    }
    if (pending_) Resolve(AdWatchResult::Unavailable);
    if (cancel_) {
        cancel_->Cancel();
        cancel_.reset();
    }
}

}  // namespace cb::services
