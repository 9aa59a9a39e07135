#pragma once
// Placing the HUD's own objects: centred on a point of their parent, at a size.

#include "platform/base/Vector.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {

inline void PlaceCentred(platform::engine::GameObject& go, Vector2 position, Vector2 size) {
    platform::ui::RectTransform& rect = platform::ui::RectTransform::Of(go);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
}

}  // namespace cb::ingame
