#pragma once
// The display state of one square item slot as reactive values and a click command; the slot
// view only mirrors them. Each kind fills the values from its input once, at construction.
// The view a model is bound to owns it and disposes it when it is re-initialised or goes away.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/reactive/CompositeDisposable.h"
#include "platform/reactive/ReactiveCommand.h"
#include "platform/reactive/ReactiveProperty.h"
#include "platform/ui/UiTypes.h"
#include "tables/schema/SheetEnums.h"
#include "text/tokens/CurrencyValue.h"
#include "text/tokens/IconRef.h"

namespace cb::managers {
class IAtlasService;
}

namespace cb::text {
class IObtainableLookup;
class ObtainableItem;
}  // namespace cb::text

namespace cb::ui {

class IItemSlotView;

class ItemSlotViewModel {
public:
    // A missing atlas is a caller's fault: std::invalid_argument naming "atlas".
    explicit ItemSlotViewModel(managers::IAtlasService* atlas);
    virtual ~ItemSlotViewModel();
    ItemSlotViewModel(const ItemSlotViewModel&) = delete;
    ItemSlotViewModel& operator=(const ItemSlotViewModel&) = delete;

    // Paints the whole slot at once and keeps repainting the changed parts; every
    // subscription goes into the view's composite. Nothing happens without a view.
    virtual void BindTo(IItemSlotView* view, platform::reactive::CompositeDisposable& bindings);
    // Ends every subscription held on the values and the command; later calls do nothing.
    virtual void Dispose();
    bool IsDisposed() const noexcept { return disposed_; }

    void SetNoneBg() { BgGrade.SetValue(std::nullopt); }
    void SetGradeBg(tables::Grade grade) { BgGrade.SetValue(grade); }
    void SetEquipType(tables::EquipType type) { EquipKind.SetValue(type); }
    void SetLevel(int32_t level);
    void SetGradeLevel(int32_t level);
    // Empty for a count of 1 or less, else plain decimal digits.
    void SetCount(int32_t count);

    platform::reactive::ReactiveProperty<std::optional<tables::Grade>> BgGrade;
    platform::reactive::ReactiveProperty<std::optional<tables::EquipType>> EquipKind;
    platform::reactive::ReactiveProperty<bool> IsVisibleLevel{false};
    platform::reactive::ReactiveProperty<std::string> Level;
    platform::reactive::ReactiveProperty<std::string> DisplayName;
    platform::reactive::ReactiveProperty<bool> IsEquipped{false};
    platform::reactive::ReactiveProperty<bool> IsVisibleGradeLevel{false};
    platform::reactive::ReactiveProperty<std::string> GradeLevel;
    platform::reactive::ReactiveProperty<bool> IsVisibleIcon{false};
    platform::reactive::ReactiveProperty<std::optional<text::IconRef>> Icon;
    platform::reactive::ReactiveProperty<platform::ui::Color> IconColor{platform::ui::Color::White()};
    platform::reactive::ReactiveProperty<bool> IsVisibleBlack{false};
    platform::reactive::ReactiveProperty<bool> IsVisibleCheck{false};
    platform::reactive::ReactiveProperty<bool> IsVisibleLock{false};
    platform::reactive::ReactiveProperty<bool> IsVisibleReddot{false};
    platform::reactive::ReactiveProperty<bool> IsVisibleQuest{false};
    platform::reactive::ReactiveProperty<std::string> Count;
    platform::reactive::ReactiveProperty<std::string> Probability;
    platform::reactive::ReactiveProperty<bool> IsVisibleUpgrade{false};
    platform::reactive::ReactiveProperty<bool> IsVisibleLightOutline{false};
    platform::reactive::ReactiveCommand<> Command;

    // Where the icons of this slot are resolved.
    managers::IAtlasService* Atlas() const noexcept { return atlas_; }

protected:
    platform::reactive::CompositeDisposable& OwnDisposables() noexcept { return ownDisposables_; }

private:
    managers::IAtlasService* atlas_;
    platform::reactive::CompositeDisposable ownDisposables_;
    bool disposed_ = false;
};

// A sprite in a grade frame.
class DisplayItemSlotViewModel final : public ItemSlotViewModel {
public:
    DisplayItemSlotViewModel(managers::IAtlasService* atlas, text::IconRef icon, tables::Grade grade);
};

// Anything obtainable, drawn by its kind; the check flag shows the check under a dark cover
// (an item already taken).
class ObtainItemSlotViewModel : public ItemSlotViewModel {
public:
    ObtainItemSlotViewModel(managers::IAtlasService* atlas, const text::ObtainableItem& item,
                            const text::IObtainableLookup* lookup, bool withName, bool isCheck);
};

// Locked 0, Claimable 1, Claimed 2, InProgress 3.
enum class RewardSlotState : int32_t { Locked = 0, Claimable = 1, Claimed = 2, InProgress = 3 };

// One rung of a reward ladder: the marks follow its state.
class LadderRewardSlotViewModel final : public ObtainItemSlotViewModel {
public:
    LadderRewardSlotViewModel(managers::IAtlasService* atlas, const text::ObtainableItem& reward,
                              const text::IObtainableLookup* lookup, RewardSlotState state);
    void ApplyState(RewardSlotState state);
};

// An odds-table row: the item and its chance ("12.5%").
class ProbabilityObtainSlotViewModel final : public ObtainItemSlotViewModel {
public:
    ProbabilityObtainSlotViewModel(managers::IAtlasService* atlas, const text::ObtainableItem& item,
                                   const text::IObtainableLookup* lookup, float probability,
                                   std::function<void(const text::ObtainableItem&)> onClick = {});
    const text::ObtainableItem& Item() const { return *item_; }

private:
    std::unique_ptr<text::ObtainableItem> item_;
};

// A fraction as a percentage with at most two decimals ("12.5%", "100%", "33.33%").
std::string FormatProbability(float fraction);

// A slot in a reward list; Show and Hide are the reveal hooks.
class RewardSlotViewModel : public ItemSlotViewModel {
public:
    using ItemSlotViewModel::ItemSlotViewModel;
    virtual void Show() {}
    virtual void Hide() {}
};

class CurrencyRewardSlotViewModel final : public RewardSlotViewModel {
public:
    CurrencyRewardSlotViewModel(managers::IAtlasService* atlas, const text::CurrencyValue& value,
                                const text::IObtainableLookup* lookup, bool withName);
    void Show() override;
    void Hide() override;
};

// The equipment, card and buddy kinds keep their grade, which Show restores to the frame.
class GradedRewardSlotViewModel : public RewardSlotViewModel {
public:
    void Show() override;
    void Hide() override;

protected:
    GradedRewardSlotViewModel(managers::IAtlasService* atlas, tables::Grade grade);

private:
    tables::Grade grade_;
};

class EquipRewardSlotViewModel final : public GradedRewardSlotViewModel {
public:
    EquipRewardSlotViewModel(managers::IAtlasService* atlas, const std::string& equipCode, tables::Grade grade,
                             int32_t gradeLevel, const text::IObtainableLookup* lookup, bool withName);
};

class CardRewardSlotViewModel final : public GradedRewardSlotViewModel {
public:
    CardRewardSlotViewModel(managers::IAtlasService* atlas, const text::ObtainableItem& card,
                            const text::IObtainableLookup* lookup, bool withName);
};

class BuddyRewardSlotViewModel final : public GradedRewardSlotViewModel {
public:
    BuddyRewardSlotViewModel(managers::IAtlasService* atlas, const std::string& buddyCode, int32_t amount,
                             const text::IObtainableLookup* lookup, bool withName);
};

class ItemSlotViewModels {
public:
    // The reward kind of the item, without the name; none for a random reward (the slot that
    // receives none stays blank).
    static std::unique_ptr<RewardSlotViewModel> ForReward(managers::IAtlasService* atlas,
                                                          const text::ObtainableItem& item,
                                                          const text::IObtainableLookup* lookup);
};

}  // namespace cb::ui
