#pragma once
// What the app knows about itself and its folders: version and identifier, the development-
// build flag, the persistent data folder (made when missing) with the device preferences and the
// device identifier in it, and the packaged read-only files.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/FilePreferences.h"
#include "platform/engine/IFileSystem.h"

namespace cb::platform::engine {

struct ApplicationSettings {
    std::string Version;                       // "1.4.2"
    std::string Identifier;                    // "com.example.cardbattle"
    std::filesystem::path PersistentDataPath;  // writable, survives updates
    std::filesystem::path PackagePath;         // the packaged read-only files
    bool IsDevelopmentBuild = false;
};

class Application {
public:
    static constexpr const char* DeviceIdFileName = "device_id";

    // randomSource gives 64 random bits per call (the device identifier); empty uses the
    // system's random device.
    Application(ApplicationSettings settings, IFileSystem& fs, std::function<uint64_t()> randomSource = {});

    const std::string& Version() const { return settings_.Version; }
    const std::string& Identifier() const { return settings_.Identifier; }
    bool IsDevelopmentBuild() const { return settings_.IsDevelopmentBuild; }
    const std::filesystem::path& PersistentDataPath() const { return settings_.PersistentDataPath; }
    const std::filesystem::path& PackagePath() const { return settings_.PackagePath; }

    // 32 lowercase hexadecimal digits, made on first use and kept in the data folder, so it
    // stays the same for as long as the data folder does.
    const std::string& DeviceIdentifier();

    FilePreferences& Preferences() { return *preferences_; }

    // The running program's build id (the linker's GNU build id, lowercase hexadecimal): it
    // changes with every build that changes the program. Empty when the program carries none.
    static std::string ProgramBuildGuid();

    // A packaged file by its path relative to the package folder ("specdata",
    // "Video/intro.mp4"). Absolute paths and paths that climb out with ".." are refused
    // (nullopt, with a warning), as are missing files.
    std::optional<std::string> ReadPackageFile(std::string_view relativePath) const;
    bool PackageFileExists(std::string_view relativePath) const;
    // The full path of a packaged file, or nullopt for a refused relative path.
    std::optional<std::filesystem::path> PackageFilePath(std::string_view relativePath) const;

private:
    ApplicationSettings settings_;
    IFileSystem& fs_;
    std::function<uint64_t()> random_;
    std::unique_ptr<FilePreferences> preferences_;
    std::string deviceId_;
};

}  // namespace cb::platform::engine
