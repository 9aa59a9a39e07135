#pragma once
// Keyed tutorial signals from the observer hub's battle and meta triggers and the battle loop's
// turn phases, on which tutorial steps wait once (Wait) or listen for good (Subscribe).
//
// The one special rule is the same-frame catch-up: a one-shot wait that begins in the frame in
// which its signal was emitted, after the emission, still completes, on the next frame, once
// per emission (a second such wait in that frame waits for the next emission).
//
// Callbacks run in registration order; one that throws is logged and the others still run.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "managers/tutorial/SignalKey.h"
#include "platform/base/Subscription.h"

namespace cb::platform::loop {
class FrameLoop;
}

namespace cb::managers {

class IObserverService;

class TutorialSignalHub {
public:
    using Callback = std::function<void()>;

    // Frame numbers and the next frame come from the loop.
    explicit TutorialSignalHub(platform::loop::FrameLoop& loop);
    ~TutorialSignalHub();
    TutorialSignalHub(const TutorialSignalHub&) = delete;
    TutorialSignalHub& operator=(const TutorialSignalHub&) = delete;

    // (Re)subscribes to the hub's battle and meta triggers (payloads are ignored). Null only
    // drops the current subscriptions.
    void Initialize(IObserverService* observer);
    void Emit(SignalKey key);
    // A persistent callback; an empty one gets an ended handle.
    [[nodiscard]] Subscription Subscribe(SignalKey key, Callback callback);
    // A one-shot wait; disposing the handle cancels it (also a caught-up wait not yet run).
    [[nodiscard]] Subscription Wait(SignalKey key, Callback callback);

    size_t WaiterCount(SignalKey key) const;

private:
    struct Entry {
        uint64_t Id;
        Callback Fn;
    };
    using Map = std::unordered_map<SignalKey, std::vector<Entry>, SignalKeyHash>;
    Subscription Add(Map& map, SignalKey key, Callback callback);
    static void Run(const std::vector<Entry>& entries);

    platform::loop::FrameLoop& loop_;
    std::unordered_map<SignalKey, int64_t, SignalKeyHash> lastFrame_;
    std::unordered_map<SignalKey, bool, SignalKeyHash> consumed_;
    Map subscribers_;
    Map oneShot_;
    uint64_t nextId_ = 1;
    // Read by handles that may outlive the hub.
    std::shared_ptr<TutorialSignalHub*> self_;
    Subscription battleSub_;
    Subscription metaSub_;
};

}  // namespace cb::managers
