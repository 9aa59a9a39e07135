#pragma once
// The device's key-value preferences, kept in one JSON file in the persistent data folder
// ("preferences.json", an object of text values). Every change is held in memory; Save writes
// the whole set atomically (AtomicFile), so a crash mid-write leaves the previous or the new
// state. A file that cannot be read as preferences is set aside as "preferences.json.damaged"
// with a warning and the preferences start empty.

#include <filesystem>

#include "platform/base/MemoryPreferences.h"
#include "platform/engine/IFileSystem.h"

namespace cb::platform::engine {

class FilePreferences final : public MemoryPreferences {
public:
    static constexpr const char* FileName = "preferences.json";
    static constexpr const char* DamagedSuffix = ".damaged";

    // Reads the file at once (a missing file is an empty set).
    FilePreferences(IFileSystem& fs, std::filesystem::path file);

    void SetString(std::string_view key, std::string_view value) override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void DeleteKey(std::string_view key) override;
    // Writes now; a failure is logged and the changes stay pending for the next save.
    void Save() override;
    bool TrySave();
    // The autosave: writes only when something changed since the last successful save.
    bool SaveIfChanged();
    bool HasUnsavedChanges() const { return dirty_; }
    const std::filesystem::path& FilePath() const { return file_; }

    // The file's text for a set of values, and back (nullopt when it is not a preferences file).
    static std::string Serialize(const std::map<std::string, std::string, std::less<>>& values);
    static std::optional<std::map<std::string, std::string, std::less<>>> Parse(std::string_view text);

private:
    void Load();

    IFileSystem& fs_;
    std::filesystem::path file_;
    bool dirty_ = false;
};

}  // namespace cb::platform::engine
