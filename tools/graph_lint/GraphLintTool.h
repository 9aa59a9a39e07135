#pragma once
// The graph lint over files and folders: every JSON document with a "graph" member is read and
// checked by its kind (GraphLint); a JSON file that does not parse is an error too, other JSON
// is not a graph and is left alone. A graph should sit where its address points: its file name
// is its "name" (a warning otherwise).

#include <iosfwd>
#include <string>
#include <vector>

#include "domain/graph/model/GraphKind.h"

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::tools {

// Every graph kind the game has, reading nodes by the registry (which it fills).
void RegisterGraphKinds(::cb::domain::GraphKindRegistry& kinds, ::cb::tables::BehaviorTypeRegistry& registry);

struct GraphLintReport {
    int Graphs = 0;
    int Errors = 0;
    int Warnings = 0;
};

// Lints every path (a file, or a folder searched recursively, in path order), writing each
// finding as one line to `out`.
GraphLintReport LintPaths(const std::vector<std::string>& paths, const ::cb::domain::GraphKindRegistry& kinds, std::ostream& out);

// The command line: graph_lint [--dot FILE] PATH... ; exit status 1 on any error or a bad
// command line. --dot prints the graph in FILE as DOT to `out` (its findings go to `err`).
int RunGraphLint(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace cb::tools
