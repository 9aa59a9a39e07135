#include "profile/shop/UserSubscribeData.h"

#include "profile/records/RecordClock.h"
#include "profile/records/RecordJson.h"

namespace cb::profile {

const SubscribeEntry* UserSubscribeData::Find(int32_t id) const {
    for (const auto& entry : entries_) {
        if (entry.Id == id) return &entry;
    }
    return nullptr;
}

bool UserSubscribeData::WasDayClaimedToday(int32_t id) const {
    const SubscribeEntry* entry = Find(id);
    return entry != nullptr && RecordClock::IsTodayText(entry->LastDayClaimDate);
}

void UserSubscribeData::Internal_MarkDayClaimed(int32_t id) {
    auto* entry = const_cast<SubscribeEntry*>(Find(id));
    if (entry == nullptr) entry = &entries_.emplace_back(SubscribeEntry{id, {}});
    entry->LastDayClaimDate = RecordClock::NowText();
    MarkDirty();
    OnChanged.Raise();
}

std::string UserSubscribeData::ToJson() const {
    RecordJson::Out list = RecordJson::Out::array();
    for (const auto& entry : entries_) {
        RecordJson::Out object;
        object["Id"] = entry.Id;
        object["LastDayClaimDate"] = entry.LastDayClaimDate;
        list.push_back(std::move(object));
    }
    RecordJson::Out state;
    state["Entries"] = std::move(list);
    return RecordJson::Write(state);
}

void UserSubscribeData::ReadState(std::string_view json) {
    const auto root = RecordJson::ParseObject(json);
    const auto* list = RecordJson::ArrayMember(root, "Entries");
    if (list == nullptr) return;
    for (const auto& element : *list) {
        const auto& object = RecordJson::ObjectElement(element, "Entries");
        SubscribeEntry entry;
        RecordJson::Read(object, "Id", entry.Id);
        RecordJson::Read(object, "LastDayClaimDate", entry.LastDayClaimDate);
        entries_.push_back(std::move(entry));
    }
}

}  // namespace cb::profile
