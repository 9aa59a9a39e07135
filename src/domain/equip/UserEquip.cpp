/*
 * Changes the state of one piece and then raises the matching events with the new values. Where an
 * operation changes several fields, all of them are written before the first event, so a handler
 * reading the piece sees the finished state. Events are raised even if the value stayed the same,
 * and no level or tier limit is checked here.
 */
#include "domain/equip/UserEquip.h"

#include <utility>

#include "domain/equip/EquipGradeUp.h"

namespace cb::domain {

UserEquip::UserEquip(std::string codeName, text::Grade grade) : codeName_(std::move(codeName)), grade_(grade) {}

void UserEquip::LevelUp() {
    ++level_;
    OnLevelChange.Raise(level_);
}

void UserEquip::Promote() {
    ++promotionTier_;
    OnPromotionChange.Raise(promotionTier_);
}

// Result is read from the old pair and written back only when a row was found. Both fields are set
// before either event, so no handler sees the new grade with the old grade level.
bool UserEquip::GradeUp(const IEquipSpecSource* source) {
    const auto next = EquipGradeUp::Result(source, grade_, gradeLevel_);
    if (!next) return false;
    grade_ = next->first;
    gradeLevel_ = next->second;
    OnGradeChange.Raise(grade_);
    OnGradeLevelChange.Raise(gradeLevel_);
    return true;
}

void UserEquip::ResetLevel() { SetLevelAndTier(1, 0); }

void UserEquip::SetLevelAndTier(int32_t level, int32_t tier) {
    level_ = level;
    promotionTier_ = tier;
    OnLevelChange.Raise(level_);
    OnPromotionChange.Raise(promotionTier_);
}

// Leaves the promotion tier as it was; SetLevelAndTier is the call that sets level and tier
// together.
void UserEquip::Modify(text::Grade grade, int32_t gradeLevel, int32_t level) {
    level_ = level;
    gradeLevel_ = gradeLevel;
    grade_ = grade;
    OnGradeChange.Raise(grade_);
    OnGradeLevelChange.Raise(gradeLevel_);
    OnLevelChange.Raise(level_);
}

void UserEquip::SetEquip(bool isEquipped, int32_t slotIndex) {
    isEquipped_ = isEquipped;
    if (isEquipped) slotIndex_ = slotIndex;
    OnEquippedChange.Raise(isEquipped_);
}

void UserEquip::SetLock(bool flag) {
    isLock_ = flag;
    OnLockChange.Raise(isLock_);
}

// Both pieces are fully exchanged before the first event, so a handler of a can already read the
// final values of b.
void UserEquip::SwapLevel(UserEquip& a, UserEquip& b) {
    std::swap(a.level_, b.level_);
    std::swap(a.promotionTier_, b.promotionTier_);
    a.OnLevelChange.Raise(a.level_);
    a.OnPromotionChange.Raise(a.promotionTier_);
    b.OnLevelChange.Raise(b.level_);
    b.OnPromotionChange.Raise(b.promotionTier_);
}

void UserEquip::Restore(int32_t level, int32_t gradeLevel, int32_t promotionTier, bool isEquipped, int32_t slotIndex,
                        bool isLock) {
    level_ = level;
    gradeLevel_ = gradeLevel;
    promotionTier_ = promotionTier;
    isEquipped_ = isEquipped;
    slotIndex_ = slotIndex;
    isLock_ = isLock;
}

}  // namespace cb::domain
