/*
 * Finds runs that hand out gold but have no shop to spend it in, and logs an error for each such
 * scope. Validate goes through Reports, which sorts the primed dungeon codes into campaign scopes
 * and leftover single dungeons; CheckScope then asks Findings about each scope, and Findings gives
 * nothing when RunUsesGold is true. The process-wide set in FirstScopeReport is the only state
 * kept between calls, and only Validate consults it, so calling Reports never uses up a scope's
 * one log line.
 */
#include "managers/config/DungeonGoldValidator.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "catalog/lookup/SpecLookup.h"
#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/DeterministicMapRow.h"
#include "domain/graph/mystery/DungeonGold.h"
#include "domain/relic/Booty.h"
#include "platform/base/Log.h"

namespace cb::managers {
namespace {

// Whether the scope is reported for the first time in this process: each is reported once,
// however often (and on however many threads) graphs are primed.
bool FirstScopeReport(const std::string& scope) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    // The lock covers the insert, so of two threads reporting the same scope just one gets true.
    const std::scoped_lock lock(mutex);
    return reported.insert(scope).second;
}

std::string ReportText(const std::string& scope, const std::vector<std::string>& findings) {
    std::string text = "[DungeonGold] '" + scope + "'에 상점 방이 없는데 Gold 획득처가 저작돼 있다 — 쓸 곳 없는 Gold:\n - ";
    // The heading already ends with the first bullet, so the separator is added from the second
    // finding on.
    for (size_t i = 0; i < findings.size(); ++i) {
        if (i > 0) text += "\n - ";
        text += findings[i];
    }
    return text;
}

void CheckScope(::cb::catalog::SpecLookup& lookup, const domain::MysteryGraphDatabase* database, const std::string& scope, bool isCampaign,
                std::span<const std::string> codes, std::vector<GoldReport>& reports) {
    auto findings = DungeonGoldValidator::Findings(&lookup, database, codes);
    if (findings.empty()) return;
    // The text is built before the findings are moved into the report; afterwards the vector could
    // no longer be read.
    std::string text = ReportText(scope, findings);
    reports.push_back({scope, isCampaign, std::move(findings), std::move(text)});
}

}  // namespace

// One shop anywhere covers the whole run: with scripted dungeons A (no shop) and B (a shop), gold
// from A can be spent in B, so the result is true.
bool DungeonGoldValidator::RunUsesGold(::cb::catalog::SpecLookup* lookup, std::span<const std::string> dungeonCodes) {
    if (lookup == nullptr || dungeonCodes.empty()) return true;
    for (const std::string& code : dungeonCodes) {
        const auto rows = lookup->DeterministicMapsForScenario(code);
        // A dungeon without map rows is generated, and a generated map may hold shops.
        if (rows == nullptr || rows->empty() || domain::DungeonGold::HasShop(rows.get())) return true;
    }
    return false;
}

std::vector<std::string> DungeonGoldValidator::Findings(::cb::catalog::SpecLookup* lookup, const domain::MysteryGraphDatabase* database,
                                                        std::span<const std::string> dungeonCodes) {
    std::vector<std::string> findings;
    if (lookup == nullptr || RunUsesGold(lookup, dungeonCodes)) return findings;
    for (const std::string& code : dungeonCodes) {
        const auto rows = lookup->DeterministicMapsForScenario(code);
        if (rows == nullptr) continue;
        for (const domain::DeterministicMapRow& row : *rows) {
            const std::string node = std::to_string(row.NodeId);
            for (const std::string& bootyCode : row.Booties) {
                const auto booty = lookup->BootyObject(bootyCode);
                // A booty code the lookup does not know is passed over here and gives no finding.
                if (booty != nullptr && booty->GrantsCurrency(domain::DungeonGold::Code))
                    findings.push_back(code + " 노드 " + node + " 전리품 '" + bootyCode + "'");
            }
            for (const std::string& roomCode : row.RoomCodes) {
                if (domain::DungeonGold::TouchesGold(database, roomCode)) findings.push_back(code + " 노드 " + node + " ?방 '" + roomCode + "'");
            }
        }
    }
    return findings;
}

std::vector<GoldReport> DungeonGoldValidator::Reports(::cb::catalog::SpecLookup* lookup, const domain::MysteryGraphDatabase* database,
                                                      std::span<const std::string> primedCodes) {
    std::vector<GoldReport> reports;
    if (lookup == nullptr) return reports;
    // The primed codes not yet checked, in the order they were primed.
    std::vector<std::string> remaining;
    for (const std::string& code : primedCodes)
        if (std::find(remaining.begin(), remaining.end(), code) == remaining.end()) remaining.push_back(code);
    auto isRemaining = [&](const std::string& code) { return std::find(remaining.begin(), remaining.end(), code) != remaining.end(); };

    if (const auto& campaigns = lookup->AllCampaigns()) {
        for (const auto& campaign : *campaigns) {
            if (campaign == nullptr) continue;
            const auto& codes = campaign->ChapterCodes();
            // all_of is true for an empty list, so a campaign without chapters has to be ruled out
            // separately.
            if (codes.empty() || !std::all_of(codes.begin(), codes.end(), isRemaining)) continue;
            // The chapters are taken out even if the campaign turns out to have no findings, so a
            // shopless chapter is not reported alone when a sibling has the shop. Primed A, B, C
            // with a campaign of A and B leaves C for the loop below.
            std::erase_if(remaining, [&](const std::string& code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); });
            CheckScope(*lookup, database, campaign->CodeName(), true, codes, reports);
        }
    }
    for (const std::string& code : remaining) CheckScope(*lookup, database, code, false, std::span<const std::string>(&code, 1), reports);
    return reports;
}

std::vector<std::string> DungeonGoldValidator::Validate(::cb::catalog::SpecLookup* lookup, const domain::MysteryGraphDatabase* database,
                                                        std::span<const std::string> primedCodes) {
    std::vector<std::string> logged;
    for (auto& report : Reports(lookup, database, primedCodes)) {
        // The call also records the scope, so it belongs after Reports has filtered: a scope
        // without findings is not marked and can still be logged later.
        if (!FirstScopeReport(report.Scope)) continue;
        log::Error(report.Text);
        logged.push_back(std::move(report.Text));
    }
    return logged;
}

}  // namespace cb::managers
