/*
 * Turns items, rewards and ladder states into the reactive values a slot displays, and connects
 * those values to a view. Item models fill their values while being constructed, resolving icon,
 * name and grade through the lookup; BindTo later subscribes the view's setters and sends button
 * taps to Command. The subscriptions go into a list the caller owns, while the values belong to
 * the model and end with Dispose. Reward models add Show and Hide, which switch between the
 * revealed item and a blacked-out one without resolving it again.
 */
#include "ui/itemslot/ItemSlotViewModel.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "core/format/NumberFormatExtensions.h"
#include "domain/equip/Equip.h"
#include "text/tokens/ObtainableItem.h"
#include "ui/itemslot/IItemSlotView.h"

namespace cb::ui {

namespace {

// The setter is copied into the subscription, whose lifetime the bindings list controls. T follows
// from the property, so flags, texts and optional values share this one helper.
template <class T, class Setter>
void Mirror(platform::reactive::ReactiveProperty<T>& value, platform::reactive::CompositeDisposable& bindings, Setter setter) {
    bindings.Add(value.Subscribe([setter](const T& v) { setter(v); }));
}

// Icon, name and frame of an item as the lookup resolves them.
void FillFromItem(ItemSlotViewModel& vm, const text::ObtainableItem& item, const text::IObtainableLookup* lookup,
                  bool withName) {
    vm.Icon.SetValue(item.Icon(lookup));
    vm.IsVisibleIcon.SetValue(true);
    // An item without a name gives an empty text. With withName false, DisplayName is not touched
    // at all.
    if (withName) vm.DisplayName.SetValue(item.DisplayName(lookup).value_or(std::string()));
}

}  // namespace

ItemSlotViewModel::ItemSlotViewModel(managers::IAtlasService* atlas) : atlas_(atlas) {
    // ItemSlotView falls back on this atlas when it has none of its own.
    if (atlas_ == nullptr) throw std::invalid_argument("atlas");
}

ItemSlotViewModel::~ItemSlotViewModel() { Dispose(); }

void ItemSlotViewModel::SetLevel(int32_t level) { Level.SetValue("LV. " + std::to_string(level)); }

// Writes only the text: 3 gives "+3" and 0 gives "+0". Visibility is a separate flag, which the
// equipment models switch off at zero.
void ItemSlotViewModel::SetGradeLevel(int32_t level) { GradeLevel.SetValue("+" + std::to_string(level)); }

void ItemSlotViewModel::SetCount(int32_t count) {
    // A single item carries no number: 1, 0 and negative counts give an empty text, and formatting
    // starts at 2.
    Count.SetValue(count <= 1 ? std::string() : core::NumberFormatExtensions::ToCurrencyString(count));
}

// The subscriptions hold a bare reference to the view, and the tap handler a bare this, so
// bindings must be disposed before either one goes away. ItemSlotView does so in Deinitialize. A
// null view binds nothing.
void ItemSlotViewModel::BindTo(IItemSlotView* view, platform::reactive::CompositeDisposable& bindings) {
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
    Mirror(IconColor, bindings, [&v](const platform::ui::Color& x) { v.SetIconColor(x); });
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
    // An ordinary unbind comes here twice: ItemSlotView disposes the model and then destroys it,
    // and the destructor calls Dispose again. The flag makes the second call do nothing.
    if (disposed_) return;
    disposed_ = true;
    // The model's own subscriptions, such as a click listener on Command, end before the values
    // and the command they listen to.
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

// Works without a lookup: grade and icon come ready from the caller, and neither a name nor a
// count is set.
DisplayItemSlotViewModel::DisplayItemSlotViewModel(managers::IAtlasService* atlas, text::IconRef icon,
                                                   tables::Grade grade)
    : ItemSlotViewModel(atlas) {
    SetGradeBg(grade);
    Icon.SetValue(std::move(icon));
    IsVisibleIcon.SetValue(true);
}

ObtainItemSlotViewModel::ObtainItemSlotViewModel(managers::IAtlasService* atlas, const text::ObtainableItem& item,
                                                 const text::IObtainableLookup* lookup, bool withName, bool isCheck)
    : ItemSlotViewModel(atlas) {
    // The check mark and the dark cover go together for an item marked as checked.
    IsVisibleCheck.SetValue(isCheck);
    IsVisibleBlack.SetValue(isCheck);
    switch (item.ObtainableItemType()) {
        case text::ObtainableItemType::Currency:
            SetNoneBg();
            SetCount(item.Value());
            break;
        case text::ObtainableItemType::Equip:
            SetGradeBg(item.Grade(lookup));
            // Equipment the lookup does not know leaves EquipKind unset; the grade frame and grade
            // level are filled regardless.
            if (const auto equip = item.Equip(lookup)) SetEquipType(equip->Type());
            SetGradeLevel(item.EquipGradeLevel());
            // At level 0 the text is still "+0", so this flag is what keeps it off the slot.
            IsVisibleGradeLevel.SetValue(item.EquipGradeLevel() > 0);
            break;
        case text::ObtainableItemType::Card:
        case text::ObtainableItemType::Random:
            SetGradeBg(item.Grade(lookup));
            SetCount(item.Value());
            break;
        case text::ObtainableItemType::Buddy:
            // No count is set for a buddy here, unlike in BuddyRewardSlotViewModel, which shows
            // the amount.
            SetGradeBg(item.Grade(lookup));
            break;
    }
    // Shared by all item types, so the switch above handles only frame, count and equipment
    // details.
    FillFromItem(*this, item, lookup, withName);
}

LadderRewardSlotViewModel::LadderRewardSlotViewModel(managers::IAtlasService* atlas,
                                                     const text::ObtainableItem& reward,
                                                     const text::IObtainableLookup* lookup, RewardSlotState state)
    : ObtainItemSlotViewModel(atlas, reward, lookup, false, false) {
    ApplyState(state);
}

// Writes all five flags for every state, so it can be applied again without leftovers. Going from
// Claimable to Claimed turns off the red dot and outline and turns on the cover and check.
void LadderRewardSlotViewModel::ApplyState(RewardSlotState state) {
    IsVisibleLock.SetValue(state == RewardSlotState::Locked);
    IsVisibleReddot.SetValue(state == RewardSlotState::Claimable);
    IsVisibleLightOutline.SetValue(state == RewardSlotState::Claimable);
    IsVisibleBlack.SetValue(state == RewardSlotState::Claimed);
    IsVisibleCheck.SetValue(state == RewardSlotState::Claimed);
}

std::string FormatProbability(float fraction) {
    // Two decimals rounded half away from zero, then trailing zeros and a bare point dropped.
    const double hundredths = std::round(static_cast<double>(fraction) * 100.0 * 100.0);
    std::string text = fmt::format("{:.2f}", hundredths / 100.0);
    while (!text.empty() && text.back() == '0') text.pop_back();
    // The point also stops the loop above, so "50.00" loses only its decimals and does not shrink
    // to "5".
    if (!text.empty() && text.back() == '.') text.pop_back();
    // A tiny negative input rounds to negative zero and prints as "-0.00", which the trimming
    // leaves as "-0".
    if (text == "-0") text = "0";
    return text + "%";
}

// Keeps its own copy of the item, so a later tap does not depend on the caller's object still
// existing. Without onClick, Command gets no listener from this model.
ProbabilityObtainSlotViewModel::ProbabilityObtainSlotViewModel(
    managers::IAtlasService* atlas, const text::ObtainableItem& item, const text::IObtainableLookup* lookup,
    float probability, std::function<void(const text::ObtainableItem&)> onClick)
    : ObtainItemSlotViewModel(atlas, item, lookup, false, false), item_(std::make_unique<text::ObtainableItem>(item)) {
    Probability.SetValue(FormatProbability(probability));
    if (onClick) {
        // Capturing this is sound because the subscription sits in the model's own list, which
        // Dispose ends.
        OwnDisposables().Add(Command.Subscribe([this, onClick](const platform::reactive::Unit&) { onClick(*item_); }));
    }
}

// Only stores the grade; the frame is set by the derived constructors or by Show.
GradedRewardSlotViewModel::GradedRewardSlotViewModel(managers::IAtlasService* atlas, tables::Grade grade)
    : RewardSlotViewModel(atlas), grade_(grade) {}

void GradedRewardSlotViewModel::Show() {
    SetGradeBg(grade_);
    IconColor.SetValue(platform::ui::Color::White());
    IsVisibleQuest.SetValue(false);
}

// Drops the grade frame, tints the icon opaque black and turns on the quest mark. Count, name and
// equipment type stay as they were. Show restores the frame from the stored grade_.
void GradedRewardSlotViewModel::Hide() {
    SetNoneBg();
    IconColor.SetValue(platform::ui::Color{0, 0, 0, 1});
    IsVisibleQuest.SetValue(true);
}

// Leaves the frame alone, since a currency has no grade frame whether shown or hidden.
void CurrencyRewardSlotViewModel::Show() {
    IconColor.SetValue(platform::ui::Color::White());
    IsVisibleQuest.SetValue(false);
}

void CurrencyRewardSlotViewModel::Hide() {
    IconColor.SetValue(platform::ui::Color{0, 0, 0, 1});
    IsVisibleQuest.SetValue(true);
}

CurrencyRewardSlotViewModel::CurrencyRewardSlotViewModel(managers::IAtlasService* atlas,
                                                         const text::CurrencyValue& value,
                                                         const text::IObtainableLookup* lookup, bool withName)
    : RewardSlotViewModel(atlas) {
    SetNoneBg();
    // The value is wrapped as an item so that currency icons and names resolve in the same way as
    // those of other rewards.
    FillFromItem(*this, text::ObtainableItem::FromCurrency(value), lookup, withName);
    SetCount(value.Value);
}

// The frame uses the grade passed in, not one from the lookup, which here serves only icon, name
// and equipment type.
EquipRewardSlotViewModel::EquipRewardSlotViewModel(managers::IAtlasService* atlas, const std::string& equipCode,
                                                   tables::Grade grade, int32_t gradeLevel,
                                                   const text::IObtainableLookup* lookup, bool withName)
    : GradedRewardSlotViewModel(atlas, grade) {
    const text::ObtainableItem item = text::ObtainableItem::FromEquip(equipCode, grade, gradeLevel);
    SetGradeBg(grade);
    FillFromItem(*this, item, lookup, withName);
    if (const auto equip = item.Equip(lookup)) SetEquipType(equip->Type());
    SetGradeLevel(gradeLevel);
    IsVisibleGradeLevel.SetValue(gradeLevel > 0);
}

// The grade is resolved for the base class, which needs it for a later Show, and again for the
// frame set now.
CardRewardSlotViewModel::CardRewardSlotViewModel(managers::IAtlasService* atlas, const text::ObtainableItem& card,
                                                 const text::IObtainableLookup* lookup, bool withName)
    : GradedRewardSlotViewModel(atlas, card.Grade(lookup)) {
    SetGradeBg(card.Grade(lookup));
    FillFromItem(*this, card, lookup, withName);
    SetCount(card.Value());
}

BuddyRewardSlotViewModel::BuddyRewardSlotViewModel(managers::IAtlasService* atlas, const std::string& buddyCode,
                                                   int32_t amount, const text::IObtainableLookup* lookup,
                                                   bool withName)
    : GradedRewardSlotViewModel(atlas, text::ObtainableItem::FromBuddy(buddyCode, amount).Grade(lookup)) {
    const text::ObtainableItem item = text::ObtainableItem::FromBuddy(buddyCode, amount);
    SetGradeBg(item.Grade(lookup));  // C when the lookup has no such buddy
    FillFromItem(*this, item, lookup, withName);
    SetCount(amount);
}

// Builds each reward without its name. The lookup is passed on to the models, which resolve the
// item themselves.
std::unique_ptr<RewardSlotViewModel> ItemSlotViewModels::ForReward(managers::IAtlasService* atlas,
                                                                   const text::ObtainableItem& item,
                                                                   const text::IObtainableLookup* lookup) {
    switch (item.ObtainableItemType()) {
        case text::ObtainableItemType::Currency:
            // An item that yields no currency value falls back on a default-constructed one.
            return std::make_unique<CurrencyRewardSlotViewModel>(atlas, item.CurrencyValue().value_or(text::CurrencyValue{}),
                                                                 lookup, false);
        case text::ObtainableItemType::Equip: {
            // Relies on the Equip type meaning that the item holds an EquipObtain, because the
            // pointer is used directly below.
            const auto* equip = item.As<text::EquipObtain>();
            return std::make_unique<EquipRewardSlotViewModel>(atlas, equip->Code, equip->EquipGrade,
                                                              equip->GradeLevel, lookup, false);
        }
        case text::ObtainableItemType::Card:
            return std::make_unique<CardRewardSlotViewModel>(atlas, item, lookup, false);
        case text::ObtainableItemType::Buddy:
            return std::make_unique<BuddyRewardSlotViewModel>(atlas, item.Code(), item.Value(), lookup, false);
        default:
            // A random pool has no reward model, so callers have to expect null. Used as an
            // ItemSlotPopulator factory result, null leaves the slot unbound but still in the row.
            return nullptr;
    }
}

}  // namespace cb::ui
