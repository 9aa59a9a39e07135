/*
 * Declares the operating system's implementation of the file interface. It holds no state of its
 * own, so instances are interchangeable; an open file lives in the handle that CreateFile returns,
 * which the caller owns.
 */
#pragma once
// IFileSystem over the operating system's files (open/write/fsync/rename).

#include "platform/engine/IFileSystem.h"

namespace cb::platform::engine {

class PosixFileSystem final : public IFileSystem {
public:
    std::optional<std::string> ReadFile(const std::filesystem::path& path) override;
    bool Exists(const std::filesystem::path& path) override;
    std::unique_ptr<IWritableFile> CreateFile(const std::filesystem::path& path) override;
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    bool Remove(const std::filesystem::path& path) override;
    bool SyncDirectory(const std::filesystem::path& directory) override;
    bool CreateDirectories(const std::filesystem::path& directory) override;
};

}  // namespace cb::platform::engine
