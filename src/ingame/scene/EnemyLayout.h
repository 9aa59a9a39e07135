#pragma once
// The enemies of a room as one cluster side by side: where each stands, centred on the
// cluster's centre within the visible bounds and clear of the player, overlapping (with a
// negative gap, every other one deeper) when they do not fit; then the slot offsets of a group
// of two or three. Plain data in, positions out, in list order; nothing is kept between calls.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "domain/config/InGameLocationConfig.h"
#include "platform/base/Vector.h"

namespace cb::ingame {

// One enemy's box: its width (collider width times its world scale), the collider's x offset
// (times the world scale), its base box height (before any visual scaling) and its world y scale.
struct ClusterMember {
    float Width = 0;
    float BoxOffsetX = 0;
    float BaseBoxHeight = 0;
    float WorldScaleY = 1;
};

// The player whose right box edge the cluster keeps clear of: its x and its base box width.
struct ClusterPlayer {
    float X = 0;
    float BaseBoxWidth = 0;
};

struct ClusterSettings {
    Vector3 Center{3.9f, 0.0f, 0.0f};
    float Gap = 0;
    Vector2 OffsetByBoxPercent{};
    // The x the camera shows at the cluster's depth.
    float MinX = -10;
    float MaxX = 10;
    // Kept free inside each visible edge and right of the player.
    float Margin = 0.5f;
    // The depth added to the enemies at even indices when they overlap.
    float OverlapDepth = 6;
    // Set when the cluster keeps clear of the player.
    std::optional<ClusterPlayer> Player;

    // From the battle layout settings: centre, gap and box percent (the bounds and the player
    // stay as given).
    static ClusterSettings From(const domain::InGameLocationConfig& config);
};

// One position per member into `out` (cleared first; its storage is reused).
void CalculateClusterPositions(std::span<const ClusterMember> members, const ClusterSettings& settings, std::vector<Vector3>& out);
std::vector<Vector3> CalculateClusterPositions(std::span<const ClusterMember> members, const ClusterSettings& settings);

// Adds the slot offsets of the group's size (two or three; none for any other count) to the
// positions, slot i to position i, for i below both the count and the positions.
void ApplyOffsetOverride(const domain::InGameLocationConfig& config, int32_t enemyCount, std::span<Vector3> positions);

}  // namespace cb::ingame
