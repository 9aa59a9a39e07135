#pragma once
// Damage that cards in flight are about to deal to a creature, by card (identity). Single-target
// targeting uses it so a creature already doomed by queued hits is not chosen again.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/base/SpareBlocks.h"

namespace cb::domain {

class Creature;
class IDamageCard;

class RTDHandler {
public:
    void Initialize(Creature& owner);
    // Replaces the card's reservation.
    void Reserve(const IDamageCard* card, int32_t damage);
    bool Release(const IDamageCard* card);
    void Clear() { _entries.clear(); }
    void Reset() { Clear(); }
    int32_t TotalReserved() const;
    bool HasEntries() const { return !_entries.empty(); }

private:
    Creature* _owner = nullptr;
    using Entry = std::pair<const IDamageCard*, int32_t>;
    // Few entries at a time: a small vector, and no allocation on release. Every battle's enemies
    // are made anew and each one's first reservation takes storage: its first storage, of this
    // many entries, is kept per thread for the next creature's.
    static constexpr std::size_t kFirstEntries = 4;
    std::vector<Entry, ::cb::detail::SpareAllocator<Entry, kFirstEntries>> _entries;
};

}  // namespace cb::domain
