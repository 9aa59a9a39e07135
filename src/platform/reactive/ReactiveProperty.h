#pragma once
// A value with change notification. Subscribe hands the subscriber the current value at once,
// then every change; setting a value equal to the current one notifies nobody
// (SetValueAndForceNotify always notifies). Each notification carries a copy of the value as
// it was set, even if a subscriber changes the property during the delivery.

#include <functional>
#include <utility>

#include "platform/reactive/Subject.h"
#include "platform/reactive/Subscription.h"

namespace cb::platform::reactive {

template <class T>
class ReactiveProperty {
public:
    ReactiveProperty() = default;
    explicit ReactiveProperty(T initial) : value_(std::move(initial)) {}
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;
    // Inline, as the subject's own end: a property nobody subscribed to ends with one test.
    [[gnu::always_inline]] ~ReactiveProperty() {}

    const T& Value() const noexcept { return value_; }

    void SetValue(T value) {
        if (value_ == value) return;
        SetValueAndForceNotify(std::move(value));
    }

    void SetValueAndForceNotify(T value) {
        value_ = std::move(value);
        const T sent = value_;
        changed_.OnNext(sent);
    }

    [[nodiscard]] Subscription Subscribe(std::function<void(const T&)> onNext) {
        if (!onNext) return {};
        if (!changed_.IsDisposed()) {
            const T current = value_;
            try {
                onNext(current);
            } catch (...) {
                detail::LogSubscriberFailure(std::current_exception());
            }
        }
        return changed_.Subscribe(std::move(onNext));
    }

    bool HasObservers() const { return changed_.HasObservers(); }
    // Ends every subscription; the value can still be read and set.
    void Dispose() { changed_.Dispose(); }

private:
    T value_{};
    Subject<T> changed_;
};

}  // namespace cb::platform::reactive
