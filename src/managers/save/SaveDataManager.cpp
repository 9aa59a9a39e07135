/*
 * Turns the two in-memory records into MessagePack payloads and back, and moves them through
 * LocalData to one file per key. Save encodes with SaveDataCodec and hands the bytes to files_;
 * Load goes the other way, with files_ calling back into the codec with the payload. Both
 * directions share playerData_ and items_, and a load replaces a record whole, never merging. The
 * loops over all keys cast 0 up to SaveDataKeyCount, so the enumeration has to stay contiguous
 * from zero. The async forms do their work before they return an already completed task.
 */
#include "managers/save/SaveDataManager.h"

#include <stdexcept>

#include "managers/observer/IObserverService.h"
#include "managers/save/CryptoStream.h"
#include "platform/engine/IFileSystem.h"
#include "tables/wire/MsgPackReader.h"
#include "tables/wire/MsgPackWriter.h"

namespace cb::managers {
namespace {

// The reader must end exactly at the payload's end: a payload with more in it was not written
// by this build and is refused rather than half believed.
template <class T, class ReadBody>
Result<T> ReadWhole(std::span<const uint8_t> payload, ReadBody body) {
    // A body reports a wrong shape by throwing MsgPackError, which becomes a Failure here; any
    // other exception type passes through to the caller.
    try {
        tables::MsgPackReader reader(payload);
        T value = body(reader);
        if (!reader.AtEnd()) return Result<T>::Failure(std::string(CryptoStream::ShortMessage));
        return Result<T>::Success(std::move(value));
    } catch (const tables::MsgPackError& e) {
        return Result<T>::Failure(e.what());
    }
}

}  // namespace

std::string_view ToString(SaveDataKey key) {
    switch (key) {
        case SaveDataKey::PlayerData: return "PlayerData";
        case SaveDataKey::PlayerItem: return "PlayerItem";
    }
    // Reached only by a number cast to the enumeration, such as 2. Save and Load match the key
    // themselves and do nothing for it, so they build no path from the empty name.
    return {};
}

std::vector<uint8_t> SaveDataCodec::Write(const PlayerData& data) {
    std::vector<uint8_t> out;
    tables::MsgPackWriter writer(out);
    // The count must equal the one ReadPlayerData expects. A new field changes both, and files
    // written with one element are then refused.
    writer.WriteArrayHeader(1);
    writer.WriteInt(data.Exp);
    return out;
}

std::vector<uint8_t> SaveDataCodec::Write(std::span<const PlayerItemData> items) {
    std::vector<uint8_t> out;
    tables::MsgPackWriter writer(out);
    // An empty list is a header of 0 and reads back as an empty list. Two items A=3 and B=0 give
    // [["A", 3], ["B", 0]].
    writer.WriteArrayHeader(static_cast<uint32_t>(items.size()));
    for (const PlayerItemData& item : items) {
        writer.WriteArrayHeader(2);
        writer.WriteString(item.Code);
        writer.WriteInt(item.Count);
    }
    return out;
}

Result<PlayerData> SaveDataCodec::ReadPlayerData(std::span<const uint8_t> payload) {
    return ReadWhole<PlayerData>(payload, [](tables::MsgPackReader& reader) {
        if (reader.ReadArrayHeader() != 1) throw tables::MsgPackError("PlayerData: expected [Exp]");
        PlayerData data;
        data.Exp = reader.ReadInt32();
        return data;
    });
}

Result<std::vector<PlayerItemData>> SaveDataCodec::ReadItems(std::span<const uint8_t> payload) {
    return ReadWhole<std::vector<PlayerItemData>>(payload, [](tables::MsgPackReader& reader) {
        const uint32_t count = reader.ReadArrayHeader();
        std::vector<PlayerItemData> items;
        // The list grows one parsed item at a time. Nothing is reserved from count, which is only
        // the payload's claim until the items have been read.
        for (uint32_t i = 0; i < count; ++i) {
            if (reader.ReadArrayHeader() != 2) throw tables::MsgPackError("PlayerItemData: expected [Code, Count]");
            PlayerItemData item;
            item.Code = std::string(reader.ReadStr());
            item.Count = reader.ReadInt32();
            items.push_back(std::move(item));
        }
        return items;
    });
}

SaveDataManager::SaveDataManager(platform::engine::IFileSystem& fs, std::filesystem::path persistentFolder)
    : fs_(fs), folder_(std::move(persistentFolder)), files_(fs) {}

std::filesystem::path SaveDataManager::PathOf(SaveDataKey key) const { return folder_ / (std::string(ToString(key)) + ".dat"); }

void SaveDataManager::Save(SaveDataKey key) {
    switch (key) {
        case SaveDataKey::PlayerData: (void)files_.Save(PathOf(key), SaveDataCodec::Write(playerData_)); return;
        case SaveDataKey::PlayerItem: (void)files_.Save(PathOf(key), SaveDataCodec::Write(items_)); return;
    }
}

void SaveDataManager::Load(SaveDataKey key) {
    switch (key) {
        case SaveDataKey::PlayerData: {
            // Starts as a fresh record and is filled only when the whole payload was read, so a
            // half-read record never reaches playerData_.
            PlayerData read;
            (void)files_.Load(PathOf(key), [&](std::span<const uint8_t> payload) {
                auto result = SaveDataCodec::ReadPlayerData(payload);
                if (result.Ok()) read = result.Value;
                // Hands the codec's verdict back to LocalData, which cannot judge the payload's
                // shape itself.
                return result.Error;
            });
            // Assigned whatever the outcome: with Exp 40 in memory and no file, Exp becomes 0.
            // Unsaved changes do not survive a Load.
            playerData_ = read;
            return;
        }
        case SaveDataKey::PlayerItem: {
            std::vector<PlayerItemData> read;
            (void)files_.Load(PathOf(key), [&](std::span<const uint8_t> payload) {
                auto result = SaveDataCodec::ReadItems(payload);
                if (result.Ok()) read = std::move(result.Value);
                return result.Error;
            });
            items_ = std::move(read);
            return;
        }
    }
}

void SaveDataManager::SaveAll() {
    // Save drops the result of the write, so a failed PlayerData save does not keep PlayerItem
    // from being tried.
    for (int32_t k = 0; k < SaveDataKeyCount; ++k) Save(static_cast<SaveDataKey>(k));
}

void SaveDataManager::LoadAll() {
    for (int32_t k = 0; k < SaveDataKeyCount; ++k) Load(static_cast<SaveDataKey>(k));
}

platform::async::Task<void> SaveDataManager::SaveAsync(SaveDataKey key) {
    Save(key);
    return platform::async::Task<void>::CompletedTask();
}

platform::async::Task<void> SaveDataManager::LoadAsync(SaveDataKey key) {
    Load(key);
    return platform::async::Task<void>::CompletedTask();
}

platform::async::Task<void> SaveDataManager::SaveAllAsync() {
    SaveAll();
    return platform::async::Task<void>::CompletedTask();
}

platform::async::Task<void> SaveDataManager::LoadAllAsync() {
    LoadAll();
    return platform::async::Task<void>::CompletedTask();
}

platform::async::Task<void> SaveDataManager::InitializeAsync() {
    LoadAll();
    // Construct has to come first for the replay to happen; without an observer the records are
    // still loaded.
    if (observer_ != nullptr) {
        const std::vector<PlayerItemData> items = items_;  // a listener may change the list
        for (const PlayerItemData& item : items) observer_->EmitChangeCurrency(item.Code, item.Count);
    }
    return platform::async::Task<void>::CompletedTask();
}

void SaveDataManager::DeleteAllLocal() {
    for (int32_t k = 0; k < SaveDataKeyCount; ++k) {
        const auto path = PathOf(static_cast<SaveDataKey>(k));
        // A file that does not exist counts as deleted. The records are reset only after the loop,
        // so a throw on the second file leaves them in memory although the first file is gone.
        if (fs_.Exists(path) && !fs_.Remove(path)) throw std::runtime_error("[SaveDataManager] cannot delete " + path.string());
    }
    playerData_ = {};
    items_.clear();
}

}  // namespace cb::managers
