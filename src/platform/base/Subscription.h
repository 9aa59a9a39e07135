#pragma once
// The one subscription handle of the code base: a move-only owner of an ending action.
// Dropping it, assigning another over it or calling Dispose() runs the action once. The action
// must cope with what it ends being gone already, so a handle may outlive its event, loop or
// subject (disposing it then does nothing). Subscription(action) makes a disposable from any
// ending action; a default-constructed one is already ended.

#include <functional>
#include <utility>

#include "platform/base/IDisposable.h"

namespace cb {

class Subscription final : public IDisposable {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> onDispose) : onDispose_(std::move(onDispose)) {}
    Subscription(Subscription&& other) noexcept : onDispose_(std::exchange(other.onDispose_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Dispose();
            onDispose_ = std::exchange(other.onDispose_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() override { Dispose(); }

    // Taken out before it runs, so an action that drops this handle again does nothing.
    void Dispose() override {
        if (auto onDispose = std::exchange(onDispose_, nullptr)) onDispose();
    }
    bool IsActive() const noexcept { return static_cast<bool>(onDispose_); }

private:
    std::function<void()> onDispose_;
};

}  // namespace cb
