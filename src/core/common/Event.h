#pragma once
// A small multicast event for the main thread. Subscribe returns a Subscription that
// unsubscribes when it is dropped (or on Unsubscribe); it may outlive the event safely.
// Raise calls the handlers subscribed at the moment of the call, in the order of subscription;
// a handler may subscribe, unsubscribe or raise again while it runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace cb::core {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> unsubscribe) : unsubscribe_(std::move(unsubscribe)) {}
    Subscription(Subscription&& other) noexcept : unsubscribe_(std::exchange(other.unsubscribe_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Unsubscribe();
            unsubscribe_ = std::exchange(other.unsubscribe_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Unsubscribe(); }

    void Unsubscribe() {
        if (auto unsubscribe = std::exchange(unsubscribe_, nullptr)) unsubscribe();
    }
    bool IsActive() const { return static_cast<bool>(unsubscribe_); }

private:
    std::function<void()> unsubscribe_;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        const uint64_t id = state_->NextId++;
        state_->Handlers.emplace_back(id, std::make_shared<Handler>(std::move(handler)));
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto state = weak.lock()) {
                auto& handlers = state->Handlers;
                for (auto it = handlers.begin(); it != handlers.end(); ++it) {
                    if (it->first == id) {
                        handlers.erase(it);
                        break;
                    }
                }
            }
        });
    }

    bool HasSubscribers() const { return !state_->Handlers.empty(); }
    int32_t SubscriberCount() const { return static_cast<int32_t>(state_->Handlers.size()); }

    void Raise(Args... args) const {
        if (state_->Handlers.empty()) return;
        std::vector<std::shared_ptr<Handler>> snapshot;
        snapshot.reserve(state_->Handlers.size());
        for (const auto& entry : state_->Handlers) snapshot.push_back(entry.second);
        for (const auto& handler : snapshot) (*handler)(args...);
    }

private:
    struct State {
        uint64_t NextId = 1;
        std::vector<std::pair<uint64_t, std::shared_ptr<Handler>>> Handlers;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace cb::core
