#pragma once
// `cardbattle map CHAPTER SEED [--encounter SEED] [--first-run] [--config FILE]`: generates the
// chapter map of a chapter index and map seed with the packaged generation config (or FILE) and
// prints it as text, so a person can look at one. The encounter seed defaults to the one a run
// derives from the map seed; --first-run generates as the first chapter of a fresh run does.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace cb::app {

// args[0] is "map". Exit code 0, 1 (config unreadable or refused) or 2 (usage).
int MapCommand(const std::vector<std::string>& args, const std::filesystem::path& packageDir, std::ostream& out,
               std::ostream& err);

}  // namespace cb::app
