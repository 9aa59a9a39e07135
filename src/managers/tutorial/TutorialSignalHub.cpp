/*
 * Emit records the frame and then calls the persistent subscribers, followed by the one-shot
 * waiters for the same key. Wait reads that record to choose between catching up on the next frame
 * and queueing for the next emission. Add serves both maps and returns handles that remove their
 * entry by id. The handles reach the hub through a shared pointer cell, which the destructor
 * clears.
 */
#include "managers/tutorial/TutorialSignalHub.h"

#include <string>
#include <utility>

#include "managers/observer/IObserverService.h"
#include "platform/async/Awaitables.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/ExceptionText.h"
#include "platform/async/Task.h"
#include "platform/base/Log.h"
#include "platform/loop/FrameLoop.h"

namespace cb::managers {
namespace {

// Also covers the deferred path, where nobody awaits the task and an exception would otherwise go
// unreported here.
void Call(const std::function<void()>& callback) {
    try {
        callback();
    } catch (...) {
        log::Error("[TutorialSignalHub] 콜백 실패: " + platform::async::DescribeException(std::current_exception()));
    }
}

// Arguments are taken by value because the caller returns without awaiting. Cancelling the token
// during the wait ends the coroutine before the callback.
platform::async::Task<void> DeferComplete(std::function<void()> callback, platform::async::CancellationToken token) {
    co_await platform::async::NextFrame(token);
    Call(callback);
}

}  // namespace

std::string_view ToString(TutorialSignalChannel channel) {
    switch (channel) {
        case TutorialSignalChannel::Battle: return "Battle";
        case TutorialSignalChannel::Meta: return "Meta";
        case TutorialSignalChannel::TurnPhase: return "TurnPhase";
    }
    return {};
}

std::string SignalKey::ToString() const { return std::string(managers::ToString(Channel)) + ":" + std::to_string(Value); }

TutorialSignalHub::TutorialSignalHub(platform::loop::FrameLoop& loop) : loop_(loop), self_(std::make_shared<TutorialSignalHub*>(this)) {}

TutorialSignalHub::~TutorialSignalHub() { *self_ = nullptr; }

void TutorialSignalHub::Initialize(IObserverService* observer) {
    // Dropped before subscribing again, so a second Initialize does not emit each trigger twice.
    battleSub_.Dispose();
    metaSub_.Dispose();
    if (observer == nullptr) return;
    battleSub_ = observer->OnBattleTriggerObs([this](const domain::BattleTriggerEvent& event) { Emit(SignalKey::Battle(event.Type)); });
    metaSub_ = observer->OnMetaTriggerObs([this](const MetaTriggerEvent& event) { Emit(SignalKey::Meta(event.Type)); });
}

void TutorialSignalHub::Run(const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) Call(entry.Fn);
}

void TutorialSignalHub::Emit(SignalKey key) {
    // Recorded before any callback runs, so a Wait started inside a persistent callback already
    // sees this emission and can catch up on it.
    lastFrame_[key] = loop_.FrameCount();
    consumed_[key] = false;
    if (auto it = subscribers_.find(key); it != subscribers_.end()) {
        const std::vector<Entry> persistent = it->second;  // a callback may subscribe or leave
        Run(persistent);
    }
    if (auto it = oneShot_.find(key); it != oneShot_.end()) {
        // The list is taken out before it runs, so a waiter that waits again lands in a new list
        // and is not called in this round.
        const std::vector<Entry> waiters = std::move(it->second);
        oneShot_.erase(it);
        consumed_[key] = true;
        Run(waiters);
    }
}

Subscription TutorialSignalHub::Add(Map& map, SignalKey key, Callback callback) {
    const uint64_t id = nextId_++;
    map[key].push_back({id, std::move(callback)});
    // Captured as a flag because a reference to the map would dangle once the hub is gone.
    const bool persistent = &map == &subscribers_;
    return Subscription([self = self_, key, id, persistent] {
        TutorialSignalHub* hub = *self;
        if (hub == nullptr) return;
        Map& owner = persistent ? hub->subscribers_ : hub->oneShot_;
        auto it = owner.find(key);
        if (it == owner.end()) return;
        // Ids come from one counter and are not reused, so the handle of a waiter that has already
        // fired matches nothing.
        std::erase_if(it->second, [id](const Entry& entry) { return entry.Id == id; });
        if (it->second.empty()) owner.erase(it);
    });
}

Subscription TutorialSignalHub::Subscribe(SignalKey key, Callback callback) {
    if (!callback) return {};
    return Add(subscribers_, key, std::move(callback));
}

Subscription TutorialSignalHub::Wait(SignalKey key, Callback callback) {
    if (!callback) return {};
    const auto last = lastFrame_.find(key);
    const auto consumed = consumed_.find(key);
    // After an Emit in frame 120 that found no waiters, the first Wait in frame 120 runs in 121. A
    // second one there finds the emission consumed and queues, as does a Wait begun in 121.
    if (last != lastFrame_.end() && last->second == loop_.FrameCount() && consumed != consumed_.end() && !consumed->second) {
        consumed->second = true;
        auto source = std::make_shared<platform::async::CancellationTokenSource>();
        auto deferred = DeferComplete(std::move(callback), source->Token());
        (void)deferred;  // runs on by itself; the handle cancels it
        return Subscription([source] { source->Cancel(); });
    }
    return Add(oneShot_, key, std::move(callback));
}

// Caught-up waits are not counted, since they never enter oneShot_.
size_t TutorialSignalHub::WaiterCount(SignalKey key) const {
    const auto it = oneShot_.find(key);
    return it == oneShot_.end() ? 0 : it->second.size();
}

}  // namespace cb::managers
