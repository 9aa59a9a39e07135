#pragma once
// A multicast event whose handler list may be changed from any thread: every subscribe or
// unsubscribe builds a new list and swaps it in only if the list has not changed since it was
// read (otherwise it is redone on the current list). A raise runs the handlers of the list it
// began with, in subscription order; a handler subscribed twice runs twice, and each
// Subscription takes out only its own registration.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/Subscription.h"

namespace cb::core {

template <class... Args>
class ConcurrentEvent {
public:
    using Handler = std::function<void(Args...)>;

    ConcurrentEvent() = default;
    ConcurrentEvent(const ConcurrentEvent&) = delete;
    ConcurrentEvent& operator=(const ConcurrentEvent&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        const uint64_t id = state_->NextId.fetch_add(1);
        auto fn = std::make_shared<const Handler>(std::move(handler));
        state_->Update([&](List& list) { list.push_back({id, fn}); });
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto state = weak.lock())
                state->Update([id](List& list) { std::erase_if(list, [id](const Entry& e) { return e.Id == id; }); });
        });
    }

    void Raise(Args... args) const {
        std::shared_ptr<const List> list = state_->Handlers.load();
        if (!list || list->empty()) return;
        for (const auto& entry : *list) (*entry.Fn)(args...);
    }

    bool HasSubscribers() const { return SubscriberCount() > 0; }
    int32_t SubscriberCount() const {
        auto list = state_->Handlers.load();
        return list ? static_cast<int32_t>(list->size()) : 0;
    }
    // Empties the list; earlier Subscriptions then do nothing when dropped.
    void Clear() {
        state_->Update([](List& list) { list.clear(); });
    }

private:
    struct Entry {
        uint64_t Id;
        std::shared_ptr<const Handler> Fn;
    };
    using List = std::vector<Entry>;
    struct State {
        std::atomic<std::shared_ptr<const List>> Handlers{std::make_shared<const List>()};
        std::atomic<uint64_t> NextId{1};

        template <class F>
        void Update(F&& change) {
            std::shared_ptr<const List> current = Handlers.load();
            for (;;) {
                auto next = std::make_shared<List>(current ? *current : List{});
                change(*next);
                if (Handlers.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return;
            }
        }
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace cb::core
