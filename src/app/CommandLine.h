#pragma once
// What every command of the program shares: the program options (which may stand before or
// after the command's name), the command's own words, the refusal of a bad invocation, and the
// readers of arguments that name what they refuse.
//
// Exit codes, the same for every command: 0 done, 1 failed (a file that cannot be read or
// written, content that is refused), 2 a bad invocation (usage). A command refuses a bad
// invocation by throwing UsageError; Run prints it with the command's usage line.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cb::app {

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// The options every command reads (--data DIR, --package DIR, --lang CODE, --verbose).
struct ProgramOptions {
    // The persistent data folder; none: the per-user default.
    std::optional<std::filesystem::path> Data;
    // The packaged read-only files (the shipped table database, the configuration assets).
    std::filesystem::path Package;
    // The language battle logs are printed in (a code of the shipped language table).
    std::string Language = "en";
    // The engine's info lines are written too, not only its warnings and errors.
    bool Verbose = false;
};

// One command's invocation: the program options and the words after the command's name, with
// the program options taken out.
struct CommandLine {
    ProgramOptions Options;
    std::vector<std::string> Args;
    // The seed the program took from the clock at start (main is the one reader of the clock);
    // the default job plays its run from it.
    int32_t ClockSeed = 0;
};

// A bad invocation; the message names the argument and why ("seed: 'abc' is not a whole
// number").
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text as a 32-bit whole number; UsageError "<name>: '<text>' is not a whole number", or
// "<name>: <text> is out of range (..)" for digits beyond 32 bits.
int32_t WholeNumberArgument(std::string_view name, const std::string& text);

// The value after the option at args[i] (advancing i); UsageError "<option> needs <what>" when
// there is none or it is empty.
const std::string& OptionValue(const std::vector<std::string>& args, size_t& i, std::string_view what);

// Refuses arguments past the first `count`: UsageError "unexpected argument '<word>'".
void NoMoreArguments(const std::vector<std::string>& args, size_t count);

// The whole file as bytes for the argument `name` (IN, --config FILE). False, with one line on
// err naming the argument, the path and why ("is a folder", "does not exist", "cannot be
// read"), when it cannot be read.
bool ReadFileArgument(std::string_view name, const std::filesystem::path& path, std::string& bytes, std::ostream& err);

}  // namespace cb::app
