#pragma once
// The program's command line. Until the game loop exists, the program does what the system
// can already do and says plainly that this is all.

#include <iosfwd>
#include <string>
#include <vector>

namespace cb::app {

// Runs the program with its arguments (without the program name); returns the exit code.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace cb::app
