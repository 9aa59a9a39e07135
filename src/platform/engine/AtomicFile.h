#pragma once
// Replacing a file so that a crash at any moment leaves either the old or the new content:
// write "<name>.tmp", sync it, rename it over the file, sync the directory.

#include <filesystem>
#include <string_view>

#include "platform/engine/IFileSystem.h"

namespace cb::platform::engine {

class AtomicFile {
public:
    static constexpr std::string_view TempSuffix = ".tmp";

    // False (with an error log line naming the file and the failed step) when any step failed;
    // the file then keeps its old content and the temp file is removed when possible.
    static bool Write(IFileSystem& fs, const std::filesystem::path& path, std::string_view content);
    static std::filesystem::path TempPathFor(const std::filesystem::path& path);
};

}  // namespace cb::platform::engine
