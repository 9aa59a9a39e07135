// The developer map preview: its jitter, its layout of a generated map and its quiet-period
// regeneration on real time.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "domain/dungeon/MapGenerationConfig.h"
#include "domain/dungeon/MapGenerator.h"
#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/DungeonMap.h"
#include "ingame/map/MapPreviewController.h"
#include "ingame/map/MapPreviewPoint.h"
#include "ingame/map/PathFindLine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {
namespace {

// Worked out apart from the code (32-bit wrap-around, the first shift keeping the sign).
TEST(MapPreviewJitter, TheSameSeedAlwaysGivesTheSameOffsetInMinusOneToOne) {
    struct Case {
        int32_t seed;
        float value;
    };
    const Case cases[] = {{0, -1.0f},           {1, 0.597094638f},     {7919, -0.006012146f}, {61725, 0.051850948f},
                          {-1, -0.414899136f},  {2147483647, -0.060151982f}, {69706, 0.223303936f}};
    for (const Case& c : cases) EXPECT_NEAR(MapPreviewController::DeterministicJitter(c.seed), c.value, 1e-5f) << c.seed;
}

TEST(MapPreviewPointTest, MapRoomTypesConvertToTheLegendsRoomTypes) {
    using domain::MapRoomType;
    using domain::RoomType;
    const std::pair<MapRoomType, RoomType> cases[] = {{MapRoomType::Monster, RoomType::Normal}, {MapRoomType::Elite, RoomType::Elite},
                                                      {MapRoomType::Rest, RoomType::Rest},      {MapRoomType::Shop, RoomType::Shop},
                                                      {MapRoomType::Treasure, RoomType::Treasure}, {MapRoomType::Mystery, RoomType::Mystery},
                                                      {MapRoomType::Boss, RoomType::Boss},      {MapRoomType::Start, RoomType::Normal},
                                                      {static_cast<MapRoomType>(42), RoomType::Normal}};
    for (const auto& [from, to] : cases) EXPECT_EQ(MapPreviewPoint::ToRoomType(from), to) << static_cast<int>(from);
}

class MapPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::engine::GameObject& canvas = world.CreateGameObject("Canvas");
        platform::ui::RectTransform::Of(canvas);
        canvas.AddComponent<platform::ui::Canvas>().SetScreenSize({1080, 2160});
        platform::engine::GameObject& contents = world.CreateGameObject("Contents", &canvas);
        platform::ui::RectTransform::Of(contents).SetSizeDelta({1080, 100});
        platform::engine::GameObject& edges = world.CreateGameObject("Edges", &contents);
        platform::ui::RectTransform::Of(edges);
        platform::engine::GameObject& nodes = world.CreateGameObject("Nodes", &contents);
        platform::ui::RectTransform::Of(nodes);
        preview = &canvas.AddComponent<MapPreviewController>();
        preview->Config = config;
        preview->Contents = &platform::ui::RectTransform::Of(contents);
        preview->NodeParent = &nodes;
        preview->EdgeParent = &edges;
    }
    std::shared_ptr<const domain::MapGenerationConfig> config = std::make_shared<domain::MapGenerationConfig>();
    platform::loop::FrameLoop frames{30};
    platform::loop::VirtualClock clock{frames};
    platform::engine::World world;
    platform::engine::Engine engine{frames, world};
    MapPreviewController* preview = nullptr;
};

// With the pivot at the top the highest row sits PaddingTop below the top edge and each lower
// row a cell further down; neighbouring cells alternate their stagger; the jitter moves each
// room by its cell's offset.
TEST_F(MapPreviewTest, RoomsSitByGridCellWithTheirStaggerAndJitter) {
    preview->XWanderAmount = 0;
    preview->YWanderAmount = 0;
    clock.StepFrame();
    ASSERT_EQ(preview->Regenerations(), 1);
    const auto map = domain::MapGenerator(config).Generate(0, 12345, 67890, nullptr, true);
    ASSERT_TRUE(map);
    const int32_t rows = config->GetRowCount(0);
    const float halfWidth = 300.0f * static_cast<float>(config->GridWidth() - 1) * 0.5f;
    EXPECT_FLOAT_EQ(preview->Contents->SizeDelta().y, 220.0f * static_cast<float>(rows + 1) + 200.0f);
    ASSERT_EQ(preview->SpawnedNodes().size(), map->Nodes().size());
    size_t edges = 0;
    for (const auto& node : map->Nodes()) {
        SCOPED_TRACE(node->Id());
        edges += node->Connections().size();
        const platform::ui::RectTransform* rect = preview->NodeRect(node->Id());
        ASSERT_NE(rect, nullptr);
        const float stagger = (node->GridX() + node->GridY()) % 2 == 0 ? 15.0f : -15.0f;
        EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, 300.0f * static_cast<float>(node->GridX()) - halfWidth);
        EXPECT_FLOAT_EQ(rect->AnchoredPosition().y, 220.0f * static_cast<float>(node->GridY() - rows) - 100.0f + stagger);
    }
    EXPECT_EQ(preview->SpawnedEdges().size(), edges);

    // The wander back on: the room at cell (1, 2), when the map has one, moves by 15 x J(69706).
    preview->XWanderAmount = 15;
    preview->Regenerate();
    for (const auto& node : map->Nodes()) {
        if (node->GridX() != 1 || node->GridY() != 2) continue;
        EXPECT_NEAR(preview->NodeRect(node->Id())->AnchoredPosition().x, 300.0f - halfWidth + 15.0f * 0.223303936f, 1e-3f);
    }
}

// Two changes 0.1 s apart regenerate once, 0.2 s of real time after the second.
TEST_F(MapPreviewTest, QuickChangesRegenerateOnceAfterTheQuietPeriod) {
    clock.StepFrame();
    ASSERT_EQ(preview->Regenerations(), 1);
    preview->CellWidth = 280;
    clock.AdvanceSeconds(0.1);
    EXPECT_TRUE(preview->RegenPending());
    preview->MapSeed = 99;
    clock.AdvanceSeconds(0.15);
    EXPECT_EQ(preview->Regenerations(), 1) << "0.15 s after the second change";
    clock.AdvanceSeconds(0.1);
    EXPECT_EQ(preview->Regenerations(), 2);
    EXPECT_FALSE(preview->RegenPending());
    // A change smaller than the float tolerance is no change.
    preview->CellWidth = 280.0001f;
    clock.AdvanceSeconds(0.5);
    EXPECT_EQ(preview->Regenerations(), 2);
}

}  // namespace
}  // namespace cb::ingame
