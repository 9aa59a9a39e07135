#pragma once
// The file operations the engine's durable files (preferences, device identifier) are written
// through. The program uses PosixFileSystem; crash tests use a layer that fails or stops at any
// step and then keeps only what was synced.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace cb::platform::engine {

class IWritableFile {
public:
    virtual ~IWritableFile() = default;
    virtual bool Write(std::string_view data) = 0;
    // Flushes the file's content to the storage device.
    virtual bool Sync() = 0;
    virtual bool Close() = 0;
};

class IFileSystem {
public:
    virtual ~IFileSystem() = default;
    // The whole file, or nullopt when it is missing or cannot be read.
    virtual std::optional<std::string> ReadFile(const std::filesystem::path& path) = 0;
    virtual bool Exists(const std::filesystem::path& path) = 0;
    // Creates or truncates; nullptr on failure.
    virtual std::unique_ptr<IWritableFile> CreateFile(const std::filesystem::path& path) = 0;
    // Replaces `to` with `from` in one step.
    virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual bool Remove(const std::filesystem::path& path) = 0;
    // Makes the directory's entries (creations, renames) durable.
    virtual bool SyncDirectory(const std::filesystem::path& directory) = 0;
    virtual bool CreateDirectories(const std::filesystem::path& directory) = 0;
};

}  // namespace cb::platform::engine
