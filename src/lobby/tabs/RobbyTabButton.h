#pragma once
// One button of the lobby's tab bar: its lock look follows its unlock tag through a gate while
// it is enabled (locked from the moment it wakes until Set), and its selection look and width
// are laid out by the bar.

#include <string>
#include <string_view>

#include "lobby/lock/ILockable.h"
#include "lobby/lock/UnlockGate.h"
#include "platform/anim/Ease.h"
#include "platform/base/Vector.h"
#include "ui/badge/RedDotCondition.h"
#include "ui/framework/UIWidgets.h"

namespace cb::platform::anim {
class TweenManager;
}
namespace cb::platform::ui {
class Image;
struct Sprite;
}
namespace cb::ui {
class UIStateBinder;
}

namespace cb::lobby {

class RobbyTabButton : public ui::UIButton, public ILockable, public ui::IUnlockTagOwner {
public:
    void Initialize() override;

    // Scene settings.
    void SetUnlockTag(std::string tag) { unlockTag_ = std::move(tag); }
    void SetIcon(platform::ui::Image* icon) noexcept { icon_ = icon; }
    void SetStateBinders(ui::UIStateBinder* lock, ui::UIStateBinder* select) noexcept { lockStateBinder_ = lock, selectStateBinder_ = select; }
    void SetSelection(float iconSelectedScale, float duration, platform::anim::Ease ease) noexcept {
        iconSelectedScale_ = iconSelectedScale, selectAnimDuration_ = duration, selectEase_ = ease;
    }
    // The tween manager of the selection tweens (none: the bound Tweens manager).
    void SetTweens(platform::anim::TweenManager* tweens) noexcept { tweens_ = tweens; }

    const platform::ui::Sprite* IconSprite() const;
    platform::ui::Image* Icon() const noexcept { return icon_; }
    std::string_view UnlockTag() const override { return unlockTag_; }
    platform::engine::Transform* LockScope() const override;

    void SetLocked(bool locked) override;
    bool IsLocked() const noexcept { return locked_; }
    // Watches the unlock tag and shows its state now.
    void Set();
    void ApplyState(bool selected, float width, float posX, bool animate);
    const UnlockGate& Gate() const noexcept { return unlockGate_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnGateChanged(bool unlocked) { SetLocked(!unlocked); }
    void StopTweens();

    ui::UIStateBinder* lockStateBinder_ = nullptr;
    ui::UIStateBinder* selectStateBinder_ = nullptr;
    platform::ui::Image* icon_ = nullptr;
    platform::anim::TweenManager* tweens_ = nullptr;
    float iconSelectedScale_ = 1.15f;
    float selectAnimDuration_ = 0.3f;
    platform::anim::Ease selectEase_ = platform::anim::Ease::OutCubic;
    Vector3 iconBaseScale_{1, 1, 1};
    bool iconBaseCaptured_ = false;
    bool locked_ = false;
    std::string unlockTag_;
    UnlockGate unlockGate_;
    cb::Subscription gateChanged_;
    bool gateWired_ = false;
};

}  // namespace cb::lobby
