#pragma once
// One room of the developer map preview: its icon for the room type, dim when not visited and
// dark when visited, from the room icon configuration, or the fallback sprite.

#include "domain/dungeon/MapRoomType.h"
#include "domain/dungeon/RoomIconConfig.h"
#include "domain/dungeon/RoomType.h"
#include "platform/engine/Component.h"
#include "platform/ui/Graphic.h"

namespace cb::platform::ui {
class Image;
}  // namespace cb::platform::ui

namespace cb::ingame {

class MapPreviewPoint final : public platform::engine::Component {
public:
    static constexpr float IconSize = 96.0f;

    // The icon image (made on first use), the configuration and the fallback sprite.
    void Initialize(const domain::RoomIconConfig* config, platform::ui::Sprite fallback);
    void UISet(domain::MapRoomType type, bool visited);
    // Elite, Rest, Shop, Treasure, Mystery and Boss keep their names; every other type is Normal.
    static domain::RoomType ToRoomType(domain::MapRoomType type);

    domain::PathIconState IconState() const { return state_; }
    platform::ui::Image* Icon() const { return icon_; }

private:
    platform::ui::Image* icon_ = nullptr;
    const domain::RoomIconConfig* config_ = nullptr;
    platform::ui::Sprite fallback_;
    domain::PathIconState state_ = domain::PathIconState::Upcoming;
};

}  // namespace cb::ingame
