#include "platform/engine/AtomicFile.h"

#include <fmt/format.h>

#include "platform/base/Log.h"

namespace cb::platform::engine {

std::filesystem::path AtomicFile::TempPathFor(const std::filesystem::path& path) {
    std::filesystem::path temp = path;
    temp += std::string(TempSuffix);
    return temp;
}

bool AtomicFile::Write(IFileSystem& fs, const std::filesystem::path& path, std::string_view content) {
    const std::filesystem::path temp = TempPathFor(path);
    auto fail = [&](const char* step) {
        log::Error(fmt::format("[AtomicFile] Writing {} failed at {}", path.filename().string(), step));
        fs.Remove(temp);
        return false;
    };
    auto file = fs.CreateFile(temp);
    if (!file) return fail("create");
    if (!file->Write(content)) return fail("write");
    if (!file->Sync()) return fail("sync");
    if (!file->Close()) return fail("close");
    file.reset();
    if (!fs.Rename(temp, path)) return fail("rename");
    // The new content is in place; a failed directory sync only risks the rename not surviving a
    // power loss (the old content would come back, never a torn file).
    if (!fs.SyncDirectory(path.parent_path())) {
        log::Warning(fmt::format("[AtomicFile] Syncing the folder of {} failed", path.filename().string()));
    }
    return true;
}

}  // namespace cb::platform::engine
