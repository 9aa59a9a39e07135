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
#include <utility>

#include "platform/base/IDisposable.h"

namespace cb {

// A registration that ends itself when its Subscription is dropped; the Subscription does not
// keep it alive.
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
    explicit Subscription(std::weak_ptr<SubscriptionEnd> end) : end_(std::move(end)), hasEnd_(true) {}
    Subscription(Subscription&& other) noexcept
        : onDispose_(std::exchange(other.onDispose_, nullptr)), end_(std::move(other.end_)), hasEnd_(std::exchange(other.hasEnd_, false)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Dispose();
            onDispose_ = std::exchange(other.onDispose_, nullptr);
            end_ = std::move(other.end_);
            hasEnd_ = std::exchange(other.hasEnd_, false);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() override { Dispose(); }

    // Taken out before it runs, so an action that drops this handle again does nothing.
    void Dispose() override {
        if (auto onDispose = std::exchange(onDispose_, nullptr)) onDispose();
        if (std::exchange(hasEnd_, false)) {
            // Held while it ends, so it may drop its last owner on the way.
            if (const std::shared_ptr<SubscriptionEnd> end = std::exchange(end_, {}).lock()) end->EndSubscription();
        }
    }
    bool IsActive() const noexcept { return static_cast<bool>(onDispose_) || hasEnd_; }

private:
    std::function<void()> onDispose_;
    std::weak_ptr<SubscriptionEnd> end_;
    bool hasEnd_ = false;
};

}  // namespace cb
