#pragma once
// A connection on the run map: a dashed line from one point's centre to another's, drawn in a
// rectangle whose vertical axis runs from the start to the end. Its ends are points of a
// container that shares the line's container's origin, so their anchored positions are the
// line's own space. Short dashes rather than one long quad: the software frame rasterizes each
// triangle over its bounding box, which for a long slanted quad is most of the map.

#include "platform/ui/Graphic.h"

namespace cb::platform::ui {
class RectTransform;
}  // namespace cb::platform::ui

namespace cb::ingame {

class PathFindLine final : public platform::ui::Graphic {
public:
    static constexpr float Width = 8.0f;
    static constexpr float Dash = 24.0f;
    static constexpr float Gap = 12.0f;

    PathFindLine() { SetRaycastTarget(false); }

    // Joins the two rectangles and places the line between them.
    void UISet(platform::ui::RectTransform* start, platform::ui::RectTransform* end);
    // Places the line from the start's position to the end's: centred between them, as long as
    // their distance, turned so that its vertical axis points from the start to the end.
    void Refresh();

    platform::ui::RectTransform* Start() const { return start_; }
    platform::ui::RectTransform* End() const { return end_; }

protected:
    // Dashes of Dash units Gap apart along the rectangle's height, the last one cut at the end.
    void PopulateMesh(platform::ui::UiMesh& mesh) override;

private:
    platform::ui::RectTransform* start_ = nullptr;
    platform::ui::RectTransform* end_ = nullptr;
};

}  // namespace cb::ingame
