#pragma once
// The target list one play (or one timing list) hands to every behaviour it queues: shared by
// their contexts until the last of them is gone.
//
// Counted without atomics: a card, the contexts of its behaviours and the jobs holding them live
// on their battle's thread, and every play copies a context into each of its jobs. A list is
// never shared across threads.
//
// A dropped list goes back to its thread with its targets' storage (up to kSpareLists of them):
// every card of a battle is a new copy whose first play makes a list, and a list made later on
// that thread takes one back, cleared, and so fills it without a heap call.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/async/KeptBlocks.h"
#include "platform/base/PerThread.h"

namespace cb::domain {

class Creature;

class SharedTargetList {
public:
    SharedTargetList() noexcept = default;
    // A new list holding a copy of the targets, held once.
    static SharedTargetList Make(std::span<Creature* const> targets) {
        Block* block = TakeBlock();
        block->Targets.assign(targets.begin(), targets.end());
        return SharedTargetList(block);
    }
    // The same, taking over the vector's storage unless the list's own kept storage holds them.
    static SharedTargetList Make(std::vector<Creature*>&& targets) {
        Block* block = TakeBlock();
        if (block->Targets.capacity() >= targets.size()) {
            block->Targets.assign(targets.begin(), targets.end());
        } else {
            block->Targets = std::move(targets);
        }
        return SharedTargetList(block);
    }
    // A run frees the lists of every card it made (its deck and each battle's buddy hands, well
    // over a hundred) together at its end: room for them all, so the next run's plays make none.
    static constexpr std::size_t kSpareLists = 256;

    SharedTargetList(const SharedTargetList& other) noexcept : block_(other.block_) {
        if (block_) ++block_->Holders;
    }
    SharedTargetList(SharedTargetList&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    SharedTargetList& operator=(SharedTargetList other) noexcept {
        std::swap(block_, other.block_);
        return *this;
    }
    // Most handles end empty (a job's context once handed on, the source of every move): they
    // are told apart here, inline, and only a held list pays for the call that lets it go.
    ~SharedTargetList() {
        if (block_) Drop();
    }

    explicit operator bool() const noexcept { return block_ != nullptr; }
    // Null for the empty handle.
    const std::vector<Creature*>* Get() const noexcept { return block_ ? &block_->Targets : nullptr; }
    // How many handles hold the list (0 for the empty handle).
    int64_t Holders() const noexcept { return block_ ? block_->Holders : 0; }
    // Replaces the targets in place; only for a handle that holds the list alone, so no other
    // holder sees the change. False (nothing written) otherwise.
    bool AssignIfSole(std::span<Creature* const> targets) {
        if (!block_ || block_->Holders != 1) return false;
        std::vector<Creature*>& held = block_->Targets;
        // A card is played at as many targets as last time nearly always (one, or the field):
        // those few are written over in place, without the assign's size checks and copy call.
        if (held.size() == targets.size()) {
            for (std::size_t i = 0; i < held.size(); ++i) held[i] = targets[i];
        } else {
            held.assign(targets.begin(), targets.end());
        }
        return true;
    }

private:
    // A card's first play makes its list and the battle's end frees it: the block is kept for
    // the next list of the thread.
    struct Block : platform::async::KeptStorage<Block> {
        std::vector<Creature*> Targets;
        int64_t Holders = 1;
    };
    // The thread's dropped lists, their targets cleared and their storage kept.
    struct SpareLists {
        Block* Blocks[kSpareLists];
        std::size_t Count = 0;
        ~SpareLists() {
            while (Count > 0) delete Blocks[--Count];
        }
    };
    static Block* TakeBlock() {
        SpareLists* spare = ::cb::detail::PerThread<SpareLists>::Get();
        if (spare == nullptr || spare->Count == 0) return new Block;
        Block* block = spare->Blocks[--spare->Count];
        block->Holders = 1;
        return block;
    }
    explicit SharedTargetList(Block* block) noexcept : block_(block) {}
    // Lets go of the held list (the handle must hold one). Most handles let go of a list another
    // still holds (the card keeps its play's list): only the count goes down, inline, and the
    // last holder's hand-back to the thread's spares stays out of line.
    void Drop() noexcept {
        if (--block_->Holders == 0) Recycle(block_);
        block_ = nullptr;
    }
    [[gnu::noinline]] static void Recycle(Block* block) noexcept {
        SpareLists* spare = ::cb::detail::PerThread<SpareLists>::Get();
        if (spare != nullptr && spare->Count < kSpareLists) {
            block->Targets.clear();
            spare->Blocks[spare->Count++] = block;
        } else {
            delete block;
        }
    }

    Block* block_ = nullptr;
};

}  // namespace cb::domain
