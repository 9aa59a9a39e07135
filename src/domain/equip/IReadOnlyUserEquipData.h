#pragma once
// The equipment record as rule code reads it: the owned pieces and which are equipped where.
// Types come from each piece's equipment row; a piece whose code names no row (or any piece
// while no tables are loaded) has no type and is skipped by the type reads.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/base/Event.h"
#include "tables/schema/SheetEnums.h"
#include "text/tokens/Grade.h"

namespace cb::domain {
class Card;
class Relics;
}  // namespace cb::domain

namespace cb::domain {

class UserEquip;

class IReadOnlyUserEquipData {
public:
    virtual ~IReadOnlyUserEquipData() = default;

    // (piece, equipped) after a piece was put on or taken off.
    [[nodiscard]] virtual Subscription SubscribeOnEquipped(std::function<void(UserEquip&, bool)> handler) = 0;
    [[nodiscard]] virtual Subscription SubscribeOnCollectionChanged(std::function<void()> handler) = 0;

    // The pieces in acquisition order.
    virtual std::vector<UserEquip*> Datas() const = 0;
    // The first equipped piece of the type, in list order, or null.
    virtual UserEquip* GetEquippedType(cb::tables::EquipType type) const = 0;
    // The equipped pieces of the type, in list order.
    virtual std::vector<UserEquip*> GetEquippedList(cb::tables::EquipType type) const = 0;
    // The piece shown in that slot of the type; null for an empty slot or an index outside
    // 0 to capacity - 1.
    virtual UserEquip* GetEquippedAt(cb::tables::EquipType type, int32_t slotIndex) const = 0;
    // The first piece of that code and grade, or null.
    virtual UserEquip* FindByCodeAndGrade(std::string_view codeName, text::Grade grade) const = 0;
    virtual std::vector<std::shared_ptr<const cb::domain::Card>> GetCards() const = 0;
    virtual std::vector<std::shared_ptr<const cb::domain::Relics>> GetRelics() const = 0;
};

}  // namespace cb::domain
