/*
 * Shows a preview room as one image on its own object. Initialize stores the configuration and
 * fallback and makes the image, so it has to precede UISet, which picks the sprite from the room
 * type and visited state.
 */
#include "ingame/map/MapPreviewPoint.h"

#include <utility>

#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {

void MapPreviewPoint::Initialize(const domain::RoomIconConfig* config, platform::ui::Sprite fallback) {
    config_ = config;
    fallback_ = std::move(fallback);
    // A repeated call replaces the configuration and fallback but keeps the one image; the new
    // values show at the next UISet.
    if (icon_) return;
    platform::ui::RectTransform::Of(GetGameObject()).SetSizeDelta({IconSize, IconSize});
    icon_ = &GetGameObject().AddComponent<platform::ui::Image>();
    icon_->SetRaycastTarget(false);
}

domain::RoomType MapPreviewPoint::ToRoomType(domain::MapRoomType type) {
    switch (type) {
        case domain::MapRoomType::Elite: return domain::RoomType::Elite;
        case domain::MapRoomType::Rest: return domain::RoomType::Rest;
        case domain::MapRoomType::Shop: return domain::RoomType::Shop;
        case domain::MapRoomType::Treasure: return domain::RoomType::Treasure;
        case domain::MapRoomType::Mystery: return domain::RoomType::Mystery;
        case domain::MapRoomType::Boss: return domain::RoomType::Boss;
        default: return domain::RoomType::Normal;
    }
}

void MapPreviewPoint::UISet(domain::MapRoomType type, bool visited) {
    state_ = visited ? domain::PathIconState::Passed : domain::PathIconState::Upcoming;
    // A missing configuration, icon set or state address each leads to the fallback, which is
    // copied here and so remains for later calls.
    const domain::RoomIconSet* icons = config_ ? config_->GetIcons(ToRoomType(type)) : nullptr;
    const auto address = icons ? icons->GetByState(state_) : std::nullopt;
    platform::ui::Sprite sprite = address ? platform::ui::Sprite{*address, {IconSize, IconSize}} : fallback_;
    if (!icon_) return;
    // Read before the sprite is moved away. An empty sprite leaves the image's size as it was.
    const bool has = !sprite.Empty();
    icon_->SetSprite(std::move(sprite));
    if (has) icon_->SetNativeSize();
}

}  // namespace cb::ingame
