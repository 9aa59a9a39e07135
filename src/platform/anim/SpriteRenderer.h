#pragma once
// A sprite in the world (not on a canvas): drawn by the orthographic camera's pass
// (WorldRenderer) in the order of its sorting layer, then its order in the layer. The sprite is
// an address under content/ and a size in world units (0: the sprite's pixel size / 100).

#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiTypes.h"

namespace cb::platform::anim {

class SpriteRenderer final : public engine::CloneableComponent<SpriteRenderer> {
public:
    const ui::Sprite& GetSprite() const { return sprite_; }
    void SetSprite(ui::Sprite sprite) { sprite_ = std::move(sprite); }
    ui::Color GetColor() const { return color_; }
    void SetColor(ui::Color c) { color_ = c; }
    bool FlipX() const { return flipX_; }
    void SetFlipX(bool flip) { flipX_ = flip; }
    // Sorting layer by name ("Default", "Cutscene_FG", ...); the world pass orders the names.
    const std::string& SortingLayerName() const { return sortingLayer_; }
    void SetSortingLayerName(std::string name) { sortingLayer_ = std::move(name); }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // World size of the quad; zero takes the sprite's size at 100 pixels per unit.
    Vector2 Size() const { return size_; }
    void SetSize(Vector2 size) { size_ = size; }

private:
    ui::Sprite sprite_;
    ui::Color color_ = ui::Color::White();
    bool flipX_ = false;
    std::string sortingLayer_ = "Default";
    int sortingOrder_ = 0;
    Vector2 size_{};
};

// A 2D light: only switched on and off (its component's enabled flag); it lights nothing.
class Light2D final : public engine::CloneableComponent<Light2D> {
public:
    bool IsOn() const { return Enabled(); }
    void SetOn(bool on) { SetEnabled(on); }
};

}  // namespace cb::platform::anim
