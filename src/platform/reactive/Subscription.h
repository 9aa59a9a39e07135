#pragma once
// A disposable subscription: dropping it or calling Dispose() ends it. It may outlive what it
// subscribed to (disposing it then does nothing). Subscription(action) makes a disposable from
// any ending action.

#include <functional>
#include <utility>

#include "platform/reactive/IDisposable.h"

namespace cb::reactive {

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

    void Dispose() override {
        if (auto onDispose = std::exchange(onDispose_, nullptr)) onDispose();
    }
    bool IsDisposed() const noexcept { return !onDispose_; }

private:
    std::function<void()> onDispose_;
};

}  // namespace cb::reactive
