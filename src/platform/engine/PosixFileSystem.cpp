/*
 * Implements the file operations with POSIX calls and std::filesystem, turning failures into
 * false, nullopt or nullptr. Files opened for writing are returned as handles that own their
 * descriptor. Writing, syncing the content and syncing the directory are separate steps, so a
 * caller needing durability has to request each one.
 */
#include "platform/engine/PosixFileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace cb::platform::engine {

namespace {
class PosixWritableFile final : public IWritableFile {
public:
    explicit PosixWritableFile(int fd) : fd_(fd) {}
    ~PosixWritableFile() override {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Write(std::string_view data) override {
        // A single write may take only part of the data: if 4 of 10 bytes go out, the loop
        // continues with the other 6. A signal before any byte is written (EINTR) just repeats the
        // call.
        while (!data.empty()) {
            const ssize_t n = ::write(fd_, data.data(), data.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            data.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }
    bool Sync() override { return ::fsync(fd_) == 0; }
    bool Close() override {
        const int fd = fd_;
        // Cleared before closing so the destructor does not close the same descriptor number
        // again, which might by then belong to another file.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};
}  // namespace

std::optional<std::string> PosixFileSystem::ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

bool PosixFileSystem::Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::unique_ptr<IWritableFile> PosixFileSystem::CreateFile(const std::filesystem::path& path) {
    // Mode 0600 gives a newly created file to its owner alone, and O_CLOEXEC keeps the descriptor
    // out of programs started through exec.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    return std::make_unique<PosixWritableFile>(fd);
}

bool PosixFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool PosixFileSystem::Remove(const std::filesystem::path& path) { return ::unlink(path.c_str()) == 0; }

bool PosixFileSystem::SyncDirectory(const std::filesystem::path& directory) {
    // An empty path, as parent_path() gives for a bare file name, means the current directory.
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool PosixFileSystem::CreateDirectories(const std::filesystem::path& directory) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    // The return value of create_directories is ignored because it is false for a directory that
    // already exists, which counts as success here.
    return !ec && std::filesystem::is_directory(directory, ec);
}

}  // namespace cb::platform::engine
