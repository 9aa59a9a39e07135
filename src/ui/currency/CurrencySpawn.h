#pragma once
// One flying coin of the currency fly-in: it pops out to a random point near where it was
// placed, pauses and flies to where the destination stood when the flight was set (it does not
// follow a moving counter), then calls its arrival action and goes away.

#include <functional>

#include "platform/anim/Tween.h"
#include "platform/base/Vector.h"
#include "platform/ui/Graphic.h"
#include "ui/framework/UIBase.h"

namespace cb::core {
class IRandomSource;
}

namespace cb::managers {
class IAddressableService;
}

namespace cb::platform::ui {
class Image;
}  // namespace cb::platform::ui
namespace cb::ui {


class CurrencySpawn : public UIFrame {
public:
    float minDuration = 0.5f, maxDuration = 0.9f;
    float destDuration = 0.45f;
    float holdDuration = 0.3f;
    float minRadius = 55, maxRadius = 200;
    Vector2 iconSize{80, 80};

    void Initialize() override;
    // Where the pop-out point and duration are drawn from (required before UISet), the manager
    // the flight runs on (none: the bound Tweens one) and what destroys the coin after landing
    // (none: the world).
    void SetRandom(core::IRandomSource* random) { random_ = random; }
    void SetTweens(platform::anim::TweenManager* tweens) { tweens_ = tweens; }
    void SetAddressable(managers::IAddressableService* addressable) { addressable_ = addressable; }

    // Starts (or restarts from where it is now) the flight to the destination; without one the
    // coin pops out, pauses and lands where it stands.
    void UISet(const platform::ui::Sprite& icon, platform::engine::Transform* destination, std::function<void()> onArrive);

    static Vector3 GetNewPoint(Vector3 start, float angleDegrees, float radius);
    static float DegreeToRadian(float angle);

    Vector3 MidPoint() const { return midPoint_; }
    float MidDuration() const { return midDuration_; }
    bool Flying() const { return sequence_.IsActive(); }

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    enum class UIImageE { Icon };
    friend constexpr auto BindingNames(UIImageE) { return std::to_array<std::string_view>({"Icon"}); }

    core::IRandomSource* random_ = nullptr;
    platform::anim::TweenManager* tweens_ = nullptr;
    managers::IAddressableService* addressable_ = nullptr;
    platform::anim::Sequence sequence_;
    Vector3 start_{};
    Vector3 midPoint_{};
    float midDuration_ = 0;
};

}  // namespace cb::ui
