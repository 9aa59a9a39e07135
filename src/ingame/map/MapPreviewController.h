#pragma once
// A developer's preview of a generated chapter map, placed in a scene on its own: it generates
// the map of its chapter and seeds with the procedural generator over its configuration (no
// mystery odds state, as a first campaign) and draws it with preview rooms and the run map's
// lines, each room offset by a jitter fixed by its grid cell and the map seed and by a
// checkerboard stagger. When a layout value changes it regenerates once the values have been
// quiet for RegenDebounce seconds of real time. Nothing in the game calls it.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/Graphic.h"

namespace cb::domain {
class DungeonMap;
class MapGenerationConfig;
class MapNode;
class RoomIconConfig;
}  // namespace cb::domain
namespace cb::platform::ui {
class RectTransform;
}  // namespace cb::platform::ui

namespace cb::ingame {

class MapPreviewPoint;
class PathFindLine;

class MapPreviewController final : public platform::engine::Component {
public:
    static constexpr double RegenDebounce = 0.2;

    // ---- inputs
    std::shared_ptr<const domain::MapGenerationConfig> Config;
    int32_t ChapterIndex = 0;
    int32_t MapSeed = 12345;
    int32_t EncounterSeed = 67890;
    // ---- layout
    float CellWidth = 300.0f;
    float CellHeight = 220.0f;
    float PaddingTop = 100.0f;
    float PaddingBottom = 100.0f;
    // The content rectangle whose height the preview sets (optional).
    platform::ui::RectTransform* Contents = nullptr;
    bool ContentPivotIsTop = true;
    float XWanderAmount = 15.0f;
    float YWanderAmount = 25.0f;
    float StaggerR = 15.0f;
    // ---- where rooms and lines go, and how rooms look
    platform::engine::GameObject* NodeParent = nullptr;
    platform::engine::GameObject* EdgeParent = nullptr;
    const domain::RoomIconConfig* IconConfig = nullptr;
    platform::ui::Sprite FallbackIcon;

    void Start() override;
    void Update() override;

    bool HasLayoutChanged() const;
    void CacheLayoutValues();
    void Regenerate();
    void Clear();
    void Render(const domain::DungeonMap& map);
    // A value in [-1, 1] fixed by the seed (32-bit arithmetic with wrap-around).
    static float DeterministicJitter(int32_t seed);

    const std::vector<MapPreviewPoint*>& SpawnedNodes() const { return spawnedNodes_; }
    const std::vector<PathFindLine*>& SpawnedEdges() const { return spawnedEdges_; }
    platform::ui::RectTransform* NodeRect(int32_t nodeId) const;
    // Regenerations so far.
    int32_t Regenerations() const { return regenerations_; }
    bool RegenPending() const { return pendingRegenAt_ > 0; }

private:
    void SpawnNode(const domain::MapNode& node, float halfWidth, float halfHeight, int32_t totalRows);
    void SpawnEdge(platform::ui::RectTransform* a, platform::ui::RectTransform* b);

    std::vector<MapPreviewPoint*> spawnedNodes_;
    std::vector<PathFindLine*> spawnedEdges_;
    std::unordered_map<int32_t, platform::ui::RectTransform*> nodeRects_;
    int32_t lastChapterIndex_ = 0, lastMapSeed_ = 0, lastEncounterSeed_ = 0;
    float lastCellWidth_ = 0, lastCellHeight_ = 0, lastPaddingTop_ = 0, lastPaddingBottom_ = 0;
    float lastXWanderAmount_ = 0, lastYWanderAmount_ = 0, lastStaggerR_ = 0;
    double pendingRegenAt_ = -1.0;
    int32_t regenerations_ = 0;
};

}  // namespace cb::ingame
