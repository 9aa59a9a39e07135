#pragma once
// A creature's HP bar under its card, a child of the card's root so it follows the card through
// every motion and layout move. From the back: the dark track, the white fill at the HP the
// creature has, the blue shield fill continuing the green one, the green fill at the HP left
// after the damage previewed on it, and the shield that spills past the end of the bar drawn
// again from the left. The values are the HP bar arithmetic of domain/creature/HpBarPreview.h,
// read each frame; a fill is written only when it changes, so a bar at rest costs nothing.

#include "platform/base/Vector.h"

namespace cb::domain {
class Creature;
}  // namespace cb::domain
namespace cb::platform::engine {
class GameObject;
class World;
}  // namespace cb::platform::engine
namespace cb::platform::ui {
class Image;
}  // namespace cb::platform::ui

namespace cb::ingame {

class StageHpBar {
public:
    static constexpr float Width = 180.0f;
    static constexpr float Height = 18.0f;

    // Made under the parent, its centre at the position.
    StageHpBar(platform::engine::World& world, platform::engine::GameObject& parent, Vector2 position);

    // Shows the creature's HP, shield, previewed damage and previewed shield gain; an enemy's
    // shield is what is left of it after the previewed damage.
    void Show(const domain::Creature& creature, bool isEnemy);
    void SetVisible(bool visible);
    bool Visible() const;

    float White() const;
    float Green() const;
    float Blue() const;
    float Wrap() const;

private:
    platform::engine::GameObject* root_ = nullptr;
    platform::ui::Image* white_ = nullptr;
    platform::ui::Image* blue_ = nullptr;
    platform::ui::Image* green_ = nullptr;
    platform::ui::Image* wrap_ = nullptr;
};

}  // namespace cb::ingame
