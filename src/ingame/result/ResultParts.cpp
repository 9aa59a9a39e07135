/*
 * Builds the shared pieces in code: a hidden root canvas with its backdrop, and buttons made of a
 * plate and a label. A tap reaches the button's callback through OnPointerClick, and
 * SetInteractable switches both that path and the colours.
 */
#include "ingame/result/ResultParts.h"

#include <utility>

#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame::detail {

using platform::engine::GameObject;





GameObject& ResultCanvas(platform::engine::World& world, const char* name, int32_t sortingOrder, platform::ui::Color backdrop) {
    GameObject& go = world.CreateGameObject(name);
    platform::ui::RectTransform::Of(go);
    auto& canvas = go.AddComponent<platform::ui::Canvas>();
    canvas.SetScreenSize({kResultScreenWidth, kResultScreenHeight});
    canvas.SetSortingOrder(sortingOrder);
    GameObject& back = core::UiChild(world, go, "Backdrop");
    auto& rect = platform::ui::RectTransform::Of(back);
    // Anchors on opposite corners with zero offsets stretch the backdrop over the whole canvas,
    // whatever its size.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetOffsetMin({0, 0});
    rect.SetOffsetMax({0, 0});
    back.AddComponent<platform::ui::Image>().SetColor(backdrop);
    go.SetActive(false);
    return go;
}

ResultButton& ResultButton::Make(platform::engine::World& world, GameObject& parent, const char* name, Vector2 size,
                                 platform::ui::Color plate, const std::string& text, std::function<void()> onTap) {
    GameObject& go = core::UiChild(world, parent, name);
    platform::ui::RectTransform::Of(go).SetSizeDelta(size);
    auto& image = go.AddComponent<platform::ui::Image>();
    image.SetColor(plate);
    // The button keeps its own copy of the plate colour, the base for later dimming.
    auto& button = go.AddComponent<ResultButton>(std::move(onTap), plate);
    button.image_ = &image;
    button.label_ = &core::MakeUiLabel(world, go, {size.x - 20.0f, size.y - 10.0f}, {0, 0}, 44);
    button.label_->SetText(text);
    return button;
}

void ResultButton::OnPointerClick(platform::ui::PointerEventData&) {
    // An empty callback is allowed: the tap then does nothing.
    if (interactable_ && onTap_) onTap_();
}

void ResultButton::SetInteractable(bool on) {
    interactable_ = on;
    // Dimmed, still opaque: the software frame fills plates instead of blending them.
    const float k = on ? 1.0f : 0.45f;
    // Scaled from the stored plate colour and not from the one on show, so turning it off twice
    // dims once: a red of 0.30 becomes 0.135 each time.
    if (image_) image_->SetColor({plate_.r * k, plate_.g * k, plate_.b * k, plate_.a});
    if (label_) label_->SetColor(on ? platform::ui::Color{1, 1, 1, 1} : platform::ui::Color{0.6f, 0.6f, 0.6f, 1});
}

}  // namespace cb::ingame::detail
