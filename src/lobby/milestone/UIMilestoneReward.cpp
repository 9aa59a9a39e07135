/*
 * Drives a bar and a pool of slot views from a milestone list that belongs to the caller. UISet
 * stores the numbers and the list pointer, moves the bar and starts a coroutine that reuses the
 * existing slots and instantiates the lacking ones. It also raises a version number, by which a
 * fill suspended in an instantiation finds that it is outdated. While the bar is tweened, its
 * value is turned back into progress to find the thresholds just crossed. Taps travel through the
 * slot's OnClick into Claim, which passes positions to the owner's callback.
 */
#include "lobby/milestone/UIMilestoneReward.h"

#include <algorithm>
#include <utility>

#include "catalog/obtain/SpecObtainableLookup.h"
#include "core/routines/TaskExtensions.h"
#include "managers/assets/IAddressableService.h"
#include "platform/anim/TweenProps.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "text/language/ExtensionLocalization.h"
#include "ui/framework/UIStateBinder.h"
#include "ui/framework/UIWidgets.h"

namespace cb::lobby {

// The names are the keys handed to the state binder, so renaming one also means renaming the state
// it selects there. A value outside the enum reads as Locked.
std::string_view ToString(MilestoneSlotState state) {
    switch (state) {
        case MilestoneSlotState::Locked: return "Locked";
        case MilestoneSlotState::Claimable: return "Claimable";
        case MilestoneSlotState::Claimed: return "Claimed";
    }
    return "Locked";
}

// ---- UIMilestoneSlot ----

void UIMilestoneSlot::SetParts(platform::ui::Image* rewardIcon, platform::ui::Label* thresholdText, platform::ui::Label* rewardCountText,
                               ui::UIButton* button, ui::UIStateBinder* stateBinder) {
    rewardIcon_ = rewardIcon;
    thresholdText_ = thresholdText;
    rewardCountText_ = rewardCountText;
    button_ = button;
    stateBinder_ = stateBinder;
    if (button_) button_->AddClickAniEvent(ui::UIBase::MakeHandler([this](platform::ui::PointerEventData&) { Click(); }));
}

const text::IObtainableLookup* UIMilestoneSlot::Lookup() const {
    static const catalog::SpecObtainableLookup following = catalog::SpecObtainableLookup::FollowingCatalog();
    return lookup_ ? lookup_ : &following;
}

void UIMilestoneSlot::Click() {
    if (OnClick) OnClick(index_);
}

void UIMilestoneSlot::Set(int32_t index, const MilestoneSlotInfo& info, MilestoneSlotState state) {
    index_ = index;
    if (thresholdText_) thresholdText_->SetText(std::to_string(info.Threshold));
    SetIcon(info);
    SetRewardCount(info);
    SetState(state);
}

void UIMilestoneSlot::SetState(MilestoneSlotState state) {
    if (stateBinder_) stateBinder_->SetState(std::string(ToString(state)));
    if (button_) button_->SetInteractable(state == MilestoneSlotState::Claimable);
}

// An icon given in the info comes first, then the icon of the first reward. When neither yields a
// sprite, the image is left untouched.
void UIMilestoneSlot::SetIcon(const MilestoneSlotInfo& info) {
    std::optional<platform::ui::Sprite> sprite = info.Icon;
    if (!sprite && info.Rewards && !info.Rewards->empty()) {
        if (auto icon = info.Rewards->front().Icon(Lookup())) sprite = platform::ui::Sprite{icon->ToString(), {}};
    }
    if (rewardIcon_ && sprite) rewardIcon_->SetSprite(*sprite);
}

// A first reward of 5 alone gives "5". With two more behind it the format gets "5" and 2; were the
// first value 1, its display name would stand in place of the number, or an empty text if it has
// none.
std::string UIMilestoneSlot::RewardCountText(const MilestoneSlotInfo& info, const text::IObtainableLookup* lookup) {
    if (!info.Rewards || info.Rewards->empty()) return "";
    const std::vector<text::ObtainableItem>& rewards = *info.Rewards;
    const text::ObtainableItem& first = rewards.front();
    if (rewards.size() == 1) return first.Value() >= 2 ? std::to_string(first.Value()) : "";
    const std::string firstText = first.Value() >= 2 ? std::to_string(first.Value()) : first.DisplayName(lookup).value_or("");
    return text::ExtensionLocalization::LocalizeFormat(AndMoreKey, firstText, static_cast<int32_t>(rewards.size() - 1));
}

void UIMilestoneSlot::SetRewardCount(const MilestoneSlotInfo& info) {
    if (rewardCountText_) rewardCountText_->SetText(RewardCountText(info, Lookup()));
}

void UIMilestoneSlot::PunchScale() {
    platform::engine::Transform& own = GetGameObject().GetTransform();
    ++punches_;
    // The running punch is dropped and the scale put back to 1, so that a new punch does not start
    // from a scale left in the middle of the old one.
    punch_.Kill(false);
    own.SetLocalScale({1, 1, 1});
    platform::anim::TweenManager* tweens = tweens_ ? tweens_ : platform::anim::Tweens::Get();
    if (!tweens) return;
    punch_ = platform::anim::DOPunchScale(own, {0.2f, 0.2f, 0.2f}, 0.35f, 8, 0.5f, tweens);
    punch_.SetLink(GetGameObject());
}

// ---- UIMilestoneReward ----

MilestoneSlotState UIMilestoneReward::GetState(const MilestoneSlotInfo& info) const {
    // Claimed wins over progress, and a progress equal to the threshold is enough: at 30 a
    // threshold of 30 is Claimable, one of 31 Locked.
    if (info.IsClaimed) return MilestoneSlotState::Claimed;
    return currentProgress_ >= info.Threshold ? MilestoneSlotState::Claimable : MilestoneSlotState::Locked;
}

float UIMilestoneReward::BarValue(int32_t progress) const {
    if (maxProgress_ < 1) return 0;
    return std::clamp(static_cast<float>(progress) / static_cast<float>(maxProgress_), 0.0f, 1.0f);
}

void UIMilestoneReward::SetBar(float value) {
    if (progressSlider_) progressSlider_->SetValue(value);
}

void UIMilestoneReward::UISet(int32_t currentProgress, int32_t maxProgress, std::vector<MilestoneSlotInfo>* milestones, bool animate) {
    milestones_ = milestones;
    const int32_t from = currentProgress_;
    currentProgress_ = currentProgress;
    maxProgress_ = maxProgress;
    if (animate && from != currentProgress) {
        AnimateBar(from);
    } else {
        sliderTween_.Kill(false);
        SetBar(BarValue(currentProgress_));
    }
    // Raised before the fill starts, so this fill carries the newest number and an older one
    // waiting in InstantiateAsync sees a mismatch and gives up.
    const int32_t version = ++spawnVersion_;
    core::TaskExtensions::FireAndLog(FillSlotsAsync(version, destroyed_.Token()), "UISet", __FILE__, __LINE__);
}

void UIMilestoneReward::Refresh() {
    sliderTween_.Kill(false);
    SetBar(BarValue(currentProgress_));
    if (!milestones_) return;
    for (size_t i = 0; i < slots_.size() && i < milestones_->size(); ++i) slots_[i]->SetState(GetState((*milestones_)[i]));
}

// The old progress is measured against the new maximum: going from 20 to 60 of 100 runs the bar
// from 0.2 to 0.6. Without a tween manager the bar jumps to the end and the crossed thresholds are
// handled in one call.
void UIMilestoneReward::AnimateBar(int32_t from) {
    sliderTween_.Kill(false);
    const float start = BarValue(from);
    SetBar(start);
    lowerBound_ = static_cast<float>(from);
    platform::anim::TweenManager* tweens = tweens_ ? tweens_ : platform::anim::Tweens::Get();
    const float end = BarValue(currentProgress_);
    if (!tweens) {
        SetBar(end);
        PassThresholds(end);
        return;
    }
    auto value = std::make_shared<float>(start);
    sliderTween_ = tweens->To([value] { return *value; },
                              [this, value](float v) {
                                  *value = v;
                                  SetBar(v);
                                  PassThresholds(v);
                              },
                              end, SLIDER_DURATION);
    sliderTween_.SetEase(platform::anim::Ease::OutCubic).SetLink(GetGameObject());
}

// Handles the thresholds above lowerBound_ and up to the progress the bar shows now. From 20 with
// thresholds 30, 50 and 80, a step reaching 35 punches the first and moves the bound to 30, and
// one reaching 55 punches the second. The moving bound keeps a later step from punching the same
// slot again, and it relies on ascending thresholds. A claimed milestone moves the bound without a
// punch.
void UIMilestoneReward::PassThresholds(float barValue) {
    if (!milestones_) return;
    const float reached = barValue * static_cast<float>(maxProgress_);
    for (size_t i = 0; i < milestones_->size() && i < slots_.size(); ++i) {
        const MilestoneSlotInfo& milestone = (*milestones_)[i];
        const auto threshold = static_cast<float>(milestone.Threshold);
        if (threshold <= lowerBound_ || threshold > reached) continue;
        if (!milestone.IsClaimed) {
            slots_[i]->SetState(MilestoneSlotState::Claimable);
            slots_[i]->PunchScale();
        }
        lowerBound_ = threshold;
    }
}

platform::async::Task<void> UIMilestoneReward::FillSlotsAsync(int32_t version, platform::async::CancellationToken token) {
    // Every known slot is hidden first, so slots beyond a shorter list stay hidden rather than
    // destroyed and can be reused later.
    for (UIMilestoneSlot* slot : slots_) slot->GetGameObject().SetActive(false);
    if (!milestones_) co_return;
    for (size_t i = 0; i < milestones_->size(); ++i) {
        if (i < slots_.size()) {
            slots_[i]->GetGameObject().SetActive(true);
        } else {
            if (!addressable_ || !slotsParent_) co_return;
            platform::engine::GameObject* made = co_await addressable_->InstantiateAsync(slotAddress_, slotsParent_, false, token);
            if (token.IsCancellationRequested()) co_return;
            // A newer fill is in charge now; this object would be an extra slot, so it is given
            // back instead of added.
            if (spawnVersion_ != version) {
                if (made) addressable_->Destroy(made);
                co_return;
            }
            UIMilestoneSlot* slot = made ? made->GetComponent<UIMilestoneSlot>() : nullptr;
            if (!slot) {
                if (made) addressable_->Destroy(made);
                co_return;
            }
            slot->SetTweens(tweens_);
            slots_.push_back(slot);
        }
        // The list may have been replaced by a newer UISet while a slot was made.
        if (!milestones_ || i >= milestones_->size()) co_return;
        UIMilestoneSlot* slot = slots_[i];
        slot->Set(static_cast<int32_t>(i), (*milestones_)[i], GetState((*milestones_)[i]));
        slot->OnClick = [this](int32_t index) { Claim(index); };
    }
}

void UIMilestoneReward::Claim(int32_t index) {
    if (!milestones_ || index < 0 || static_cast<size_t>(index) >= milestones_->size()) return;
    const MilestoneSlotInfo& tapped = (*milestones_)[static_cast<size_t>(index)];
    if (tapped.IsClaimed || currentProgress_ < tapped.Threshold) return;
    // With a progress of 50 and thresholds 10 (claimed), 30, 50 and 80, a tap on either open one
    // reports positions 1 and 2.
    std::vector<int32_t> positions;
    for (size_t i = 0; i < milestones_->size(); ++i) {
        const MilestoneSlotInfo& milestone = (*milestones_)[i];
        if (!milestone.IsClaimed && currentProgress_ >= milestone.Threshold) positions.push_back(static_cast<int32_t>(i));
    }
    if (!positions.empty() && OnClaimMilestones) OnClaimMilestones(positions);
}

void UIMilestoneReward::OnDestroy() {
    // A fill still waiting for a slot sees this token before it reads any member again, and
    // killing the tween stops the callbacks that hold this.
    destroyed_.Cancel();
    sliderTween_.Kill(false);
}

}  // namespace cb::lobby
