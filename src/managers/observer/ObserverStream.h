#pragma once
// One hot stream of the observer hub. Emit hands the event to every subscriber registered when
// it began, in subscription order, synchronously; a subscriber that throws is logged (under the
// stream's name) and the others still hear the event. Subscribing or unsubscribing during an
// emit is safe: a new subscriber first hears the next emit, an ended one hears nothing more.
// An emit allocates nothing.

#include <exception>
#include <functional>
#include <string_view>
#include <utility>

#include "platform/base/HandlerList.h"
#include "platform/base/Subscription.h"

namespace cb::managers {

namespace detail {
// Writes "[ObserverManager] <stream> 구독자 실패: <what>" as an error line.
void LogSubscriberFailure(std::string_view stream, std::exception_ptr failure) noexcept;
}  // namespace detail

template <class... Args>
class ObserverStream {
public:
    using Handler = std::function<void(Args...)>;

    explicit ObserverStream(std::string_view name) : name_(name) {}
    ObserverStream(const ObserverStream&) = delete;
    ObserverStream& operator=(const ObserverStream&) = delete;

    // An empty handler gives an ended subscription.
    [[nodiscard]] Subscription Subscribe(Handler handler) {
        if (!handler) return {};
        return handlers_.Add(std::move(handler));
    }

    // Most emits find nobody subscribed (a card count no description shows, say): that is told
    // inline, before the walk's register saves.
    void Emit(Args... args) const {
        if (!handlers_.IsEmpty()) EmitToAll(args...);
    }

    // Ends every subscription (their handles then do nothing when dropped).
    void Clear() { handlers_.Clear(); }
    size_t SubscriberCount() const noexcept { return handlers_.Count(); }

private:
    [[gnu::noinline]] void EmitToAll(Args... args) const {
        handlers_.ForEach([&](const Handler& handler) {
            try {
                handler(args...);
            } catch (...) {
                detail::LogSubscriberFailure(name_, std::current_exception());
            }
        });
    }

    std::string_view name_;
    HandlerList<Handler> handlers_;
};

}  // namespace cb::managers
