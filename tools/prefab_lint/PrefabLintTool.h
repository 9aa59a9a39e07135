#pragma once
// The prefab lint: every JSON document under the given paths of a content folder is checked as
// a prefab document by the reader the program uses (assets::CheckPrefabText, documents read
// through managers::PackagedContent over that folder, so nested prefabs resolve by address as
// in the game). Each error is one line naming the file and its line (a document that does not
// parse) or its JSON path. The UI classes are registered first, so documents may name them.

#include <iosfwd>
#include <string>
#include <vector>

namespace cb::tools {

struct PrefabLintReport {
    int Prefabs = 0;
    int Errors = 0;
};

// Checks every .json file at `paths` (files or folders searched recursively, in path order; all
// relative to `content`; none: the whole folder), writing each error as one line to `out`. An
// error met again through another document (a nested prefab) is written once.
PrefabLintReport LintPrefabs(const std::string& content, const std::vector<std::string>& paths, std::ostream& out);

// The command line: prefab_lint CONTENT [PATH...] ; the errors and a summary line go to `err`;
// exit status 1 on any error, a missing path or a bad command line.
int RunPrefabLint(const std::vector<std::string>& args, std::ostream& err);

}  // namespace cb::tools
