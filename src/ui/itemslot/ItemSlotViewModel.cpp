#include "ui/itemslot/ItemSlotViewModel.h"

#include <stdexcept>

#include "core/format/NumberFormatExtensions.h"
#include "domain/equip/Equip.h"
#include "text/tokens/ObtainableItem.h"
#include "ui/itemslot/IItemSlotView.h"

namespace cb::ui {

namespace {

template <class T, class Setter>
void Mirror(reactive::ReactiveProperty<T>& value, reactive::CompositeDisposable& bindings, Setter setter) {
    bindings.Add(value.Subscribe([setter](const T& v) { setter(v); }));
}

// Icon, name and frame of an item as the lookup resolves them.
void FillFromItem(ItemSlotViewModel& vm, const text::ObtainableItem& item, const text::IObtainableLookup* lookup,
                  bool withName) {
    vm.Icon.SetValue(item.Icon(lookup));
    vm.IsVisibleIcon.SetValue(true);
    if (withName) vm.DisplayName.SetValue(item.DisplayName(lookup).value_or(std::string()));
}

}  // namespace

ItemSlotViewModel::ItemSlotViewModel(managers::IAtlasService* atlas) : atlas_(atlas) {
    if (atlas_ == nullptr) throw std::invalid_argument("atlas");
}

ItemSlotViewModel::~ItemSlotViewModel() { Dispose(); }

void ItemSlotViewModel::SetLevel(int32_t level) { Level.SetValue("LV. " + std::to_string(level)); }

void ItemSlotViewModel::SetGradeLevel(int32_t level) { GradeLevel.SetValue("+" + std::to_string(level)); }

void ItemSlotViewModel::SetCount(int32_t count) {
    Count.SetValue(count <= 1 ? std::string() : core::NumberFormatExtensions::ToCurrencyString(count));
}

void ItemSlotViewModel::BindTo(IItemSlotView* view, reactive::CompositeDisposable& bindings) {
    if (view == nullptr) return;
    IItemSlotView& v = *view;
    Mirror(BgGrade, bindings, [&v](const auto& x) { v.SetBgState(x); });
    Mirror(EquipKind, bindings, [&v](const auto& x) { v.SetEquipTypeState(x); });
    Mirror(IsVisibleLevel, bindings, [&v](bool x) { v.SetLevelVisible(x); });
    Mirror(Level, bindings, [&v](const std::string& x) { v.SetLevel(x); });
    Mirror(DisplayName, bindings, [&v](const std::string& x) { v.SetDisplayName(x); });
    Mirror(IsEquipped, bindings, [&v](bool x) { v.SetEquipped(x); });
    Mirror(IsVisibleGradeLevel, bindings, [&v](bool x) { v.SetGradeLevelVisible(x); });
    Mirror(GradeLevel, bindings, [&v](const std::string& x) { v.SetGradeLevel(x); });
    Mirror(IsVisibleIcon, bindings, [&v](bool x) { v.SetIconVisible(x); });
    Mirror(Icon, bindings, [&v](const auto& x) { v.SetIcon(x); });
    Mirror(IconColor, bindings, [&v](const Color& x) { v.SetIconColor(x); });
    Mirror(IsVisibleBlack, bindings, [&v](bool x) { v.SetBlackVisible(x); });
    Mirror(IsVisibleCheck, bindings, [&v](bool x) { v.SetCheckVisible(x); });
    Mirror(IsVisibleLock, bindings, [&v](bool x) { v.SetLockVisible(x); });
    Mirror(IsVisibleReddot, bindings, [&v](bool x) { v.SetReddotVisible(x); });
    Mirror(IsVisibleQuest, bindings, [&v](bool x) { v.SetQuestVisible(x); });
    Mirror(Count, bindings, [&v](const std::string& x) { v.SetCount(x); });
    Mirror(Probability, bindings, [&v](const std::string& x) { v.SetProbability(x); });
    Mirror(IsVisibleUpgrade, bindings, [&v](bool x) { v.SetUpgradeVisible(x); });
    Mirror(IsVisibleLightOutline, bindings, [&v](bool x) { v.SetLightOutlineVisible(x); });
    bindings.Add(v.OnButtonClick([this] { Command.Execute(); }));
}

void ItemSlotViewModel::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    ownDisposables_.Dispose();
    BgGrade.Dispose();
    EquipKind.Dispose();
    IsVisibleLevel.Dispose();
    Level.Dispose();
    DisplayName.Dispose();
    IsEquipped.Dispose();
    IsVisibleGradeLevel.Dispose();
    GradeLevel.Dispose();
    IsVisibleIcon.Dispose();
    Icon.Dispose();
    IconColor.Dispose();
    IsVisibleBlack.Dispose();
    IsVisibleCheck.Dispose();
    IsVisibleLock.Dispose();
    IsVisibleReddot.Dispose();
    IsVisibleQuest.Dispose();
    Count.Dispose();
    Probability.Dispose();
    IsVisibleUpgrade.Dispose();
    IsVisibleLightOutline.Dispose();
    Command.Dispose();
}

CurrencyRewardSlotViewModel::CurrencyRewardSlotViewModel(managers::IAtlasService* atlas,
                                                         const text::CurrencyValue& value,
                                                         const text::IObtainableLookup* lookup, bool withName)
    : RewardSlotViewModel(atlas) {
    SetNoneBg();
    FillFromItem(*this, text::ObtainableItem::FromCurrency(value), lookup, withName);
    SetCount(value.Value);
}

EquipRewardSlotViewModel::EquipRewardSlotViewModel(managers::IAtlasService* atlas, const std::string& equipCode,
                                                   tables::Grade grade, int32_t gradeLevel,
                                                   const text::IObtainableLookup* lookup, bool withName)
    : RewardSlotViewModel(atlas) {
    const text::ObtainableItem item = text::ObtainableItem::FromEquip(equipCode, grade, gradeLevel);
    SetGradeBg(grade);
    FillFromItem(*this, item, lookup, withName);
    if (const auto equip = item.Equip(lookup)) SetEquipType(equip->Type());
    SetGradeLevel(gradeLevel);
    IsVisibleGradeLevel.SetValue(gradeLevel > 0);
}

CardRewardSlotViewModel::CardRewardSlotViewModel(managers::IAtlasService* atlas, const text::ObtainableItem& card,
                                                 const text::IObtainableLookup* lookup, bool withName)
    : RewardSlotViewModel(atlas) {
    SetGradeBg(card.Grade(lookup));
    FillFromItem(*this, card, lookup, withName);
    SetCount(card.Value());
}

BuddyRewardSlotViewModel::BuddyRewardSlotViewModel(managers::IAtlasService* atlas, const std::string& buddyCode,
                                                   int32_t amount, const text::IObtainableLookup* lookup,
                                                   bool withName)
    : RewardSlotViewModel(atlas) {
    const text::ObtainableItem item = text::ObtainableItem::FromBuddy(buddyCode, amount);
    SetGradeBg(item.Grade(lookup));  // C when the lookup has no such buddy
    FillFromItem(*this, item, lookup, withName);
    SetCount(amount);
}

std::unique_ptr<RewardSlotViewModel> ItemSlotViewModels::ForReward(managers::IAtlasService* atlas,
                                                                   const text::ObtainableItem& item,
                                                                   const text::IObtainableLookup* lookup) {
    switch (item.ObtainableItemType()) {
        case text::ObtainableItemType::Currency:
            return std::make_unique<CurrencyRewardSlotViewModel>(atlas, item.CurrencyValue().value_or(text::CurrencyValue{}),
                                                                 lookup, false);
        case text::ObtainableItemType::Equip: {
            const auto* equip = item.As<text::EquipObtain>();
            return std::make_unique<EquipRewardSlotViewModel>(atlas, equip->Code, equip->EquipGrade,
                                                              equip->GradeLevel, lookup, false);
        }
        case text::ObtainableItemType::Card:
            return std::make_unique<CardRewardSlotViewModel>(atlas, item, lookup, false);
        case text::ObtainableItemType::Buddy:
            return std::make_unique<BuddyRewardSlotViewModel>(atlas, item.Code(), item.Value(), lookup, false);
        default:
            return nullptr;
    }
}

}  // namespace cb::ui
