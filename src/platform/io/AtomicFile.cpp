/*
 * Writes the bytes to a .tmp file beside the target, syncs it, renames it over the target and then
 * syncs the folder. The order matters: if the rename came before the file's fsync, a crash could
 * leave the new name on incomplete contents.
 */
#include "platform/io/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace cb::platform::io {

namespace {
bool Fail(std::string* error, const std::string& what, int code) {
    if (error != nullptr) {
        *error = what + ": " + std::strerror(code);
    }
    return false;
}

// Makes the rename itself last through a crash, since a directory entry is stored apart from the
// file's data. Errors are ignored because the target has already been replaced. An empty path
// stands for the current folder.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
}  // namespace

bool AtomicFile::WriteAll(const std::filesystem::path& target, std::span<const uint8_t> bytes, std::string* error) {
    const std::filesystem::path folder = target.parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::exists(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            return Fail(error, "cannot create folder " + folder.string(), ec.value());
        }
    }
    const std::filesystem::path temp = target.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Fail(error, "cannot create " + temp.filename().string(), errno);
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Saved first, because close and remove can overwrite errno.
            const int code = errno;
            ::close(fd);
            std::filesystem::remove(temp, ec);
            return Fail(error, "cannot write " + temp.filename().string(), code);
        }
        // A write may take fewer bytes than asked, so the next one continues from done. Empty
        // input skips the loop and yields an empty file.
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        std::filesystem::remove(temp, ec);
        return Fail(error, "cannot flush " + temp.filename().string(), code);
    }
    ::close(fd);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int code = errno;
        std::filesystem::remove(temp, ec);
        return Fail(error, "cannot move " + temp.filename().string() + " into place", code);
    }
    SyncFolder(folder);
    return true;
}

}  // namespace cb::platform::io
