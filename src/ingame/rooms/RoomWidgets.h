#pragma once
// What the room screens build their objects with: children with a rectangle, labels, a tap
// target, the screens' colours and the easing of their slides.

#include "core/sceneutils/CodeBuiltUi.h"
#include <functional>
#include <utility>

#include "platform/base/Vector.h"
#include "platform/engine/Component.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiTypes.h"


namespace cb::platform::ui {
class Label;
}  // namespace cb::platform::ui
namespace cb::platform::engine {
class GameObject;
class World;
}  // namespace cb::platform::engine

namespace cb::ingame::rooms {

// Opaque plates: the software frame fills an opaque rectangle instead of blending it.
inline constexpr platform::ui::Color kBackdrop{0.05f, 0.06f, 0.09f, 1.0f};
inline constexpr platform::ui::Color kPanelPlate{0.09f, 0.10f, 0.15f, 1.0f};
inline constexpr platform::ui::Color kDialoguePlate{0.16f, 0.15f, 0.22f, 1.0f};
inline constexpr platform::ui::Color kSlotPlate{0.14f, 0.15f, 0.21f, 1.0f};
inline constexpr platform::ui::Color kSelectedPlate{0.26f, 0.22f, 0.12f, 1.0f};
inline constexpr platform::ui::Color kDimmedPlate{0.10f, 0.10f, 0.12f, 1.0f};
inline constexpr platform::ui::Color kButtonPlate{0.30f, 0.24f, 0.12f, 1.0f};
inline constexpr platform::ui::Color kQuietPlate{0.22f, 0.23f, 0.30f, 1.0f};
inline constexpr platform::ui::Color kTitleText{1.0f, 0.86f, 0.52f, 1.0f};
inline constexpr platform::ui::Color kBodyText{0.80f, 0.83f, 0.90f, 1.0f};
inline constexpr platform::ui::Color kDimmedText{0.45f, 0.46f, 0.50f, 1.0f};

inline constexpr const char* kSelectKey = "Code.CardViewModel.Select";

platform::ui::Label& MakeLabel(platform::engine::World& world, platform::engine::GameObject& parent, Vector2 size, Vector2 at, float fontSize,
                               platform::ui::TextAnchor anchor);
// Stretched over the whole parent.
void Fill(platform::engine::GameObject& go);

inline float EaseOutCubic(float t) {
    const float u = 1.0f - t;
    return 1.0f - u * u * u;
}
inline float EaseInCubic(float t) { return t * t * t; }

// A tap target that calls back.
using Tap = core::TapTarget;

}  // namespace cb::ingame::rooms
