#pragma once
// One currency in the fly-in's landing panel: it slides down into place, holds back every
// gained amount while its coins fly, punches its icon at each landing and counts up once,
// after the last coin of all pushes, from the held-back value to the balance.

#include <string>

#include "platform/anim/Tween.h"
#include "platform/base/Subscription.h"
#include "platform/base/Vector.h"
#include "platform/engine/Component.h"
#include "platform/ui/Graphic.h"
#include "ui/currency/CurrencyCounter.h"

namespace cb::platform::ui {
class Image;
class Label;
class RectTransform;
}  // namespace cb::platform::ui
namespace cb::profile {
class ICurrencyChangeSource;
}

namespace cb::ui {

using ICurrencyChangeSource = profile::ICurrencyChangeSource;

class FlyDestSlot : public platform::engine::CloneableComponent<FlyDestSlot> {
public:
    FlyDestSlot() = default;
    // A copy for a new slot made from a template: the settings only. The copy finds no parts
    // of its own; whoever clones hands it the parts of its object (SetParts).
    FlyDestSlot(const FlyDestSlot& other);
    FlyDestSlot& operator=(const FlyDestSlot&) = delete;

    float slideOffsetY = 300;
    float slideInDuration = 0.3f;
    float slideOutDuration = 0.25f;
    float countUpDuration = 0.4f;
    float punchScale = 0.2f;
    float punchDuration = 0.15f;

    // The parts (the icon is the landing point and punch target; none: the slot itself) and
    // the tween manager (none: the bound Tweens one). Parts left unset are found at set-up:
    // the children "Value" (Label) and "Icon" (Image).
    void SetParts(platform::ui::Label* value, platform::ui::Image* icon) { value_ = value, icon_ = icon; }
    void SetTweens(platform::anim::TweenManager* tweens) { tweens_ = tweens; }
    platform::ui::Label* ValuePart() const { return value_; }
    platform::ui::Image* IconPart() const { return icon_; }

    // Takes the home position and the punch target's scale, subscribes to the balance (which
    // answers at once) and moves the slot above home, ready to slide in.
    void Setup(const std::string& code, ICurrencyChangeSource* source, const platform::ui::Sprite& icon);
    void PlayIn();
    void PlayOut();
    void Push(int32_t amount, int32_t coins);
    void OnArrive();
    bool IsSettled() const { return counter_.Settled(); }
    float SlideOutDuration() const { return slideOutDuration; }
    int32_t ShownValue() const { return shown_; }
    platform::engine::Transform& LandingPoint() const;
    // The anchored position taken at set-up.
    Vector2 HomePosition() const { return homePos_; }

protected:
    void OnDestroy() override;

private:
    platform::anim::TweenManager* Tweens() const;
    void Show(int32_t value);
    void Slide(float y, float duration, platform::anim::Ease ease);

    platform::ui::Label* value_ = nullptr;
    platform::ui::Image* icon_ = nullptr;
    platform::anim::TweenManager* tweens_ = nullptr;
    std::string code_;
    Vector2 homePos_{};
    Vector3 originScale_{1, 1, 1};
    CurrencyCounter counter_;
    int32_t shown_ = 0;
    Subscription subscription_;
    platform::anim::Tween slide_, countUp_, punch_;
};

}  // namespace cb::ui
