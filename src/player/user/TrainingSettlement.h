#pragma once
// Lets training upgrades apply locally at once and settles them with the server in batches:
// after the player pauses (a debounce wait without new upgrades, at most maxWait in all) it
// sends the unsettled currency changes; when the server refuses them it rolls the levels back
// by what was refused and keeps the upgrades made meanwhile. The training service owns one
// for its lifetime; the settlement must outlive the tasks it starts.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/async/CancellationToken.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/Task.h"
#include "platform/base/Event.h"

namespace cb::player {

class UserTrainingData;

enum class TrainingSettleOutcome : int32_t { Settled = 0, Rejected = 1, Unknown = 2 };

class TrainingSettlement {
public:
    static constexpr int32_t DEFAULT_DEBOUNCE_MS = 500;
    static constexpr int32_t DEFAULT_MAX_WAIT_MS = 3000;

    using SettleFn = std::function<cb::platform::async::Task<TrainingSettleOutcome>()>;
    using SaveFn = std::function<cb::platform::async::Task<void>()>;
    // Waits that many milliseconds; the token ends the wait early with a cancellation.
    using DelayFn = std::function<cb::platform::async::Task<void>(int32_t milliseconds, cb::platform::async::CancellationToken token)>;

    TrainingSettlement(UserTrainingData* record, SettleFn settle, SaveFn save, DelayFn delay,
                       int32_t debounceMs = DEFAULT_DEBOUNCE_MS, int32_t maxWaitMs = DEFAULT_MAX_WAIT_MS);
    ~TrainingSettlement();
    TrainingSettlement(const TrainingSettlement&) = delete;
    TrainingSettlement& operator=(const TrainingSettlement&) = delete;

    bool HasPending() const { return dirty_; }
    // The levels were just raised from (prevAtk, prevHp).
    void Touch(int32_t prevAtk, int32_t prevHp);
    // Settles now, after a settlement in flight; a failure of the settle or save reaches here.
    cb::platform::async::Task<void> FlushAsync();

    // After a refused settlement has rolled the levels back and saved.
    cb::Event<> OnRejected;

private:
    cb::platform::async::Task<void> RunTimer(cb::platform::async::CancellationToken token);
    cb::platform::async::Task<void> SettleOnce();
    void StopTimer();

    UserTrainingData* record_;
    SettleFn settle_;
    SaveFn save_;
    DelayFn delay_;
    int32_t debounceMs_;
    int32_t maxWaitMs_;
    bool dirty_ = false;
    int32_t baseAtk_ = 0;
    int32_t baseHp_ = 0;
    int32_t version_ = 0;
    std::unique_ptr<cb::platform::async::CancellationTokenSource> timer_;
    std::optional<cb::platform::async::CompletionSource<void>> running_;
};

}  // namespace cb::player
