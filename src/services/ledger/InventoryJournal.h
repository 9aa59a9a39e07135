#pragma once
// The write-ahead journal of the one inventory diff in flight: "inventory_journal.json" in the
// persistent data folder, written (atomically: temporary file, sync, rename, folder sync) just
// before a diff is sent and deleted once its outcome is decided, so that a diff cut off by a
// crash or an unanswered call can be offset at the next online boot.
//
// One JSON object on one line: {"RequestId":"..","Rewards":[{"ItemId":7,"Count":2}],
// "Consumes":[..]}. An entry that carried pending deltas of the currency record also holds
// "Deferred":[{"Code":"Coin","Delta":-3}], so that they go back to the record only once the
// diff is known not to stand.
//
// A file that cannot be read is moved aside ("inventory_journal.json.unreadable-N") with a
// warning and never overwritten. Log lines name request ids, item ids and counts only.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb::platform::engine {
class IFileSystem;
}

namespace cb::services {

class InventoryJournal {
public:
    static constexpr std::string_view FileName = "inventory_journal.json";
    static constexpr std::string_view UnreadableSuffix = ".unreadable-";

    struct Item {
        int32_t ItemId = 0;
        int32_t Count = 0;
        bool operator==(const Item&) const = default;
    };
    struct Pending {
        std::string Code;
        int32_t Delta = 0;
        bool operator==(const Pending&) const = default;
    };
    struct Entry {
        std::string RequestId;
        std::vector<Item> Rewards;
        std::vector<Item> Consumes;
        std::vector<Pending> Deferred;
        bool operator==(const Entry&) const = default;
    };

    InventoryJournal(platform::engine::IFileSystem& fileSystem, std::filesystem::path dataFolder);

    std::filesystem::path FilePath() const;
    // False (with the warning "[InventoryJournal] 기록 실패: ...") when the file could not be
    // replaced; the old file, if any, is then still in place.
    bool Save(const Entry& entry);
    // The entry in the file, or none when there is no file or it cannot be read (then moved aside).
    std::optional<Entry> TryLoad();
    // True when no file remains.
    bool DeleteFile();
    void Clear() { DeleteFile(); }

    static std::string Serialize(const Entry& entry);
    // None, with the reason in error, for anything but a well-formed entry with a request id.
    static std::optional<Entry> Parse(std::string_view text, std::string* error = nullptr);

private:
    bool MoveAside(const std::string& reason);

    platform::engine::IFileSystem& fileSystem_;
    std::filesystem::path dataFolder_;
};

}  // namespace cb::services
