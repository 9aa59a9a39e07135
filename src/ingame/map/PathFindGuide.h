#pragma once
// The run map's legend: a row of room-type entries, each the type's bright icon over its name
// ("Code.Room.<type>"); tapping an entry asks the map to highlight every room of that type, or
// to stop when that type is highlighted already. The entry of the highlighted type is lit.

#include <functional>
#include <optional>
#include <vector>

#include "domain/dungeon/RoomType.h"
#include "platform/engine/Component.h"
#include "platform/ui/EventSystem.h"

namespace cb::domain {
class RoomIconConfig;
}  // namespace cb::domain
namespace cb::platform::ui {
class Image;
class Label;
}  // namespace cb::platform::ui

namespace cb::ingame {

class PathFindGuideSlot final : public platform::engine::Component, public platform::ui::IPointerClickHandler {
public:
    using Handler = std::function<void(domain::RoomType)>;
    static constexpr float Width = 140.0f;
    static constexpr float Height = 170.0f;

    // Makes the entry's parts for the room type (its icon from the configuration, when it has one).
    void Build(domain::RoomType type, const domain::RoomIconConfig* config);
    void Initialize(Handler handler) { onClick_ = std::move(handler); }
    void SetLit(bool lit);
    bool Lit() const { return lit_; }
    domain::RoomType RoomType() const { return roomType_; }
    platform::ui::Label* Name() const { return name_; }

    void OnPointerClick(platform::ui::PointerEventData& e) override;
    void OnClick();

private:
    domain::RoomType roomType_ = domain::RoomType::Normal;
    Handler onClick_;
    platform::ui::Image* plate_ = nullptr;
    platform::ui::Label* name_ = nullptr;
    bool lit_ = false;
};

class PathFindGuide final : public platform::engine::Component {
public:
    // The room types of the legend, in its order.
    static constexpr domain::RoomType Types[] = {domain::RoomType::Normal, domain::RoomType::Elite,    domain::RoomType::Mystery,
                                                 domain::RoomType::Rest,   domain::RoomType::Shop,     domain::RoomType::Treasure,
                                                 domain::RoomType::Boss};

    // Makes one entry per type in a centred row under the guide's object.
    void Build(const domain::RoomIconConfig* config);
    // Passes the handler to every entry.
    void Initialize(const PathFindGuideSlot::Handler& handler);
    // Lights the entry of that type (none: no entry lit).
    void ShowHighlighted(std::optional<domain::RoomType> type);
    const std::vector<PathFindGuideSlot*>& Slots() const { return slots_; }

private:
    std::vector<PathFindGuideSlot*> slots_;
};

}  // namespace cb::ingame
