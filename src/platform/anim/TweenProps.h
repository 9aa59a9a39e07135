#pragma once
// Tweens of the scene's properties. Each one targets the component it changes (the key of
// TweenManager::KillTarget) and is linked to it, so it ends when the object is destroyed. The
// manager is the bound `Tweens` one unless one is given.

#include <string>
#include <string_view>

#include "platform/anim/Tween.h"
#include "platform/base/Vector.h"
#include "platform/ui/UiTypes.h"

namespace cb::platform::engine {
class Transform;
}
namespace cb::platform::ui {
class RectTransform;
class Graphic;
class CanvasGroup;
class Image;
}  // namespace cb::platform::ui
namespace cb::platform::anim {
class UiMaterial;
}

namespace cb::platform::anim {

Tween DOMove(engine::Transform& t, Vector3 to, float duration, TweenManager* manager = nullptr);
Tween DOLocalMove(engine::Transform& t, Vector3 to, float duration, TweenManager* manager = nullptr);
Tween DOAnchorPos(ui::RectTransform& t, Vector2 to, float duration, TweenManager* manager = nullptr);
Tween DOScale(engine::Transform& t, Vector3 to, float duration, TweenManager* manager = nullptr);
// Local Euler angle about z (the plane's rotation) and about y (a card's flip).
Tween DORotateZ(engine::Transform& t, float degrees, float duration, TweenManager* manager = nullptr);
Tween DORotateY(engine::Transform& t, float degrees, float duration, TweenManager* manager = nullptr);
Tween DOSizeDelta(ui::RectTransform& t, Vector2 to, float duration, TweenManager* manager = nullptr);
Tween DOColor(ui::Graphic& g, ui::Color to, float duration, TweenManager* manager = nullptr);
// The colour's alpha only.
Tween DOFade(ui::Graphic& g, float to, float duration, TweenManager* manager = nullptr);
Tween DOFade(ui::CanvasGroup& group, float to, float duration, TweenManager* manager = nullptr);
Tween DOFillAmount(ui::Image& image, float to, float duration, TweenManager* manager = nullptr);
// A named float of a material ("_Threshold", "_Progress", ...); nothing moves when the material
// lacks it.
Tween DOFloat(UiMaterial& material, std::string_view name, float to, float duration, TweenManager* manager = nullptr);
// Punches: the value swings by up to `punch` and comes back to rest.
Tween DOPunchScale(engine::Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 0.5f,
                   TweenManager* manager = nullptr);
Tween DOPunchPosition(engine::Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 0.5f,
                      TweenManager* manager = nullptr);

}  // namespace cb::platform::anim
