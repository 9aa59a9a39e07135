#pragma once
// Which cards are hint cards of the current dungeon: cards that answer one of the dungeon's
// enemy behaviours (each behaviour info row lists its hint cards). The card pick screen marks
// them and the offers weight and guarantee them.
//
// The index of the dungeon asked for last is kept, keyed by the tables it was built from and the
// dungeon's scenario id, per thread: runs played on worker threads read their own tables. The
// index maps a card code to the code of the behaviour info row that named it first; rows are
// not held, so a reload of the tables leaves nothing dangling.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cb::catalog {
class SpecLookup;
}  // namespace cb::catalog
namespace cb::domain {
struct DungeonData;
class IBattleContext;
}  // namespace cb::domain

namespace cb::battle {

struct HintCardMap {
    // Hint card code to the behaviour info code that names it.
    std::map<std::string, std::string, std::less<>> BehaviorByCard;
    // The hint card codes in the order the dungeon's behaviours name them.
    std::vector<std::string> Codes;

    bool Contains(std::string_view card) const { return BehaviorByCard.find(card) != BehaviorByCard.end(); }
    // The behaviour info code the card answers; empty for a card that is no hint card.
    std::string_view BehaviorOf(std::string_view card) const;
};

class DungeonHintCardIndex {
public:
    // The hint cards of the dungeon; empty without a dungeon, a scenario id or tables.
    static std::shared_ptr<const HintCardMap> Get(const domain::DungeonData* dungeon, const catalog::SpecLookup* lookup);
    // The same for the battle's current chapter dungeon (read through the battle's map walker).
    static std::shared_ptr<const HintCardMap> Get(const domain::IBattleContext* context, const catalog::SpecLookup* lookup);
    static std::vector<std::string> Codes(const domain::IBattleContext* context, const catalog::SpecLookup* lookup);
    // Adds the hint cards of the behaviour info codes in order: a missing row is skipped, and
    // an empty code or one already in the map is left as it is (the first behaviour wins).
    static void AppendHintCards(const catalog::SpecLookup& lookup, const std::vector<std::string>& behaviorInfoCodes, HintCardMap& map);
    // Forgets this thread's cached index.
    static void ResetStatics();
};

}  // namespace cb::battle
