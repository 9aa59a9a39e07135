/*
 * Supplies the label and stretch helpers shared by the room screens, on top of the general
 * code-built UI functions.
 */
#include "ingame/rooms/RoomWidgets.h"

#include "core/sceneutils/CodeBuiltUi.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame::rooms {

using platform::engine::GameObject;


platform::ui::Label& MakeLabel(platform::engine::World& world, GameObject& parent, Vector2 size, Vector2 at, float fontSize,
                               platform::ui::TextAnchor anchor) {
    // The rooms' texts never take a tap: the plate under them does.
    platform::ui::Label& label = core::MakeUiLabel(world, parent, size, at, fontSize, anchor);
    label.SetRaycastTarget(false);
    return label;
}

void Fill(GameObject& go) {
    auto& rect = platform::ui::RectTransform::Of(go);
    // With the anchors on the parent's corners and both offsets zero, the edges coincide with the
    // parent's and follow it when it is resized.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetOffsetMin({0, 0});
    rect.SetOffsetMax({0, 0});
}

}  // namespace cb::ingame::rooms
