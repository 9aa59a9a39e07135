#pragma once
// A connection on the run map: a thin rectangle from one point's centre to another's, its
// vertical axis running from the start to the end. Its ends are points of a container that shares
// the line's container's origin, so their anchored positions are the line's own space.

#include "platform/engine/Component.h"
#include "platform/ui/UiTypes.h"

namespace cb::platform::ui {
class Image;
class RectTransform;
}  // namespace cb::platform::ui

namespace cb::ingame {

class PathFindLine final : public platform::engine::Component {
public:
    static constexpr float Width = 8.0f;

    // Joins the two rectangles and places the line between them.
    void UISet(platform::ui::RectTransform* start, platform::ui::RectTransform* end);
    // Places the line from the start's position to the end's: centred between them, as long as
    // their distance, turned so that its vertical axis points from the start to the end.
    void Refresh();
    void SetColor(platform::ui::Color color);

    platform::ui::RectTransform* Start() const { return start_; }
    platform::ui::RectTransform* End() const { return end_; }
    platform::ui::Image* Image() const { return image_; }

private:
    platform::ui::RectTransform* start_ = nullptr;
    platform::ui::RectTransform* end_ = nullptr;
    platform::ui::Image* image_ = nullptr;
};

}  // namespace cb::ingame
