#pragma once
// `cardbattle simulate --runs`: whole auto-played runs of the sample campaign, headless, each
// replaying from its own seeds; a summary line with a hash over every run. The program's
// default job is one such run.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"

namespace cb::app {


// Whether the words ask for whole runs (they name --runs).
bool IsRunSimulation(const std::vector<std::string>& args);

// The seed run `index` of a simulation seeded `seed` plays with (its master seed and, through
// the controller's pair derivation, its map seeds): the low 31 bits of FNV-1a over the words
// "simulate_run", seed and index.
int32_t SimulatedRunSeed(int32_t seed, int32_t index);

int RunSimulateCommand(const CommandLine& line, std::ostream& out, std::ostream& err);

// The command that replays one run from its seed: "cardbattle simulate --runs 1 --seed S --log",
// with " --lang CODE" when its log was printed in another language than the default.
std::string ReplayCommand(int32_t seed, std::string_view language = "en");

// The default job: one run played from the line's clock seed exactly as ReplayCommand(seed)
// plays it, printed by the same printer after a heading line, then "replay: <command>".
int PlayOneRunCommand(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace cb::app
