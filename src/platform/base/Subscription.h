#pragma once
// The one subscription handle of the code base: a move-only owner of an ending action.
// Dropping it, assigning another over it or calling Dispose() runs the action once. The action
// must cope with what it ends being gone already, so a handle may outlive its event, loop or
// subject (disposing it then does nothing). Subscription(action) makes a disposable from any
// ending action; a default-constructed one is already ended.
// A registration that can end itself (SubscriptionEnd) is held by a weak reference instead of
// an action: no heap block per subscription for the many handler lists of the game.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/base/IDisposable.h"

namespace cb {

// A registration that ends itself when its Subscription is dropped; the Subscription does not
// keep it alive, nor does it hold it while it ends: EndSubscription may drop the registration's
// last owner, and must touch nothing of itself once it did.
class SubscriptionEnd {
public:
    virtual ~SubscriptionEnd() = default;
    virtual void EndSubscription() = 0;
};

class Subscription final : public IDisposable {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> onDispose) : onDispose_(std::move(onDispose)) {}
    // Ends the registration when disposed, if it still exists then.
    explicit Subscription(const std::shared_ptr<SubscriptionEnd>& end) : end_(end), endObject_(end.get()) {}
    // The same from the registration's own type: watched without taking an owner meanwhile.
    template <class End>
        requires std::is_base_of_v<SubscriptionEnd, End>
    explicit Subscription(const std::shared_ptr<End>& end) : end_(end), endObject_(end.get()) {}
    // The same for a registration known by a weak reference; one already gone gives an ended handle.
    explicit Subscription(const std::weak_ptr<SubscriptionEnd>& end) : Subscription(end.lock()) {}
    // Most handles hold no action: the action is only touched when there is one.
    Subscription(Subscription&& other) noexcept : end_(std::move(other.end_)), endObject_(std::exchange(other.endObject_, nullptr)) {
        if (other.onDispose_) onDispose_.swap(other.onDispose_);
    }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Dispose();
            if (onDispose_ || other.onDispose_) onDispose_ = std::exchange(other.onDispose_, nullptr);
            end_ = std::move(other.end_);
            endObject_ = std::exchange(other.endObject_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() override { Dispose(); }

    // Most handles dropped or assigned over hold nothing any more (ended already, or never
    // given a registration): that is told inline, before the end's register saves.
    void Dispose() override {
        if (onDispose_ || endObject_) EndHeld();
    }
    bool IsActive() const noexcept { return static_cast<bool>(onDispose_) || endObject_ != nullptr; }

private:
    // Taken out before it runs, so an action that drops this handle again does nothing.
    [[gnu::noinline]] void EndHeld() {
        if (onDispose_) {
            std::function<void()> onDispose;
            onDispose.swap(onDispose_);
            onDispose();
        }
        if (SubscriptionEnd* end = std::exchange(endObject_, nullptr)) {
            // Still owned elsewhere, so alive until it ends itself (no owner is taken here: the
            // registrations of the game's many lists end every turn). Nothing of this handle is
            // touched after the call: what the registration's end frees may own this handle.
            const bool alive = !end_.expired();
            end_.reset();
            if (alive) end->EndSubscription();
        }
    }

    std::function<void()> onDispose_;
    std::weak_ptr<SubscriptionEnd> end_;
    // The registration end_ watches; null when there is none or it was ended.
    SubscriptionEnd* endObject_ = nullptr;
};

}  // namespace cb
