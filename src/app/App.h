#pragma once
// The program's command line. At start the program loads the game tables from the shipped
// table database (copied into the data folder first, as the game does on a device) and reports
// what it loaded; there is no game loop yet. It also packs and unpacks size-prefixed LZ4 blocks.
//
//   cardbattle [--data DIR] [--package DIR]
//   cardbattle lz4-pack IN OUT | lz4-unpack IN OUT
//
// --data: the persistent data folder (default $XDG_DATA_HOME/cardbattle, else
// ~/.local/share/cardbattle); --package: the packaged read-only files, holding "specdata"
// (default: the build's content output folder).

#include <iosfwd>
#include <string>
#include <vector>

namespace cb::app {

// Runs the program with its arguments (without the program name); returns the exit code.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace cb::app
