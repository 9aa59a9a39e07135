#pragma once
// The registrations behind every main-thread multicast (events, frame-loop phases, subjects):
// an ordered list of handlers kept copy-on-write. A delivery walks the list it began with, so a
// handler may add, end, clear or even destroy the list while it runs; a change made while a
// delivery holds the list builds a new one, any other change is made in place. A registration
// added during a delivery first runs in the next one. Each Add is its own registration: a
// handler added twice runs twice, and each Subscription ends only its own. Subscriptions may
// outlive the list. A list nobody ever registered with owns nothing: most events of a creature
// or a stat never get a listener, so the list of registrations is made on the first Add.
// A registration's storage, and a list's own block with its first storage, are reused per
// thread once they were freed (see SpareBlocks): creatures and stats of every battle register
// anew, and their lists then cost no heap call.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/SpareBlocks.h"
#include "platform/base/Subscription.h"

namespace cb {

template <class Handler>
class HandlerList {
public:
    HandlerList() = default;
    // Not movable either: every registration points back at this object.
    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;
    // Ends every registration, so a delivery under way skips the rest (see ForEach).
    ~HandlerList() { Clear(); }

    [[nodiscard]] Subscription Add(Handler handler) {
        // Registrations come and go every turn: their blocks are reused (SpareBlocks).
        auto entry = std::allocate_shared<Entry>(detail::SpareAllocator<Entry>(), std::move(handler), this);
        List& list = Writable();
        list.push_back(std::move(entry));
        // Once the list and every delivery that held the entry are gone, ending does nothing.
        return Subscription(list.back());
    }

    // Visits the handlers registered when the call began, in registration order, skipping any
    // registration ended since (it gets nothing more, not even the rest of this delivery).
    template <class Visit>
    void ForEach(Visit&& visit) const {
        // Most events have no listener; they then cost no count of the list's owners.
        if (IsEmpty()) return;
        const std::shared_ptr<const List> list = entries_;
        for (const auto& entry : *list) {
            if (!entry->Removed) visit(entry->Fn);
        }
    }

    // Visits every handler registered when the call began, even one ended during the delivery.
    template <class Visit>
    void ForEachRegistered(Visit&& visit) const {
        if (IsEmpty()) return;
        const std::shared_ptr<const List> list = entries_;
        for (const auto& entry : *list) visit(entry->Fn);
    }

    // Ends the registrations one at a time in order, visiting each just after ending it; one
    // ended meanwhile (by an earlier visit) is skipped. For a final "completed" message.
    template <class Visit>
    void Drain(Visit&& visit) {
        if (IsEmpty()) return;
        const std::shared_ptr<const List> list = Detach();
        for (const auto& entry : *list) {
            if (entry->Removed) continue;
            entry->Removed = true;
            visit(entry->Fn);
        }
    }

    // Ends every registration; their Subscriptions then do nothing when dropped.
    void Clear() {
        if (IsEmpty()) return;
        const std::shared_ptr<const List> list = Detach();
        for (const auto& entry : *list) entry->Removed = true;
    }

    std::size_t Count() const noexcept { return entries_ ? entries_->size() : 0; }
    bool IsEmpty() const noexcept { return Count() == 0; }

private:
    struct Entry final : SubscriptionEnd {
        Entry(Handler fn, HandlerList* owner) : Fn(std::move(fn)), Owner(owner) {}
        void EndSubscription() override {
            Removed = true;
            if (HandlerList* owner = std::exchange(Owner, nullptr)) owner->Erase(this);
        }
        Handler Fn;
        // The list this entry is registered in; null once it left it (ended, cleared, or the
        // list destroyed), so an entry a delivery still holds never reaches a list that is gone.
        HandlerList* Owner;
        bool Removed = false;
    };
    // Room for a few registrations on the first Add: most lists get one to four.
    static constexpr std::size_t kFirstCapacity = 4;
    using List = std::vector<std::shared_ptr<Entry>, detail::SpareAllocator<std::shared_ptr<Entry>, kFirstCapacity>>;

    // The list to change: the current one when only this object holds it (no delivery is
    // walking it), otherwise a copy that becomes current.
    List& Writable() {
        if (!entries_) {
            entries_ = std::allocate_shared<List>(detail::SpareAllocator<List>());
            entries_->reserve(kFirstCapacity);
        } else if (entries_.use_count() > 1) {
            entries_ = std::allocate_shared<List>(detail::SpareAllocator<List>(), *entries_);
        }
        return *entries_;
    }

    void Erase(const Entry* ended) {
        if (!entries_) return;
        for (std::size_t i = 0; i < entries_->size(); ++i) {
            if ((*entries_)[i].get() != ended) continue;
            List& list = Writable();
            // Freed only once the list is whole again: the handler's end may end this list too.
            const std::shared_ptr<Entry> last = std::move(list[i]);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }

    // Takes the whole list out; none of its entries points back here any more.
    std::shared_ptr<const List> Detach() {
        std::shared_ptr<List> list = std::exchange(entries_, nullptr);
        for (const auto& entry : *list) entry->Owner = nullptr;
        return list;
    }

    // Null until the first Add, and again once cleared or drained.
    std::shared_ptr<List> entries_;
};

}  // namespace cb
