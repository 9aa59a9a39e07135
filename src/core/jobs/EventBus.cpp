/*
 * Carries notifications through one shared Subject held by a static access point. Subscribing and
 * notifying both go through Current, which creates the stream on demand, while ResetStatics swaps
 * in a fresh one. Each handler is wrapped so that its exception ends in the log.
 */
#include "core/jobs/EventBus.h"

#include <exception>
#include <memory>
#include <utility>

#include "platform/base/Log.h"
#include "platform/base/StaticAccessPoint.h"
#include "platform/reactive/Subject.h"

namespace cb::core {

namespace {

using Stream = platform::reactive::Subject<EventBusNotification>;

// Owns the stream; made on first use, so it is never read unbound.
using StreamPoint = StaticAccessPoint<"EventBus.Stream", std::unique_ptr<Stream>>;

Stream& Current() {
    if (!StreamPoint::IsBound()) StreamPoint::Bind(std::make_unique<Stream>());
    return *StreamPoint::Get();
}

// Rethrows the stored exception to learn its type. The outer try is needed because building the
// message can itself throw, which would terminate the program in a noexcept function.
void LogFailure(const std::string& key, const std::exception_ptr& failure) noexcept {
    try {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            log::Error("[EventBus] A subscriber of \"" + key + "\" failed: " + e.what());
        } catch (...) {
            log::Error("[EventBus] A subscriber of \"" + key + "\" failed with a non-standard exception");
        }
    } catch (...) {
    }
}

}  // namespace

platform::reactive::Subscription EventBusStream::Subscribe(Handler onNext) const {
    if (!onNext) return {};
    return Current().Subscribe([handler = std::move(onNext)](const EventBusNotification& notification) {
        try {
            // Nothing thrown here may escape, or it would travel into the Subject's delivery and
            // on to the caller of Notify.
            handler(notification);
        } catch (...) {
            LogFailure(notification.Key, std::current_exception());
        }
    });
}

void EventBus::Notify(std::string_view eventKey, int32_t count) {
    if (count < 1 || eventKey.empty()) return;
    Current().OnNext(EventBusNotification{std::string(eventKey), count});
}

void EventBus::ResetStatics() {
    // The new stream is in place before the old one is disposed, so code that reaches the bus
    // during the disposal finds the new one.
    const std::unique_ptr<Stream> old = StreamPoint::Exchange(std::make_unique<Stream>());
    if (old) old->Dispose();
}

}  // namespace cb::core
