/*
 * Counts purchases and shop resets per key, keeps paid rewards that are still to be granted, and
 * converts both to and from JSON. The counting sits in the shared base record, which marks itself
 * dirty but raises no event; the purchase record raises OnChanged on top of it, the reset record
 * has no event. Reading appends to the lists without emptying them, so a record that already holds
 * data needs ResetState before ReadState.
 */
#include "profile/shop/UserPurchaseData.h"

#include "profile/records/RecordJson.h"

namespace cb::profile {

namespace {

// The date's member name differs between the two records, so the caller passes it in; the other
// member names are the same for both.
RecordJson::Out EntriesJson(const std::vector<PeriodCount>& entries, const char* dateMember) {
    RecordJson::Out items = RecordJson::Out::array();
    for (const auto& entry : entries) {
        RecordJson::Out object;
        object["CodeName"] = entry.CodeName;
        object["TotalCount"] = entry.TotalCount;
        object["ResetCount"] = entry.ResetCount;
        object[dateMember] = entry.LastDate;
        items.push_back(std::move(object));
    }
    return items;
}

// One item as {"Type","Code","Value"} (+ "Grade", "GradeLevel" for equipment).
RecordJson::Out ItemJson(const text::ObtainableItem& item) {
    RecordJson::Out object;
    object["Type"] = std::string(text::ToString(item.ObtainableItemType()));
    object["Code"] = item.Code();
    // Equipment is rebuilt from its grade and level, so no Value is written for it. Whatever is
    // added to this form needs its counterpart in ReadItem.
    if (const auto* equip = item.As<text::EquipObtain>()) {
        object["Grade"] = std::string(text::ToString(equip->EquipGrade));
        object["GradeLevel"] = equip->GradeLevel;
    } else {
        object["Value"] = item.Value();
    }
    return object;
}

// Rebuilds an item from the form ItemJson writes. An unknown type or grade name throws DataError,
// and ReadState lets it pass on to its caller, so one bad item ends the whole read.
text::ObtainableItem ReadItem(const RecordJson::Json& element) {
    const auto& object = RecordJson::ObjectElement(element, "Items");
    std::string type;
    std::string code;
    int32_t value = 0;
    RecordJson::Read(object, "Type", type);
    RecordJson::Read(object, "Code", code);
    RecordJson::Read(object, "Value", value);
    const auto kind = text::ObtainableItemTypeFromName(type);
    if (!kind) throw DataError("PendingRewards: Type is no item type");
    switch (*kind) {
        case text::ObtainableItemType::Currency:
            return text::ObtainableItem(text::CurrencyObtain(std::move(code), value));
        case text::ObtainableItemType::Equip: {
            std::string gradeName;
            int32_t level = 0;
            RecordJson::Read(object, "Grade", gradeName);
            RecordJson::Read(object, "GradeLevel", level);
            const auto grade = text::GradeFromName(gradeName);
            if (!grade) throw DataError("PendingRewards: Grade is no grade");
            return text::ObtainableItem::FromEquip(std::move(code), *grade, level);
        }
        case text::ObtainableItemType::Card:
            return text::ObtainableItem::FromCard(std::move(code), value);
        case text::ObtainableItemType::Buddy:
            return text::ObtainableItem::FromBuddy(std::move(code), value);
        // Leaves the switch for the last return, which builds the random item.
        case text::ObtainableItemType::Random:
            break;
    }
    return text::ObtainableItem::FromRandom(std::move(code), value);
}

}  // namespace

std::string PeriodCountRecord::ToJson() const { return RecordJson::ItemList(EntriesJson(entries_, dateMember_)); }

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

// Linear search in which the first match wins: if a stored list held a key twice, the second entry
// would be kept and written back but not consulted. The pointer is good only until entries_ grows
// or is cleared.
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

// Adds a missing key with both counts at 0 and an empty date, then lets CountOne do the counting,
// so first and later uses take the same path.
void PeriodCountRecord::Count(std::string_view codeName, cb::tables::ResetDateType resetDateType) {
    // Find is const for the readers' sake; casting that away is valid here because this method is
    // not const and owns the entries.
    auto* entry = const_cast<PeriodCount*>(Find(codeName));
    if (entry == nullptr) {
        entries_.push_back(PeriodCount{std::string(codeName), 0, 0, {}});
        // Taken after the push_back, which may have moved the entries in memory.
        entry = &entries_.back();
    }
    entry->CountOne(resetDateType);
    MarkDirty();
}

// Only the period count goes back: an entry with TotalCount 7 and ResetCount 3 becomes 7 and 0,
// with its date unchanged. An existing entry makes the record dirty even when its count was 0
// already.
bool PeriodCountRecord::ForceReset(std::string_view codeName) {
    auto* entry = const_cast<PeriodCount*>(Find(codeName));
    if (entry == nullptr) return false;
    entry->ResetCount = 0;
    MarkDirty();
    return true;
}

void UserPurchaseData::Internal_Purchase(std::string_view codeName, cb::tables::ResetDateType resetDateType) {
    Count(codeName, resetDateType);
    // Raised after counting, so a handler that asks GetResetCount already sees this purchase.
    OnChanged.Raise();
}

std::string UserPurchaseData::ToJson() const {
    if (pending_.empty()) return PeriodCountRecord::ToJson();
    RecordJson::Out root = RecordJson::Out::object();
    // The base keeps its date member name private, so it is repeated here. It must stay equal to
    // the one given in the constructor, since that is the name the base's ReadState looks for.
    root["Items"] = EntriesJson(entries_, "LastPurchaseDate");
    RecordJson::Out pending = RecordJson::Out::array();
    for (const auto& reward : pending_) {
        RecordJson::Out object;
        object["CodeName"] = reward.CodeName;
        object["At"] = reward.At;
        object["AtDetail"] = reward.AtDetail;
        RecordJson::Out items = RecordJson::Out::array();
        for (const auto& item : reward.Items) items.push_back(ItemJson(item));
        object["Items"] = std::move(items);
        pending.push_back(std::move(object));
    }
    root["PendingRewards"] = std::move(pending);
    return RecordJson::Write(root);
}

void UserPurchaseData::ResetState() {
    PeriodCountRecord::ResetState();
    pending_.clear();
}

void UserPurchaseData::ReadState(std::string_view json) {
    PeriodCountRecord::ReadState(json);
    // The base has parsed the same text for the counts but keeps no tree, so it is parsed again
    // for the pending list.
    const auto root = RecordJson::ParseObject(json);
    const auto* list = RecordJson::ArrayMember(root, "PendingRewards");
    // ToJson leaves the list out when nothing is pending, so its absence is a normal record.
    if (list == nullptr) return;
    for (const auto& element : *list) {
        const auto& object = RecordJson::ObjectElement(element, "PendingRewards");
        PendingPurchaseReward reward;
        RecordJson::Read(object, "CodeName", reward.CodeName);
        RecordJson::Read(object, "At", reward.At);
        RecordJson::Read(object, "AtDetail", reward.AtDetail);
        if (const auto* items = RecordJson::ArrayMember(object, "Items")) {
            for (const auto& item : *items) reward.Items.push_back(ReadItem(item));
        }
        pending_.push_back(std::move(reward));
    }
}

void UserPurchaseData::Internal_KeepPending(PendingPurchaseReward reward) {
    pending_.push_back(std::move(reward));
    MarkDirty();
}

void UserPurchaseData::Internal_SetPending(std::vector<PendingPurchaseReward> rewards) {
    // The comparison covers order and every field, so a retry that granted nothing hands back an
    // equal list and does not make the record dirty. With two kept and one granted, the list of
    // one differs and replaces them.
    if (rewards == pending_) return;
    pending_ = std::move(rewards);
    MarkDirty();
}

void UserPurchaseData::Internal_ForceReset(std::string_view codeName) {
    if (ForceReset(codeName)) OnChanged.Raise();
}

void UserResetCountData::Internal_Add(std::string_view codeName, cb::tables::ResetDateType resetDateType) {
    Count(codeName, resetDateType);
}

void UserResetCountData::Internal_ForceReset(std::string_view codeName) { ForceReset(codeName); }

}  // namespace cb::profile
