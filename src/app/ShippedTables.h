#pragma once
// The game tables as the program loads them at start, for every command that reads them: the
// engine's Application over the data and package folders, the shipped table database bound
// through SpecDataResourceLoader over a StreamingDbLoader (copied into <data>/streaming once per
// app version and opened read-only), and the table service SpecManager that loads it. The
// graph lookups' caches are emptied on every reload. Unbinds the shipped database when it ends.

#include <filesystem>
#include <iosfwd>
#include <memory>

#include "app/CommandLine.h"

namespace cb {
class IPreferences;
}
namespace cb::tables {
class SpecDataResourceLoader;
}  // namespace cb::tables
namespace cb::catalog {
class SpecManager;
}  // namespace cb::catalog

namespace cb::app {

class ShippedTables {
public:
    // Loads the tables. None, with the reason on err, when no data folder can be chosen
    // (code 2: pass --data) or the tables do not load (code 1); code is left alone otherwise.
    // threaded: the command goes on to play on several threads, so the table database's key
    // is derived on two (a single-threaded command keeps to one: see Pbkdf2Sha1::Derive).
    static std::unique_ptr<ShippedTables> Open(const ProgramOptions& options, std::ostream& err, int& code,
                                               bool threaded = false);
    ~ShippedTables();
    ShippedTables(const ShippedTables&) = delete;
    ShippedTables& operator=(const ShippedTables&) = delete;

    catalog::SpecManager& Service();
    tables::SpecDataResourceLoader& Shipped();
    const std::string& AppVersion() const;
    // The device preferences of the data folder (where the player's volumes are kept).
    IPreferences& Preferences();

private:
    struct Parts;
    explicit ShippedTables(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

// The per-user data folder: $XDG_DATA_HOME/cardbattle when that is an absolute path, else
// $HOME/.local/share/cardbattle; none when neither is set.
std::optional<std::filesystem::path> DefaultDataFolder();

}  // namespace cb::app
