#pragma once
// The local save service: two small player records, each in a save file of its own in the
// persistent data folder ("<folder>/PlayerData.dat", "<folder>/PlayerItem.dat"), through
// LocalData. InitializeAsync loads both files, then replays every stored item as a currency
// change on the observer hub, in list order. The records are never null: nothing read (no
// file, or a refused one) gives a fresh record.
//
// The payloads are MessagePack arrays: PlayerData is [Exp]; the items are [[Code, Count], ...].

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "managers/save/LocalData.h"
#include "platform/async/Task.h"
#include "platform/base/Result.h"

namespace cb::platform::engine {
class IFileSystem;
}

namespace cb::managers {

class IObserverService;

enum class SaveDataKey : int32_t { PlayerData = 0, PlayerItem = 1 };
inline constexpr int32_t SaveDataKeyCount = 2;
// The member's name, the file's base name; empty for a value outside the enumeration.
std::string_view ToString(SaveDataKey key);

struct PlayerData {
    int32_t Exp = 0;
    bool operator==(const PlayerData&) const = default;
};

struct PlayerItemData {
    std::string Code;
    int32_t Count = 0;
    bool operator==(const PlayerItemData&) const = default;
};

// The payload forms of the two records (also what the fuzz target reads).
class SaveDataCodec {
public:
    static std::vector<uint8_t> Write(const PlayerData& data);
    static std::vector<uint8_t> Write(std::span<const PlayerItemData> items);
    // The record of a payload read to its end, or why not.
    static Result<PlayerData> ReadPlayerData(std::span<const uint8_t> payload);
    static Result<std::vector<PlayerItemData>> ReadItems(std::span<const uint8_t> payload);
};

class SaveDataManager {
public:
    SaveDataManager(platform::engine::IFileSystem& fs, std::filesystem::path persistentFolder);

    void Construct(IObserverService* observer) { observer_ = observer; }

    const PlayerData& GetPlayerData() const noexcept { return playerData_; }
    // In memory only.
    void SetPlayerData(PlayerData data) { playerData_ = data; }
    const std::vector<PlayerItemData>& PlayerItemDatas() const noexcept { return items_; }
    void SetPlayerItemDatas(std::vector<PlayerItemData> items) { items_ = std::move(items); }

    // A value outside the enumeration does nothing. A failed save leaves LocalData's log line.
    void Save(SaveDataKey key);
    void Load(SaveDataKey key);
    void SaveAll();
    void LoadAll();
    // The file work is synchronous; these complete at once.
    platform::async::Task<void> SaveAsync(SaveDataKey key);
    platform::async::Task<void> LoadAsync(SaveDataKey key);
    platform::async::Task<void> SaveAllAsync();
    platform::async::Task<void> LoadAllAsync();
    platform::async::Task<void> InitializeAsync();
    // Deletes both files and resets the records (not saved again). A file that cannot be
    // deleted is the caller's to handle: std::runtime_error, and the records stay as they were.
    void DeleteAllLocal();

    std::filesystem::path PathOf(SaveDataKey key) const;
    LocalData& Files() noexcept { return files_; }

private:
    platform::engine::IFileSystem& fs_;
    std::filesystem::path folder_;
    LocalData files_;
    IObserverService* observer_ = nullptr;
    PlayerData playerData_;
    std::vector<PlayerItemData> items_;
};

}  // namespace cb::managers
