/*
 * Runs the reward slots of a room from first take to close, and plays them through for the bot.
 * TakeAsync marks one slot as being taken, starts the reward and waits on a completion source; the
 * reward answers through TakeEndBooty or TakeCancelBooty, which complete that wait. Ended takes,
 * skips and forfeits all go through CountTaken, which closes the session at the last slot. At most
 * one take is open at a time, and taking_ and take_ are set and cleared together.
 */
#include "run/rooms/BootySession.h"

#include <utility>

#include "domain/relic/Booty.h"
#include "platform/async/ExceptionText.h"
#include "platform/base/Log.h"

namespace cb::run {

std::vector<BootyEntry> BootySession::Entries(const std::vector<std::shared_ptr<const domain::Booty>>& rewards) {
    std::vector<BootyEntry> entries;
    entries.reserve(rewards.size());
    // A null reward becomes an unskippable slot.
    for (const auto& reward : rewards) entries.push_back({reward, reward && reward->IsCanSkip()});
    return entries;
}

BootySession::BootySession(std::vector<BootyEntry> entries, TakeStarter starter)
    : starter_(std::move(starter)), slots_(entries.size()) {
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].Index = i;
        slots_[i].Entry = std::move(entries[i]);
    }
    if (slots_.empty()) Close();
}

// Marked closed first, so a report set off by the cancellation below is ignored. After an earlier
// Close these steps find nothing left to settle.
BootySession::~BootySession() {
    closed_ = true;
    SettleTake(TakeOutcome::Cancelled);
    destroy_.Cancel();
    closedSource_.TrySetResult();
}

BootySession::Slot* BootySession::Owned(domain::IBootySlot& slot) {
    for (Slot& own : slots_)
        if (&own == &slot) return &own;
    return nullptr;
}

bool BootySession::IsAvailable(size_t index) const { return !closed_ && index < slots_.size() && slots_[index].Flag; }

bool BootySession::IsSkippable(size_t index) const {
    return index < slots_.size() && slots_[index].Entry.Skippable;
}

int32_t BootySession::FirstAvailable() const {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (IsAvailable(i)) return static_cast<int32_t>(i);
    return -1;
}

// Both members are cleared before the result is set, since a waiter that resumes may ask for the
// next take straight away.
void BootySession::SettleTake(TakeOutcome outcome) {
    taking_ = -1;
    if (auto pending = std::move(take_)) pending->TrySetResult(outcome);
}

void BootySession::Close() {
    if (closed_) return;
    closed_ = true;
    SettleTake(TakeOutcome::Cancelled);
    destroy_.Cancel();
    closedSource_.TrySetResult();
}

// Every slot counts once, however it ended: with three slots, one taken, one skipped and one
// forfeited bring the count to 3 and close the session.
void BootySession::CountTaken(Slot& slot) {
    slot.Flag = false;
    ++takeCount_;
    if (static_cast<size_t>(takeCount_) >= slots_.size()) Close();
}

platform::async::Task<TakeOutcome> BootySession::TakeAsync(size_t index, domain::IBattleContext* context) {
    if (!IsAvailable(index) || TakeInProgress()) co_return TakeOutcome::Refused;
    Slot& slot = slots_[index];
    // The slot's Flag stays true during the take, so taking_ is what turns away a second take, a
    // skip or a forfeit.
    taking_ = static_cast<int32_t>(index);
    take_ = std::make_unique<platform::async::CompletionSource<TakeOutcome>>();
    // Fetched before the start: a reward may report before its start returns, and take_ is empty
    // by then.
    auto pending = take_->Task();
    const domain::Booty* reward = slot.Entry.Reward.get();
    try {
        if (starter_)
            starter_(reward, *this, slot, context);
        else if (reward)
            reward->TakeStart(this, &slot, context);
        else
            TakeEndBooty(slot);
    } catch (...) {
        // A take that fails to start gives the slot back rather than leaving the screen deaf.
        log::Error("[BootySession] a reward's take failed: " + platform::async::DescribeException(std::current_exception()));
        // If the reward reported before it threw, taking_ is already -1 and the reported outcome
        // stands.
        if (taking_ == static_cast<int32_t>(index)) {
            slot.Flag = true;
            SettleTake(TakeOutcome::Cancelled);
        }
    }
    co_return co_await std::move(pending);
}

void BootySession::TakeEndBooty(domain::IBootySlot& reported) {
    Slot* slot = Owned(reported);
    if (closed_ || !slot || taking_ != static_cast<int32_t>(slot->Index)) return;
    // Settled before the count: the count may close the session.
    auto pending = std::move(take_);
    taking_ = -1;
    CountTaken(*slot);
    // Only the local is used here, so the last slot's waiter gets Ended, not the Cancelled that
    // Close gives an open take.
    if (pending) pending->TrySetResult(TakeOutcome::Ended);
}

void BootySession::TakeCancelBooty(domain::IBootySlot& reported) {
    Slot* slot = Owned(reported);
    if (closed_ || !slot || taking_ != static_cast<int32_t>(slot->Index)) return;
    slot->Flag = true;
    SettleTake(TakeOutcome::Cancelled);
}

bool BootySession::Skip(size_t index) {
    if (!IsAvailable(index) || TakeInProgress() || !IsSkippable(index)) return false;
    CountTaken(slots_[index]);
    return true;
}

bool BootySession::Forfeit(size_t index) {
    if (!IsAvailable(index) || TakeInProgress()) return false;
    CountTaken(slots_[index]);
    return true;
}

platform::async::Task<void> BotBootyTaker::RunAsync(BootySession& session, domain::IBattleContext* context) {
    std::vector<int32_t> cancels(session.Total(), 0);
    while (!session.Closed()) {
        const int32_t index = session.FirstAvailable();
        if (index < 0) break;
        const auto slot = static_cast<size_t>(index);
        const TakeOutcome outcome = co_await session.TakeAsync(slot, context);
        if (outcome == TakeOutcome::Ended || session.Closed()) continue;
        if (outcome == TakeOutcome::Refused) {
            // A take still running elsewhere; the bot never starts a second one.
            if (session.TakeInProgress()) co_return;
            session.Forfeit(slot);
            continue;
        }
        if (session.Skip(slot)) continue;
        // A cancelled slot is still the first available one, so the loop retries it at once: the
        // first cancel makes the count 1, the second makes it 2 and forfeits the slot.
        if (++cancels[slot] >= 2) session.Forfeit(slot);
    }
}

}  // namespace cb::run
