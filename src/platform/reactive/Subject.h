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

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/reactive/Subscription.h"

namespace cb::reactive {

namespace detail {
void LogSubscriberFailure(const std::exception_ptr& failure) noexcept;
}

template <class T>
class Subject {
public:
    Subject() = default;
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;
    ~Subject() { Dispose(); }

    [[nodiscard]] Subscription Subscribe(std::function<void(const T&)> onNext, std::function<void()> onCompleted = {}) {
        if (core_->Completed) {
            if (onCompleted) Guard([&] { onCompleted(); });
            return {};
        }
        if (core_->Disposed || (!onNext && !onCompleted)) return {};
        const uint64_t id = core_->NextId++;
        core_->Observers.push_back(std::make_unique<Observer>(Observer{id, std::move(onNext), std::move(onCompleted), false}));
        std::weak_ptr<Core> weak = core_;
        return Subscription([weak, id] {
            if (auto core = weak.lock()) core->Remove(id);
        });
    }

    void OnNext(const T& value) {
        std::shared_ptr<Core> core = core_;  // a subscriber may destroy this subject
        if (core->Completed || core->Disposed) return;
        ++core->Depth;
        const std::size_t count = core->Observers.size();
        for (std::size_t i = 0; i < count; ++i) {
            Observer* observer = core->Observers[i].get();
            if (observer->Removed || !observer->OnNext) continue;
            Guard([&] { observer->OnNext(value); });
        }
        --core->Depth;
        core->Compact();
    }

    void OnCompleted() {
        std::shared_ptr<Core> core = core_;
        if (core->Completed || core->Disposed) return;
        core->Completed = true;
        ++core->Depth;
        const std::size_t count = core->Observers.size();
        for (std::size_t i = 0; i < count; ++i) {
            Observer* observer = core->Observers[i].get();
            if (observer->Removed) continue;
            observer->Removed = true;
            core->Dirty = true;
            if (observer->OnCompleted) Guard([&] { observer->OnCompleted(); });
        }
        --core->Depth;
        core->Compact();
    }

    void Dispose() {
        core_->Disposed = true;
        for (auto& observer : core_->Observers) observer->Removed = true;
        core_->Dirty = true;
        core_->Compact();
    }

    bool HasObservers() const {
        for (const auto& observer : core_->Observers) {
            if (!observer->Removed) return true;
        }
        return false;
    }
    bool IsCompleted() const noexcept { return core_->Completed; }
    bool IsDisposed() const noexcept { return core_->Disposed; }

private:
    struct Observer {
        uint64_t Id;
        std::function<void(const T&)> OnNext;
        std::function<void()> OnCompleted;
        bool Removed;
    };
    struct Core {
        std::vector<std::unique_ptr<Observer>> Observers;  // stable while the vector grows
        uint64_t NextId = 1;
        int Depth = 0;
        bool Dirty = false;
        bool Completed = false;
        bool Disposed = false;

        void Remove(uint64_t id) {
            for (auto& observer : Observers) {
                if (observer->Id == id && !observer->Removed) {
                    observer->Removed = true;
                    Dirty = true;
                }
            }
            Compact();
        }
        void Compact() {
            if (Depth > 0 || !Dirty) return;
            std::erase_if(Observers, [](const std::unique_ptr<Observer>& observer) { return observer->Removed; });
            Dirty = false;
        }
    };

    template <class F>
    static void Guard(F&& call) noexcept {
        try {
            call();
        } catch (...) {
            detail::LogSubscriberFailure(std::current_exception());
        }
    }

    std::shared_ptr<Core> core_ = std::make_shared<Core>();
};

}  // namespace cb::reactive
