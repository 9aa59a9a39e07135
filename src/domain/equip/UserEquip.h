#pragma once
// One owned piece of equipment: its code, grade, grade level, level, promotion tier, whether
// it is equipped and in which slot, and its lock. Pieces are told apart by identity, not by
// code: two pieces of one code and grade are two pieces. The per-piece callbacks let a screen
// bound to one piece follow it; they are not stored.
//
// These operations change the piece only; the record's dirty flag is the caller's (the
// equipment record's Internal_ operations set it).

#include <cstdint>
#include <string>

#include "platform/base/Event.h"
#include "text/tokens/Grade.h"

namespace cb::domain {

class IEquipSpecSource;

class UserEquip {
public:
    // Level 1, grade level 0, promotion tier 0, not equipped, slot 0, not locked.
    UserEquip(std::string codeName, text::Grade grade);
    UserEquip(const UserEquip&) = delete;
    UserEquip& operator=(const UserEquip&) = delete;

    const std::string& CodeName() const { return codeName_; }
    text::Grade Grade() const { return grade_; }
    int32_t Level() const { return level_; }
    int32_t GradeLevel() const { return gradeLevel_; }
    int32_t PromotionTier() const { return promotionTier_; }
    bool IsEquipped() const { return isEquipped_; }
    int32_t SlotIndex() const { return slotIndex_; }
    bool IsLock() const { return isLock_; }

    void LevelUp();
    void Promote();
    // Takes the next (grade, grade level) of the grade-up table; false and nothing changed
    // when the table has none for the current one.
    bool GradeUp(const IEquipSpecSource* source);
    void ResetLevel();
    void SetLevelAndTier(int32_t level, int32_t tier);
    void Modify(text::Grade grade, int32_t gradeLevel, int32_t level);
    // Equipping stores the slot; taking off keeps the old one.
    void SetEquip(bool isEquipped, int32_t slotIndex);
    void SetLock(bool flag);
    // Exchanges level and promotion tier with another piece (for a then b: level, promotion).
    static void SwapLevel(UserEquip& a, UserEquip& b);

    // Restores stored values without raising anything (loading).
    void Restore(int32_t level, int32_t gradeLevel, int32_t promotionTier, bool isEquipped, int32_t slotIndex,
                 bool isLock);

    Event<int32_t> OnLevelChange;
    Event<text::Grade> OnGradeChange;
    Event<int32_t> OnGradeLevelChange;
    Event<int32_t> OnPromotionChange;
    Event<bool> OnEquippedChange;
    Event<bool> OnLockChange;

private:
    std::string codeName_;
    text::Grade grade_;
    int32_t level_ = 1;
    int32_t gradeLevel_ = 0;
    int32_t promotionTier_ = 0;
    bool isEquipped_ = false;
    int32_t slotIndex_ = 0;
    bool isLock_ = false;
};

}  // namespace cb::domain
