/*
 * Keeps one pending damage figure per card in a short list searched by address; the cards
 * themselves are never dereferenced here.
 */
#include "domain/creature/RTDHandler.h"

namespace cb::domain {

void RTDHandler::Initialize(Creature& owner) {
    _owner = &owner;
    _entries.clear();
}

// Reserving 5 and then 8 for the same card leaves a total of 8, not 13.
void RTDHandler::Reserve(const IDamageCard* card, int32_t damage) {
    for (auto& entry : _entries) {
        if (entry.first == card) {
            entry.second = damage;
            return;
        }
    }
    if (_entries.capacity() == 0) _entries.reserve(kFirstEntries);
    _entries.emplace_back(card, damage);
}

// False means the card held no reservation.
bool RTDHandler::Release(const IDamageCard* card) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->first == card) {
            _entries.erase(it);
            return true;
        }
    }
    return false;
}

int32_t RTDHandler::TotalReserved() const {
    int32_t sum = 0;
    for (const auto& entry : _entries) sum += entry.second;
    return sum;
}

}  // namespace cb::domain
