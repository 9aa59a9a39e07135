#pragma once
// The boot's tables in the program: the runtime table cache of the data folder
// (<data>/specdata/rt_specdata, read with the shipped database as its fallback, so a table or
// language version the server sent once is used on every later start) and the boot's table and
// language steps over it and the program's table service and localization.

#include <filesystem>
#include <memory>

#include "app/OnlineBoot.h"

namespace cb::tables {
class RuntimeSpecDataCache;
}

namespace cb::app {

class ShippedTables;

class BootTables {
public:
    // shipped: the program's tables (must outlive this object); dataFolder: where the cache is.
    BootTables(ShippedTables& shipped, const std::filesystem::path& dataFolder);
    ~BootTables();
    BootTables(const BootTables&) = delete;
    BootTables& operator=(const BootTables&) = delete;

    // The boot's table steps (OnlineBoot::BindTables).
    OnlineBootTables Tables();
    // Loads the newer of the cached and the shipped tables (nothing when those are in force):
    // a program calls it before it reads the tables, so a version the server sent on an
    // earlier start is the one it starts with. False when no tables load.
    bool LoadLatest();
    tables::RuntimeSpecDataCache& Cache();

private:
    ShippedTables& shipped_;
    std::unique_ptr<tables::RuntimeSpecDataCache> cache_;
};

}  // namespace cb::app
