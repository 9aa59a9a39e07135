#pragma once
// Slot rules of equipment: how many pieces of a type can be worn, which worn piece must leave
// its slot when another is put on, and the slot the new piece takes. Stateless.

#include <cstdint>

#include "tables/schema/SheetEnums.h"

namespace cb::domain {

class IReadOnlyUserEquipData;
class UserEquip;

class EquipRules {
public:
    // 2 for accessories, 1 otherwise.
    static int32_t SlotCapacity(cb::tables::EquipType type);
    // A worn piece of the same code (never two of one code at once), else the first worn
    // piece when every slot is taken, else null.
    static UserEquip* GetUnequipTarget(const IReadOnlyUserEquipData& data, cb::tables::EquipType type,
                                       const UserEquip* toEquip);
    // The slot holding toEquip or unequipTarget, else the first empty slot, else 0.
    static int32_t GetEquipSlotIndex(const IReadOnlyUserEquipData& data, cb::tables::EquipType type,
                                     const UserEquip* toEquip, const UserEquip* unequipTarget);
};

}  // namespace cb::domain
