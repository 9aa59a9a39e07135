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
    [[gnu::always_inline]] ~HandlerList() {
        // Most lists never got a registration (a stat's five events, say): they end with this
        // test alone, inline (also inside an owner's destructor the compiler would else call),
        // and only a list that holds something takes the call.
        if (entries_) EndAndRelease();
    }

    [[nodiscard]] Subscription Add(Handler handler) {
        // Registrations come and go every turn: their blocks are reused (SpareBlocks).
        auto entry = std::allocate_shared<Entry>(detail::SpareAllocator<Entry>(), std::move(handler), this);
        EntryVector& list = Writable();
        list.push_back(std::move(entry));
        // Once the list and every delivery that held the entry are gone, ending does nothing.
        return Subscription(list.back());
    }

    // Visits the handlers registered when the call began, in registration order, skipping any
    // registration ended since (it gets nothing more, not even the rest of this delivery).
    template <class Visit>
    void ForEach(Visit&& visit) const {
        // Most events have no listener; they then hold nothing.
        if (IsEmpty()) return;
        const Hold list(entries_);
        for (const auto& entry : list->Entries) {
            if (!entry->Removed) visit(entry->Fn);
        }
    }

    // Visits every handler registered when the call began, even one ended during the delivery.
    template <class Visit>
    void ForEachRegistered(Visit&& visit) const {
        if (IsEmpty()) return;
        const Hold list(entries_);
        for (const auto& entry : list->Entries) visit(entry->Fn);
    }

    // Ends the registrations one at a time in order, visiting each just after ending it; one
    // ended meanwhile (by an earlier visit) is skipped. For a final "completed" message.
    template <class Visit>
    void Drain(Visit&& visit) {
        if (IsEmpty()) return;
        const Hold list = Detach();
        for (const auto& entry : list->Entries) {
            if (entry->Removed) continue;
            entry->Removed = true;
            visit(entry->Fn);
        }
    }

    // Ends every registration; their Subscriptions then do nothing when dropped.
    void Clear() {
        if (IsEmpty()) return;
        const Hold list = Detach();
        for (const auto& entry : list->Entries) entry->Removed = true;
    }

    std::size_t Count() const noexcept { return entries_ ? entries_->Entries.size() : 0; }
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
    // The registrations, with a count of who holds them: the HandlerList while they are its
    // current list, and each delivery walking them. Deliveries run on the list's own thread, so
    // the count is plain (an emit then costs an add and a subtract, not two atomic operations).
    using EntryVector = std::vector<std::shared_ptr<Entry>, detail::SpareAllocator<std::shared_ptr<Entry>, kFirstCapacity>>;
    struct List {
        EntryVector Entries;
        std::size_t Holders = 1;
    };
    using ListBlocks = detail::SpareAllocator<List>;

    // A list holding a copy of the given registrations (none when null), held once. Its storage
    // has room for at least the first few registrations, so a copy made while a delivery holds
    // the list (a registration added or ended by a handler) takes a kept block, as a new list does.
    static List* MakeList(const EntryVector* from) {
        List* list = ListBlocks().allocate(1);
        ::new (static_cast<void*>(list)) List();
        try {
            list->Entries.reserve(from && from->size() > kFirstCapacity ? from->size() : kFirstCapacity);
            if (from) list->Entries.assign(from->begin(), from->end());
        } catch (...) {
            list->~List();
            ListBlocks().deallocate(list, 1);
            throw;
        }
        return list;
    }
    static void Release(List* list) noexcept {
        if (--list->Holders != 0) return;
        list->~List();
        ListBlocks().deallocate(list, 1);
    }

    // One holder of a list for a scope: a delivery, or a list taken out of this object.
    class Hold {
    public:
        // Adopts the holding the list already counts (one taken out of the HandlerList).
        struct Adopt {};
        Hold(List* list, Adopt) noexcept : list_(list) {}
        explicit Hold(List* list) noexcept : list_(list) { ++list_->Holders; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { Release(list_); }
        const List* operator->() const noexcept { return list_; }

    private:
        List* list_;
    };

    // The list to change: the current one when only this object holds it (no delivery is
    // walking it), otherwise a copy that becomes current.
    EntryVector& Writable() {
        if (!entries_) {
            entries_ = MakeList(nullptr);
        } else if (entries_->Holders > 1) {
            Release(std::exchange(entries_, MakeList(&entries_->Entries)));
        }
        return entries_->Entries;
    }

    void Erase(const Entry* ended) {
        if (!entries_) return;
        for (std::size_t i = 0; i < entries_->Entries.size(); ++i) {
            if (entries_->Entries[i].get() != ended) continue;
            EntryVector& list = Writable();
            // Freed only once the list is whole again: the handler's end may end this list too.
            const std::shared_ptr<Entry> last = std::move(list[i]);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }

    void EndAndRelease() {
        Clear();
        // A list left empty by its last registration's end is still this object's to free.
        if (entries_) Release(entries_);
    }

    // Takes the whole list out; none of its entries points back here any more.
    Hold Detach() {
        List* list = std::exchange(entries_, nullptr);
        for (const auto& entry : list->Entries) entry->Owner = nullptr;
        return Hold(list, typename Hold::Adopt{});
    }

    // Null until the first Add, and again once cleared or drained.
    List* entries_ = nullptr;
};

}  // namespace cb
