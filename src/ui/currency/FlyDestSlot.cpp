/*
 * Shows one currency's value on the landing panel and animates it. Setup comes first, then PlayIn;
 * Push holds a gain back in the counter, and OnArrive punches the icon and starts the count-up
 * once the counter returns one. Balance changes reach the counter through the subscription and the
 * text only while the counter follows the balance. The slide, punch and count-up are separate
 * tweens, so one can be replaced without stopping the others.
 */
#include "ui/currency/FlyDestSlot.h"

#include <cmath>

#include "platform/anim/TweenProps.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "ui/currency/CurrencyPorts.h"

namespace cb::ui {

// A new setting has to be added to this list, or clones get its default instead of the template's
// value. The part pointers are left out because they would make a clone write to the template's
// label and icon.
FlyDestSlot::FlyDestSlot(const FlyDestSlot& other)
    : CloneableComponent(other),
      slideOffsetY(other.slideOffsetY),
      slideInDuration(other.slideInDuration),
      slideOutDuration(other.slideOutDuration),
      countUpDuration(other.countUpDuration),
      punchScale(other.punchScale),
      punchDuration(other.punchDuration),
      tweens_(other.tweens_) {}

platform::anim::TweenManager* FlyDestSlot::Tweens() const { return tweens_ ? tweens_ : platform::anim::Tweens::Get(); }

platform::engine::Transform& FlyDestSlot::LandingPoint() const {
    return icon_ ? icon_->GetGameObject().GetTransform() : GetGameObject().GetTransform();
}

void FlyDestSlot::Show(int32_t value) {
    shown_ = value;
    if (value_) value_->SetText(std::to_string(value));
}

void FlyDestSlot::Setup(const std::string& code, ICurrencyChangeSource* source, const platform::ui::Sprite& icon) {
    code_ = code;
    platform::engine::GameObject& own = GetGameObject();
    for (int i = 0; i < own.ChildCount(); ++i) {
        platform::engine::GameObject& child = *own.Child(i);
        if (!value_ && child.Name() == "Value") value_ = child.GetComponent<platform::ui::Label>();
        if (!icon_ && child.Name() == "Icon") icon_ = child.GetComponent<platform::ui::Image>();
    }
    if (icon_) icon_->SetSprite(icon);
    platform::ui::RectTransform& rt = platform::ui::RectTransform::Of(GetGameObject());
    // Read before the offset is added below: with home y 0 and slideOffsetY 300, the slot starts
    // at 300 and PlayIn brings it to 0.
    homePos_ = rt.AnchoredPosition();
    originScale_ = LandingPoint().LocalScale();
    if (source) {
        subscription_ = source->Subscribe(code, [this](const std::string& c, int32_t amount) {
            if (c != code_) return;
            // Asked before the new balance is stored, so the text follows only if the counter was
            // following when the change came.
            const bool follow = counter_.FollowsBalance();
            counter_.SetBalance(amount);
            if (follow) Show(counter_.Shown());
        });
    }
    rt.SetAnchoredPosition({homePos_.x, homePos_.y + slideOffsetY});
}

void FlyDestSlot::Slide(float y, float duration, platform::anim::Ease ease) {
    // Drops the earlier slide, so a slot called back in while leaving is not pulled both ways.
    slide_.Kill(false);
    platform::anim::TweenManager* tweens = Tweens();
    platform::ui::RectTransform& rt = platform::ui::RectTransform::Of(GetGameObject());
    if (!tweens) {
        rt.SetAnchoredPosition({homePos_.x, y});
        return;
    }
    slide_ = platform::anim::DOAnchorPos(rt, {homePos_.x, y}, duration, tweens).SetEase(ease);
}

void FlyDestSlot::PlayIn() { Slide(homePos_.y, slideInDuration, platform::anim::Ease::OutCubic); }
void FlyDestSlot::PlayOut() { Slide(homePos_.y + slideOffsetY, slideOutDuration, platform::anim::Ease::InCubic); }

void FlyDestSlot::Push(int32_t amount, int32_t coins) {
    // With no coins there would be no landing to release the held-back amount.
    if (coins <= 0) return;
    // A count-up still running would overwrite the held-back value shown below.
    countUp_.Kill(false);
    counter_.Push(amount, coins);
    Show(counter_.Shown());
}

void FlyDestSlot::OnArrive() {
    platform::anim::TweenManager* tweens = Tweens();
    if (punchScale > 0 && punchDuration > 0 && tweens) {
        punch_.Kill(false);
        // A punch cut short leaves the icon scaled, say at 1.1; without the reset, quick landings
        // would add up and the icon would not return to its own scale.
        LandingPoint().SetLocalScale(originScale_);
        punch_ = platform::anim::DOPunchScale(LandingPoint(), {punchScale, punchScale, punchScale}, punchDuration, 1, 0.5f, tweens);
    }
    const std::optional<CurrencyCounter::CountUp> up = counter_.OnArrive();
    if (!up) return;
    // Without a count-up the end value is shown at once. CountUpDone is called here too, as the
    // tween does on completion, since the panel's exit depends on what the counter reports as
    // settled.
    if (countUpDuration <= 0 || !tweens) {
        Show(up->to);
        counter_.CountUpDone();
        return;
    }
    Show(up->from);
    // Shared by the tween's getter and setter, which outlive this call.
    auto value = std::make_shared<float>(static_cast<float>(up->from));
    countUp_ = tweens->To([value] { return *value; },
                          [this, value](float v) {
                              *value = v;
                              Show(static_cast<int32_t>(std::nearbyint(v)));  // halves to the even one
                          },
                          static_cast<float>(up->to), countUpDuration);
    countUp_.SetEase(platform::anim::Ease::InQuad).SetLink(GetGameObject()).OnComplete([this] { counter_.CountUpDone(); });
}

void FlyDestSlot::OnDestroy() {
    // The balance callback and the count-up capture this slot, so both are dropped before it goes.
    subscription_ = Subscription{};
    slide_.Kill(false);
    countUp_.Kill(false);
    punch_.Kill(false);
}

}  // namespace cb::ui
