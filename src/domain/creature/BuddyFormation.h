#pragma once
// The formation of the hero and up to two buddies: an ordered list of places, each "@player"
// (the hero, once), "@locked" (not yet available), "" (free) or a buddy's code. Pure list
// operations; the buddy record repairs its stored formation through Repair on every read.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb::domain {

class BuddyFormation {
public:
    static constexpr std::string_view PlayerToken = "@player";
    static constexpr std::string_view LockedToken = "@locked";
    static constexpr std::string_view EmptyToken = "";

    using Formation = std::vector<std::string>;
    using KnownBuddy = std::function<bool(std::string_view code)>;

    static bool IsPlayer(std::string_view entry) { return entry == PlayerToken; }
    static bool IsLocked(std::string_view entry) { return entry == LockedToken; }
    static bool IsEmpty(std::string_view entry) { return entry.empty(); }
    static bool IsBuddy(std::string_view entry) { return !IsEmpty(entry) && !IsPlayer(entry) && !IsLocked(entry); }
    static bool IsActor(std::string_view entry) { return IsPlayer(entry) || IsBuddy(entry); }

    static int32_t BuddyCount(const Formation* formation);
    // The index-th buddy entry in place order; none when there is none.
    static std::optional<std::string> BuddyAt(const Formation* formation, int32_t index);
    // The first place holding exactly that buddy code; -1 otherwise.
    static int32_t IndexOf(const Formation* formation, std::string_view buddyCode);
    // Same length and the same entries in any order.
    static bool IsSameLineup(const Formation* a, const Formation* b);

    // A formation of max(length, 1) places from a saved one: the hero once (placed in the
    // middle or the first free place when missing), each known buddy once, saved locked marks
    // up to lockedCount, further places locked from the end.
    static Formation Repair(const Formation* saved, int32_t length, int32_t lockedCount, const KnownBuddy& isKnownBuddy);
    // Puts a buddy in the first free place, else in place of the first buddy (named in
    // replaced); false for a code that is no buddy entry or stands in the formation already,
    // and when no place can take it.
    static bool TryEquip(Formation* formation, std::string_view buddyCode, std::optional<std::string>& replaced);
    // The buddy's place becomes free; false when it is not there.
    static bool Unequip(Formation* formation, std::string_view buddyCode);
    static void PlacePlayer(Formation& formation);
};

}  // namespace cb::domain
