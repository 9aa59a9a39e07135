#pragma once
// The last step of a content build: the written "specdata" is loaded back through the game's own
// road (the shipped database binding with its copy rule and read-only open, the table service's
// local load, the table manager's decoder, the lookup rebuilt over the tables) and must give
// back exactly what was authored: every row of every sheet, the table version, the language
// table and its version; the lookup must find every card, buff and relic by its code.

#include <filesystem>
#include <string>
#include <vector>

#include "ShippedDbWriter.h"
#include "tables/schema/SpecRowSet.h"

namespace cb::content {

struct GateExpectation {
    int32_t GameVersion = 0;
    tables::SpecRowSet Rows;
    int32_t LanguageVersion = 0;
    std::string LanguageJson;
};

class ContentGate {
public:
    // packageDir holds "specdata"; scratchDataDir serves as the persistent data folder of the
    // load (the copy goes there). The problems found, empty when the database is sound. Binds
    // and afterwards resets the shipped database binding.
    static std::vector<std::string> Verify(const std::filesystem::path& packageDir,
                                           const std::filesystem::path& scratchDataDir,
                                           const GateExpectation& expected);
};

}  // namespace cb::content
