/*
 * Collects level changes into one settlement, started by a debounce timer or by a direct flush.
 * Touch notes the levels before the first unsettled change and starts the timer, RunTimer waits
 * for a pause and calls FlushAsync, and SettleOnce applies the server's answer. The base levels,
 * dirty_ and running_ are shared by these steps, and running_ keeps two settlements from
 * overlapping.
 */
#include "player/user/TrainingSettlement.h"

#include <exception>

#include "platform/async/ExceptionText.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"
#include "player/user/UserTrainingData.h"

namespace cb::player {

TrainingSettlement::TrainingSettlement(UserTrainingData* record, SettleFn settle, SaveFn save, DelayFn delay,
                                       int32_t debounceMs, int32_t maxWaitMs)
    : record_(record),
      settle_(std::move(settle)),
      save_(std::move(save)),
      delay_(std::move(delay)),
      debounceMs_(debounceMs),
      maxWaitMs_(maxWaitMs) {}

TrainingSettlement::~TrainingSettlement() { StopTimer(); }

void TrainingSettlement::StopTimer() {
    if (!timer_) return;
    // Moved out first, so timer_ is already empty if cancelling resumes the waiting task at once.
    auto timer = std::move(timer_);
    timer->Cancel();
}

void TrainingSettlement::Touch(int32_t prevAtk, int32_t prevHp) {
    // Only the first change after a settled state sets the base; later ones keep it, so a refusal
    // can undo the whole batch.
    if (!dirty_) {
        baseAtk_ = prevAtk;
        baseHp_ = prevHp;
        dirty_ = true;
    }
    ++version_;
    // A running timer notices the new version_ by itself, so no second one is started.
    if (timer_) return;
    timer_ = std::make_unique<cb::platform::async::CancellationTokenSource>();
    RunTimer(timer_->Token()).Forget([](std::exception_ptr failure) {
        if (!cb::platform::async::IsCancellation(failure)) {
            cb::log::Error("[TrainingSettlement] settlement failed: " + cb::platform::async::DescribeException(failure));
        }
    });
}

cb::platform::async::Task<void> TrainingSettlement::RunTimer(cb::platform::async::CancellationToken token) {
    int64_t waited = 0;
    while (true) {
        const int32_t seen = version_;
        co_await delay_(debounceMs_, token);  // a cancellation ends the timer here
        waited += debounceMs_;
        // With 500 and 3000 ms, upgrades during every wait delay the settlement until the sixth
        // wait ends.
        if (version_ != seen && waited < maxWaitMs_) continue;
        break;
    }
    // Cleared before the flush, so an upgrade made during the settlement can start a new timer.
    timer_.reset();
    co_await FlushAsync();
}

cb::platform::async::Task<void> TrainingSettlement::FlushAsync() {
    StopTimer();
    while (running_) co_await running_->Task();
    // Checked after the wait, because the settlement just finished may have covered everything.
    if (!dirty_ || !record_) co_return;
    running_.emplace();
    std::exception_ptr failure;
    try {
        co_await SettleOnce();
    } catch (...) {
        failure = std::current_exception();
    }
    // running_ is emptied before the waiters are released, so they do not find the finished run
    // still in place. They are released on failure too, before the exception goes on.
    auto done = std::move(*running_);
    running_.reset();
    done.TrySetResult();
    if (failure) std::rethrow_exception(failure);
}

cb::platform::async::Task<void> TrainingSettlement::SettleOnce() {
    // The levels this settlement covers; a difference after the await means upgrades arrived
    // meanwhile.
    const int32_t coveredAtk = record_->AtkLevel();
    const int32_t coveredHp = record_->HpLevel();
    const TrainingSettleOutcome outcome = co_await settle_();
    const bool changed = record_->AtkLevel() != coveredAtk || record_->HpLevel() != coveredHp;
    switch (outcome) {
        case TrainingSettleOutcome::Settled:
            baseAtk_ = coveredAtk;
            baseHp_ = coveredHp;
            dirty_ = changed;
            co_await save_();
            break;
        case TrainingSettleOutcome::Rejected: {
            // Remove the refused steps, keep the ones made while the settlement ran.
            const int64_t atk = static_cast<int64_t>(record_->AtkLevel()) + baseAtk_ - coveredAtk;
            const int64_t hp = static_cast<int64_t>(record_->HpLevel()) + baseHp_ - coveredHp;
            record_->Internal_SetLevels(static_cast<int32_t>(std::max<int64_t>(atk, 0)),
                                        static_cast<int32_t>(std::max<int64_t>(hp, 0)));
            // The base stays as it was: with base 10, covered 13 and current 14, the level becomes
            // 11 and one step is still pending.
            dirty_ = changed;
            co_await save_();
            OnRejected.Raise();
            break;
        }
        // Base and dirty_ stay untouched, so a later flush settles the same changes again.
        case TrainingSettleOutcome::Unknown:
            break;
    }
}

}  // namespace cb::player
