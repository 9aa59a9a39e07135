/*
 * Lays the members out left to right with a cursor that advances by each width plus one shared
 * gap; comparing the total width with the free room decides between a centred row and a squeezed
 * one. Slot offsets are a separate pass that adds to finished positions, so ApplyOffsetOverride
 * has to come after CalculateClusterPositions, which clears its output.
 */
#include "ingame/scene/EnemyLayout.h"

#include <algorithm>

namespace cb::ingame {

ClusterSettings ClusterSettings::From(const domain::InGameLocationConfig& config) {
    ClusterSettings settings;
    settings.Center = config.EnemyCenterPosition();
    settings.Gap = config.EnemyGap();
    settings.OffsetByBoxPercent = config.EnemyOffsetByBoxPercent();
    return settings;
}

void CalculateClusterPositions(std::span<const ClusterMember> members, const ClusterSettings& settings, std::vector<Vector3>& out) {
    out.clear();
    const size_t n = members.size();
    if (n == 0) return;
    float left = settings.MinX + settings.Margin;
    if (settings.Player) left = std::max(left, settings.Player->X + settings.Player->BaseBoxWidth * 0.5f + settings.Margin);
    const float right = settings.MaxX - settings.Margin;
    // A player standing far to the right can push left past right; the room is then 0, not
    // negative.
    const float room = std::max(0.0f, right - left);
    float widths = 0;
    for (const ClusterMember& member : members) widths += member.Width;
    float gap = settings.Gap;
    const float total = widths + gap * static_cast<float>(n - 1);
    float start = 0;
    if (total <= room) {
        // Centred on the centre, pushed left off the right edge or right off the left one.
        start = settings.Center.x + total * 0.5f > right ? right - total : std::max(settings.Center.x - total * 0.5f, left);
    } else {
        // Too wide: from the left edge, the gap shrinking (below 0: they overlap).
        start = left;
        // Three members of width 2 in a room of 5 get (5 - 6) / 2 = -0.5, so the row ends exactly
        // at the right edge. A single member has no gap to shrink and may reach past that edge.
        if (n > 1) gap = (room - widths) / static_cast<float>(n - 1);
    }
    float cursor = start;
    for (size_t i = 0; i < n; ++i) {
        const ClusterMember& member = members[i];
        Vector3 at;
        // The box is centred on its slot, not the position: with cursor 1, width 2 and box offset
        // 0.5, x is 1.5 and the box centre 2. The percent shift leaves the cursor alone, so
        // spacing is unaffected.
        at.x = cursor + member.Width * 0.5f - member.BoxOffsetX + settings.OffsetByBoxPercent.x * member.Width;
        at.y = settings.Center.y + settings.OffsetByBoxPercent.y * member.BaseBoxHeight * member.WorldScaleY;
        // Overlapping neighbours stand at different depths.
        at.z = settings.Center.z + (gap < 0 && i % 2 == 0 ? settings.OverlapDepth : 0.0f);
        out.push_back(at);
        cursor += member.Width + gap;
    }
}

std::vector<Vector3> CalculateClusterPositions(std::span<const ClusterMember> members, const ClusterSettings& settings) {
    std::vector<Vector3> out;
    out.reserve(members.size());
    CalculateClusterPositions(members, settings, out);
    return out;
}

void ApplyOffsetOverride(const domain::InGameLocationConfig& config, int32_t enemyCount, std::span<Vector3> positions) {
    const std::span<const domain::EnemySlotConfig> slots = config.GetEnemyLayout(enemyCount);
    // A negative count becomes 0 before the cast, which would otherwise wrap it to a huge size.
    const size_t count = std::min({slots.size(), positions.size(), static_cast<size_t>(std::max(enemyCount, 0))});
    for (size_t i = 0; i < count; ++i) {
        const Vector3& offset = slots[i].Offset();
        positions[i].x += offset.x;
        positions[i].y += offset.y;
        positions[i].z += offset.z;
    }
}

}  // namespace cb::ingame
