#pragma once
// The room reward screen's rules without a screen: one slot per reward, a take that ends or is
// given back, a skip that counts as a take, and the close once every slot is taken or skipped.
// The booty step and the bot drive it; the reward screen shows it.
//
// Every take request completes on every way out: a report settles it, and closing or
// destroying the session settles a take still open as cancelled. A report that arrives after
// the session closed, or for a slot that is not being taken, is ignored.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "domain/relic/IBootyView.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/Task.h"

namespace cb::domain {
class Booty;
class IBattleContext;
}  // namespace cb::domain

namespace cb::run {

enum class TakeOutcome : int32_t { Ended = 0, Cancelled = 1, Refused = 2 };

// One slot: the reward (none: the take ends at once) and whether it may be skipped.
struct BootyEntry {
    std::shared_ptr<const domain::Booty> Reward;
    bool Skippable = false;
};

class BootySession final : public domain::IBootyView {
public:
    // Starts a slot's take; the default runs the reward's behaviour (Booty::TakeStart).
    using TakeStarter =
        std::function<void(const domain::Booty* reward, domain::IBootyView& view, domain::IBootySlot& slot, domain::IBattleContext* context)>;

    // An empty list closes the session at once.
    explicit BootySession(std::vector<BootyEntry> entries, TakeStarter starter = {});
    // The entries of the room's rewards, skippable as each reward says.
    static std::vector<BootyEntry> Entries(const std::vector<std::shared_ptr<const domain::Booty>>& rewards);
    ~BootySession() override;
    BootySession(const BootySession&) = delete;
    BootySession& operator=(const BootySession&) = delete;

    // ---- IBootyView
    platform::async::CancellationToken DestroyToken() const override { return destroy_.Token(); }
    bool IsAlive() const override { return !closed_; }
    void TakeEndBooty(domain::IBootySlot& slot) override;
    void TakeCancelBooty(domain::IBootySlot& slot) override;

    // Takes the slot: its reward's behaviour runs and reports back. Refused (at once) for a
    // slot out of range or not available, while another take runs, or once closed.
    platform::async::Task<TakeOutcome> TakeAsync(size_t index, domain::IBattleContext* context);
    // Skips a skippable, available slot (counted as taken, the behaviour does not run).
    bool Skip(size_t index);
    // Ends an available slot whose take can only be given back, so an unskippable reward with
    // nothing left to choose cannot hold the room; the reward grants nothing.
    bool Forfeit(size_t index);
    // The first available slot in display order, or -1.
    int32_t FirstAvailable() const;

    size_t Total() const { return slots_.size(); }
    int32_t TakeCount() const { return takeCount_; }
    bool IsAvailable(size_t index) const;
    bool IsSkippable(size_t index) const;
    // The reward of a slot (none out of range, or for a slot made without one).
    const domain::Booty* Reward(size_t index) const { return index < slots_.size() ? slots_[index].Entry.Reward.get() : nullptr; }
    bool TakeInProgress() const { return taking_ >= 0; }
    bool Closed() const { return closed_; }
    // Completes once the session has closed.
    platform::async::Task<void> WaitClosedAsync() const { return closedSource_.Task(); }

private:
    struct Slot final : domain::IBootySlot {
        size_t Index = 0;
        BootyEntry Entry;
        bool Flag = true;
    };
    Slot* Owned(domain::IBootySlot& slot);
    void CountTaken(Slot& slot);
    void SettleTake(TakeOutcome outcome);
    void Close();

    TakeStarter starter_;
    // Made once with the session and never grown: a slot's address, which a take holds, stays.
    std::vector<Slot> slots_;
    int32_t takeCount_ = 0;
    int32_t taking_ = -1;
    bool closed_ = false;
    std::unique_ptr<platform::async::CompletionSource<TakeOutcome>> take_;
    platform::async::CompletionSource<void> closedSource_;
    platform::async::CancellationTokenSource destroy_;
};

// The bot at the reward screen: takes the first available slot until the screen closes; a take
// given back is skipped when the reward allows it, otherwise tried once more and then forfeited.
class BotBootyTaker {
public:
    static platform::async::Task<void> RunAsync(BootySession& session, domain::IBattleContext* context);
};

}  // namespace cb::run
