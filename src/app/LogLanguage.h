#pragma once
// The language a command prints the battle log in (--lang): the language table the shipped
// database carries (built from content/text), bound to the game's text lookups for as long as
// the command prints. Lookups stay keyed where nothing is bound, which is what every figure of a
// simulation (its hashes) is computed from: the log's lines keep their keys beside their texts.

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace cb::app {

class ShippedTables;
struct ProgramOptions;

// The codes --lang takes ("en", "ko", or the table's own "en-US", "ko-KR").
bool IsLogLanguageCode(std::string_view code);
// The codes as the refusal of another one lists them.
std::string LogLanguageCodes();
// The language table's column of a code --lang takes ("ko" and "ko-KR" are "ko-KR"); the
// English column for any other code.
std::string_view LanguageLocale(std::string_view code);

class LogLanguage {
public:
    // Binds the shipped language table in the language of the code. None, with one line on err,
    // when the shipped database holds no language table or it does not load.
    static std::unique_ptr<LogLanguage> Bind(ShippedTables& tables, std::string_view code, std::ostream& err);
    // Unbinds: lookups answer with their keys again.
    ~LogLanguage();
    LogLanguage(const LogLanguage&) = delete;
    LogLanguage& operator=(const LogLanguage&) = delete;

private:
    struct Parts;
    explicit LogLanguage(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

// The tables a simulation plays over and, when it prints its log, the log's language bound.
struct SimulationTables {
    std::unique_ptr<ShippedTables> Loaded;
    std::unique_ptr<LogLanguage> Language;
};

// Opens them (threaded: the command plays on several threads, see ShippedTables::Open). False,
// with the reason on err and the exit code in code, when either does not load.
bool OpenSimulationTables(const ProgramOptions& options, bool threaded, bool log, std::ostream& err, SimulationTables& tables,
                          int& code);

}  // namespace cb::app
