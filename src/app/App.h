#pragma once
// The program's command line. At start the program loads the game tables from the shipped
// table database (copied into the data folder first, as the game does on a device) and reports
// what it loaded; there is no game loop yet. Its commands pack and unpack size-prefixed LZ4
// blocks and print generated chapter maps.
//
//   cardbattle [--data DIR] [--package DIR] [COMMAND ARGUMENTS...]
//   cardbattle lz4-pack IN OUT | lz4-unpack IN OUT | map CHAPTER SEED [...]
//
// --data: the persistent data folder (default $XDG_DATA_HOME/cardbattle, else
// ~/.local/share/cardbattle); --package: the packaged read-only files, holding "specdata"
// (default: the build's content folder). They may stand before or after the command, and apply
// to every command. Exit codes: 0, 1 failed, 2 a bad invocation (CommandLine.h).

#include <iosfwd>
#include <string>
#include <vector>

namespace cb::app {

// Runs the program with its arguments (without the program name); returns the exit code. No
// exception leaves it: a failure is one line on err and exit code 1.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace cb::app
