#pragma once
// The authoring check of gold: content that grants gold (a room reward or a mystery event) in a
// run that has nowhere to spend it. Run by whoever primes the map graphs of a campaign or a lobby
// dungeon, with the codes it primed; it only logs (one error per scope, at most once per
// process) and never stops loading. The content build runs it over all authored content and
// fails on what it reports.

#include <span>
#include <string>
#include <vector>

namespace cb::catalog {
class SpecLookup;
}

namespace cb::domain {
class MysteryGraphDatabase;
}  // namespace cb::domain
namespace cb::managers {


// One run scope whose content grants gold that it cannot spend.
struct GoldReport {
    std::string Scope;        // a campaign's code, or a dungeon code checked on its own
    bool IsCampaign = false;
    std::vector<std::string> Findings;
    std::string Text;         // the error line: the scope and its findings
};

class DungeonGoldValidator {
public:
    // Checks each campaign (in campaign order) whose chapters were all primed, with its code as
    // the scope, then each primed code no checked campaign holds on its own. A scope is checked
    // only when its run does not use gold: every booty of its map rows that grants gold and
    // every room code whose event touches gold is a finding. Gives the errors this call logged
    // (a scope reported before in this process is not logged again). Nothing without a lookup.
    static std::vector<std::string> Validate(::cb::catalog::SpecLookup* lookup, const domain::MysteryGraphDatabase* database,
                                             std::span<const std::string> primedCodes);

    // Every scope of the primed codes that has findings, in checking order, whether reported
    // before or not; nothing is logged.
    static std::vector<GoldReport> Reports(::cb::catalog::SpecLookup* lookup, const domain::MysteryGraphDatabase* database,
                                           std::span<const std::string> primedCodes);

    // True unless every dungeon of the run has scripted map rows and none of them holds a shop
    // room. True without a lookup or without codes.
    static bool RunUsesGold(::cb::catalog::SpecLookup* lookup, std::span<const std::string> dungeonCodes);

    // The findings of one scope's dungeons, in dungeon, row, booty-then-room order; empty when
    // the run uses gold.
    static std::vector<std::string> Findings(::cb::catalog::SpecLookup* lookup, const domain::MysteryGraphDatabase* database,
                                             std::span<const std::string> dungeonCodes);
};

}  // namespace cb::managers
