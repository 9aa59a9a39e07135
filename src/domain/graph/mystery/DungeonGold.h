#pragma once
// The run's gold rules. Gold is the in-run currency spent in shop rooms; a run whose chapters are
// all scripted maps without a shop room has nowhere to spend it, so such a run does not use gold
// (its mystery pools leave out the events that grant or cost gold, and gold relics are not
// offered). Static; nothing here throws: a missing lookup means the run uses gold, a missing
// database that no event touches gold.
//
// It sits with the mystery graphs rather than in domain/dungeon because it reads them (currency
// and follow-up nodes) and the mystery pools here ask it; domain/dungeon is below both.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cb::tables {
class SpecLookup;
}

namespace cb::domain {

class MysteryGraph;
class MysteryGraphDatabase;
struct DeterministicMapRow;

class DungeonGold {
public:
    // The run currency code of gold.
    static constexpr std::string_view Code = "Gold";

    // Whether any row is a shop room; false for no list.
    static bool HasShop(const std::vector<DeterministicMapRow>* rows);
    // True unless every dungeon of the run has scripted map rows and none of them holds a shop
    // room. True without a lookup or without codes.
    static bool RunUsesGold(::cb::tables::SpecLookup* lookup, std::span<const std::string> dungeonCodes);
    // Whether the event of that code, or an event it sets as a follow-up room (and so on), grants
    // or costs gold. Follow-up cycles are walked once. False without a database or code.
    static bool TouchesGold(const MysteryGraphDatabase* database, std::string_view code);
    // The database's graph whose name is the code (the first of several), or null.
    static const MysteryGraph* Find(const MysteryGraphDatabase* database, std::string_view code);
};

}  // namespace cb::domain
