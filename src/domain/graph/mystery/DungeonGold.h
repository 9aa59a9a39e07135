#pragma once
// The run's gold rules. Gold is the in-run currency spent in shop rooms; a run whose chapters are
// all scripted maps without a shop room has nowhere to spend it, so such a run does not use gold
// (its mystery pools leave out the events that grant or cost gold, and gold relics are not
// offered). Whether a run uses gold is answered above the table lookup (the run's field, the
// content build's check), which reads the chapters' map rows; here are the rules over the events
// and the rows themselves. Static; nothing here throws: a missing database means that no event
// touches gold.
//
// It sits with the mystery graphs rather than in domain/dungeon because it reads them (currency
// and follow-up nodes) and the mystery pools here ask it; domain/dungeon is below both.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    // Whether the event of that code, or an event it sets as a follow-up room (and so on), grants
    // or costs gold. Follow-up cycles are walked once. False without a database or code.
    static bool TouchesGold(const MysteryGraphDatabase* database, std::string_view code);
    // The database's graph whose name is the code (the first of several), or null.
    static const MysteryGraph* Find(const MysteryGraphDatabase* database, std::string_view code);
};

}  // namespace cb::domain
