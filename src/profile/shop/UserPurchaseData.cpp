#include "profile/shop/UserPurchaseData.h"

#include "profile/records/RecordJson.h"

namespace cb::profile {

std::string PeriodCountRecord::ToJson() const {
    RecordJson::Out items = RecordJson::Out::array();
    for (const auto& entry : entries_) {
        RecordJson::Out object;
        object["CodeName"] = entry.CodeName;
        object["TotalCount"] = entry.TotalCount;
        object["ResetCount"] = entry.ResetCount;
        object[dateMember_] = entry.LastDate;
        items.push_back(std::move(object));
    }
    return RecordJson::ItemList(std::move(items));
}

void PeriodCountRecord::ReadState(std::string_view json) {
    const auto root = RecordJson::ParseObject(json);
    for (const auto& element : RecordJson::ItemsOf(root)) {
        const auto& object = RecordJson::ObjectElement(element, "Items");
        PeriodCount entry;
        RecordJson::Read(object, "CodeName", entry.CodeName);
        RecordJson::Read(object, "TotalCount", entry.TotalCount);
        RecordJson::Read(object, "ResetCount", entry.ResetCount);
        RecordJson::Read(object, dateMember_, entry.LastDate);
        entries_.push_back(std::move(entry));
    }
}

const PeriodCount* PeriodCountRecord::Find(std::string_view codeName) const {
    for (const auto& entry : entries_) {
        if (entry.CodeName == codeName) return &entry;
    }
    return nullptr;
}

int32_t PeriodCountRecord::CountOf(std::string_view codeName, cb::tables::ResetDateType resetDateType) const {
    const PeriodCount* entry = Find(codeName);
    return entry != nullptr ? entry->CurrentCount(resetDateType) : 0;
}

void PeriodCountRecord::Count(std::string_view codeName, cb::tables::ResetDateType resetDateType) {
    auto* entry = const_cast<PeriodCount*>(Find(codeName));
    if (entry == nullptr) {
        entries_.push_back(PeriodCount{std::string(codeName), 0, 0, {}});
        entry = &entries_.back();
    }
    entry->CountOne(resetDateType);
    MarkDirty();
}

bool PeriodCountRecord::ForceReset(std::string_view codeName) {
    auto* entry = const_cast<PeriodCount*>(Find(codeName));
    if (entry == nullptr) return false;
    entry->ResetCount = 0;
    MarkDirty();
    return true;
}

void UserPurchaseData::Internal_Purchase(std::string_view codeName, cb::tables::ResetDateType resetDateType) {
    Count(codeName, resetDateType);
    OnChanged.Raise();
}

void UserPurchaseData::Internal_ForceReset(std::string_view codeName) {
    if (ForceReset(codeName)) OnChanged.Raise();
}

void UserResetCountData::Internal_Add(std::string_view codeName, cb::tables::ResetDateType resetDateType) {
    Count(codeName, resetDateType);
}

void UserResetCountData::Internal_ForceReset(std::string_view codeName) { ForceReset(codeName); }

}  // namespace cb::profile
