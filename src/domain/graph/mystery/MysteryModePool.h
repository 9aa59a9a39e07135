#pragma once
// The event codes a map room may draw from, out of the mystery graph database: a rest room
// draws the events of mode Rest, a treasure room those of mode Treasure, a mystery room those
// of mode Default and, in every chapter of a campaign but the last, those of mode Expand; any
// other room draws none. Events that grant or cost gold are left out of runs without gold.
// Events of mode Exclusive never enter a pool (only authored room codes, pins and follow-ups
// reach them). The list is sorted by code unit order, so it does not depend on the list's
// authored order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/dungeon/MapRoomType.h"
#include "domain/graph/mystery/MysteryEnums.h"

namespace cb::domain {

class Campaign;
class IBattleContext;
class MapNode;
class MysteryGraphDatabase;

class MysteryModePool {
public:
    using CodeList = std::optional<std::vector<std::string>>;

    // None for a missing node; otherwise the pool of the node's effective room type.
    static CodeList Candidates(const MapNode* node, const Campaign* campaign, int32_t chapterIndex, const IBattleContext* context);
    // Gold is allowed unless the context's map walker says the run does not use it; the
    // database is the context's configuration database's (none without either).
    static CodeList CandidatesFor(MapRoomType roomType, const Campaign* campaign, int32_t chapterIndex, const IBattleContext* context);
    // None without a database or for a room type without a pool.
    static CodeList CandidatesFor(MapRoomType roomType, const MysteryGraphDatabase* database, bool allowExpand, bool allowGold);
    // True in every chapter of the campaign but the last (false without a campaign or for an
    // index outside it).
    static bool AllowExpand(const Campaign* campaign, int32_t chapterIndex);
    // The codes of the database's graphs of that mode, in list order (a graph listed twice is
    // here twice); without gold, events that touch gold are left out.
    static std::vector<std::string> Collect(const MysteryGraphDatabase& database, MysteryRoomMode mode, bool allowGold);
    // Sorts in place by code units and gives the same list back.
    static std::vector<std::string>& Sorted(std::vector<std::string>& codes);
};

}  // namespace cb::domain
