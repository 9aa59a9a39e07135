#pragma once
// What a creature shows, as narrow ports that the presentation implements (the creature's
// scene object, its animators, sprites and collider) and tests replace with recorders. Every
// port is optional: a creature without a view still fights, it just shows nothing.
// HeadlessCreatureView (HeadlessCreatureView.h) is a complete plain-data view for headless
// runs and tests.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/helpers/Color.h"
#include "platform/base/IDisposable.h"
#include "platform/base/Vector.h"

namespace cb::domain {

// The character's animation controller: triggers and plays on the main and shadow animators.
class IAnimatorAniController {
public:
    virtual ~IAnimatorAniController() = default;
    virtual void SetTrigger(std::string_view triggerName) = 0;
    // Does nothing for an empty name. Without isDupli, a name already playing on the layer only
    // invokes its end callbacks. A non-looping play invokes the end callbacks registered for
    // the name once its clip has ended.
    virtual void Play(std::string_view triggerName, bool isLoop, bool isDupli, int32_t layer) = 0;
    virtual bool HasState(std::string_view stateName, int32_t layer) const = 0;
    // Adds a callback to those of the name; registrations accumulate.
    virtual void SetEndFunc(std::string_view triggerName, std::function<void()> callback) = 0;
    virtual void AniSpeed(float speed) = 0;
    virtual void SetFlipX(bool flipX) = 0;
    virtual void ApplySkins(std::string_view baseSkinName, const std::vector<std::string>& partSkinNames) = 0;
    // Installs an animator override; the controller takes over the handle.
    virtual void SetOverrideController(std::shared_ptr<void> overrideController, std::unique_ptr<IDisposable> handle) = 0;
    // Whether it has a renderer whose sorting order can be set.
    virtual bool HasRenderer() const = 0;
    virtual void SetSortingOrder(int32_t order) = 0;
};

// Flashes the character's sprites; its base colour is the creature's tint.
class ISpriteBlink {
public:
    virtual ~ISpriteBlink() = default;
    virtual void Blink() = 0;
    virtual core::Color BaseColor() const = 0;
    virtual void SetBaseColor(const core::Color& color) = 0;
};

// The shadow's sprite renderer.
class IShadowRenderer {
public:
    virtual ~IShadowRenderer() = default;
    virtual core::Color GetColor() const = 0;
    virtual void SetColor(const core::Color& color) = 0;
};

// A transform of the creature's object tree.
class IViewTransform {
public:
    virtual ~IViewTransform() = default;
    virtual Vector3 LocalPosition() const = 0;
    virtual void SetLocalPosition(const Vector3& position) = 0;
    virtual Vector3 LocalScale() const = 0;
    virtual void SetLocalScale(const Vector3& scale) = 0;
    virtual Vector3 WorldPosition() const = 0;
    virtual Vector3 LossyScale() const = 0;
    // Parents this transform under another (null: no parent), keeping its local values.
    virtual void SetParent(IViewTransform* parent) { (void)parent; }
    // Shows or hides the object this transform belongs to.
    virtual void SetActive(bool active) { (void)active; }
};

class IBoxCollider2D {
public:
    virtual ~IBoxCollider2D() = default;
    virtual Vector2 Size() const = 0;
    virtual void SetSize(const Vector2& size) = 0;
    virtual Vector2 Offset() const = 0;
    virtual void SetOffset(const Vector2& offset) = 0;
};

// The ports of one creature's object, owned by the presentation (which outlives the creature).
struct CreatureView {
    IViewTransform* Root = nullptr;      // the creature's own object
    IViewTransform* Visual = nullptr;    // the child named "Visual" that carries the sprites and lunges
    IBoxCollider2D* Collider = nullptr;  // the hit box
    IAnimatorAniController* Controller = nullptr;
    ISpriteBlink* Blink = nullptr;
    IShadowRenderer* Shadow = nullptr;
    // Whether the template has a shadow animator (the shadow colour is captured only then).
    bool HasShadowAnimator = false;
};

}  // namespace cb::domain
