#pragma once
// The item slot kinds of the equipment screens. Three are filled once: an equipment template,
// a smithy ingredient and a required equipment type. Three follow the player's records until
// disposed: an owned piece, an owned piece in the smithy's material list (with the material
// selection marks) and one equipped slot of the hero (with its upgrade badge).
//
// Shared rules: "LV. n" shows only above level 0, "+n" only above grade level 0, the frame is
// the grade, the icon is the template's icon, the type mark is the template's type.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/Subscription.h"
#include "tables/schema/SheetEnums.h"
#include "ui/itemslot/ItemSlotViewModel.h"

namespace cb::profile {
}  // namespace cb::profile
namespace cb::domain {
class Equip;
class IEquipSpecSource;
class IReadOnlyUserEquipData;
class UserEquip;
}  // namespace cb::domain
namespace cb::player {
class IReadOnlyUserCurrencyData;
}  // namespace cb::player

namespace cb::ui {

class EquipSlotViewModel final : public ItemSlotViewModel {
public:
    EquipSlotViewModel(managers::IAtlasService* atlas, std::shared_ptr<const domain::Equip> equip, tables::Grade grade,
                       int32_t level, int32_t gradeLevel, bool equipped,
                       std::function<void(const domain::Equip&)> onClick = {});
};

// A smithy ingredient: the owned piece (when there is one) is what a tap reports.
class EquipSmithySlotViewModel final : public ItemSlotViewModel {
public:
    EquipSmithySlotViewModel(managers::IAtlasService* atlas, std::shared_ptr<const domain::Equip> equip,
                             domain::UserEquip* userEquip, tables::Grade grade, int32_t level, int32_t gradeLevel,
                             bool dark, std::function<void(domain::UserEquip*)> onClick = {}, bool showType = false);
};

// A slot that asks for a kind of equipment: the frame of the grade and the type's own icon,
// found only among loaded atlases (none: the frame alone).
class EquipTypeReqSlotViewModel final : public ItemSlotViewModel {
public:
    static constexpr const char* EQUIP_TYPE_ATLAS = "EquipType";
    EquipTypeReqSlotViewModel(managers::IAtlasService* atlas, tables::Grade grade, tables::EquipType type);
};

// An owned piece; its level, grade, grade level and equipped mark follow the record. The
// level handlers set the texts only: the labels' visibility is decided when the piece is shown.
class UserEquipSlotViewModel : public ItemSlotViewModel {
public:
    using Click = std::function<void(domain::UserEquip&, const domain::Equip&)>;
    // Missing template: std::invalid_argument naming "equip".
    UserEquipSlotViewModel(managers::IAtlasService* atlas, std::shared_ptr<const domain::Equip> equip,
                           domain::UserEquip& userEquip, Click onClick = {});
    void Dispose() override;

    domain::UserEquip& Record() const { return *userEquip_; }
    const domain::Equip& Template() const { return *equip_; }

private:
    domain::UserEquip* userEquip_;
    std::shared_ptr<const domain::Equip> equip_;
    std::vector<Subscription> recordSubs_;
};

// What the material list needs of the smithy screen: its main piece and ingredient slots, and
// their changes as (piece, set or added).
class IBlacksmithSelection {
public:
    using SlotChanged = std::function<void(domain::UserEquip* piece, bool set)>;
    virtual ~IBlacksmithSelection() = default;
    virtual bool IsMainExist() const = 0;
    virtual const domain::UserEquip* MainEquip() const = 0;
    virtual bool ContainsIngr(const domain::UserEquip& piece) const = 0;
    // Whether the piece could fill an open ingredient slot.
    virtual bool CanSub(const domain::UserEquip& piece) const = 0;
    [[nodiscard]] virtual Subscription SubscribeMainSlotUpdate(SlotChanged handler) = 0;
    [[nodiscard]] virtual Subscription SubscribeSubSlotUpdate(SlotChanged handler) = 0;
};

// An owned piece in the smithy's material list: checked (chosen: dark with a check) or not
// selectable (dark, no check, taps ignored). A tap asks the selection function, which decides.
class SmithyEquipSlotViewModel final : public UserEquipSlotViewModel {
public:
    // (piece, template, wanted checked state) -> the resulting checked state.
    using Select = std::function<bool(domain::UserEquip&, const domain::Equip&, bool wanted)>;
    // Missing smithy: std::invalid_argument naming "smithy".
    SmithyEquipSlotViewModel(managers::IAtlasService* atlas, IBlacksmithSelection* smithy,
                             std::shared_ptr<const domain::Equip> equip, domain::UserEquip& userEquip, Select select);
    void Dispose() override;

    bool IsChecked() const { return isChecked_; }
    bool IsNotSelectable() const { return isNotSelectable_; }
    void OnClick();

private:
    void SetChecked(bool checked);
    void SetNotSelectable(bool flag);
    void OnMainSlotUpdate(domain::UserEquip* piece, bool set);
    void OnSubSlotUpdate(domain::UserEquip* piece, bool added);

    IBlacksmithSelection* smithy_;
    Select select_;
    bool isChecked_ = false;
    bool isNotSelectable_ = false;
    std::vector<Subscription> smithySubs_;
};

// One equipped slot of the hero (type and slot index): shows what is equipped there or the
// empty state (the type mark stays), and an upgrade badge when the player can afford the next
// enhancement or promotion of that piece.
class UserEquippedSlotViewModel final : public ItemSlotViewModel {
public:
    using Click = std::function<void(domain::UserEquip*, const domain::Equip*)>;
    // The player's records and the equipment tables (templates by code, level rules); a
    // missing one is read as "nothing": no equipped changes followed, no badge.
    struct Sources {
        domain::IReadOnlyUserEquipData* equips = nullptr;
        player::IReadOnlyUserCurrencyData* currencies = nullptr;
        const domain::IEquipSpecSource* spec = nullptr;
    };
    UserEquippedSlotViewModel(managers::IAtlasService* atlas, domain::UserEquip* userEquip,
                              std::shared_ptr<const domain::Equip> equip, tables::EquipType type, Click onClick,
                              int32_t slotIndex, Sources sources);
    void Dispose() override;

    domain::UserEquip* Record() const { return userEquip_; }
    // Whether the player can afford the next step of the record's piece.
    static bool CanUpgrade(const domain::UserEquip* record, const Sources& sources);

private:
    void ShowEquipped(domain::UserEquip& record, std::shared_ptr<const domain::Equip> equip);
    void ShowEmpty();
    void FollowRecord();
    void OnEquipped(domain::UserEquip& changed);
    void RefreshUpgrade();

    domain::UserEquip* userEquip_ = nullptr;
    std::shared_ptr<const domain::Equip> equip_;
    tables::EquipType type_;
    int32_t slotIndex_;
    Sources sources_;
    std::vector<Subscription> recordSubs_;
    std::vector<Subscription> dataSubs_;
};

}  // namespace cb::ui
