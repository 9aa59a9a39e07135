#include "app/App.h"

#include <array>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <unistd.h>

#include "app/CommandLine.h"
#include "app/LogLanguage.h"
#include "app/MapCommand.h"
#include "app/PlayCommand.h"
#include "app/RenderCommand.h"
#include "app/RunSimulateCommand.h"
#include "app/ShippedTables.h"
#include "app/SimulateCommand.h"
#include "catalog/lookup/SpecManager.h"
#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "domain/buff/Buff.h"
#include "domain/dungeon/DungeonMapGraph.h"
#include "domain/graph/mystery/MysteryGraphRegistration.h"
#include "managers/assets/PackagedContent.h"
#include "managers/behaviors/GameBehaviors.h"
#include "managers/config/IODatabaseManager.h"
#include "platform/io/SecureRandom.h"
#include "session/auth/AccountLink.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/manager/SpecDataManager.h"
#include "tables/manager/SpecVersion.h"
#include "tables/store/SpecDataResourceLoader.h"

namespace cb::app {
namespace {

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

// "<label> behaviours: N of M rows read", naming the rows that do not read.
void PrintReadRows(std::string_view label, size_t withCells, const std::vector<std::string>& unread, std::ostream& out) {
    out << label << " behaviours: " << withCells - unread.size() << " of " << withCells << " rows read";
    for (size_t i = 0; i < unread.size(); ++i) out << (i == 0 ? " (unreadable: " : ", ") << unread[i];
    out << (unread.empty() ? "\n" : ")\n");
}

// Every buff row's behaviour read through the registered classes: "buff behaviours: N of M
// rows read", naming the codes that do not read (each was also logged when read).
void PrintBuffBehaviors(catalog::SpecLookup& lookup, std::ostream& out) {
    size_t withCell = 0;
    std::vector<std::string> unread;
    for (const auto& buff : lookup.AllBuffs()) {
        if (buff->Row().Behavior.empty()) continue;
        ++withCell;
        if (buff->Behavior() == nullptr) unread.push_back(buff->CodeName().str());
    }
    PrintReadRows("buff", withCell, unread, out);
}

// The other sheets with behaviour cells, counted the same way: a row reads when all its
// behaviour cells read through the registered classes.
void PrintSheetBehaviors(const tables::SpecDataManager& manager, std::ostream& out) {
    const tables::SpecRowSet rows = manager.Tables()->CopyRows();
    const auto& registry = tables::BehaviorTypeRegistry::Shared();
    const std::pair<const char*, std::vector<std::string_view>> groups[] = {
        {"card", {"Card", "Card_Ability"}}, {"relic", {"Relics"}}, {"reward", {"Booty"}}, {"spirit", {"Spirit"}}};
    for (const auto& [label, sheets] : groups) {
        size_t withCells = 0;
        std::vector<std::string> unread;
        for (const std::string_view sheet : sheets) {
            auto report = managers::GameBehaviors::ReadRows(rows, sheet, registry);
            withCells += report.WithCells;
            for (auto& key : report.Unread) unread.push_back(std::string(sheet) + " " + key);
        }
        PrintReadRows(label, withCells, unread, out);
    }
}

// The configuration assets loaded through the asset service over the packaged content, as the
// game's boot loads them: "configuration assets: N of M read", naming those whose defaults stand
// in (each also logged).
void PrintConfigAssets(const std::filesystem::path& package, catalog::SpecManager& service, std::ostream& out) {
    managers::PackagedContent assets(package);
    tables::BehaviorTypeRegistry graphNodes;
    domain::RegisterDungeonMapGraphNodes(graphNodes);
    domain::RegisterMysteryGraphNodes(graphNodes);
    managers::IODatabaseManager configs(graphNodes, [&service] { return service.Lookup(); });
    configs.Construct(&assets);
    auto loading = configs.LoadAllConfigsAsync();  // the packaged files answer at once
    const auto& fallbacks = configs.Fallbacks();
    const size_t total = managers::IODatabaseManager::ConfigKeys().size();
    out << "configuration assets: " << total - fallbacks.size() << " of " << total << " read";
    for (size_t i = 0; i < fallbacks.size(); ++i) out << (i == 0 ? " (defaults: " : ", ") << fallbacks[i];
    out << (fallbacks.empty() ? "\n" : ")\n");
}

// `report`: load the shipped tables the way the game starts and report what was loaded.
int Report(const CommandLine& line, std::ostream& out, std::ostream& err) {
    NoMoreArguments(line.Args, 0);
    out << "cardbattle " << CB_APP_VERSION << "\n";
    int code = 0;
    const auto loaded = ShippedTables::Open(line.Options, err, code);
    if (!loaded) return code;
    catalog::SpecManager& service = loaded->Service();
    out << "shipped table database: " << loaded->Shipped().Loader().CopyPath().string() << "\n";
    PrintTables(*service.Spec(), out);
    PrintBuffBehaviors(*service.Lookup(), out);
    PrintSheetBehaviors(*service.Spec(), out);
    PrintConfigAssets(line.Options.Package, service, out);
    out << "language table: version " << loaded->Shipped().GetSpecLanguageVersion() << "\n";
    return 0;
}

bool WriteAll(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int Lz4(bool pack, const CommandLine& line, std::ostream& out, std::ostream& err) {
    const auto& args = line.Args;
    if (args.size() < 2) throw UsageError(std::string(pack ? "lz4-pack" : "lz4-unpack") + " needs IN and OUT");
    NoMoreArguments(args, 2);
    // Writing over the input would lose it before it is read whole: one file by two names too.
    std::error_code ec;
    if (std::filesystem::equivalent(args[0], args[1], ec))
        throw UsageError("OUT: " + args[1] + " is the same file as IN " + args[0] + ": writing it would destroy the input");
    std::string text;
    if (!ReadFileArgument("IN", args[0], text, err)) return kExitFailure;
    const std::vector<uint8_t> input(text.begin(), text.end());
    using Block = cb::core::LZ4SizePrefixedBlock;
    const auto result = pack ? Block::Compress(input) : Block::Decompress(input);
    if (result.empty()) {
        err << "cardbattle: IN: " << (pack ? "nothing to pack (empty or above 128 MiB): " : "not a valid block: ")
            << args[0] << "\n";
        return kExitFailure;
    }
    if (std::filesystem::is_directory(args[1])) {
        err << "cardbattle: OUT: cannot write " << args[1] << ": it is a folder, not a file\n";
        return kExitFailure;
    }
    if (!WriteAll(args[1], result)) {
        err << "cardbattle: OUT: cannot write " << args[1] << "\n";
        return kExitFailure;
    }
    out << args[0] << " (" << input.size() << " bytes) -> " << args[1] << " (" << result.size() << " bytes)\n";
    return 0;
}

int Lz4Pack(const CommandLine& line, std::ostream& out, std::ostream& err) { return Lz4(true, line, out, err); }
int Lz4Unpack(const CommandLine& line, std::ostream& out, std::ostream& err) { return Lz4(false, line, out, err); }

// One row per command; the first (no name) runs when the command line names none. A new
// command is one more row: the program options, the top-level handler and the exit codes
// apply to it as they are.
struct Command {
    std::string_view Name;
    std::string_view Arguments;
    std::string_view Summary;
    int (*Run)(const CommandLine& line, std::ostream& out, std::ostream& err);
};

constexpr std::array kCommands{
    Command{"", "", "play one auto-played run of the sample campaign from a clock seed, printing its rooms and battles", PlayOneRunCommand},
    Command{"lz4-pack", "IN OUT", "write IN as a size-prefixed LZ4 block", Lz4Pack},
    Command{"lz4-unpack", "IN OUT", "decode a size-prefixed LZ4 block", Lz4Unpack},
    Command{"map", kMapArguments, "print the generated map of a chapter (code or index) and seed", MapCommand},
    Command{"play", kPlayArguments, "play a run of the sample campaign in a window (headless: simulate --runs 1)", PlayCommand},
    Command{"report", "", "load the shipped game tables and report them", Report},
    Command{"render", kRenderArguments, "draw a prefab document into a PNG (headless)", RenderCommand},
    Command{"simulate", kSimulateArguments, "play auto-played sample battles (or whole runs) headless and summarise them", SimulateCommand},
};

void PrintCommandUsage(const Command& command, std::ostream& os) {
    os << "usage: cardbattle";
    if (!command.Name.empty()) os << " " << command.Name;
    if (!command.Arguments.empty()) os << " " << command.Arguments;
    os << " [--data DIR] [--package DIR] [--lang CODE] [--verbose]\n";
}

void PrintUsage(std::ostream& os) {
    os << "usage: cardbattle [--data DIR] [--package DIR] [--lang CODE] [--verbose] [COMMAND ARGUMENTS...]\n";
    for (const Command& command : kCommands) {
        std::string synopsis = "cardbattle";
        if (!command.Name.empty()) synopsis += " " + std::string(command.Name);
        if (!command.Arguments.empty()) synopsis += " " + std::string(command.Arguments);
        os << "  " << synopsis << "\n      " << command.Summary << "\n";
    }
    os << "options (before or after the command):\n"
          "  --data DIR     persistent data folder (default $XDG_DATA_HOME/cardbattle or ~/.local/share/cardbattle)\n"
          "  --package DIR  packaged read-only files, holding \"specdata\" (default: the build's content folder)\n"
          "  --lang CODE    the language of battle logs and rendered texts: en (default) or ko\n"
          "  --verbose      the engine's info lines too (by default only its warnings and errors)\n"
          "  --help         this text\n";
}

const Command* FindCommand(std::string_view name) {
    for (const Command& command : kCommands) {
        if (command.Name == name) return &command;
    }
    return nullptr;
}

// The engine's log while a command runs: its warnings and errors, and with --verbose its info
// lines too, one line each on the command's error stream (runs on worker threads write to it as
// well). A sink installed before (a test's capture) keeps taking every line.
class CommandLog {
public:
    CommandLog(std::ostream& err, bool verbose) : err_(err), verbose_(verbose) {
        log::Sink previous = log::SetSink([this](log::Level level, std::string_view message) { Write(level, message); });
        if (previous) {
            (void)log::SetSink(std::move(previous));
        } else {
            installed_ = true;
        }
    }
    ~CommandLog() {
        if (installed_) (void)log::SetSink({});
    }
    CommandLog(const CommandLog&) = delete;
    CommandLog& operator=(const CommandLog&) = delete;

private:
    void Write(log::Level level, std::string_view message) {
        if (level == log::Level::Info && !verbose_) return;
        const std::scoped_lock lock(mutex_);
        err_ << log::LevelName(level) << ": " << message << "\n";
    }

    std::ostream& err_;
    const bool verbose_;
    bool installed_ = false;
    std::mutex mutex_;
};

// Why the folder a program option names cannot serve, or nothing: the package folder must be
// there, the data folder is made when missing, and it must take writes (the tables are copied
// into it).
std::optional<std::string> FolderProblem(const std::filesystem::path& folder, bool isData) {
    std::error_code ec;
    const auto status = std::filesystem::status(folder, ec);
    if (!std::filesystem::exists(status)) {
        if (!isData) return folder.string() + " does not exist";
        std::filesystem::path parent = std::filesystem::absolute(folder, ec).parent_path();
        while (!parent.empty() && !std::filesystem::exists(parent, ec) && parent != parent.parent_path()) parent = parent.parent_path();
        if (!parent.empty() && std::filesystem::is_directory(parent, ec) && ::access(parent.c_str(), W_OK) != 0)
            return folder.string() + " cannot be made: " + parent.string() + " is not writable";
        return std::nullopt;
    }
    if (!std::filesystem::is_directory(status)) return folder.string() + " is not a folder";
    if (isData && ::access(folder.c_str(), W_OK) != 0) return folder.string() + " is not writable";
    return std::nullopt;
}

}  // namespace

int32_t ClockSeedFrom(int64_t millisecondsSinceEpoch) { return static_cast<int32_t>(millisecondsSinceEpoch & 0x7fffffff); }

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int32_t clockSeed) {
    // A guest id names an account for good, so it comes from the secure generator.
    session::AccountLink::Ports linkPorts = session::AccountLink::BoundPorts();
    linkPorts.NewGuid = [] { return platform::io::SecureRandom::NewGuid(); };
    session::AccountLink::BindPorts(std::move(linkPorts));
    const Command* command = nullptr;
    try {
        CommandLine line;
        line.ClockSeed = clockSeed;
        line.Options.Package = CB_PACKAGE_DIR;
        std::vector<std::string> words;
        bool packageGiven = false;
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--help" || args[i] == "-h") {
                PrintUsage(out);
                return 0;
            }
            if (args[i] == "--data") {
                line.Options.Data = std::filesystem::path(OptionValue(args, i, "a folder"));
            } else if (args[i] == "--package") {
                line.Options.Package = OptionValue(args, i, "a folder");
                packageGiven = true;
            } else if (args[i] == "--lang") {
                line.Options.Language = OptionValue(args, i, "a language");
                if (!IsLogLanguageCode(line.Options.Language))
                    throw UsageError("--lang: '" + line.Options.Language + "' is not a language of the table: " + LogLanguageCodes());
            } else if (args[i] == "--verbose") {
                line.Options.Verbose = true;
            } else {
                words.push_back(args[i]);
            }
        }
        const CommandLog engineLog(err, line.Options.Verbose);
        const std::string name = words.empty() ? std::string() : words.front();
        command = FindCommand(name);
        if (command == nullptr) {
            throw UsageError((name.starts_with("-") ? "unknown option '" : "unknown command '") + name + "'");
        }
        if (!words.empty()) line.Args.assign(words.begin() + 1, words.end());
        // A folder the user named that cannot serve fails whatever else is at hand (a data folder
        // holding tables from before does not stand in for a missing package).
        const std::pair<const char*, std::optional<std::string>> folders[] = {
            {"--package", packageGiven ? FolderProblem(line.Options.Package, false) : std::nullopt},
            {"--data", line.Options.Data ? FolderProblem(*line.Options.Data, true) : std::nullopt}};
        for (const auto& [option, problem] : folders) {
            if (!problem) continue;
            err << "cardbattle: " << option << ": " << *problem << "\n";
            return kExitFailure;
        }
        return command->Run(line, out, err);
    } catch (const UsageError& e) {
        err << "cardbattle: " << e.what() << "\n";
        if (command != nullptr) {
            PrintCommandUsage(*command, err);
        } else {
            PrintUsage(err);
        }
        return kExitUsage;
    } catch (const std::exception& e) {
        err << "cardbattle: failed: " << e.what() << "\n";
        return kExitFailure;
    } catch (...) {
        err << "cardbattle: failed with an unknown error\n";
        return kExitFailure;
    }
}

}  // namespace cb::app
