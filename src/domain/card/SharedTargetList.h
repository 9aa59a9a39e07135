#pragma once
// The target list one play (or one timing list) hands to every behaviour it queues: shared by
// their contexts until the last of them is gone.
//
// Counted without atomics: a card, the contexts of its behaviours and the jobs holding them live
// on their battle's thread, and every play copies a context into each of its jobs. A list is
// never shared across threads.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/async/KeptBlocks.h"

namespace cb::domain {

class Creature;

class SharedTargetList {
public:
    SharedTargetList() noexcept = default;
    // A new list holding a copy of the targets, held once.
    static SharedTargetList Make(std::span<Creature* const> targets) {
        return SharedTargetList(new Block{{}, {targets.begin(), targets.end()}, 1});
    }
    static SharedTargetList Make(std::vector<Creature*>&& targets) { return SharedTargetList(new Block{{}, std::move(targets), 1}); }

    SharedTargetList(const SharedTargetList& other) noexcept : block_(other.block_) {
        if (block_) ++block_->Holders;
    }
    SharedTargetList(SharedTargetList&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    SharedTargetList& operator=(SharedTargetList other) noexcept {
        std::swap(block_, other.block_);
        return *this;
    }
    ~SharedTargetList() { Drop(); }

    explicit operator bool() const noexcept { return block_ != nullptr; }
    // Null for the empty handle.
    const std::vector<Creature*>* Get() const noexcept { return block_ ? &block_->Targets : nullptr; }
    // How many handles hold the list (0 for the empty handle).
    int64_t Holders() const noexcept { return block_ ? block_->Holders : 0; }
    // Replaces the targets in place; only for a handle that holds the list alone, so no other
    // holder sees the change. False (nothing written) otherwise.
    bool AssignIfSole(std::span<Creature* const> targets) {
        if (!block_ || block_->Holders != 1) return false;
        block_->Targets.assign(targets.begin(), targets.end());
        return true;
    }

private:
    // A card's first play makes its list and the battle's end frees it: the block is kept for
    // the next list of the thread.
    struct Block : platform::async::KeptStorage<Block> {
        std::vector<Creature*> Targets;
        int64_t Holders;
    };
    explicit SharedTargetList(Block* block) noexcept : block_(block) {}
    void Drop() noexcept {
        if (block_ && --block_->Holders == 0) delete block_;
        block_ = nullptr;
    }

    Block* block_ = nullptr;
};

}  // namespace cb::domain
