/*
 * Tracks per subscription id when the daily reward was last claimed and when the subscription
 * ends, with dates held as text in Unix seconds. Claims and extensions both go through GetOrAdd,
 * then mark the record dirty and raise OnChanged.
 */
#include "profile/shop/UserSubscribeData.h"

#include <chrono>
#include <string>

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

bool UserSubscribeData::IsHeld(int32_t id) const {
    const SubscribeEntry* entry = Find(id);
    // An entry may exist through a day claim alone; its empty end date means not held.
    if (entry == nullptr || entry->ExpiryDate.empty()) return false;
    // Tested before the date is read, because "0" is a marker here and not a point in time.
    if (entry->ExpiryDate == NoEnd) return true;
    return RecordClock::Now() < RecordClock::ReadDate(entry->ExpiryDate);
}

SubscribeEntry& UserSubscribeData::GetOrAdd(int32_t id) {
    for (auto& entry : entries_) {
        if (entry.Id == id) return entry;
    }
    // The reference holds only until another entry is added, which may move the list.
    return entries_.emplace_back(SubscribeEntry{id, {}, {}});
}

void UserSubscribeData::Internal_Extend(int32_t id, int32_t days) {
    SubscribeEntry& entry = GetOrAdd(id);
    if (days < 1 || entry.ExpiryDate == NoEnd) {
        entry.ExpiryDate = NoEnd;
    } else {
        auto from = RecordClock::Now();
        // Time still left is kept: with 10 days to go, buying 30 ends 40 days from now; if it
        // ended 5 days ago, 30 days from now. IsHeld adds no entry, so the reference stays valid.
        if (IsHeld(id)) from = RecordClock::ReadDate(entry.ExpiryDate);
        const auto end = from + std::chrono::hours(24) * days;
        entry.ExpiryDate = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(end.time_since_epoch()).count());
    }
    MarkDirty();
    OnChanged.Raise();
}

void UserSubscribeData::Internal_MarkDayClaimed(int32_t id) {
    SubscribeEntry* entry = &GetOrAdd(id);
    // Overwrites the last claim without checking it; whether today's reward is still open is what
    // WasDayClaimedToday answers beforehand.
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
        if (!entry.ExpiryDate.empty()) object["ExpiryDate"] = entry.ExpiryDate;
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
        RecordJson::Read(object, "ExpiryDate", entry.ExpiryDate);
        entries_.push_back(std::move(entry));
    }
}

}  // namespace cb::profile
