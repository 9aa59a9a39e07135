/*
 * Decides slot changes from the worn pieces the record reports, comparing pieces by pointer and
 * changing nothing. The target from GetUnequipTarget can be passed on to GetEquipSlotIndex, so
 * that the new piece takes the slot being vacated.
 */
#include "domain/equip/EquipRules.h"

#include "domain/equip/IReadOnlyUserEquipData.h"
#include "domain/equip/UserEquip.h"

namespace cb::domain {

int32_t EquipRules::SlotCapacity(cb::tables::EquipType type) {
    return type == cb::tables::EquipType::Accessory ? 2 : 1;
}

UserEquip* EquipRules::GetUnequipTarget(const IReadOnlyUserEquipData& data, cb::tables::EquipType type,
                                        const UserEquip* toEquip) {
    UserEquip* first = nullptr;
    int32_t others = 0;
    for (UserEquip* piece : data.GetEquippedList(type)) {
        if (piece == toEquip) continue;
        // A same-code piece is returned even while a slot is free. Otherwise, with two accessory
        // slots, one other worn piece gives null and two give the first in list order.
        if (toEquip != nullptr && piece->CodeName() == toEquip->CodeName()) return piece;
        if (first == nullptr) first = piece;
        ++others;
    }
    return others < SlotCapacity(type) ? nullptr : first;
}

int32_t EquipRules::GetEquipSlotIndex(const IReadOnlyUserEquipData& data, cb::tables::EquipType type,
                                      const UserEquip* toEquip, const UserEquip* unequipTarget) {
    const int32_t capacity = SlotCapacity(type);
    int32_t firstEmpty = -1;
    for (int32_t slot = 0; slot < capacity; ++slot) {
        const UserEquip* shown = data.GetEquippedAt(type, slot);
        // The null test keeps an empty slot from matching a null argument. A match in slot 1 wins
        // over an empty slot 0, because firstEmpty is used only after the loop.
        if (shown != nullptr && (shown == toEquip || shown == unequipTarget)) return slot;
        if (shown == nullptr && firstEmpty < 0) firstEmpty = slot;
    }
    return firstEmpty >= 0 ? firstEmpty : 0;
}

}  // namespace cb::domain
