#pragma once
// Replacing a file so that a crash at any moment leaves either the old or the new content:
// write "<name>.tmp.<process>.<thread>", sync it, rename it over the file, sync the directory.
// The temp name is the writer's own: two processes (or threads) replacing one file at once each
// rename a whole file of their own, where a shared name let one truncate the other's half-written
// temp or rename it away. A temp left by an interrupted write is never read; the writer that
// left it (the same process and thread) removes it through `TempPathFor`.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine/IFileSystem.h"

namespace cb::platform::engine {

class AtomicFile {
public:
    static constexpr std::string_view TempSuffix = ".tmp";

    // False when any step failed; the file then keeps its old content and the temp file is
    // removed when possible. The reason (the file, the failed step and the system's word for it)
    // goes to `error` when one is given, for the caller to report, and to the error log otherwise.
    static bool Write(IFileSystem& fs, const std::filesystem::path& path, std::string_view content, std::string* error = nullptr);
    // The temp file this process's calling thread writes `path` through.
    static std::filesystem::path TempPathFor(const std::filesystem::path& path);
};

}  // namespace cb::platform::engine
