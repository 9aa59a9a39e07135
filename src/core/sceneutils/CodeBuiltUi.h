#pragma once
// The few pieces every screen built in code puts together: a child with a rect transform, an
// object anchored at its parent's top or bottom centre or stretched over it, a label, and a tap
// target that calls back.

#include <functional>

#include "platform/base/Vector.h"
#include "platform/engine/Component.h"
#include "platform/ui/EventSystem.h"

namespace cb::platform::engine {
class GameObject;
class World;
}  // namespace cb::platform::engine
namespace cb::platform::ui {
class Label;
enum class TextAnchor;
}  // namespace cb::platform::ui

namespace cb::core {

// A new child of parent with a rect transform.
platform::engine::GameObject& UiChild(platform::engine::World& world, platform::engine::GameObject& parent, const char* name);
// Anchored at the parent's top centre, the object's centre `down` pixels below it and `x` to the side.
void PlaceTopCentre(platform::engine::GameObject& go, Vector2 size, float x, float down);
// Anchored at the parent's bottom centre, the object's centre `up` pixels above it and `x` to the side.
void PlaceBottomCentre(platform::engine::GameObject& go, Vector2 size, float x, float up);
// Anchored at the parent's corners with no margin: it covers the parent whatever size that has.
void StretchOverParent(platform::engine::GameObject& go);
// A label child of that size at that place (from the parent's anchor), with its size and alignment.
platform::ui::Label& MakeUiLabel(platform::engine::World& world, platform::engine::GameObject& parent, Vector2 size, Vector2 at, float fontSize,
                                 platform::ui::TextAnchor anchor);
// The same, centred in its box.
platform::ui::Label& MakeUiLabel(platform::engine::World& world, platform::engine::GameObject& parent, Vector2 size, Vector2 at, float fontSize);

// A tap target that calls back.
class TapTarget final : public platform::engine::Component, public platform::ui::IPointerClickHandler {
public:
    explicit TapTarget(std::function<void()> onTap) : onTap_(std::move(onTap)) {}
    void OnPointerClick(platform::ui::PointerEventData&) override { onTap_(); }

private:
    std::function<void()> onTap_;
};

}  // namespace cb::core
