#pragma once
// The program's command line. With no command the program plays one auto-played run of the
// sample campaign from the seed main took from the clock, prints each room and battle, and ends
// with the command that replays it. `report` loads the game tables from the shipped table
// database (copied into the data folder first, as the game does on a device) and reports what
// it loaded. Other commands pack and unpack size-prefixed LZ4 blocks, print generated chapter
// maps, draw prefab documents and simulate battles or runs.
//
//   cardbattle [--data DIR] [--package DIR] [COMMAND ARGUMENTS...]
//   cardbattle report | lz4-pack IN OUT | lz4-unpack IN OUT | map CHAPTER SEED [...] | simulate ...
//
// --data: the persistent data folder (default $XDG_DATA_HOME/cardbattle, else
// ~/.local/share/cardbattle); --package: the packaged read-only files, holding "specdata"
// (default: the build's content folder). They may stand before or after the command, and apply
// to every command. Exit codes: 0, 1 failed, 2 a bad invocation (CommandLine.h).

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace cb::app {

// Runs the program with its arguments (without the program name); returns the exit code. No
// exception leaves it: a failure is one line on err and exit code 1. clockSeed: the seed the
// default job plays from (main reads it from the clock; tests pass their own).
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int32_t clockSeed = 0);

// The seed main passes: the low 31 bits of the milliseconds since the epoch.
int32_t ClockSeedFrom(int64_t millisecondsSinceEpoch);

}  // namespace cb::app
