#include "platform/engine/AtomicFile.h"

#include <fmt/format.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/Log.h"

namespace cb::platform::engine {

std::filesystem::path AtomicFile::TempPathFor(const std::filesystem::path& path) {
    std::filesystem::path temp = path;
    temp += fmt::format("{}.{}.{}", TempSuffix, ::getpid(), ::gettid());
    return temp;
}

bool AtomicFile::Write(IFileSystem& fs, const std::filesystem::path& path, std::string_view content, std::string* error) {
    const std::filesystem::path temp = TempPathFor(path);
    errno = 0;
    auto fail = [&](const char* step) {
        // Taken before the clean-up below can overwrite it.
        const int code = errno;
        std::string reason = fmt::format("Writing {} failed at {}", path.filename().string(), step);
        if (code != 0) reason += fmt::format(" ({})", std::strerror(code));
        if (error != nullptr)
            *error = std::move(reason);
        else
            log::Error("[AtomicFile] " + reason);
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
