#pragma once
// The registrations behind every main-thread multicast (events, frame-loop phases, subjects):
// an ordered list of handlers kept copy-on-write. Adding or ending a registration while a
// delivery walks the list builds a new list; a delivery walks the list it began with, so a
// handler may add, end, clear or even destroy the list while it runs. With no delivery under
// way the list is changed in place, keeping its storage (subscribing and ending in a steady
// rhythm then allocates only the registration itself). A registration added during a delivery
// first runs in the next one. Each Add is its own registration: a handler added twice runs twice, and each
// Subscription ends only its own. Subscriptions may outlive the list.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/Subscription.h"

namespace cb {

template <class Handler>
class HandlerList {
public:
    HandlerList() = default;
    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;
    // Ends every registration, so a delivery under way skips the rest (see ForEach).
    ~HandlerList() { Clear(); }

    [[nodiscard]] Subscription Add(Handler handler) {
        auto entry = std::make_shared<Entry>(std::move(handler));
        state_->Writable().push_back(entry);
        return Subscription([weakState = std::weak_ptr<State>(state_), weakEntry = std::weak_ptr<Entry>(entry)] {
            auto ended = weakEntry.lock();
            if (!ended) return;  // the list and every delivery that held it are gone
            ended->Removed = true;
            if (auto state = weakState.lock()) state->Erase(ended.get());
        });
    }

    // Visits the handlers registered when the call began, in registration order, skipping any
    // registration ended since (it gets nothing more, not even the rest of this delivery).
    template <class Visit>
    void ForEach(Visit&& visit) const {
        // Most events have no listener; they then cost no count of the list's owners.
        if (state_->Entries->empty()) return;
        const std::shared_ptr<const List> list = state_->Entries;
        for (const auto& entry : *list) {
            if (!entry->Removed) visit(entry->Fn);
        }
    }

    // Visits every handler registered when the call began, even one ended during the delivery.
    template <class Visit>
    void ForEachRegistered(Visit&& visit) const {
        if (state_->Entries->empty()) return;
        const std::shared_ptr<const List> list = state_->Entries;
        for (const auto& entry : *list) visit(entry->Fn);
    }

    // Ends the registrations one at a time in order, visiting each just after ending it; one
    // ended meanwhile (by an earlier visit) is skipped. For a final "completed" message.
    template <class Visit>
    void Drain(Visit&& visit) {
        const std::shared_ptr<const List> list = std::exchange(state_->Entries, std::make_shared<List>());
        for (const auto& entry : *list) {
            if (entry->Removed) continue;
            entry->Removed = true;
            visit(entry->Fn);
        }
    }

    // Ends every registration; their Subscriptions then do nothing when dropped.
    void Clear() {
        const std::shared_ptr<const List> list = std::exchange(state_->Entries, std::make_shared<List>());
        for (const auto& entry : *list) entry->Removed = true;
    }

    std::size_t Count() const noexcept { return state_->Entries->size(); }
    bool IsEmpty() const noexcept { return state_->Entries->empty(); }

private:
    struct Entry {
        explicit Entry(Handler fn) : Fn(std::move(fn)) {}
        Handler Fn;
        bool Removed = false;
    };
    using List = std::vector<std::shared_ptr<Entry>>;
    struct State {
        // Shared with the deliveries under way (each holds a count of it while it walks).
        std::shared_ptr<List> Entries = std::make_shared<List>();

        // The list to change: this one while no delivery holds it, else a copy for the next.
        List& Writable() {
            if (Entries.use_count() != 1) Entries = std::make_shared<List>(*Entries);
            return *Entries;
        }
        void Erase(const Entry* ended) {
            for (std::size_t i = 0; i < Entries->size(); ++i) {
                if ((*Entries)[i].get() != ended) continue;
                List& list = Writable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace cb
