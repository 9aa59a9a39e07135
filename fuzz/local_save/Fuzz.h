#pragma once
// Local save files come from the device's storage, where anything may have happened to them: on
// any bytes, as a file of either save or as a payload that passed the check, nothing may crash;
// a record that reads writes a payload that reads back to the same record, and a file made of
// it reads back through the format.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "managers/save/KeyHash.h"
#include "managers/save/SaveDataManager.h"
#include "managers/save/CryptoStream.h"
#include "fuzz/Quiet.h"

namespace cb::fuzz::local_save {

template <class Read, class Write>
void CheckPayload(std::span<const uint8_t> payload, Read read, Write write, uint64_t key) {
    const auto record = read(payload);
    if (!record.Ok()) {
        if (record.Error.empty()) std::abort();
        return;
    }
    const auto written = write(record.Value);
    const auto again = read(written);
    if (!again.Ok() || !(again.Value == record.Value)) std::abort();
    const auto file = managers::CryptoStream::Encode(written, key);
    const auto decoded = managers::CryptoStream::Decode(file, key);
    if (!decoded.Ok() || decoded.Value != written) std::abort();
}

inline int FuzzOne(const uint8_t* data, size_t size) {
    // Refused input is the expected path of almost every run; it writes nothing here.
    const ::cb::fuzz::QuietScope quiet;
    using managers::SaveDataCodec;
    const std::span<const uint8_t> bytes(data, size);
    const auto readData = [](std::span<const uint8_t> p) { return SaveDataCodec::ReadPlayerData(p); };
    const auto readItems = [](std::span<const uint8_t> p) { return SaveDataCodec::ReadItems(p); };
    const auto writeData = [](const managers::PlayerData& d) { return SaveDataCodec::Write(d); };
    const auto writeItems = [](const std::vector<managers::PlayerItemData>& items) { return SaveDataCodec::Write(items); };
    const uint64_t dataKey = managers::FileKey("PlayerData.dat");
    const uint64_t itemKey = managers::FileKey("PlayerItem.dat");

    // The bytes as a payload that passed the check.
    CheckPayload(bytes, readData, writeData, dataKey);
    CheckPayload(bytes, readItems, writeItems, itemKey);
    // The bytes as a whole file of either save.
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    for (const uint64_t key : {dataKey, itemKey}) {
        const auto payload = managers::CryptoStream::Decode(file, key);
        if (!payload.Ok()) {
            if (payload.Error.empty()) std::abort();
            continue;
        }
        if (payload.Value.size() + 4 != size) std::abort();
        CheckPayload(payload.Value, readData, writeData, dataKey);
        CheckPayload(payload.Value, readItems, writeItems, itemKey);
    }
    return 0;
}

}  // namespace cb::fuzz::local_save
