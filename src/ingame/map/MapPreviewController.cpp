/*
 * Builds a generated chapter map as scene objects and rebuilds it after its inputs change. Update
 * compares the public values with cached copies, and a difference sets a deadline that each
 * further difference pushes back. When the deadline passes, Regenerate removes the old objects,
 * generates a map and renders it. Rooms are spawned before lines, because a line is found through
 * nodeRects_, which only SpawnNode fills. The lists of spawned objects hold plain pointers, so
 * Clear empties them together with the scene.
 */
#include "ingame/map/MapPreviewController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/MapGenerationConfig.h"
#include "domain/dungeon/MapGenerator.h"
#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/RoomType.h"
#include "ingame/map/MapPreviewPoint.h"
#include "ingame/map/PathFindLine.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {
namespace {

constexpr platform::ui::Color kPreviewLine{0.55f, 0.58f, 0.66f, 0.9f};

bool Approximately(float a, float b) {
    return std::abs(a - b) < std::max(0.000001f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
}

}  // namespace

void MapPreviewController::Start() {
    // Cached before the first Update, which would otherwise see a difference from the zeroed
    // copies and schedule a second regeneration.
    CacheLayoutValues();
    Regenerate();
}

void MapPreviewController::Update() {
    const double now = GetWorld().Time().RealTime;
    if (HasLayoutChanged()) {
        // Caching at once makes the next frame compare with the newest values, so the deadline
        // moves only on a real change. With edits seen at 10.0 and 10.1 seconds, the map is
        // rebuilt at the first Update from 10.3 on, not at 10.2.
        CacheLayoutValues();
        pendingRegenAt_ = now + RegenDebounce;
    }
    if (pendingRegenAt_ > 0 && now >= pendingRegenAt_) {
        pendingRegenAt_ = -1.0;
        Regenerate();
    }
}

bool MapPreviewController::HasLayoutChanged() const {
    // Only the chapter, the seeds and the layout numbers are watched. A new Config, parent object
    // or ContentPivotIsTop takes effect at the next regeneration but does not start one.
    return ChapterIndex != lastChapterIndex_ || MapSeed != lastMapSeed_ || EncounterSeed != lastEncounterSeed_ ||
           !Approximately(CellWidth, lastCellWidth_) || !Approximately(CellHeight, lastCellHeight_) ||
           !Approximately(PaddingTop, lastPaddingTop_) || !Approximately(PaddingBottom, lastPaddingBottom_) ||
           !Approximately(XWanderAmount, lastXWanderAmount_) || !Approximately(YWanderAmount, lastYWanderAmount_) ||
           !Approximately(StaggerR, lastStaggerR_);
}

void MapPreviewController::CacheLayoutValues() {
    lastChapterIndex_ = ChapterIndex;
    lastMapSeed_ = MapSeed;
    lastEncounterSeed_ = EncounterSeed;
    lastCellWidth_ = CellWidth;
    lastCellHeight_ = CellHeight;
    lastPaddingTop_ = PaddingTop;
    lastPaddingBottom_ = PaddingBottom;
    lastXWanderAmount_ = XWanderAmount;
    lastYWanderAmount_ = YWanderAmount;
    lastStaggerR_ = StaggerR;
}

void MapPreviewController::Regenerate() {
    // Without a configuration the method returns before Clear, so the previous preview stays and
    // the counter does not move.
    if (!Config) return;
    Clear();
    const domain::MapGenerator generator(Config);
    const std::unique_ptr<domain::DungeonMap> map = generator.Generate(ChapterIndex, MapSeed, EncounterSeed, nullptr, true);
    // Counted even when the generator returns no map, in which case the preview is left empty.
    ++regenerations_;
    if (map) Render(*map);
}

void MapPreviewController::Clear() {
    platform::engine::World& world = GetWorld();
    for (MapPreviewPoint* node : spawnedNodes_) {
        // Deactivated first so that the old room is hidden whenever the destruction itself takes
        // effect.
        node->GetGameObject().SetActive(false);
        world.Destroy(node->GetGameObject());
    }
    for (PathFindLine* edge : spawnedEdges_) {
        edge->GetGameObject().SetActive(false);
        world.Destroy(edge->GetGameObject());
    }
    // These pointers refer to the objects just destroyed, so all three containers must be emptied
    // before anything reads them again.
    spawnedNodes_.clear();
    spawnedEdges_.clear();
    nodeRects_.clear();
}

platform::ui::RectTransform* MapPreviewController::NodeRect(int32_t nodeId) const {
    const auto found = nodeRects_.find(nodeId);
    return found == nodeRects_.end() ? nullptr : found->second;
}

void MapPreviewController::Render(const domain::DungeonMap& map) {
    // The content gets one cell more than the row count: with 15 rows of 220 and both paddings at
    // 100 its height is 220 * 16 + 200 = 3720.
    const int32_t rowCount = Config->GetRowCount(ChapterIndex);
    if (Contents)
        Contents->SetSizeDelta({Contents->SizeDelta().x, CellHeight * static_cast<float>(rowCount + 1) + PaddingTop + PaddingBottom});
    // Centres the columns on x = 0: with 7 columns of 300 the half width is 900, so columns 0 to 6
    // lie at -900 to 900 before jitter.
    const float halfWidth = CellWidth * static_cast<float>(Config->GridWidth() - 1) * 0.5f;
    const float halfHeight = CellHeight * static_cast<float>(rowCount) * 0.5f;
    for (const auto& node : map.Nodes()) SpawnNode(*node, halfWidth, halfHeight, rowCount + 1);
    // Every listed connection is drawn, a pair listed on both of its rooms twice.
    for (const auto& node : map.Nodes()) {
        platform::ui::RectTransform* from = NodeRect(node->Id());
        if (!from) continue;
        for (const int32_t to : node->Connections())
            if (platform::ui::RectTransform* end = NodeRect(to)) SpawnEdge(from, end);
    }
}

void MapPreviewController::SpawnNode(const domain::MapNode& node, float halfWidth, float halfHeight, int32_t totalRows) {
    // Without a parent no rectangle is registered either, so Render finds no line ends and draws
    // no lines.
    if (!NodeParent) return;
    platform::engine::GameObject& go = GetWorld().CreateGameObject("MapPreviewPoint", NodeParent);
    auto& rect = platform::ui::RectTransform::Of(go);
    auto& point = go.AddComponent<MapPreviewPoint>();
    point.Initialize(IconConfig, FallbackIcon);
    point.UISet(domain::MapRoomTypeMapper::ToEffectiveMapRoomType(&node), false);
    int32_t row = node.GridY();
    // With a top pivot the last row becomes row 0 and the others go negative, while halfHeight is
    // reused as the top padding. For totalRows 16, GridY 15 gives 0 - 100 = -100, and GridY 0
    // gives 220 * -15 - 100 = -3400. The jitter below uses GridY rather than this row, so it is
    // the same for both pivots.
    if (ContentPivotIsTop) {
        // Rows run down from the top edge.
        row = node.GridY() - totalRows + 1;
        halfHeight = PaddingTop;
    }
    const int32_t x = node.GridX(), y = node.GridY();
    // The sums are formed in 64 bits and then cut to the low 32, which avoids signed overflow for
    // large seeds. Changing this changes the jitter of such maps.
    const auto wrap = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); };
    // The two axes swap the multipliers of x and y and weight the seed differently, so a room's
    // horizontal and vertical offsets are not simply the same value.
    const float px = CellWidth * static_cast<float>(x) - halfWidth +
                     XWanderAmount * DeterministicJitter(wrap(int64_t{x} * 7919 + int64_t{y} * 31 + int64_t{MapSeed} * 5));
    const float py = CellHeight * static_cast<float>(row) - halfHeight +
                     YWanderAmount * DeterministicJitter(wrap(int64_t{y} * 7919 + int64_t{x} * 31 + int64_t{MapSeed} * 3)) +
                     ((x + y) % 2 == 0 ? StaggerR : -StaggerR);
    rect.SetAnchoredPosition({px, py});
    spawnedNodes_.push_back(&point);
    nodeRects_[node.Id()] = &rect;
}

void MapPreviewController::SpawnEdge(platform::ui::RectTransform* a, platform::ui::RectTransform* b) {
    if (!EdgeParent) return;
    platform::engine::GameObject& go = GetWorld().CreateGameObject("PathFindLine", EdgeParent);
    platform::ui::RectTransform::Of(go);
    auto& line = go.AddComponent<PathFindLine>();
    line.SetColor(kPreviewLine);
    line.UISet(a, b);
    spawnedEdges_.push_back(&line);
}

// Unsigned multiplication wraps by definition, so the result is repeatable. The low 15 bits are
// then stretched over the range: 0 gives -1 and 32767 gives 1. Seed 0 stays 0 through every step
// and so gives -1.
float MapPreviewController::DeterministicJitter(int32_t seed) {
    uint32_t v = static_cast<uint32_t>(seed) * 73856093u;
    // An arithmetic shift (the sign kept), then a logical one.
    v ^= static_cast<uint32_t>(static_cast<int32_t>(v) >> 13);
    v *= 19349663u;
    v ^= v >> 16;
    return static_cast<float>(v & 32767u) / 32767.0f * 2.0f - 1.0f;
}

}  // namespace cb::ingame
