/*
 * Loads a freshly written table database with the game's loader and lists where the result differs
 * from what was authored. Verify builds the loader and the table service, loads once, and then
 * compares table version, rows, lookup results, language version and language text. A refused load
 * ends it at once, since the comparisons need loaded tables; all other findings are gathered into
 * one list. An empty list means the database passed.
 */
#include "ContentGate.h"

#include <memory>

#include "platform/base/MemoryPreferences.h"
#include "tables/manager/SpecDataManager.h"
#include "catalog/lookup/SpecManager.h"
#include "tables/store/SpecDataResourceLoader.h"

namespace cb::content {
namespace {

// Names the sheets whose loaded rows differ from the authored ones.
std::vector<std::string> DifferingSheets(const tables::SpecRowSet& loaded, const tables::SpecRowSet& expected) {
    std::vector<std::string> problems;
// Sheets.def expands this macro for its sheets, so a sheet added there is compared without a
// change here. Whole lists are compared, and equal counts in the message, such as 40 loaded and 40
// authored, mean that the contents differ.
#define CB_SHEET_BEGIN(Sheet, KeyColumn)                                                                   \
    if (loaded.Sheet != expected.Sheet) {                                                                  \
        problems.push_back("sheet " #Sheet ": loaded " + std::to_string(loaded.Sheet.size()) +             \
                           " rows that differ from the " + std::to_string(expected.Sheet.size()) + " authored"); \
    }
#include "tables/schema/Sheets.def"
    return problems;
}

// The lookup over the loaded tables finds every authored card, buff and relic by its code and
// makes its domain object, and the deck and the card odds can be built.
std::vector<std::string> CheckLookup(catalog::SpecLookup& lookup, const tables::SpecRowSet& rows) {
    std::vector<std::string> problems;
    // A throwing lookup ends the remaining lookups, but problems found before it are kept and the
    // exception is added to them.
    try {
        for (const auto& card : rows.Card) {
            // A row without a code cannot be looked up by one and is skipped; the buff and relic
            // loops do the same.
            if (!card.CardCode.empty() && lookup.CardObject(card.CardCode) == nullptr) {
                problems.push_back("the lookup does not find card \"" + card.CardCode + "\"");
            }
        }
        for (const auto& buff : rows.Buff) {
            if (!buff.CodeName.empty() && lookup.BuffObject(buff.CodeName) == nullptr) {
                problems.push_back("the lookup does not find buff \"" + buff.CodeName + "\"");
            }
        }
        for (const auto& relic : rows.Relics) {
            if (!relic.CodeName.empty() && lookup.RelicsObject(relic.CodeName) == nullptr) {
                problems.push_back("the lookup does not find relic \"" + relic.CodeName + "\"");
            }
        }
        if (lookup.Deck() == nullptr) problems.push_back("the lookup gives no deck definition");
        if (lookup.CardOdds() == nullptr) problems.push_back("the lookup gives no card odds");
        // The result is not used; the call is made so that an exception while getting the stat
        // definitions is caught here as a problem.
        lookup.AllStatDefs();
    } catch (const std::exception& e) {
        problems.push_back(std::string("the lookup failed over the loaded tables: ") + e.what());
    }
    return problems;
}

}  // namespace

std::vector<std::string> ContentGate::Verify(const std::filesystem::path& packageDir,
                                             const std::filesystem::path& scratchDataDir,
                                             const GateExpectation& expected) {
    std::vector<std::string> problems;
    MemoryPreferences preferences;
    tables::SpecDataResourceLoader shipped(
        std::make_unique<tables::StreamingDbLoader>(packageDir, scratchDataDir, "content-gate", preferences),
        tables::SpecDbKeySettings{});
    // Keeps the table version that the service reports during the load. It starts at 0, so a load
    // that reports none is compared as version 0. The service gets the addresses of this object
    // and of the loader, so both are declared before it and outlive it.
    struct LoadedVersion final : tables::ISpecVersionSink {
        void SetGame(int32_t version, const tables::SpecExperiment&) override { Game = version; }
        int32_t Game = 0;
    } loaded;

    // The table service's local load: tables, then the lookup rebuilt over them.
    catalog::SpecManager service({.Shipped = &shipped, .Versions = &loaded});
    // The order is fixed: initialise, load, and only then ask for the tables and the lookup, which
    // are used below without a null test.
    service.Initialize();
    if (!service.LoadFromLocal()) {
        problems.push_back("the game's table load refused the shipped database (see the log line above)");
        return problems;
    }
    if (loaded.Game != expected.GameVersion) {
        problems.push_back("the loaded table version is " + std::to_string(loaded.Game) + ", not " +
                           std::to_string(expected.GameVersion));
    }
    // The returned list is a temporary that lives as long as the loop, so its strings can be moved
    // out.
    for (auto& problem : DifferingSheets(service.Spec()->Tables()->CopyRows(), expected.Rows)) {
        problems.push_back(std::move(problem));
    }
    for (auto& problem : CheckLookup(*service.Lookup(), expected.Rows)) problems.push_back(std::move(problem));
    if (shipped.GetSpecLanguageVersion() != expected.LanguageVersion) {
        problems.push_back("the shipped language table version is " + std::to_string(shipped.GetSpecLanguageVersion()) +
                           ", not " + std::to_string(expected.LanguageVersion));
    }
    const auto language = shipped.GetSpecLanguage();
    // Compared as text, not as parsed JSON, so even a difference in whitespace is a problem. An
    // absent language table gives the same message.
    if (!language || *language != expected.LanguageJson) {
        problems.push_back("the shipped language table does not read back as the authored text");
    }
    return problems;
}

}  // namespace cb::content
