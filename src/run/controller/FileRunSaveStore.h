#pragma once
// The run save kept in a file of the data folder, so a run outlives its process: each save
// replaces the file atomically (a crash leaves the old save or the new one, never a torn one),
// and the next process finds the last save there and may resume it. As in every store, an older
// snapshot never replaces a newer one of this process.

#include <filesystem>
#include <optional>
#include <string>

#include "run/controller/IRunSaveStore.h"

namespace cb::platform::engine {
class IFileSystem;
}  // namespace cb::platform::engine

namespace cb::run {

class FileRunSaveStore final : public IRunSaveStore {
public:
    // The file system must outlive the store; the file's folder is made on the first save.
    FileRunSaveStore(platform::engine::IFileSystem& files, std::filesystem::path path);

    bool Save(const std::string& text, int64_t sequence, const std::string& appVersion) override;
    std::optional<std::string> Load() const override;
    void Delete() override;
    int64_t LastSequence() const override { return sequence_; }

    const std::filesystem::path& Path() const { return path_; }

private:
    platform::engine::IFileSystem& files_;
    std::filesystem::path path_;
    int64_t sequence_ = -1;
};

}  // namespace cb::run
