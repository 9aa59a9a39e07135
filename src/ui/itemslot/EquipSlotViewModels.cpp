/*
 * Writes equipment data into the properties of the base slot and turns its Command into typed
 * click callbacks. The fixed kinds finish in their constructors, while the following kinds also
 * subscribe to records, the smithy or the player's data. Those handlers capture the view model
 * itself, so each Dispose drops them before it calls the base. Records, smithy and sources are
 * held as plain pointers and have to outlive their use here; templates are shared.
 */
#include "ui/itemslot/EquipSlotViewModels.h"

#include <stdexcept>
#include <string>

#include "domain/equip/Equip.h"
#include "domain/equip/EquipLevelCalc.h"
#include "domain/equip/IReadOnlyUserEquipData.h"
#include "domain/equip/UserEquip.h"
#include "managers/atlas/AtlasManager.h"
#include "player/user/IReadOnlyUserCurrencyData.h"
#include "profile/currency/Currency.h"
#include "domain/equip/IEquipSpecSource.h"

namespace cb::ui {

namespace {

// The text is set even at level 0, where the label is hidden; level 3 sets the text and shows it.
void ShowLevel(ItemSlotViewModel& vm, int32_t level) {
    vm.SetLevel(level);
    vm.IsVisibleLevel.SetValue(level > 0);
}

void ShowGradeLevel(ItemSlotViewModel& vm, int32_t gradeLevel) {
    vm.SetGradeLevel(gradeLevel);
    vm.IsVisibleGradeLevel.SetValue(gradeLevel > 0);
}

// Level, grade level, frame, and the template's icon (shown) when there is one.
void ShowPiece(ItemSlotViewModel& vm, const domain::Equip* equip, tables::Grade grade, int32_t level, int32_t gradeLevel) {
    ShowLevel(vm, level);
    ShowGradeLevel(vm, gradeLevel);
    vm.SetGradeBg(grade);
    // Without a template the level and frame are already written, and the icon properties keep
    // their previous values.
    if (!equip) return;
    vm.Icon.SetValue(equip->Icon());
    vm.IsVisibleIcon.SetValue(true);
}

}  // namespace

EquipSlotViewModel::EquipSlotViewModel(managers::IAtlasService* atlas, std::shared_ptr<const domain::Equip> equip,
                                       tables::Grade grade, int32_t level, int32_t gradeLevel, bool equipped,
                                       std::function<void(const domain::Equip&)> onClick)
    : ItemSlotViewModel(atlas) {
    ShowPiece(*this, equip.get(), grade, level, gradeLevel);
    IsEquipped.SetValue(equipped);
    if (equip) SetEquipType(equip->Type());
    // The callback takes a reference, so a slot without a template gets no click handler. The
    // captured shared pointer keeps the template alive as long as the subscription.
    if (onClick && equip)
        OwnDisposables().Add(Command.Subscribe([equip, onClick](const platform::reactive::Unit&) { onClick(*equip); }));
}

EquipSmithySlotViewModel::EquipSmithySlotViewModel(managers::IAtlasService* atlas, std::shared_ptr<const domain::Equip> equip,
                                                   domain::UserEquip* userEquip, tables::Grade grade, int32_t level,
                                                   int32_t gradeLevel, bool dark, std::function<void(domain::UserEquip*)> onClick,
                                                   bool showType)
    : ItemSlotViewModel(atlas) {
    ShowPiece(*this, equip.get(), grade, level, gradeLevel);
    IsVisibleBlack.SetValue(dark);
    if (showType && equip) SetEquipType(equip->Type());
    // A tap is reported even when there is no owned piece; the callback then receives null.
    if (onClick)
        OwnDisposables().Add(Command.Subscribe([userEquip, onClick](const platform::reactive::Unit&) { onClick(userEquip); }));
}

EquipTypeReqSlotViewModel::EquipTypeReqSlotViewModel(managers::IAtlasService* atlas, tables::Grade grade, tables::EquipType type)
    : ItemSlotViewModel(atlas) {
    SetGradeBg(grade);
    // The enum value's name doubles as the sprite name in the atlas.
    const std::string name(tables::ToName(type));
    if (atlas->GetCachedSprite(EQUIP_TYPE_ATLAS, name)) {
        Icon.SetValue(text::IconRef{EQUIP_TYPE_ATLAS, name});
        IsVisibleIcon.SetValue(true);
    }
}

UserEquipSlotViewModel::UserEquipSlotViewModel(managers::IAtlasService* atlas, std::shared_ptr<const domain::Equip> equip,
                                               domain::UserEquip& userEquip, Click onClick)
    : ItemSlotViewModel(atlas), userEquip_(&userEquip), equip_(std::move(equip)) {
    // Checked before the first dereference below, and it lets Template() return a reference
    // without a check of its own.
    if (!equip_) throw std::invalid_argument("equip");
    ShowPiece(*this, equip_.get(), userEquip.Grade(), userEquip.Level(), userEquip.GradeLevel());
    SetEquipType(equip_->Type());
    IsEquipped.SetValue(userEquip.IsEquipped());
    recordSubs_.push_back(userEquip.OnLevelChange.Subscribe([this](int32_t level) { SetLevel(level); }));
    recordSubs_.push_back(userEquip.OnGradeChange.Subscribe([this](text::Grade grade) { SetGradeBg(grade); }));
    recordSubs_.push_back(userEquip.OnGradeLevelChange.Subscribe([this](int32_t level) { SetGradeLevel(level); }));
    recordSubs_.push_back(userEquip.OnEquippedChange.Subscribe([this](bool equipped) { IsEquipped.SetValue(equipped); }));
    if (onClick)
        OwnDisposables().Add(Command.Subscribe([this, onClick](const platform::reactive::Unit&) { onClick(*userEquip_, *equip_); }));
}

void UserEquipSlotViewModel::Dispose() {
    // A second call does nothing. The check has to come before the base call, which belongs to the
    // same disposal.
    if (IsDisposed()) return;
    recordSubs_.clear();
    ItemSlotViewModel::Dispose();
}

SmithyEquipSlotViewModel::SmithyEquipSlotViewModel(managers::IAtlasService* atlas, IBlacksmithSelection* smithy,
                                                   std::shared_ptr<const domain::Equip> equip, domain::UserEquip& userEquip,
                                                   Select select)
    : UserEquipSlotViewModel(atlas, std::move(equip), userEquip), smithy_(smithy), select_(std::move(select)) {
    // The base is built without a click handler, so a tap on this slot goes through OnClick alone.
    if (!smithy_) throw std::invalid_argument("smithy");
    OwnDisposables().Add(Command.Subscribe([this](const platform::reactive::Unit&) { OnClick(); }));
    // With no main piece every slot starts plain. Otherwise the main piece and chosen ingredients
    // start checked, matched by record rather than by code for the main piece, and a piece that
    // CanSub turns down starts not selectable.
    if (smithy_->IsMainExist()) {
        const bool chosen = smithy_->MainEquip() == &userEquip || smithy_->ContainsIngr(userEquip);
        SetChecked(chosen);
        if (!chosen && !smithy_->CanSub(userEquip)) SetNotSelectable(true);
    }
    smithySubs_.push_back(smithy_->SubscribeMainSlotUpdate([this](domain::UserEquip* piece, bool set) { OnMainSlotUpdate(piece, set); }));
    smithySubs_.push_back(smithy_->SubscribeSubSlotUpdate([this](domain::UserEquip* piece, bool added) { OnSubSlotUpdate(piece, added); }));
}

void SmithyEquipSlotViewModel::Dispose() {
    if (IsDisposed()) return;
    smithySubs_.clear();
    UserEquipSlotViewModel::Dispose();
}

// The dark overlay serves both marks, so this also overwrites the one set by SetNotSelectable;
// isNotSelectable_ itself is left alone.
void SmithyEquipSlotViewModel::SetChecked(bool checked) {
    isChecked_ = checked;
    IsVisibleBlack.SetValue(checked);
    IsVisibleCheck.SetValue(checked);
}

void SmithyEquipSlotViewModel::SetNotSelectable(bool flag) {
    // Clearing the check also turns the overlay off, so the flag must be applied to the overlay
    // afterwards. With false, the slot returns to plain: unchecked, selectable and not dark.
    SetChecked(false);
    isNotSelectable_ = flag;
    IsVisibleBlack.SetValue(flag);
}

void SmithyEquipSlotViewModel::OnClick() {
    if (isNotSelectable_ || !select_) return;
    // The returned state is written, not the wanted one: if select_ answers false to a tap on an
    // unchecked slot, it stays unchecked. It is written last, after whatever slot updates arrive
    // while select_ runs.
    SetChecked(select_(Record(), Template(), !isChecked_));
}

void SmithyEquipSlotViewModel::OnMainSlotUpdate(domain::UserEquip* piece, bool set) {
    // Removing the main piece resets the slot completely, including its check.
    if (!set) {
        SetNotSelectable(false);
        return;
    }
    // The main piece itself and checked slots are skipped, because SetNotSelectable would wipe
    // their check.
    if (piece == &Record() || isChecked_) return;
    SetNotSelectable(!smithy_->CanSub(Record()));
}

void SmithyEquipSlotViewModel::OnSubSlotUpdate(domain::UserEquip* piece, bool added) {
    if (piece == &Record()) {
        // Removal of this piece makes the slot plain again. Its addition changes nothing here;
        // after a tap, the check comes from the result of select_.
        if (!added) SetNotSelectable(false);
        return;
    }
    if (isChecked_) return;
    // Another piece joining or leaving can change what still fits, so the slot asks again: CanSub
    // false darkens it, and true lifts the mark.
    SetNotSelectable(!smithy_->CanSub(Record()));
}

UserEquippedSlotViewModel::UserEquippedSlotViewModel(managers::IAtlasService* atlas, domain::UserEquip* userEquip,
                                                     std::shared_ptr<const domain::Equip> equip, tables::EquipType type,
                                                     Click onClick, int32_t slotIndex, Sources sources)
    : ItemSlotViewModel(atlas), type_(type), slotIndex_(slotIndex), sources_(sources) {
    SetEquipType(type);
    // Both the record and its template are needed; with only one of them the slot shows as empty.
    if (userEquip && equip) ShowEquipped(*userEquip, std::move(equip));
    else ShowEmpty();
    // The members are read at the time of the tap, so after a change of equipment the callback
    // gets the new piece, or nulls for an empty slot.
    if (onClick)
        OwnDisposables().Add(Command.Subscribe([this, onClick](const platform::reactive::Unit&) { onClick(userEquip_, equip_.get()); }));
    // Runs after the slot is shown, because it reads the userEquip_ set there. The subscriptions
    // below live in dataSubs_, so they survive a change of piece.
    FollowRecord();
    if (sources_.equips)
        dataSubs_.push_back(sources_.equips->SubscribeOnEquipped([this](domain::UserEquip& changed, bool) { OnEquipped(changed); }));
    if (sources_.currencies)
        dataSubs_.push_back(sources_.currencies->SubscribeChangeCurrencyValue([this](const profile::Currency& currency, int32_t) {
            const std::string_view code = currency.CodeName();
            if (code == domain::EquipLevelCalc::ENHANCE_SCROLL || code == domain::EquipLevelCalc::ADVANCE_SCROLL)
                RefreshUpgrade();
        }));
}

// Stores the members before RefreshUpgrade, which reads them. The record subscriptions are not
// touched here; the caller runs FollowRecord afterwards.
void UserEquippedSlotViewModel::ShowEquipped(domain::UserEquip& record, std::shared_ptr<const domain::Equip> equip) {
    userEquip_ = &record;
    equip_ = std::move(equip);
    ShowPiece(*this, equip_.get(), record.Grade(), record.Level(), record.GradeLevel());
    RefreshUpgrade();
}

void UserEquippedSlotViewModel::ShowEmpty() {
    userEquip_ = nullptr;
    equip_ = nullptr;
    IsVisibleLevel.SetValue(false);
    IsVisibleGradeLevel.SetValue(false);
    IsVisibleIcon.SetValue(false);
    SetNoneBg();
    // With userEquip_ now null this hides the badge.
    RefreshUpgrade();
}

void UserEquippedSlotViewModel::FollowRecord() {
    // Dropping the old handlers first keeps a replaced record from writing into this slot; an
    // empty slot ends up following no record.
    recordSubs_.clear();
    if (!userEquip_) return;
    domain::UserEquip& r = *userEquip_;
    // Level and promotion changes recheck the badge because both go into NextStepOf; grade and
    // grade level do not, so their handlers only repaint.
    recordSubs_.push_back(r.OnLevelChange.Subscribe([this](int32_t level) {
        SetLevel(level);
        RefreshUpgrade();
    }));
    recordSubs_.push_back(r.OnGradeChange.Subscribe([this](text::Grade grade) { SetGradeBg(grade); }));
    recordSubs_.push_back(r.OnGradeLevelChange.Subscribe([this](int32_t level) { SetGradeLevel(level); }));
    recordSubs_.push_back(r.OnPromotionChange.Subscribe([this](int32_t) { RefreshUpgrade(); }));
}

void UserEquippedSlotViewModel::OnEquipped(domain::UserEquip& changed) {
    const auto changedEquip = sources_.spec ? sources_.spec->EquipObject(changed.CodeName()) : nullptr;
    // The changed piece serves only to filter by type. Without a spec source no template is found
    // and the event is ignored.
    if (!changedEquip || changedEquip->Type() != type_) return;
    // The slot is read again instead of showing the changed piece, which may have been taken off
    // or sit at another index of the same type. The equips source is set here, since this handler
    // was subscribed through it.
    domain::UserEquip* now = sources_.equips->GetEquippedAt(type_, slotIndex_);
    recordSubs_.clear();
    auto nowEquip = now ? sources_.spec->EquipObject(now->CodeName()) : nullptr;
    if (now && nowEquip) ShowEquipped(*now, std::move(nowEquip));
    else ShowEmpty();
    FollowRecord();
}

bool UserEquippedSlotViewModel::CanUpgrade(const domain::UserEquip* record, const Sources& sources) {
    if (!record || !sources.currencies) return false;
    const auto step = domain::EquipLevelCalc::NextStepOf(sources.spec, record->Level(), record->PromotionTier());
    // A missing next step and a step with an empty cost both give false, so a step that costs
    // nothing shows no badge.
    return step && !step->cost.empty() && sources.currencies->CheckNeedCurrency(&step->cost);
}

void UserEquippedSlotViewModel::RefreshUpgrade() { IsVisibleUpgrade.SetValue(CanUpgrade(userEquip_, sources_)); }

void UserEquippedSlotViewModel::Dispose() {
    if (IsDisposed()) return;
    recordSubs_.clear();
    dataSubs_.clear();
    ItemSlotViewModel::Dispose();
}

}  // namespace cb::ui
