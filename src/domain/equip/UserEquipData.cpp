/*
 * Owns the pieces through unique_ptr in acquisition order and hands out raw pointers, which stay
 * valid while the list grows and end when the piece is removed or the list cleared. Type reads
 * resolve each piece's code through the source at every call, so they follow the loaded tables.
 * The Internal_ operations change the pieces, mark the record dirty and then notify, so
 * record-level handlers run with the dirty flag already set. ToJson and ReadState use the same
 * member names and must be changed together.
 */
#include "domain/equip/UserEquipData.h"

#include <algorithm>

#include "domain/equip/Equip.h"
#include "domain/equip/EquipRules.h"
#include "domain/equip/IEquipSpecSource.h"
#include "profile/records/RecordJson.h"
#include "domain/creature/StatDef.h"

namespace cb::domain {

UserEquipData::UserEquipData(std::shared_ptr<const IEquipSpecSource> source)
    : profile::UserRecord(profile::UserDataKind::Equip), source_(std::move(source)) {}

// Comparing the result with a type is false when it is empty, so the type reads skip unresolved
// pieces without a check of their own.
std::optional<cb::tables::EquipType> UserEquipData::TypeOf(const UserEquip& piece) const {
    if (!source_ || !source_->IsLoaded()) return std::nullopt;
    const auto equip = source_->EquipObject(piece.CodeName());
    if (!equip) return std::nullopt;
    return equip->Type();
}

std::vector<UserEquip*> UserEquipData::Datas() const {
    std::vector<UserEquip*> out;
    out.reserve(items_.size());
    for (const auto& item : items_) out.push_back(item.get());
    return out;
}

UserEquip* UserEquipData::GetEquippedType(cb::tables::EquipType type) const {
    for (const auto& item : items_) {
        if (item->IsEquipped() && TypeOf(*item) == type) return item.get();
    }
    return nullptr;
}

// List order matters to callers: it settles contested slots in GetEquippedAt and which piece
// EquipRules picks to take off.
std::vector<UserEquip*> UserEquipData::GetEquippedList(cb::tables::EquipType type) const {
    std::vector<UserEquip*> out;
    for (const auto& item : items_) {
        if (item->IsEquipped() && TypeOf(*item) == type) out.push_back(item.get());
    }
    return out;
}

UserEquip* UserEquipData::GetEquippedAt(cb::tables::EquipType type, int32_t slotIndex) const {
    const int32_t capacity = EquipRules::SlotCapacity(type);
    if (slotIndex < 0 || slotIndex >= capacity) return nullptr;
    // A stored slot that is out of range or already taken never hides a worn piece while a
    // slot is free; the first piece in list order wins a contested slot.
    std::vector<UserEquip*> slots(static_cast<size_t>(capacity), nullptr);
    // Pieces without a usable slot wait here until all stored slots are honoured. With accessories
    // A (slot 5) and B (slot 0) in that order, placing A at once would take slot 0 from B; this
    // way B keeps 0 and A gets 1.
    std::vector<UserEquip*> overflow;
    for (UserEquip* piece : GetEquippedList(type)) {
        const int32_t wanted = piece->SlotIndex();
        if (wanted >= 0 && wanted < capacity && slots[static_cast<size_t>(wanted)] == nullptr) {
            slots[static_cast<size_t>(wanted)] = piece;
        } else {
            overflow.push_back(piece);
        }
    }
    // Fills the free slots from the left in list order. Worn pieces beyond the capacity appear in
    // no slot, though GetEquippedList still returns them.
    size_t next = 0;
    for (auto& slot : slots) {
        if (next >= overflow.size()) break;
        if (slot == nullptr) slot = overflow[next++];
    }
    return slots[static_cast<size_t>(slotIndex)];
}

UserEquip* UserEquipData::FindByCodeAndGrade(std::string_view codeName, text::Grade grade) const {
    for (const auto& item : items_) {
        if (item->CodeName() == codeName && item->Grade() == grade) return item.get();
    }
    return nullptr;
}

std::vector<profile::UserStatBonus> UserEquipData::GetStats() const {
    std::vector<profile::UserStatBonus> out;
    if (!source_) return out;
    for (size_t i = 0; i < items_.size(); ++i) {
        const UserEquip& piece = *items_[i];
        if (!piece.IsEquipped()) continue;
        const auto equip = source_->EquipObject(piece.CodeName());
        if (!equip) continue;
        // The list index keeps the keys of two worn pieces of one code apart, such as an ending of
        // ":0" and ":3". It is a position, so removing an earlier piece changes the keys of those
        // after it.
        const std::string key = std::string(Category()) + ":" + piece.CodeName() + ":" + std::to_string(i);
        for (const auto& stat : equip->GetStats(source_.get(), piece.Grade(), piece.GradeLevel(), piece.Level(),
                                                piece.PromotionTier())) {
            out.push_back({key, stat.Stat->CodeName(), stat.Value});
        }
    }
    return out;
}

// Relics come in list order and are not merged: two worn pieces that carry the same relic give two
// entries.
std::vector<std::shared_ptr<const cb::domain::Relics>> UserEquipData::GetRelics() const {
    std::vector<std::shared_ptr<const cb::domain::Relics>> out;
    if (!source_) return out;
    for (const auto& item : items_) {
        if (!item->IsEquipped()) continue;
        const auto equip = source_->EquipObject(item->CodeName());
        if (!equip) continue;
        if (auto relic = equip->GetCurrentRelic(source_.get(), item->Grade(), item->GradeLevel())) {
            out.push_back(std::move(relic));
        }
    }
    return out;
}

// Each copy is its own piece, unequipped, unlocked and at promotion tier 0. Three copies still
// cause one notification, after all are in the list; a count of 0 or less neither marks the record
// nor notifies.
void UserEquipData::Internal_Add(const std::string& codeName, text::Grade grade, int32_t level, int32_t gradeLevel,
                                 int32_t addCount) {
    if (addCount <= 0) return;
    for (int32_t i = 0; i < addCount; ++i) {
        auto piece = std::make_unique<UserEquip>(codeName, grade);
        piece->Restore(level, gradeLevel, 0, false, 0, false);
        items_.push_back(std::move(piece));
    }
    MarkDirty();
    OnCollectionChanged.Raise();
}

// Matches by identity, so an equal piece of the same code stays. Erasing destroys the piece:
// before true is returned, the passed pointer and any other to it are already dangling, and
// handlers must not use them.
bool UserEquipData::Internal_Remove(const UserEquip* equip) {
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return item.get() == equip; });
    if (it == items_.end()) return false;
    items_.erase(it);
    MarkDirty();
    OnCollectionChanged.Raise();
    return true;
}

// The piece's own OnEquippedChange fires first, inside SetEquip and before the record is marked
// dirty; OnEquipped and OnCollectionChanged follow. Only this piece changes, so taking off the one
// it replaces is a separate call.
void UserEquipData::Internal_SetEquip(UserEquip& userEquip, bool isEquip, int32_t slotIndex) {
    userEquip.SetEquip(isEquip, slotIndex);
    MarkDirty();
    OnEquipped.Raise(userEquip, isEquip);
    OnCollectionChanged.Raise();
}

void UserEquipData::Internal_Modify(UserEquip& userEquip, text::Grade grade, int32_t gradeLevel, int32_t level) {
    userEquip.Modify(grade, gradeLevel, level);
    MarkDirty();
    OnCollectionChanged.Raise();
}

void UserEquipData::Internal_SwapLevel(UserEquip& a, UserEquip& b) {
    UserEquip::SwapLevel(a, b);
    MarkDirty();
    OnCollectionChanged.Raise();
}

// Raises no collection event; only the piece's OnLockChange reports the new lock.
void UserEquipData::Internal_SetLock(UserEquip& userEquip, bool isLock) {
    userEquip.SetLock(isLock);
    MarkDirty();
}

void UserEquipData::Internal_Clear() {
    items_.clear();
    MarkDirty();
    OnCollectionChanged.Raise();
}

// For callers that changed a piece directly, since the operations of UserEquip neither mark the
// record nor raise its events.
void UserEquipData::Internal_MarkDirtyAndNotify() {
    MarkDirty();
    OnCollectionChanged.Raise();
}

std::string UserEquipData::ToJson() const {
    profile::RecordJson::Out items = profile::RecordJson::Out::array();
    for (const auto& item : items_) {
        profile::RecordJson::Out object;
        object["CodeName"] = item->CodeName();
        // The grade is stored as its number, so renumbering the enumeration would change the
        // meaning of records already written.
        object["Grade"] = static_cast<int32_t>(item->Grade());
        object["Level"] = item->Level();
        object["GradeLevel"] = item->GradeLevel();
        object["PromotionTier"] = item->PromotionTier();
        object["IsEquipped"] = item->IsEquipped();
        object["SlotIndex"] = item->SlotIndex();
        object["IsLock"] = item->IsLock();
        items.push_back(std::move(object));
    }
    return profile::RecordJson::ItemList(std::move(items));
}

// Appends to the list without clearing it and raises no events. Elements are read in stored order,
// which restores the acquisition order the other reads depend on.
void UserEquipData::ReadState(std::string_view json) {
    const auto root = profile::RecordJson::ParseObject(json);
    for (const auto& element : profile::RecordJson::ItemsOf(root)) {
        const auto& object = profile::RecordJson::ObjectElement(element, "Items");
        std::string code;
        int32_t grade = 0;
        // These starting values match a newly built piece: level 1, grade level and tier 0, not
        // worn, slot 0, unlocked.
        int32_t level = 1;
        int32_t gradeLevel = 0;
        int32_t tier = 0;
        bool equipped = false;
        int32_t slot = 0;
        bool locked = false;
        profile::RecordJson::Read(object, "CodeName", code);
        profile::RecordJson::Read(object, "Grade", grade);
        profile::RecordJson::Read(object, "Level", level);
        profile::RecordJson::Read(object, "GradeLevel", gradeLevel);
        profile::RecordJson::Read(object, "PromotionTier", tier);
        profile::RecordJson::Read(object, "IsEquipped", equipped);
        profile::RecordJson::Read(object, "SlotIndex", slot);
        profile::RecordJson::Read(object, "IsLock", locked);
        // An unknown grade would reach every rule as a value outside the enumeration.
        if (grade < static_cast<int32_t>(text::Grade::C) || grade > static_cast<int32_t>(text::Grade::SSS)) {
            throw DataError("member 'Grade' of 'Items' is no member of enumeration Grade");
        }
        auto piece = std::make_unique<UserEquip>(std::move(code), static_cast<text::Grade>(grade));
        // Level, tier and slot are taken as stored; GetEquippedAt copes with a slot out of range.
        piece->Restore(level, gradeLevel, tier, equipped, slot, locked);
        items_.push_back(std::move(piece));
    }
}

}  // namespace cb::domain
