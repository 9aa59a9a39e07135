#pragma once
// What a slot view model paints: one setter per display role of a square item slot, and the
// click stream. The slot component implements it; tests and benchmarks use recorders.

#include <optional>
#include <string>

#include "platform/reactive/Subscription.h"
#include "platform/ui/UiTypes.h"
#include "tables/schema/SheetEnums.h"
#include "text/tokens/IconRef.h"

#include <functional>

namespace cb::ui {

class IItemSlotView {
public:
    virtual ~IItemSlotView() = default;
    virtual void SetBgState(std::optional<tables::Grade> grade) = 0;
    virtual void SetEquipTypeState(std::optional<tables::EquipType> type) = 0;
    virtual void SetLevelVisible(bool visible) = 0;
    virtual void SetLevel(const std::string& text) = 0;
    virtual void SetDisplayName(const std::string& text) = 0;
    virtual void SetEquipped(bool equipped) = 0;
    virtual void SetGradeLevelVisible(bool visible) = 0;
    virtual void SetGradeLevel(const std::string& text) = 0;
    virtual void SetIconVisible(bool visible) = 0;
    virtual void SetIcon(const std::optional<text::IconRef>& icon) = 0;
    virtual void SetIconColor(const platform::ui::Color& color) = 0;
    virtual void SetBlackVisible(bool visible) = 0;
    virtual void SetCheckVisible(bool visible) = 0;
    virtual void SetLockVisible(bool visible) = 0;
    virtual void SetReddotVisible(bool visible) = 0;
    virtual void SetQuestVisible(bool visible) = 0;
    virtual void SetCount(const std::string& text) = 0;
    virtual void SetProbability(const std::string& text) = 0;
    virtual void SetUpgradeVisible(bool visible) = 0;
    virtual void SetLightOutlineVisible(bool visible) = 0;
    // Calls the handler once per click on the slot until the subscription ends.
    [[nodiscard]] virtual platform::reactive::Subscription OnButtonClick(std::function<void()> handler) = 0;
};

}  // namespace cb::ui
