/*
 * Builds and places the objects of screens made in code. UiChild makes an object, the Place
 * functions and StretchOverParent set the rectangle of an existing one, and MakeUiLabel puts a
 * label on a new child. No state is kept here.
 */
#include "core/sceneutils/CodeBuiltUi.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace cb::core {

platform::engine::GameObject& UiChild(platform::engine::World& world, platform::engine::GameObject& parent, const char* name) {
    platform::engine::GameObject& go = world.CreateGameObject(name, &parent);
    // Called for its effect on the object; the transform it returns is not needed here.
    platform::ui::RectTransform::Of(go);
    return go;
}

void PlaceTopCentre(platform::engine::GameObject& go, Vector2 size, float x, float down) {
    auto& rt = platform::ui::RectTransform::Of(go);
    rt.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rt.SetSizeDelta(size);
    // y grows upwards, hence the minus: a height of 50 with down 40 gives y = -40, and the top
    // edge lies 15 below the parent's.
    rt.SetAnchoredPosition({x, -down});
}

void PlaceBottomCentre(platform::engine::GameObject& go, Vector2 size, float x, float up) {
    auto& rt = platform::ui::RectTransform::Of(go);
    rt.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition({x, up});
}

void StretchOverParent(platform::engine::GameObject& go) {
    auto& rt = platform::ui::RectTransform::Of(go);
    rt.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // With the anchors on opposite corners the offsets are the margins, so both must be zero.
    rt.SetOffsetMin({0.0f, 0.0f});
    rt.SetOffsetMax({0.0f, 0.0f});
}

platform::ui::Label& MakeUiLabel(platform::engine::World& world, platform::engine::GameObject& parent, Vector2 size, Vector2 at, float fontSize,
                                 platform::ui::TextAnchor anchor) {
    platform::engine::GameObject& go = UiChild(world, parent, "Label");
    auto& rt = platform::ui::RectTransform::Of(go);
    rt.SetSizeDelta(size);
    // The anchors stay as UiChild left them, and the position counts from there.
    rt.SetAnchoredPosition(at);
    auto& label = go.AddComponent<platform::ui::Label>();
    label.SetFontSize(fontSize);
    label.SetAlignment(anchor);
    return label;
}

platform::ui::Label& MakeUiLabel(platform::engine::World& world, platform::engine::GameObject& parent, Vector2 size, Vector2 at, float fontSize) {
    return MakeUiLabel(world, parent, size, at, fontSize, platform::ui::TextAnchor::MiddleCenter);
}

}  // namespace cb::core
