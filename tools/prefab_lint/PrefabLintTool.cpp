/*
 * Checks prefab documents below a content folder and writes one line per error. RunPrefabLint
 * validates the command line and turns the report into an exit status, while LintPrefabs does the
 * work. It registers the component classes, expands each path into files, and hands each
 * document's text to the platform's checker with a context that loads nested documents and
 * supplies a fixed screen. Errors add to the count and the run goes on, so one pass shows them
 * all.
 */
#include "PrefabLintTool.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>

#include "managers/assets/PackagedContent.h"
#include "platform/assets/Prefab.h"
#include "platform/device/IScreen.h"
#include "ui/framework/PrefabComponents.h"
#include "ingame/card/CardPrefabComponents.h"
#include "lobby/offer/OfferPrefabComponents.h"
#include "ingame/hud/HudPrefabComponents.h"
#include "ui/reward/RewardPrefabComponents.h"

namespace cb::tools {
namespace {

namespace fs = std::filesystem;

// The screen the safe area reads while checking: a fixed portrait screen, whole and quiet (the
// desktop screen logs every query into the build's output).
class CheckScreen final : public platform::device::IScreen {
public:
    int32_t Width() override { return 1080; }
    int32_t Height() override { return 1920; }
    platform::device::ScreenRect SafeArea() override { return {0.0f, 0.0f, 1080.0f, 1920.0f}; }
};

bool IsJson(const fs::path& p) { return p.extension() == ".json"; }

// The documents at one path, in path order: the file itself, or every .json file below a folder.
std::vector<fs::path> Documents(const fs::path& at) {
    // A single file is returned whatever its extension, so the caller can report a wrong one
    // instead of passing over it. A path that is neither file nor folder gives an empty list.
    std::vector<fs::path> files;
    std::error_code ec;
    if (fs::is_regular_file(at, ec)) {
        files.push_back(at);
    } else if (fs::is_directory(at, ec)) {
        for (const auto& entry : fs::recursive_directory_iterator(at, ec))
            if (entry.is_regular_file(ec) && IsJson(entry.path())) files.push_back(entry.path());
        // Directory iteration has no defined order; sorting keeps the output the same between runs
        // and machines.
        std::sort(files.begin(), files.end());
    }
    return files;
}

}  // namespace

PrefabLintReport LintPrefabs(const std::string& content, const std::vector<std::string>& paths, std::ostream& out) {
    PrefabLintReport report;
    // Documents name the UI classes as the game does.
    for (const std::vector<std::string>& problems : {ui::RegisterUiPrefabComponents(), ui::RegisterRewardPrefabComponents(), ingame::RegisterCardPrefabComponents(),
                                                     ingame::RegisterHudPrefabComponents(), lobby::RegisterOfferPrefabComponents()}) {
        // A registration problem counts as an error but does not stop the check.
        for (const std::string& why : problems) {
            out << "error: " << why << "\n";
            ++report.Errors;
        }
    }
    const fs::path root(content);
    const managers::PackagedContent documents(root);
    CheckScreen screen;
    platform::assets::PrefabContext context;
    // The callback holds a reference to documents and the context a pointer to screen, so both are
    // declared earlier and must outlive the checks.
    context.load = [&](const std::string& address) { return documents.ReadDocument(address); };
    context.screen = &screen;

    // Keyed by the whole output line. A broken prefab nested in two others is reported by both
    // checks, but its line is written and counted once.
    std::set<std::string> written;
    // With no paths given, a single empty string stands for the root folder, so the loop below
    // needs no special case.
    const std::vector<std::string> all{std::string()};
    for (const std::string& path : paths.empty() ? all : paths) {
        const fs::path at = path.empty() ? root : root / path;
        std::error_code ec;
        if (!fs::exists(at, ec)) {
            out << "error: " << at.string() << ": no such file or folder\n";
            ++report.Errors;
            continue;
        }
        for (const fs::path& file : Documents(at)) {
            // The comparison is purely textual. With root "content", the path "../a.json" gives
            // "../a.json" and is refused, since such a file has no address inside the folder.
            const std::string relative = file.lexically_relative(root).generic_string();
            if (relative.empty() || relative.starts_with("..") || !IsJson(file)) {
                out << "error: " << file.string() << ": not a prefab document inside " << root.string() << "\n";
                ++report.Errors;
                continue;
            }
            // Counted before reading, so an unreadable document appears in both the prefab and the
            // error totals.
            ++report.Prefabs;
            // An address is the relative path with forward slashes and no extension:
            // "ui/Shop.json" becomes "ui/Shop".
            const std::string address = relative.substr(0, relative.size() - std::string(".json").size());
            const auto text = documents.ReadDocument(address);
            if (!text) {
                out << "error: " << file.string() << ": cannot be read\n";
                ++report.Errors;
                continue;
            }
            for (const platform::assets::PrefabError& e : platform::assets::CheckPrefabText(address, *text, context)) {
                // Uses the file named by the error, which can be a nested document and not the one
                // being checked.
                const std::string line = "error: " + (root / e.file).string() + ": " + e.where + ": " + e.message;
                if (!written.insert(line).second) continue;
                out << line << "\n";
                ++report.Errors;
            }
        }
    }
    return report;
}

int RunPrefabLint(const std::vector<std::string>& args, std::ostream& err) {
    // The arguments come without the program name. A leading dash is taken for an option, and
    // there are none, so it prints the usage.
    if (args.empty() || args.front().empty() || args.front().starts_with("-")) {
        err << "usage: prefab_lint CONTENT [PATH...]\n";
        return 1;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(args.front(), ec)) {
        err << "error: " << args.front() << ": no such content folder\n";
        return 1;
    }
    const std::vector<std::string> paths(args.begin() + 1, args.end());
    const PrefabLintReport report = LintPrefabs(args.front(), paths, err);
    err << "prefab_lint: " << report.Prefabs << " prefabs, " << report.Errors << " errors\n";
    return report.Errors == 0 ? 0 : 1;
}

}  // namespace cb::tools
