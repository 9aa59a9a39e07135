/*
 * Reads, repairs and edits a formation, a list of strings in which an entry is the player, a
 * locked place, an empty place or a buddy code. No state is kept between calls; TryEquip and
 * Unequip change the caller's list in place, while Repair builds a new one from saved data.
 * Lookups accept a null formation and report nothing found.
 */
#include "domain/creature/BuddyFormation.h"

#include <algorithm>
#include <set>

namespace cb::domain {

int32_t BuddyFormation::BuddyCount(const Formation* formation) {
    if (!formation) return 0;
    return static_cast<int32_t>(std::count_if(formation->begin(), formation->end(),
                                              [](const std::string& e) { return IsBuddy(e); }));
}

// The index counts buddies, not places: in [A, player, B] index 1 gives B, whereas IndexOf reports
// B at place 2.
std::optional<std::string> BuddyFormation::BuddyAt(const Formation* formation, int32_t index) {
    if (!formation || index < 0) return std::nullopt;
    int32_t seen = 0;
    for (const auto& entry : *formation) {
        if (!IsBuddy(entry)) continue;
        if (seen++ == index) return entry;
    }
    return std::nullopt;
}

int32_t BuddyFormation::IndexOf(const Formation* formation, std::string_view buddyCode) {
    if (!formation || !IsBuddy(buddyCode)) return -1;
    for (size_t i = 0; i < formation->size(); ++i) {
        if ((*formation)[i] == buddyCode) return static_cast<int32_t>(i);
    }
    return -1;
}

// Compares sorted copies, so order is ignored but repeated entries still count. A null on either
// side is never the same, even when both are null.
bool BuddyFormation::IsSameLineup(const Formation* a, const Formation* b) {
    if (!a || !b || a->size() != b->size()) return false;
    Formation x = *a;
    Formation y = *b;
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    return x == y;
}

void BuddyFormation::PlacePlayer(Formation& formation) {
    if (formation.empty()) return;
    // Five places give index 2, and four also give 2. If the middle is taken, the first empty
    // place is used, and a full list loses its first entry.
    const size_t middle = formation.size() / 2;
    if (IsEmpty(formation[middle])) {
        formation[middle] = PlayerToken;
        return;
    }
    for (auto& entry : formation) {
        if (IsEmpty(entry)) {
            entry = PlayerToken;
            return;
        }
    }
    formation[0] = PlayerToken;
}

BuddyFormation::Formation BuddyFormation::Repair(const Formation* saved, int32_t length, int32_t lockedCount,
                                                 const KnownBuddy& isKnownBuddy) {
    const size_t places = static_cast<size_t>(std::max(length, 1));
    // Leaves at least one place for the player: length 5 with lockedCount 9 allows 4 locks.
    const int32_t locked = std::clamp(lockedCount, 0, std::max(length - 1, 0));
    Formation result;
    std::set<std::string, std::less<>> seen;
    bool playerPlaced = false;
    int32_t lockedPlaced = 0;
    if (saved) {
        for (const auto& entry : *saved) {
            if (result.size() >= places) break;
            if (IsPlayer(entry)) {
                result.emplace_back(playerPlaced ? EmptyToken : PlayerToken);
                playerPlaced = true;
            } else if (IsLocked(entry)) {
                // Locks beyond the allowed number become empty places, so lowering lockedCount
                // opens them up.
                if (lockedPlaced < locked) {
                    result.emplace_back(LockedToken);
                    ++lockedPlaced;
                } else {
                    result.emplace_back(EmptyToken);
                }
            } else if (IsEmpty(entry)) {
                result.emplace_back(EmptyToken);
            } else {
                // A code seen before is dropped, even when its first place was refused.
                const bool fresh = seen.insert(entry).second;
                result.push_back(fresh && (!isKnownBuddy || isKnownBuddy(entry)) ? entry : std::string(EmptyToken));
            }
        }
    }
    result.resize(places);
    // Must come before the locks are topped up, since the loop below skips the player's place but
    // overwrites empty places and buddies.
    if (!playerPlaced) PlacePlayer(result);
    // Fills from the end: [A, player, B, C, empty] with two locks becomes [A, player, B, locked,
    // locked], and C is dropped.
    for (size_t i = result.size(); i-- > 0 && lockedPlaced < locked;) {
        if (IsPlayer(result[i]) || IsLocked(result[i])) continue;
        result[i] = LockedToken;
        ++lockedPlaced;
    }
    return result;
}

bool BuddyFormation::TryEquip(Formation* formation, std::string_view buddyCode, std::optional<std::string>& replaced) {
    replaced.reset();
    if (!formation || formation->empty() || !IsBuddy(buddyCode) || IndexOf(formation, buddyCode) >= 0) return false;
    for (auto& entry : *formation) {
        if (IsEmpty(entry)) {
            entry = std::string(buddyCode);
            return true;
        }
    }
    // Reached only when no place is empty: the first buddy in the list gives way and is reported
    // through replaced.
    for (auto& entry : *formation) {
        if (IsBuddy(entry)) {
            replaced = entry;
            entry = std::string(buddyCode);
            return true;
        }
    }
    return false;
}

bool BuddyFormation::Unequip(Formation* formation, std::string_view buddyCode) {
    // A null formation also yields -1, so the dereference below runs only on a real list.
    const int32_t index = IndexOf(formation, buddyCode);
    if (index < 0) return false;
    (*formation)[static_cast<size_t>(index)] = EmptyToken;
    return true;
}

}  // namespace cb::domain
