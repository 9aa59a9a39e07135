#pragma once
// One object per file in the persistent data folder, scrambled and checksummed (CryptoStream)
// with the key of the file's own name. Nothing leaves it as an error: failures are logged and
// give false or nothing.
//
// A save is one replacement that a crash cannot tear (AtomicFile: a temporary file beside the
// target, synced, renamed over it, the folder synced): after a crash the old file or the new one
// is there, never neither. A file that fails its check, or whose payload the reader refuses, is
// set aside as "<name>.corrupt-<n>" (the first free n) before the load gives up, so the next
// save never overwrites it unseen.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cb::platform::engine {
class IFileSystem;
}

namespace cb::managers {

class LocalData {
public:
    static constexpr std::string_view SetAsideSuffix = ".corrupt-";

    // What the load found.
    enum class LoadStatus { Missing = 0, Loaded = 1, Refused = 2 };
    // Accepts the payload (empty text) or names why not.
    using Reader = std::function<std::string(std::span<const uint8_t> payload)>;

    explicit LocalData(platform::engine::IFileSystem& fs) : fs_(fs) {}

    bool Save(const std::filesystem::path& path, std::span<const uint8_t> payload);
    // A missing file is Missing with no log line; a file that is short, fails its check or is
    // refused by the reader is logged, set aside and Refused.
    LoadStatus Load(const std::filesystem::path& path, const Reader& read);
    // True when the file is gone afterwards (also when there was none).
    bool Delete(const std::filesystem::path& path);
    bool Exists(const std::filesystem::path& path);

    // Where a refused file went, for the log and tests; none before any.
    const std::optional<std::filesystem::path>& LastSetAside() const noexcept { return lastSetAside_; }

private:
    void SetAside(const std::filesystem::path& path);

    platform::engine::IFileSystem& fs_;
    std::optional<std::filesystem::path> lastSetAside_;
};

}  // namespace cb::managers
