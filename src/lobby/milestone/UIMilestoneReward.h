#pragma once
// A progress bar with reward slots at thresholds (the daily and weekly mission points). The bar
// shows the progress, animated from the previous value when asked; each slot shows its
// threshold, a reward icon and count and is Locked, Claimable or Claimed. A tap on a claimable
// slot asks the owner to claim every milestone claimable at that moment; the widget claims
// nothing itself; the owner claims and calls UISet (or Refresh after flipping IsClaimed) again.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/Tween.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/Task.h"
#include "platform/engine/Component.h"
#include "platform/ui/Graphic.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::managers {
class IAddressableService;
}
namespace cb::platform::engine {
class GameObject;
}
namespace cb::platform::ui {
class Image;
class Label;
class Slider;
}  // namespace cb::platform::ui
namespace cb::text {
class IObtainableLookup;
}
namespace cb::ui {
class UIButton;
class UIStateBinder;
}  // namespace cb::ui

namespace cb::lobby {

struct MilestoneSlotInfo {
    int32_t Threshold = 0;
    std::optional<platform::ui::Sprite> Icon;
    std::optional<std::vector<text::ObtainableItem>> Rewards;
    bool IsClaimed = false;
};

enum class MilestoneSlotState : int32_t { Locked = 0, Claimable = 1, Claimed = 2 };
std::string_view ToString(MilestoneSlotState state);

class UIMilestoneSlot : public platform::engine::Component {
public:
    static constexpr const char* AndMoreKey = "Code.Milestone.AndMore";

    void SetParts(platform::ui::Image* rewardIcon, platform::ui::Label* thresholdText, platform::ui::Label* rewardCountText, ui::UIButton* button,
                  ui::UIStateBinder* stateBinder);
    // Icons and names of rewards; the catalog's when unset.
    void SetLookup(const text::IObtainableLookup* lookup) { lookup_ = lookup; }
    void SetTweens(platform::anim::TweenManager* tweens) { tweens_ = tweens; }

    void Set(int32_t index, const MilestoneSlotInfo& info, MilestoneSlotState state);
    void SetState(MilestoneSlotState state);
    void SetIcon(const MilestoneSlotInfo& info);
    void SetRewardCount(const MilestoneSlotInfo& info);
    void PunchScale();
    // The count text of a slot's rewards: none or one of 1: empty; one of v: v; several: the
    // localized "and more" text of the first reward's text and the number of the others.
    static std::string RewardCountText(const MilestoneSlotInfo& info, const text::IObtainableLookup* lookup);

    std::function<void(int32_t)> OnClick;
    int32_t Index() const { return index_; }
    // How often the slot punched (tests, tools).
    int32_t PunchCount() const { return punches_; }
    // A click after the button's press animation.
    void Click();

protected:
    void OnDestroy() override { punch_.Kill(false); }

private:
    const text::IObtainableLookup* Lookup() const;

    platform::ui::Image* rewardIcon_ = nullptr;
    platform::ui::Label* thresholdText_ = nullptr;
    platform::ui::Label* rewardCountText_ = nullptr;
    ui::UIButton* button_ = nullptr;
    ui::UIStateBinder* stateBinder_ = nullptr;
    const text::IObtainableLookup* lookup_ = nullptr;
    platform::anim::TweenManager* tweens_ = nullptr;
    platform::anim::Tween punch_;
    int32_t index_ = 0;
    int32_t punches_ = 0;
};

class UIMilestoneReward : public platform::engine::Component {
public:
    static constexpr float SLIDER_DURATION = 0.6f;

    void SetParts(platform::ui::Slider* progressSlider, platform::engine::GameObject* slotsParent) {
        progressSlider_ = progressSlider;
        slotsParent_ = slotsParent;
    }
    void SetSlotAddress(std::string address) { slotAddress_ = std::move(address); }
    void Construct(managers::IAddressableService* addressable) { addressable_ = addressable; }
    void SetTweens(platform::anim::TweenManager* tweens) { tweens_ = tweens; }

    // Keeps the owner's list (by reference: it must outlive the widget's use of it).
    void UISet(int32_t currentProgress, int32_t maxProgress, std::vector<MilestoneSlotInfo>* milestones, bool animate);
    // The bar at once and every slot's state from the current fields.
    void Refresh();
    MilestoneSlotState GetState(const MilestoneSlotInfo& info) const;
    // p / max clamped to 0..1; 0 when max is below 1.
    float BarValue(int32_t progress) const;

    std::function<void(const std::vector<int32_t>&)> OnClaimMilestones;
    const std::vector<UIMilestoneSlot*>& Slots() const { return slots_; }

protected:
    void OnDestroy() override;

private:
    void AnimateBar(int32_t from);
    void SetBar(float value);
    void PassThresholds(float barValue);
    void Claim(int32_t index);
    platform::async::Task<void> FillSlotsAsync(int32_t version, platform::async::CancellationToken token);

    platform::ui::Slider* progressSlider_ = nullptr;
    platform::engine::GameObject* slotsParent_ = nullptr;
    std::string slotAddress_;
    managers::IAddressableService* addressable_ = nullptr;
    platform::anim::TweenManager* tweens_ = nullptr;
    int32_t currentProgress_ = 0;
    int32_t maxProgress_ = 0;
    std::vector<MilestoneSlotInfo>* milestones_ = nullptr;
    std::vector<UIMilestoneSlot*> slots_;
    int32_t spawnVersion_ = 0;
    platform::anim::Tween sliderTween_;
    float lowerBound_ = 0;
    platform::async::CancellationTokenSource destroyed_;
};

}  // namespace cb::lobby
