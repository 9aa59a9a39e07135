#include "app/MapCommand.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>

#include "core/common/CommonHelper.h"
#include "domain/dungeon/MapDump.h"
#include "domain/dungeon/MapGenerator.h"

namespace cb::app {
namespace {

constexpr const char* kMapUsage =
    "usage: cardbattle map CHAPTER SEED [--encounter SEED] [--first-run] [--config FILE]\n";

}  // namespace

int MapCommand(const std::vector<std::string>& args, const std::filesystem::path& packageDir, std::ostream& out,
               std::ostream& err) {
    int32_t chapter = 0;
    int32_t mapSeed = 0;
    if (args.size() < 3 || !core::CommonHelper::IntTryParse(args[1], chapter) ||
        !core::CommonHelper::IntTryParse(args[2], mapSeed) || chapter < 0) {
        err << kMapUsage;
        return 2;
    }
    int32_t encounterSeed = domain::MapGenerator::EncounterSeedFor(mapSeed);
    bool firstRun = false;
    std::filesystem::path configPath = packageDir / "MapGenerationConfig.json";
    for (size_t i = 3; i < args.size(); ++i) {
        if (args[i] == "--first-run") {
            firstRun = true;
        } else if (args[i] == "--encounter" && i + 1 < args.size() &&
                   core::CommonHelper::IntTryParse(args[i + 1], encounterSeed)) {
            ++i;
        } else if (args[i] == "--config" && i + 1 < args.size() && !args[i + 1].empty()) {
            configPath = args[++i];
        } else {
            err << "cardbattle: unknown or incomplete option '" << args[i] << "'\n" << kMapUsage;
            return 2;
        }
    }
    std::ifstream in(configPath, std::ios::binary);
    if (!in) {
        err << "cardbattle: cannot read the map generation config " << configPath.string() << "\n";
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> errors;
    auto config = domain::MapGenerationConfig::FromJson(text, errors);
    if (!config) {
        err << "cardbattle: the map generation config " << configPath.string() << " is refused:\n";
        for (const auto& e : errors) err << "  " << e << "\n";
        return 1;
    }
    const domain::MapGenerator generator(std::make_shared<const domain::MapGenerationConfig>(std::move(*config)));
    domain::MysteryOddsState odds;
    const auto map = generator.Generate(chapter, mapSeed, encounterSeed, &odds, firstRun);
    out << "chapter " << chapter << ", map seed " << mapSeed << ", encounter seed " << encounterSeed << ", generator "
        << map->GeneratorVersion() << (firstRun ? ", first run" : "") << "\n";
    out << domain::MapDump::Picture(*map);
    out << "M monster  E elite  R rest  S shop  T treasure  ? mystery (?m ?s: turns into monster, shop)  B boss  @ start\n";
    out << "dump hash " << std::hex << domain::MapDump::Hash(*map) << std::dec << "\n";
    return 0;
}

}  // namespace cb::app
