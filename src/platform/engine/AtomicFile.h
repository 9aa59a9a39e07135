#pragma once
// Replacing a file so that a crash at any moment leaves either the old or the new content:
// write "<name>.tmp", sync it, rename it over the file, sync the directory.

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
    static std::filesystem::path TempPathFor(const std::filesystem::path& path);
};

}  // namespace cb::platform::engine
