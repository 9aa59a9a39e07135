#include "app/App.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>

#include "app/GraphCacheReload.h"
#include "app/MapCommand.h"
#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "domain/buff/Buff.h"
#include "domain/buff/BuffBehaviorRegistration.h"
#include "platform/engine/Application.h"
#include "platform/engine/PosixFileSystem.h"
#include "tables/manager/SpecDataManager.h"
#include "tables/manager/SpecVersion.h"
#include "catalog/lookup/SpecManager.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/store/SpecDataResourceLoader.h"

namespace cb::app {
namespace {

constexpr const char* kUsage =
    "usage: cardbattle [--data DIR] [--package DIR]   load the shipped game tables and report them\n"
    "       cardbattle lz4-pack IN OUT                write IN as a size-prefixed LZ4 block\n"
    "       cardbattle lz4-unpack IN OUT              decode a size-prefixed LZ4 block\n"
    "       cardbattle map CHAPTER SEED [--encounter SEED] [--first-run] [--config FILE]\n"
    "                                                 print the generated map of a chapter and seed\n"
    "  --data DIR     persistent data folder (default $XDG_DATA_HOME/cardbattle or ~/.local/share/cardbattle)\n"
    "  --package DIR  packaged read-only files, holding \"specdata\" (default: the build's content folder)\n";

bool ReadAll(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int Lz4(bool pack, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 3) {
        err << kUsage;
        return 2;
    }
    std::vector<uint8_t> input;
    if (!ReadAll(args[1], input)) {
        err << "cardbattle: cannot read " << args[1] << "\n";
        return 1;
    }
    using Block = cb::core::LZ4SizePrefixedBlock;
    const auto result = pack ? Block::Compress(input) : Block::Decompress(input);
    if (result.empty()) {
        err << "cardbattle: " << (pack ? "nothing to pack (empty or above 128 MiB): " : "not a valid block: ")
            << args[1] << "\n";
        return 1;
    }
    if (!WriteAll(args[2], result)) {
        err << "cardbattle: cannot write " << args[2] << "\n";
        return 1;
    }
    out << args[1] << " (" << input.size() << " bytes) -> " << args[2] << " (" << result.size() << " bytes)\n";
    return 0;
}

// The per-user data folder: $XDG_DATA_HOME/cardbattle when that is an absolute path, else
// $HOME/.local/share/cardbattle.
std::optional<std::filesystem::path> DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "cardbattle";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && std::filesystem::path(home).is_absolute()) {
        return std::filesystem::path(home) / ".local" / "share" / "cardbattle";
    }
    return std::nullopt;
}

struct StartOptions {
    std::optional<std::filesystem::path> Data;
    std::filesystem::path Package = CB_PACKAGE_DIR;
};

// Unbinds the shipped database (closing it) however the start ends.
struct ShippedBinding {
    ~ShippedBinding() { tables::SpecDataResourceLoader::Reset(); }
};

void PrintTables(const tables::SpecDataManager& manager, std::ostream& out) {
    const tables::SpecRowSet rows = manager.Tables()->CopyRows();
    size_t nonEmpty = 0;
    rows.ForEachSheet([&](const auto& list) { nonEmpty += list.empty() ? 0 : 1; });
    out << "game tables: version " << tables::SpecVersion::Game() << ", " << tables::SheetCount << " sheets, "
        << nonEmpty << " with rows\n";
#define CB_SHEET_BEGIN(Sheet, KeyColumn)                                                              \
    if (!rows.Sheet.empty()) {                                                                        \
        out << "  " << std::left << std::setw(24) << #Sheet << std::right << std::setw(6) << rows.Sheet.size() \
            << (rows.Sheet.size() == 1 ? " row\n" : " rows\n");                                       \
    }
#include "tables/schema/Sheets.def"
}

// Every buff row's behaviour read through the registered classes: "buff behaviours: N of M
// rows read", naming the codes that do not read (each was also logged when read).
void PrintBuffBehaviors(tables::SpecLookup& lookup, std::ostream& out) {
    size_t withCell = 0;
    std::vector<std::string> unread;
    for (const auto& buff : lookup.AllBuffs()) {
        if (buff->Row().Behavior.empty()) continue;
        ++withCell;
        if (buff->Behavior() == nullptr) unread.push_back(buff->CodeName().str());
    }
    out << "buff behaviours: " << withCell - unread.size() << " of " << withCell << " rows read";
    for (size_t i = 0; i < unread.size(); ++i) out << (i == 0 ? " (unreadable: " : ", ") << unread[i];
    out << (unread.empty() ? "\n" : ")\n");
}

int Start(const StartOptions& options, std::ostream& out, std::ostream& err) {
    const auto data = options.Data ? options.Data : DefaultDataFolder();
    if (!data) {
        err << "cardbattle: no data folder (neither XDG_DATA_HOME nor HOME is set); pass --data DIR\n";
        return 2;
    }
    engine::PosixFileSystem fs;
    engine::Application application({CB_APP_VERSION, CB_APP_IDENTIFIER, *data, options.Package, false}, fs);

    out << "cardbattle " << application.Version() << "\n";
    tables::SpecDataResourceLoader::Bind(std::make_unique<tables::SpecDataResourceLoader>(
        std::make_unique<tables::StreamingDbLoader>(application.PackagePath(), application.PersistentDataPath(),
                                                    application.Version(), application.Preferences()),
        tables::SpecDbKeySettings{}));
    ShippedBinding binding;
    auto& loader = *tables::SpecDataResourceLoader::Instance();

    // The behaviour classes every table cell names are known before any table is read.
    domain::RegisterBuffBehaviors(tables::BehaviorTypeRegistry::Shared());

    // The table service loads the shipped tables and rebuilds the lookup over them; their version
    // goes to the static record the backend client and telemetry read.
    tables::SpecManager service({.Shipped = &loader, .Versions = &tables::SpecVersion::Sink()});
    // Graph definitions built under earlier tables are dropped on every reload.
    GraphCacheReload graphCaches;
    service.Construct(&graphCaches);
    service.Initialize();
    if (!service.LoadFromLocal()) {
        err << "cardbattle: the game tables could not be loaded from the shipped table database "
            << (application.PackagePath() / "specdata").string() << " (see the log above)\n";
        return 1;
    }
    out << "shipped table database: " << loader.Loader().CopyPath().string() << "\n";
    PrintTables(*service.Spec(), out);
    PrintBuffBehaviors(*service.Lookup(), out);
    out << "language table: version " << loader.GetSpecLanguageVersion() << "\n";
    return 0;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty()) {
        if (args[0] == "lz4-pack") return Lz4(true, args, out, err);
        if (args[0] == "lz4-unpack") return Lz4(false, args, out, err);
        if (args[0] == "map") return MapCommand(args, CB_PACKAGE_DIR, out, err);
        if (args[0] == "--help" || args[0] == "-h") {
            out << kUsage;
            return 0;
        }
    }
    StartOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if ((arg == "--data" || arg == "--package") && i + 1 < args.size() && !args[i + 1].empty()) {
            const std::filesystem::path folder(args[++i]);
            if (arg == "--data") {
                options.Data = folder;
            } else {
                options.Package = folder;
            }
            continue;
        }
        if (arg == "--data" || arg == "--package") {
            err << "cardbattle: " << arg << " needs a folder\n" << kUsage;
        } else {
            err << "cardbattle: unknown command '" << arg << "'\n" << kUsage;
        }
        return 2;
    }
    return Start(options, out, err);
}

}  // namespace cb::app
