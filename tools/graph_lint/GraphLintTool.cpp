/*
 * Reads JSON files, hands those holding a graph to GraphLint and turns the gathered findings into
 * printed lines, counts and an exit status. RunGraphLint parses the arguments, fills the two
 * registries and, if asked, prints one graph as DOT; LintPaths then walks the paths and passes
 * each file to LintFile. The kinds must be registered before a graph is linted, since GraphLint
 * looks to them to check it. One findings list is shared by all files of a LintPaths call.
 */
#include "GraphLintTool.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "domain/dungeon/DungeonMapGraph.h"
#include "domain/dungeon/DungeonMapGraphKind.h"
#include "domain/graph/enemy/EnemyGraphKind.h"
#include "domain/graph/enemy/EnemyGraphRegistration.h"
#include "domain/graph/model/GraphLint.h"
#include "domain/graph/mystery/MysteryGraphKind.h"
#include "domain/graph/mystery/MysteryGraphRegistration.h"
#include "domain/relic/reward/RewardBehaviorRegistration.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::tools {

namespace fs = std::filesystem;
using ::cb::domain::GraphFindings;
using ::cb::domain::GraphLint;

void RegisterGraphKinds(::cb::domain::GraphKindRegistry& kinds, ::cb::tables::BehaviorTypeRegistry& registry) {
    ::cb::domain::RegisterEnemyGraphNodes(registry);
    kinds.Add(std::make_unique<::cb::domain::EnemyGraphKind>(registry));
    ::cb::domain::RegisterMysteryGraphNodes(registry);
    kinds.Add(std::make_unique<::cb::domain::MysteryGraphKind>(registry));
    ::cb::domain::RegisterDungeonMapGraphNodes(registry);
    // A map's settings list start events of every class, the card select among them.
    ::cb::domain::RegisterStartEventBehaviors(registry);
    kinds.Add(std::make_unique<::cb::domain::DungeonMapGraphKind>(registry));
}

namespace {

// Binary mode hands the parser the bytes as they are stored. Only a failed open returns false; an
// empty file gives true with empty text, which IsGraph then reports as malformed JSON.
bool ReadFile(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// Whether the text is a graph document: a JSON object with a "graph" member. A text that is no
// JSON at all is reported.
bool IsGraph(const std::string& text, const std::string& file, GraphFindings& findings) {
    try {
        const auto json = nlohmann::json::parse(text);
        // Valid JSON without the member gives false with no finding, so the caller skips it
        // silently; only a parse error leaves an entry.
        return json.is_object() && json.contains("graph");
    } catch (const nlohmann::json::parse_error& e) {
        findings.Error(file, "", std::string("malformed JSON: ") + e.what());
        return false;
    }
}

void LintFile(const fs::path& path, const ::cb::domain::GraphKindRegistry& kinds, GraphFindings& findings, GraphLintReport& report) {
    const std::string file = path.generic_string();
    std::string text;
    if (!ReadFile(path, text)) {
        findings.Error(file, "", "cannot be read");
        return;
    }
    if (!IsGraph(text, file, findings)) return;
    // Counted only after both tests, so an unreadable or malformed file adds an error but no
    // graph.
    ++report.Graphs;
    auto document = GraphLint::Lint(text, file, kinds, findings);
    // For Maps/Cave.json the stem is "Cave", so a name of "cave" draws the warning. A graph
    // without a name, or one that gave no document, is not compared.
    if (document && !document->Name.empty() && document->Name != path.stem().string())
        findings.Warning(file, "", "the graph's name '" + document->Name + "' is not its file name: it loads by the file's address");
}

}  // namespace

GraphLintReport LintPaths(const std::vector<std::string>& paths, const ::cb::domain::GraphKindRegistry& kinds, std::ostream& out) {
    GraphLintReport report;
    GraphFindings findings;
    for (const std::string& root : paths) {
        // The error code keeps these tests from throwing: a missing path answers false to both and
        // ends in the last branch as a finding.
        std::error_code ec;
        if (fs::is_directory(root, ec)) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::recursive_directory_iterator(root, ec))
                if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
            // Directory iteration has no specified order; sorting keeps the output the same from
            // run to run. The .json filter applies to folders only, so a file named directly is
            // linted whatever its extension.
            std::sort(files.begin(), files.end());
            for (const auto& file : files) LintFile(file, kinds, findings, report);
        } else if (fs::is_regular_file(root, ec)) {
            LintFile(root, kinds, findings, report);
        } else {
            findings.Error(root, "", "no such file or folder");
        }
    }
    for (const auto& finding : findings.All()) out << finding.ToString() << '\n';
    report.Errors = findings.ErrorCount();
    report.Warnings = findings.WarningCount();
    return report;
}

int RunGraphLint(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> paths;
    std::string dotFile;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--dot") {
            if (i + 1 >= args.size()) {
                err << "graph_lint: --dot needs a file\n";
                return 1;
            }
            // Takes the next argument whatever it looks like and steps over it; if the option is
            // repeated, the last file wins.
            dotFile = args[++i];
        } else {
            paths.push_back(args[i]);
        }
    }
    if (paths.empty() && dotFile.empty()) {
        err << "usage: graph_lint [--dot FILE] PATH...\n";
        return 1;
    }
    ::cb::tables::BehaviorTypeRegistry registry;
    ::cb::domain::GraphKindRegistry kinds;
    RegisterGraphKinds(kinds, registry);

    if (!dotFile.empty()) {
        std::string text;
        if (!ReadFile(dotFile, text)) {
            err << "graph_lint: cannot read " << dotFile << '\n';
            return 1;
        }
        GraphFindings findings;
        ::cb::domain::GraphShape shape;
        auto document = GraphLint::Lint(text, dotFile, kinds, findings, &shape);
        // Findings go to err so that out carries nothing but DOT text and can be piped on.
        for (const auto& finding : findings.All()) err << finding.ToString() << '\n';
        if (!document) return 1;
        out << GraphLint::ToDot(*document, shape);
        // Without paths the graph's own errors set the status, even though its DOT text has been
        // printed.
        if (paths.empty()) return findings.HasErrors() ? 1 : 0;
    }
    const GraphLintReport report = LintPaths(paths, kinds, err);
    err << "graph_lint: " << report.Graphs << " graphs, " << report.Errors << " errors, " << report.Warnings << " warnings\n";
    return report.Errors > 0 ? 1 : 0;
}

}  // namespace cb::tools
