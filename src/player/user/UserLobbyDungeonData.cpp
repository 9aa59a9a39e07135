/*
 * Stores the active lobby dungeon and a progress record for each code, looked up through index_.
 * Changes to progress go through GetOrCreate, while the read methods use Get and create nothing.
 * Only Internal_AdvanceFloor raises OnChanged; the other setters just mark the record.
 */
#include "player/user/UserLobbyDungeonData.h"

#include <limits>

#include "profile/records/RecordJson.h"

namespace cb::player {

const LobbyDungeonRecord* UserLobbyDungeonData::Get(std::string_view code) const {
    if (code.empty()) return nullptr;
    const auto it = index_.find(std::string(code));
    return it == index_.end() ? nullptr : it->second;
}

LobbyDungeonRecord* UserLobbyDungeonData::GetOrCreate(std::string_view code) {
    if (code.empty()) return nullptr;
    // The const_cast is sound because the record lives in this object's own non-const records_,
    // and this method is itself non-const.
    if (const auto* record = Get(code)) return const_cast<LobbyDungeonRecord*>(record);
    // The index keeps the address of the new element, which later additions at the end of a deque
    // leave valid.
    auto& record = records_.emplace_back();
    record.Code = std::string(code);
    index_[record.Code] = &record;
    return &record;
}

// An unknown code reads as 0, the same as a record with no floor cleared.
int32_t UserLobbyDungeonData::GetClearedFloor(std::string_view code) const {
    const auto* record = Get(code);
    return record ? record->ClearedFloor : 0;
}

int32_t UserLobbyDungeonData::GetEverPaidStage(std::string_view code) const {
    const auto* record = Get(code);
    return record ? record->EverPaidStage : 0;
}

void UserLobbyDungeonData::Internal_SetActive(std::string code) {
    activeCode_ = std::move(code);
    MarkDirty();
}

void UserLobbyDungeonData::Internal_ClearActive() {
    activeCode_.clear();
    MarkDirty();
}

void UserLobbyDungeonData::Internal_AdvanceFloor(std::string_view code) {
    auto* record = GetOrCreate(code);
    if (!record) return;
    if (record->ClearedFloor < std::numeric_limits<int32_t>::max()) ++record->ClearedFloor;
    // The paid stage belongs to the floor just left, so the next one starts unpaid: floor 4 with
    // paid stage 3 becomes floor 5 with 0.
    record->EverPaidStage = 0;
    MarkDirty();
    OnChanged.Raise(std::string(code));
}

void UserLobbyDungeonData::Internal_SetEverPaidStage(std::string_view code, int32_t stage) {
    auto* record = GetOrCreate(code);
    // The paid stage only rises within a floor: after 3, a call with 2 or 3 changes nothing and a
    // call with 4 is stored.
    if (!record || record->EverPaidStage >= stage) return;
    record->EverPaidStage = stage;
    MarkDirty();
}

void UserLobbyDungeonData::ResetState() {
    activeCode_.clear();
    records_.clear();
    // Cleared together with records_, or the index would keep pointers to destroyed records.
    index_.clear();
}

void UserLobbyDungeonData::ReadState(std::string_view json) {
    const auto root = profile::RecordJson::ParseObject(json);
    profile::RecordJson::Read(root, "ActiveCode", activeCode_);
    if (const auto* list = profile::RecordJson::ArrayMember(root, "Records")) {
        for (const auto& element : *list) {
            const auto& item = profile::RecordJson::ObjectElement(element, "Records");
            LobbyDungeonRecord record;
            profile::RecordJson::Read(item, "Code", record.Code);
            profile::RecordJson::Read(item, "ClearedFloor", record.ClearedFloor);
            profile::RecordJson::Read(item, "EverPaidStage", record.EverPaidStage);
            records_.push_back(std::move(record));
        }
    }
    // The index is built once the list is complete. A record with an empty code stays in the list
    // but cannot be looked up, and of two with the same code the later one is found.
    for (auto& record : records_) {
        if (!record.Code.empty()) index_[record.Code] = &record;
    }
}

std::string UserLobbyDungeonData::ToJson() const {
    profile::RecordJson::Out list = profile::RecordJson::Out::array();
    for (const auto& record : records_) {
        profile::RecordJson::Out item = profile::RecordJson::Out::object();
        item["Code"] = record.Code;
        item["ClearedFloor"] = record.ClearedFloor;
        item["EverPaidStage"] = record.EverPaidStage;
        list.push_back(std::move(item));
    }
    profile::RecordJson::Out state = profile::RecordJson::Out::object();
    state["ActiveCode"] = activeCode_;
    state["Records"] = std::move(list);
    return profile::RecordJson::Write(state);
}

}  // namespace cb::player
