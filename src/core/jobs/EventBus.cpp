#include "core/jobs/EventBus.h"

#include <exception>
#include <memory>
#include <utility>

#include "platform/base/Log.h"
#include "platform/reactive/Subject.h"

namespace cb::core {

namespace {

using Stream = reactive::Subject<EventBusNotification>;

std::unique_ptr<Stream>& Current() {
    static std::unique_ptr<Stream> stream = std::make_unique<Stream>();
    return stream;
}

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

reactive::Subscription EventBusStream::Subscribe(Handler onNext) const {
    if (!onNext) return {};
    return Current()->Subscribe([handler = std::move(onNext)](const EventBusNotification& notification) {
        try {
            handler(notification);
        } catch (...) {
            LogFailure(notification.Key, std::current_exception());
        }
    });
}

void EventBus::Notify(std::string_view eventKey, int32_t count) {
    if (count < 1 || eventKey.empty()) return;
    Current()->OnNext(EventBusNotification{std::string(eventKey), count});
}

void EventBus::ResetStatics() {
    std::unique_ptr<Stream>& stream = Current();
    std::unique_ptr<Stream> old = std::exchange(stream, std::make_unique<Stream>());
    old->Dispose();
}

}  // namespace cb::core
