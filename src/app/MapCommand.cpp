/*
 * Turns the command's words into a request, resolves the chapter against the first shipped
 * campaign, generates that chapter's map and prints its picture and hash. Mistakes in the words
 * throw UsageError, while unusable tables, campaign or config are told on err and end in an exit
 * code. The words are parsed before the tables are opened, so a malformed call fails without
 * loading them; the chapter is checked later because its valid range comes from the campaign.
 */
#include "app/MapCommand.h"

#include <memory>
#include <optional>
#include <ostream>

#include "app/ShippedTables.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/lookup/SpecManager.h"
#include "core/common/CommonHelper.h"
#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/MapDump.h"
#include "domain/dungeon/MapGenerator.h"

namespace cb::app {
namespace {

// The two optionals stay empty when their option is absent, which lets MapCommand derive the
// encounter seed from the map seed and the config path from the package folder.
struct MapRequest {
    std::string Chapter;
    int32_t MapSeed = 0;
    std::optional<int32_t> EncounterSeed;
    bool FirstRun = false;
    std::optional<std::filesystem::path> Config;
};

// Options and positional words may be mixed in any order, and a repeated option keeps its last
// value. "Chapter_01 --first-run 7" gives chapter Chapter_01, map seed 7 and FirstRun set.
MapRequest ReadRequest(const std::vector<std::string>& args) {
    MapRequest request;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--first-run") {
            request.FirstRun = true;
        } else if (args[i] == "--encounter") {
            request.EncounterSeed = WholeNumberArgument("--encounter", OptionValue(args, i, "a seed"));
        } else if (args[i] == "--config") {
            request.Config = OptionValue(args, i, "a file");
        } else if (args[i].starts_with("--")) {
            // Only a double dash marks an option, so a word such as -5 falls through to the
            // positional words and is read as a seed.
            throw UsageError("unknown option '" + args[i] + "'");
        } else {
            positional.push_back(args[i]);
        }
    }
    // Both size checks must come before positional[0] and positional[1] are read below.
    if (positional.empty()) throw UsageError("map needs CHAPTER and SEED");
    if (positional.size() < 2) throw UsageError("map needs SEED after CHAPTER");
    NoMoreArguments(positional, 2);
    request.Chapter = positional[0];
    request.MapSeed = WholeNumberArgument("seed", positional[1]);
    return request;
}

std::string ChapterList(const domain::Campaign& campaign) {
    std::string list;
    for (const auto& code : campaign.ChapterCodes()) list += (list.empty() ? "" : ", ") + code;
    return list;
}

// The chapter's index within the campaign: its code, or an index inside the campaign's chapters.
int32_t ChapterIndex(const domain::Campaign& campaign, const std::string& chapter) {
    // Codes are tried before numbers, so a chapter whose code happens to be digits is found by its
    // code.
    const auto& codes = campaign.ChapterCodes();
    for (size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == chapter) return static_cast<int32_t>(i);
    }
    int32_t index = 0;
    if (!core::CommonHelper::IntTryParse(chapter, index)) {
        throw UsageError("chapter: '" + chapter + "' is neither a chapter code of the campaign " + campaign.CodeName() +
                         " (" + ChapterList(campaign) + ") nor a chapter index");
    }
    // Indexes count from 0: with three chapters "2" is accepted, while "3" and "-1" are refused
    // with the range 0 to 2.
    if (index < 0 || index >= campaign.ChapterCount()) {
        throw UsageError("chapter: " + chapter + " is outside the campaign " + campaign.CodeName() + "'s " +
                         std::to_string(campaign.ChapterCount()) + " chapters (0 to " +
                         std::to_string(campaign.ChapterCount() - 1) + ")");
    }
    return index;
}

// The sample campaign: the first of the shipped tables' campaigns in their order.
const domain::Campaign* SampleCampaign(catalog::SpecLookup& lookup) {
    // Null covers both a missing list and an empty one. The pointer is not owned by the caller and
    // stays good only while the tables behind the lookup do.
    const auto& ordered = lookup.AllCampaigns();
    return ordered && !ordered->empty() ? ordered->front().get() : nullptr;
}

}  // namespace

int MapCommand(const CommandLine& line, std::ostream& out, std::ostream& err) {
    const MapRequest request = ReadRequest(line.Args);
    int code = 0;
    const auto loaded = ShippedTables::Open(line.Options, err, code);
    if (!loaded) return code;
    const domain::Campaign* campaign = SampleCampaign(*loaded->Service().Lookup());
    // Stopping at zero chapters here keeps ChapterIndex from refusing every chapter with a
    // meaningless range of 0 to -1.
    if (campaign == nullptr || campaign->ChapterCount() == 0) {
        err << "cardbattle: the shipped tables hold no campaign with chapters\n";
        return kExitFailure;
    }
    const int32_t chapter = ChapterIndex(*campaign, request.Chapter);
    const int32_t encounterSeed = request.EncounterSeed.value_or(domain::MapGenerator::EncounterSeedFor(request.MapSeed));
    const std::filesystem::path configPath = request.Config.value_or(line.Options.Package / "MapGenerationConfig.json");

    std::string text;
    if (!ReadFileArgument("--config", configPath, text, err)) return kExitFailure;
    std::vector<std::string> errors;
    auto config = domain::MapGenerationConfig::FromJson(text, errors);
    if (!config) {
        err << "cardbattle: --config: the map generation config " << configPath.string() << " is refused:\n";
        for (const auto& e : errors) err << "  " << e << "\n";
        return kExitFailure;
    }
    const domain::MapGenerator generator(std::make_shared<const domain::MapGenerationConfig>(std::move(*config)));
    // Starts new for this one map, so no odds carry over from another chapter.
    domain::MysteryOddsState odds;
    const auto map = generator.Generate(chapter, request.MapSeed, encounterSeed, &odds, request.FirstRun);
    out << "campaign " << campaign->CodeName() << ", chapter " << campaign->ChapterCodes()[static_cast<size_t>(chapter)]
        << "\n";
    out << "chapter " << chapter << ", map seed " << request.MapSeed << ", encounter seed " << encounterSeed
        << ", generator " << map->GeneratorVersion() << (request.FirstRun ? ", first run" : "") << "\n";
    out << domain::MapDump::Picture(*map);
    out << "M monster  E elite  R rest  S shop  T treasure  ? mystery (?m ?s: turns into monster, shop)  B boss  @ start\n";
    // The stream belongs to the caller, so it is put back to decimal after the hash.
    out << "dump hash " << std::hex << domain::MapDump::Hash(*map) << std::dec << "\n";
    return 0;
}

}  // namespace cb::app
