#include "ContentGate.h"

#include <memory>

#include "platform/base/MemoryPreferences.h"
#include "tables/SpecDataManager.h"
#include "tables/SpecVersion.h"
#include "tables/local/SpecLocalLoads.h"
#include "tables/store/SpecDataResourceLoader.h"

namespace cb::content {
namespace {

// Names the sheets whose loaded rows differ from the authored ones.
std::vector<std::string> DifferingSheets(const tables::SpecRowSet& loaded, const tables::SpecRowSet& expected) {
    std::vector<std::string> problems;
#define CB_SHEET_BEGIN(Sheet, KeyColumn)                                                                   \
    if (loaded.Sheet != expected.Sheet) {                                                                  \
        problems.push_back("sheet " #Sheet ": loaded " + std::to_string(loaded.Sheet.size()) +             \
                           " rows that differ from the " + std::to_string(expected.Sheet.size()) + " authored"); \
    }
#include "tables/schema/Sheets.def"
    return problems;
}

}  // namespace

std::vector<std::string> ContentGate::Verify(const std::filesystem::path& packageDir,
                                             const std::filesystem::path& scratchDataDir,
                                             const GateExpectation& expected) {
    std::vector<std::string> problems;
    MemoryPreferences preferences;
    tables::SpecDataResourceLoader::Bind(std::make_unique<tables::SpecDataResourceLoader>(
        std::make_unique<tables::StreamingDbLoader>(packageDir, scratchDataDir, "content-gate", preferences),
        tables::SpecDbKeySettings{}));
    struct Unbind {
        ~Unbind() { tables::SpecDataResourceLoader::Reset(); }
    } unbind;

    tables::SpecDataManager manager;
    if (!tables::LoadFromResource(manager)) {
        problems.push_back("the game's table load refused the shipped database (see the log line above)");
        return problems;
    }
    if (tables::SpecVersion::Game() != expected.GameVersion) {
        problems.push_back("the loaded table version is " + std::to_string(tables::SpecVersion::Game()) +
                           ", not " + std::to_string(expected.GameVersion));
    }
    for (auto& problem : DifferingSheets(manager.Tables()->CopyRows(), expected.Rows)) {
        problems.push_back(std::move(problem));
    }
    auto& shipped = tables::SpecDataResourceLoader::Spec();
    if (shipped.GetSpecLanguageVersion() != expected.LanguageVersion) {
        problems.push_back("the shipped language table version is " + std::to_string(shipped.GetSpecLanguageVersion()) +
                           ", not " + std::to_string(expected.LanguageVersion));
    }
    const auto language = shipped.GetSpecLanguage();
    if (!language || *language != expected.LanguageJson) {
        problems.push_back("the shipped language table does not read back as the authored text");
    }
    return problems;
}

}  // namespace cb::content
