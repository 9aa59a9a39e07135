#pragma once
// Damage that cards in flight are about to deal to a creature, by card (identity). Single-target
// targeting uses it so a creature already doomed by queued hits is not chosen again.

#include <cstdint>
#include <utility>
#include <vector>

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
    // Few entries at a time: a small vector, and no allocation on release.
    std::vector<std::pair<const IDamageCard*, int32_t>> _entries;
};

}  // namespace cb::domain
