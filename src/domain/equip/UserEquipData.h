#pragma once
// The player record of owned equipment ("user_equip"): every owned piece in acquisition order
// (several may share a code and grade), which are worn and in which slot, and what the worn
// pieces give the hero: their stats and the relics their grades unlock. Stored as
// {"Items":[...]} with one object per piece.
//
// Types, stats and relics come from the equipment rows through the source given at
// construction; without one (or for a code the tables do not know) a piece has no type and
// contributes nothing. Pieces are handed out as pointers that stay valid until the piece is
// removed, the record cleared or loaded again.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Event.h"
#include "domain/equip/IReadOnlyUserEquipData.h"
#include "domain/equip/UserEquip.h"
#include "profile/records/UserRecord.h"

namespace cb::domain {

class IEquipSpecSource;

class UserEquipData final : public profile::UserRecord, public IReadOnlyUserEquipData {
public:
    explicit UserEquipData(std::shared_ptr<const IEquipSpecSource> source = nullptr);

    std::string ToJson() const override;
    // One bonus per stat of every worn piece, keyed "user_equip:<code>:<list position>".
    std::vector<profile::UserStatBonus> GetStats() const override;
    // The relic each worn piece's grade unlocks, in list order.
    std::vector<std::shared_ptr<const cb::domain::Relics>> GetRelics() const override;
    std::vector<std::shared_ptr<const cb::domain::Card>> GetCards() const override { return {}; }

    // IReadOnlyUserEquipData
    Subscription SubscribeOnEquipped(std::function<void(UserEquip&, bool)> handler) override {
        return OnEquipped.Subscribe(std::move(handler));
    }
    Subscription SubscribeOnCollectionChanged(std::function<void()> handler) override {
        return OnCollectionChanged.Subscribe(std::move(handler));
    }
    std::vector<UserEquip*> Datas() const override;
    UserEquip* GetEquippedType(cb::tables::EquipType type) const override;
    std::vector<UserEquip*> GetEquippedList(cb::tables::EquipType type) const override;
    UserEquip* GetEquippedAt(cb::tables::EquipType type, int32_t slotIndex) const override;
    UserEquip* FindByCodeAndGrade(std::string_view codeName, text::Grade grade) const override;

    // Changes; each sets the dirty flag.
    void Internal_Add(const std::string& codeName, text::Grade grade, int32_t level, int32_t gradeLevel,
                      int32_t addCount);
    // False (and nothing changed) for a piece that is not in the record.
    bool Internal_Remove(const UserEquip* equip);
    void Internal_SetEquip(UserEquip& userEquip, bool isEquip, int32_t slotIndex);
    void Internal_Modify(UserEquip& userEquip, text::Grade grade, int32_t gradeLevel, int32_t level);
    void Internal_SwapLevel(UserEquip& a, UserEquip& b);
    void Internal_SetLock(UserEquip& userEquip, bool isLock);
    void Internal_Clear();
    void Internal_MarkDirtyAndNotify();
    void Internal_MarkDirty() { MarkDirty(); }

    // The equipment type of the piece's row; none without tables or row.
    std::optional<cb::tables::EquipType> TypeOf(const UserEquip& piece) const;

    Event<UserEquip&, bool> OnEquipped;
    Event<> OnCollectionChanged;

protected:
    void ResetState() override { items_.clear(); }
    void ReadState(std::string_view json) override;

private:
    std::shared_ptr<const IEquipSpecSource> source_;
    std::vector<std::unique_ptr<UserEquip>> items_;
};

}  // namespace cb::domain
