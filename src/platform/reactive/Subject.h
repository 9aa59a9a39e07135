#pragma once
// A subject: a stream that its owner pushes values into and any number of subscribers watch.
//
// - Values go to the subscribers in subscription order. A subscriber that throws is logged
//   ("[Subject] A subscriber failed: ...") and the others still get the value.
// - Subscribing or unsubscribing during a delivery is safe: a new subscriber gets the next
//   value; one that is unsubscribed gets nothing more, not even the rest of this delivery.
// - OnCompleted tells every subscriber and ends all subscriptions; Dispose ends them without
//   telling. After either, OnNext does nothing, and Subscribe gives an ended subscription
//   (after OnCompleted it calls the new subscriber's completion at once).

#include <exception>
#include <functional>
#include <utility>

#include "platform/base/HandlerList.h"
#include "platform/reactive/Subscription.h"

namespace cb::platform::reactive {

namespace detail {
void LogSubscriberFailure(const std::exception_ptr& failure) noexcept;
}

template <class T>
class Subject {
public:
    Subject() = default;
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;
    // Most subjects end without a subscriber (a card's cost and level properties, four per card,
    // and a run frees every card at its end): they end with the list's test, inline in their
    // owner's destructor, instead of a call. The list's own end releases whatever is left.
    [[gnu::always_inline]] ~Subject() {
        if (!observers_.IsEmpty()) Dispose();
    }

    [[nodiscard]] Subscription Subscribe(std::function<void(const T&)> onNext, std::function<void()> onCompleted = {}) {
        if (completed_) {
            if (onCompleted) Guard([&] { onCompleted(); });
            return {};
        }
        if (disposed_ || (!onNext && !onCompleted)) return {};
        return observers_.Add(Observer{std::move(onNext), std::move(onCompleted)});
    }

    // The delivery walks its own copy of the observer list: a subscriber may destroy this
    // subject, and nothing here is touched after a subscriber runs.
    void OnNext(const T& value) {
        if (completed_ || disposed_) return;
        observers_.ForEach([&](const Observer& observer) {
            if (observer.OnNext) Guard([&] { observer.OnNext(value); });
        });
    }

    void OnCompleted() {
        if (completed_ || disposed_) return;
        completed_ = true;
        observers_.Drain([](const Observer& observer) {
            if (observer.OnCompleted) Guard([&] { observer.OnCompleted(); });
        });
    }

    void Dispose() {
        disposed_ = true;
        observers_.Clear();
    }

    bool HasObservers() const noexcept { return !observers_.IsEmpty(); }
    bool IsCompleted() const noexcept { return completed_; }
    bool IsDisposed() const noexcept { return disposed_; }

private:
    struct Observer {
        std::function<void(const T&)> OnNext;
        std::function<void()> OnCompleted;
    };

    template <class F>
    static void Guard(F&& call) noexcept {
        try {
            call();
        } catch (...) {
            detail::LogSubscriberFailure(std::current_exception());
        }
    }

    HandlerList<Observer> observers_;
    bool completed_ = false;
    bool disposed_ = false;
};

}  // namespace cb::platform::reactive
