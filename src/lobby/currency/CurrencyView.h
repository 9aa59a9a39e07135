#pragma once
// A lobby header counter for one currency: its icon, its value (with the cap or reset charge
// after a slash for refilling currencies), live updates from the scene's change source, an
// optional info bubble on tap, and the landing end of a currency fly-in. While coins fly the
// counter shows the value before the gain, punches on every landed coin and counts up once the
// last coin of every fly-in toward it has landed. The in-run scene uses it unchanged with its
// own change source.
//
// Layout it uses when nothing is set: the children "Icon" (Image) and "Value" (Label). A tap on
// a counter without an info bubble goes on to the nearest tap handler above it, so a counter
// inside a button presses the button.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/anim/Tween.h"
#include "platform/base/Subscription.h"
#include "platform/base/Vector.h"
#include "platform/engine/Component.h"
#include "platform/ui/EventSystem.h"
#include "ui/currency/CurrencyPorts.h"

namespace cb::platform::ui {
class Image;
class Label;
}  // namespace cb::platform::ui
namespace cb::profile {
class Currency;
class IReadOnlyUserSubscribeData;
}  // namespace cb::profile
namespace cb::ui {
class ISpeachView;
}

namespace cb::lobby {

class CurrencyView : public platform::engine::Component, public ui::ICurrencyDropTarget, public platform::ui::IPointerClickHandler {
public:
    using SpeachSource = std::function<ui::ISpeachView*()>;

    // Authored settings (before the component wakes).
    std::string codeName;
    bool infoOnClick = false;
    float punchScale = 0.2f;
    float punchDuration = 0.25f;
    float countUpDuration = 0.4f;

    void SetParts(platform::ui::Image* icon, platform::ui::Label* value) { icon_ = icon, value_ = value; }
    // The landing point; the counter's own transform when unset.
    void SetDestPoint(platform::engine::Transform* point) { destPoint_ = point; }
    // The shared info bubble (none: a tap shows nothing).
    void SetSpeachSource(SpeachSource source) { speach_ = std::move(source); }
    // The subscription record, whose changes show the value again (none: not followed).
    void SetSubscribeData(profile::IReadOnlyUserSubscribeData* data) { subscribeData_ = data; }
    // The tween manager; the bound Tweens one when unset.
    void SetTweens(platform::anim::TweenManager* tweens) { tweens_ = tweens; }

    // The scene's injection: stores both and, when enabled, subscribes and registers at once.
    void Construct(ui::ICurrencyChangeSource* source, ui::ICurrencyDropRegistry* registry);

    platform::engine::Transform* DestPoint() override;
    void OnFlyBegin(int32_t amount, int32_t coinCount) override;
    void OnArrive() override;
    bool IsFlySettled() const { return pending_ < 1 && !flyCountingUp_; }
    // A plain count from one value to another, not the end of a fly-in.
    void Animate(int32_t from, int32_t to, float duration) { CountUp(from, to, duration, false); }

    void OnPointerClick(platform::ui::PointerEventData& e) override;

    const profile::Currency* ResolvedCurrency() const { return currency_.get(); }
    int32_t ActualValue() const { return actualValue_; }
    int32_t Outstanding() const { return outstanding_; }
    int32_t Pending() const { return pending_; }
    bool Subscribed() const { return subscribed_; }
    bool Registered() const { return registered_; }
    // The text the value shows for an amount (the currency's refill rule, the source's cap).
    std::string FormatValue(int32_t value) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    platform::anim::TweenManager* Tweens() const;
    void EnableSteps();
    void UndoSteps();
    void OnChange(const std::string& code, int32_t value);
    void ShowValue(int32_t value);
    void CountUp(int32_t from, int32_t to, float duration, bool endsFly);

    platform::ui::Image* icon_ = nullptr;
    platform::ui::Label* value_ = nullptr;
    platform::engine::Transform* destPoint_ = nullptr;
    SpeachSource speach_;
    profile::IReadOnlyUserSubscribeData* subscribeData_ = nullptr;
    platform::anim::TweenManager* tweens_ = nullptr;
    ui::ICurrencyChangeSource* source_ = nullptr;
    ui::ICurrencyDropRegistry* registry_ = nullptr;
    std::shared_ptr<const profile::Currency> currency_;
    Subscription subscription_;
    Subscription subscribeChanges_;
    bool subscribed_ = false;
    bool subscribeBound_ = false;
    bool registered_ = false;
    Vector3 originScale_{1, 1, 1};
    platform::anim::Tween bounce_;
    platform::anim::Tween valueTween_;
    int32_t actualValue_ = 0;
    int32_t outstanding_ = 0;
    int32_t pending_ = 0;
    bool flyCountingUp_ = false;
};

}  // namespace cb::lobby
