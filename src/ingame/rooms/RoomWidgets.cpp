#include "ingame/rooms/RoomWidgets.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame::rooms {

using platform::engine::GameObject;

GameObject& Child(platform::engine::World& world, GameObject& parent, const char* name) {
    GameObject& go = world.CreateGameObject(name, &parent);
    platform::ui::RectTransform::Of(go);
    return go;
}

platform::ui::Label& MakeLabel(platform::engine::World& world, GameObject& parent, Vector2 size, Vector2 at, float fontSize,
                               platform::ui::TextAnchor anchor) {
    GameObject& go = Child(world, parent, "Label");
    auto& rt = platform::ui::RectTransform::Of(go);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(at);
    auto& label = go.AddComponent<platform::ui::Label>();
    label.SetFontSize(fontSize);
    label.SetAlignment(anchor);
    label.SetRaycastTarget(false);
    return label;
}

void Fill(GameObject& go) {
    auto& rect = platform::ui::RectTransform::Of(go);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetOffsetMin({0, 0});
    rect.SetOffsetMax({0, 0});
}

}  // namespace cb::ingame::rooms
