// The run map over small authored maps: where rooms and lines go, which rooms can be chosen and
// what a tap does, the legend, the scroll placement and the choice as the run's path chooser.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/MysteryOddsState.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "ingame/map/PathFindGuide.h"
#include "ingame/map/PathFindLine.h"
#include "ingame/map/PathFindPoint.h"
#include "ingame/map/UIProceduralMap.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/Scheduler.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "support/SourceTree.h"
#include "tests/fixtures/LocalizationFixture.h"
#include "tests/fixtures/RunMapPointer.h"
#include "tests/fixtures/render/Golden.h"

namespace cb::ingame {
namespace {

using domain::MapRoomType;
using domain::PathIconState;

struct NodeSpec {
    int32_t id, x, y;
    MapRoomType type;
    std::vector<int32_t> next;
};

// A map of the given nodes, its session standing on the visited path (in order).
std::unique_ptr<domain::ProceduralMapSession> MakeSession(const std::vector<NodeSpec>& nodes, const std::vector<int32_t>& path) {
    auto map = std::make_unique<domain::DungeonMap>(11, 22);
    for (const NodeSpec& spec : nodes) {
        auto node = std::make_unique<domain::MapNode>(spec.id, spec.x, spec.y);
        node->SetRoomType(spec.type);
        for (int32_t next : spec.next) node->AddConnection(next);
        map->AddNode(std::move(node));
    }
    auto session = std::make_unique<domain::ProceduralMapSession>(std::move(map), 0, std::make_shared<domain::MysteryOddsState>());
    for (int32_t id : path) EXPECT_TRUE(session->VisitNode(id)) << id;
    return session;
}

// Start 0; A 1, B 2 (an elite); C 3, D 4 (an elite), E 5; the boss 6. D also lists its link to
// B, which must still be drawn once.
std::vector<NodeSpec> SmallMap() {
    return {{0, 1, 0, MapRoomType::Start, {1, 2}},   {1, 0, 1, MapRoomType::Monster, {3, 4}}, {2, 2, 1, MapRoomType::Elite, {4, 5}},
            {3, 0, 2, MapRoomType::Rest, {6}},       {4, 1, 2, MapRoomType::Elite, {6, 2}},   {5, 2, 2, MapRoomType::Shop, {6}},
            {6, 1, 3, MapRoomType::Boss, {}}};
}

// A map of `rows` rows of three rooms (ids row * 3 + column), each linked to the room above it.
std::vector<NodeSpec> TallMap(int32_t rows) {
    std::vector<NodeSpec> nodes;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < 3; ++c) {
            NodeSpec n{r * 3 + c, c, r, MapRoomType::Monster, {}};
            if (r + 1 < rows) n.next = {(r + 1) * 3 + c};
            nodes.push_back(n);
        }
    return nodes;
}

domain::RoomIconConfig Icons() {
    const auto loaded = domain::RoomIconConfig::FromJson(R"({"_entries": [
        {"RoomType": "Normal", "Icons": {"Dim": "Map/Icon_Battle_Dim", "Dark": "Map/Icon_Battle_Dark", "Bright": "Map/Icon_Battle_Bright"}},
        {"RoomType": "Elite", "Icons": {"Dim": "Map/Icon_Elite_Dim", "Dark": "Map/Icon_Elite_Dark", "Bright": "Map/Icon_Elite_Bright"}},
        {"RoomType": "Boss", "Icons": {"Dim": "Map/Icon_Boss_Dim", "Dark": "", "Bright": "Map/Icon_Boss_Bright"}}]})");
    EXPECT_TRUE(loaded.Ok()) << loaded.Error;
    return loaded.Value;
}

class UIProceduralMapTest : public text::testing::LocalizationTest {
protected:
    void SetUp() override {
        LocalizationTest::SetUp();
        std::ifstream in(testsupport::SourcePath("content/text/language.json"));
        std::stringstream table;
        table << in.rdbuf();
        Load(table.str(), Language::English);
        map = &UIProceduralMap::Create(world, &icons);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) clock.StepFrame();
    }
    std::string Sprite(int32_t id) const { return map->PointOf(id)->Icon()->GetSprite().address; }
    void Tap(int32_t id) {
        const auto at = testfixtures::VisiblePoint(*map, id);
        ASSERT_TRUE(at) << "room " << id << " is not on the screen";
        events.Tap(0, *at);
    }

    domain::RoomIconConfig icons = Icons();
    platform::loop::FrameLoop frames{30};
    platform::loop::VirtualClock clock{frames};
    // The chooser's waits are the loop's.
    platform::async::CurrentSchedulerScope scheduler{frames.Scheduler()};
    platform::engine::World world;
    platform::engine::Engine engine{frames, world};
    platform::ui::EventSystem events{world};
    UIProceduralMap* map = nullptr;
};

TEST_F(UIProceduralMapTest, RoomsSitByRowAndRankAndEachConnectionIsDrawnOnce) {
    auto session = MakeSession(SmallMap(), {0});
    map->UISet(*session, session->GetAvailableNextNodes(), PathFindMode::Select);
    // Four rows: 220 each and the paddings.
    EXPECT_FLOAT_EQ(map->RowCellHeight(), 220.0f);
    EXPECT_FLOAT_EQ(map->ContentHeight(), 220.0f * 4 + 200.0f);
    const float top = map->ContentHeight() * 0.5f - 100.0f;
    struct Place {
        int32_t id;
        float x, y;
        const char* name;
    };
    const Place places[] = {{0, 0, top - 660, "PathFindPoint_Start"}, {1, -100, top - 440, "PathFindPoint_X0_Y1"},
                            {2, 100, top - 440, "PathFindPoint_X1_Y1"}, {3, -200, top - 220, "PathFindPoint_X0_Y2"},
                            {4, 0, top - 220, "PathFindPoint_X1_Y2"},   {5, 200, top - 220, "PathFindPoint_X2_Y2"},
                            {6, 0, top, "PathFindPoint_X0_Y3"}};
    ASSERT_EQ(map->PointCount(), 7u);
    for (const Place& p : places) {
        SCOPED_TRACE(p.id);
        PathFindPoint* point = map->PointOf(p.id);
        ASSERT_NE(point, nullptr);
        const Vector2 at = platform::ui::RectTransform::Of(point->GetGameObject()).AnchoredPosition();
        EXPECT_FLOAT_EQ(at.x, p.x);
        EXPECT_FLOAT_EQ(at.y, p.y);
        EXPECT_EQ(point->GetGameObject().Name(), p.name);
    }
    // Nine connections, the one listed on both B and D drawn once; each line spans its ends.
    ASSERT_EQ(map->Lines().size(), 9u);
    for (PathFindLine* line : map->Lines()) {
        const Vector2 a = line->Start()->AnchoredPosition(), b = line->End()->AnchoredPosition();
        const auto& rt = platform::ui::RectTransform::Of(line->GetGameObject());
        EXPECT_NEAR(rt.SizeDelta().y, std::hypot(b.x - a.x, b.y - a.y), 1e-3f);
        EXPECT_NEAR(rt.AnchoredPosition().x, (a.x + b.x) * 0.5f, 1e-3f);
        EXPECT_NEAR(rt.AnchoredPosition().y, (a.y + b.y) * 0.5f, 1e-3f);
    }
    // A line straight up is turned by 180 degrees (its vertical axis from the start to the end).
    const auto up = std::find_if(map->Lines().begin(), map->Lines().end(), [](PathFindLine* l) {
        return l->Start()->AnchoredPosition().x == 0.0f && l->End()->AnchoredPosition().x == 0.0f;
    });
    ASSERT_NE(up, map->Lines().end());
    EXPECT_NEAR((*up)->GetGameObject().GetTransform().LocalEulerAngles().z, 180.0f, 1e-3f);
}

TEST_F(UIProceduralMapTest, AMapOfFewRowsUsesTheSparseRowHeight) {
    auto session = MakeSession({{0, 0, 0, MapRoomType::Start, {1}}, {1, 0, 1, MapRoomType::Monster, {2}}, {2, 0, 2, MapRoomType::Boss, {}}}, {});
    map->UISet(*session, session->GetAvailableNextNodes(), PathFindMode::Select);
    EXPECT_FLOAT_EQ(map->RowCellHeight(), 700.0f);
    EXPECT_FLOAT_EQ(map->ContentHeight(), 700.0f * 3 + 200.0f);
}

// Passed rooms are dark, the ones linked to the current room bright and open for choice, the
// rest dim; the start node shows the start icon; a missing sprite falls back to it too.
TEST_F(UIProceduralMapTest, EachRoomShowsTheIconOfItsStateAndTheOpenWaysAreGold) {
    auto session = MakeSession(SmallMap(), {0, 2});
    map->UISet(*session, session->GetAvailableNextNodes(), PathFindMode::Select);
    struct Expect {
        int32_t id;
        PathIconState state;
        const char* sprite;
    };
    const Expect expected[] = {{0, PathIconState::Passed, UIProceduralMap::StartIcon},
                               {1, PathIconState::Upcoming, "Map/Icon_Battle_Dim"},
                               {2, PathIconState::Passed, "Map/Icon_Elite_Dark"},
                               {3, PathIconState::Upcoming, UIProceduralMap::StartIcon},  // no set for rest rooms
                               {4, PathIconState::Current, "Map/Icon_Elite_Bright"},
                               {5, PathIconState::Current, UIProceduralMap::StartIcon},
                               {6, PathIconState::Upcoming, "Map/Icon_Boss_Dim"}};
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(map->PointOf(e.id)->IconState(), e.state);
        EXPECT_EQ(map->PointOf(e.id)->CanBeSelected(), e.state == PathIconState::Current);
        EXPECT_EQ(Sprite(e.id), e.sprite);
    }
    // The room the run stands in is the one ringed as current; passed rooms keep a full ring.
    EXPECT_TRUE(map->PointOf(2)->IsCurrent());
    EXPECT_FALSE(map->PointOf(0)->IsCurrent());
    EXPECT_FLOAT_EQ(map->PointOf(0)->RingFill(), 1.0f);
    EXPECT_FLOAT_EQ(map->PointOf(4)->RingFill(), 0.0f);
    EXPECT_NE(map->PointOf(2)->Ring()->GetColor(), map->PointOf(0)->Ring()->GetColor());
    // The walked line 0-2, the open ways 2-4 and 2-5, and the rest: three colours.
    const auto colourOf = [&](int32_t a, int32_t b) {
        for (PathFindLine* line : map->Lines()) {
            const auto* s = &platform::ui::RectTransform::Of(map->PointOf(a)->GetGameObject());
            const auto* e = &platform::ui::RectTransform::Of(map->PointOf(b)->GetGameObject());
            if ((line->Start() == s && line->End() == e) || (line->Start() == e && line->End() == s)) return line->GetColor();
        }
        ADD_FAILURE() << "no line " << a << "-" << b;
        return platform::ui::Color{};
    };
    EXPECT_EQ(colourOf(2, 4), colourOf(2, 5));
    EXPECT_NE(colourOf(2, 4), colourOf(0, 2));
    EXPECT_NE(colourOf(2, 4), colourOf(1, 3));
    EXPECT_NE(colourOf(0, 2), colourOf(1, 3));
    EXPECT_EQ(colourOf(0, 1), colourOf(1, 3));
}

// A tap on a room that cannot be chosen says why and changes nothing: no selection, the same
// states and sprites, the session untouched, the choice still awaited.
TEST_F(UIProceduralMapTest, ATapOnARoomThatIsNotOfferedIsRefusedWithItsReason) {
    auto session = MakeSession(SmallMap(), {0, 1});
    const auto offered = session->GetAvailableNextNodes();
    auto choice = map->ChooseAsync(*session, offered, {});
    Frames(2);
    const std::vector<int32_t> walked = session->VisitedNodeIds();
    std::vector<PathIconState> states;
    for (int32_t id = 0; id < 7; ++id) states.push_back(map->PointOf(id)->IconState());
    struct Case {
        int32_t id;
        const char* reason;
    };
    const Case cases[] = {{0, "You have already passed this room."},
                          {1, "You have already passed this room."},
                          {5, "Only a room linked to the one you stand in can be chosen."},
                          {2, "Only a room linked to the one you stand in can be chosen."},
                          {6, "Only a room linked to the one you stand in can be chosen."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Tap(c.id);
        Frames(3);
        EXPECT_EQ(map->Refusal(), c.reason);
        EXPECT_EQ(map->SelectedNode(), nullptr);
        EXPECT_TRUE(map->AwaitingChoice());
        EXPECT_FALSE(choice.IsCompleted());
        EXPECT_FALSE(map->PointOf(c.id)->IsSelected());
        for (int32_t id = 0; id < 7; ++id) EXPECT_EQ(map->PointOf(id)->IconState(), states[static_cast<size_t>(id)]) << id;
        EXPECT_EQ(session->VisitedNodeIds(), walked);
        EXPECT_EQ(session->CurrentNodeId(), 1);
    }
    // An offered room is then taken, and the refusal goes.
    Tap(4);
    EXPECT_EQ(map->Refusal(), "");
    clock.AdvanceSeconds(1.0);
    ASSERT_TRUE(choice.IsCompleted());
    EXPECT_EQ(choice.Result(), session->Map()->GetNode(4));
}

// The tap chooses at once: the ring fills over 0.4 s, the map fades out over 0.35 s of
// unscaled time and hides, and only then does the chooser answer. Taps in between do nothing.
TEST_F(UIProceduralMapTest, ATapOnAnOfferedRoomAnswersTheChooserAfterTheRingAndTheFade) {
    auto session = MakeSession(SmallMap(), {0});
    const auto offered = session->GetAvailableNextNodes();
    auto choice = map->ChooseAsync(*session, offered, {});
    EXPECT_TRUE(map->Shown());
    EXPECT_TRUE(map->AwaitingChoice());
    EXPECT_FALSE(map->CloseButton()->ActiveSelf());
    Frames(1);
    Tap(2);
    EXPECT_EQ(map->SelectedNode(), session->Map()->GetNode(2));
    EXPECT_EQ(map->PointOf(2)->IconState(), PathIconState::Highlighted);
    Tap(1);  // too late: the choice is made
    EXPECT_EQ(map->SelectedNode(), session->Map()->GetNode(2));
    clock.AdvanceSeconds(0.3);
    EXPECT_FALSE(choice.IsCompleted());
    EXPECT_TRUE(map->Shown());
    clock.AdvanceSeconds(0.3);
    EXPECT_FALSE(choice.IsCompleted());
    EXPECT_LT(map->GetGameObject().GetComponent<platform::ui::CanvasGroup>()->Alpha(), 1.0f);
    clock.AdvanceSeconds(0.3);
    ASSERT_TRUE(choice.IsCompleted());
    EXPECT_EQ(choice.Result(), session->Map()->GetNode(2));
    EXPECT_FALSE(map->Shown());
    EXPECT_FALSE(map->AwaitingChoice());
    // The chooser chose; the session is the run's to move.
    EXPECT_EQ(session->CurrentNodeId(), 0);
}

TEST_F(UIProceduralMapTest, ACancelledChoiceHidesTheMap) {
    auto session = MakeSession(SmallMap(), {0});
    platform::async::CancellationTokenSource cts;
    auto choice = map->ChooseAsync(*session, session->GetAvailableNextNodes(), cts.Token());
    Frames(2);
    cts.Cancel();
    Frames(2);
    EXPECT_TRUE(choice.IsCanceled());
    EXPECT_FALSE(map->Shown());
    EXPECT_FALSE(map->AwaitingChoice());
}

TEST_F(UIProceduralMapTest, InViewModeTapsOnRoomsAreIgnoredAndTheCloseButtonHidesTheMap) {
    auto session = MakeSession(SmallMap(), {0});
    map->UISet(*session, session->GetAvailableNextNodes(), PathFindMode::View);
    Frames(1);
    EXPECT_TRUE(map->CloseButton()->ActiveSelf());
    Tap(1);
    Tap(3);
    EXPECT_EQ(map->SelectedNode(), nullptr);
    EXPECT_EQ(map->Refusal(), "");
    EXPECT_EQ(map->PointOf(1)->IconState(), PathIconState::Current);
    events.Tap(0, testfixtures::ScreenCentre(*map, *map->CloseButton()));
    EXPECT_FALSE(map->Shown());
}

// Tapping a legend entry highlights every room of its type that is not open for choice; a
// second tap clears it, and another entry moves the highlight.
TEST_F(UIProceduralMapTest, TheLegendHighlightsOneRoomTypeAtATime) {
    auto session = MakeSession(SmallMap(), {0});
    map->UISet(*session, session->GetAvailableNextNodes(), PathFindMode::Select);
    Frames(1);
    PathFindGuideSlot* elite = nullptr;
    PathFindGuideSlot* boss = nullptr;
    for (PathFindGuideSlot* slot : map->Guide()->Slots()) {
        if (slot->RoomType() == domain::RoomType::Elite) elite = slot;
        if (slot->RoomType() == domain::RoomType::Boss) boss = slot;
    }
    ASSERT_TRUE(elite && boss);
    EXPECT_EQ(elite->Name()->Text(), "Elite");
    const auto tapSlot = [&](PathFindGuideSlot* slot) { events.Tap(0, testfixtures::ScreenCentre(*map, slot->GetGameObject())); };

    tapSlot(elite);
    EXPECT_EQ(map->HighlightedRoomType(), domain::RoomType::Elite);
    EXPECT_TRUE(elite->Lit());
    EXPECT_EQ(map->PointOf(4)->IconState(), PathIconState::Highlighted);
    EXPECT_EQ(Sprite(4), "Map/Icon_Elite_Bright");
    EXPECT_FALSE(map->PointOf(4)->CanBeSelected()) << "a highlighted room ahead still cannot be chosen";
    EXPECT_EQ(map->PointOf(2)->IconState(), PathIconState::Current) << "an open room keeps its look";
    EXPECT_EQ(map->PointOf(6)->IconState(), PathIconState::Upcoming);

    tapSlot(boss);
    EXPECT_EQ(map->HighlightedRoomType(), domain::RoomType::Boss);
    EXPECT_FALSE(elite->Lit());
    EXPECT_EQ(map->PointOf(4)->IconState(), PathIconState::Upcoming);
    EXPECT_EQ(Sprite(4), "Map/Icon_Elite_Dim");
    EXPECT_EQ(map->PointOf(6)->IconState(), PathIconState::Highlighted);

    tapSlot(boss);
    EXPECT_EQ(map->HighlightedRoomType(), std::nullopt);
    EXPECT_FALSE(boss->Lit());
    EXPECT_EQ(map->PointOf(6)->IconState(), PathIconState::Upcoming);
    EXPECT_EQ(Sprite(6), "Map/Icon_Boss_Dim");
}

// A map taller than the viewport opens scrolled so that the first open room's row is in the
// middle of the viewport (clamped at the ends), whichever row the run stands on.
TEST_F(UIProceduralMapTest, ATallMapOpensScrolledToTheRoomsOpenForChoice) {
    for (const std::vector<int32_t>& path : {std::vector<int32_t>{0}, std::vector<int32_t>{1, 4, 7, 10, 13, 16}, std::vector<int32_t>{2, 5, 8, 11, 14, 17, 20, 23, 26, 29, 32, 35, 38}}) {
        SCOPED_TRACE(path.size());
        auto session = MakeSession(TallMap(15), path);
        map->UISet(*session, session->GetAvailableNextNodes(), PathFindMode::Select);
        Frames(1);
        ASSERT_GT(map->ContentHeight(), map->ViewportHeight());
        const auto target = map->TargetNormalized();
        ASSERT_TRUE(target);
        EXPECT_NEAR(map->ScrollView()->VerticalNormalizedPosition(), *target, 1e-4f);
        const int32_t next = session->GetAvailableNextNodes().front()->Id();
        EXPECT_TRUE(testfixtures::VisiblePoint(*map, next)) << "the open room is on the screen";
        if (path.size() == 1) {
            EXPECT_FALSE(testfixtures::VisiblePoint(*map, 44)) << "the far end is not";
        }
    }
}

// Only what the viewport can show is drawn: scrolling switches the rooms and lines that come
// into view on and those that leave it off.
TEST_F(UIProceduralMapTest, RoomsAndLinesOutsideTheViewportAreNotDrawn) {
    auto session = MakeSession(TallMap(15), {0});
    map->UISet(*session, session->GetAvailableNextNodes(), PathFindMode::Select);
    Frames(1);
    const auto shownLines = [&] {
        return std::count_if(map->Lines().begin(), map->Lines().end(), [](PathFindLine* l) { return l->GetGameObject().ActiveSelf(); });
    };
    EXPECT_TRUE(map->PointOf(0)->GetGameObject().ActiveSelf());
    EXPECT_TRUE(map->PointOf(3)->GetGameObject().ActiveSelf());
    EXPECT_FALSE(map->PointOf(44)->GetGameObject().ActiveSelf());
    const auto atBottom = shownLines();
    EXPECT_GT(atBottom, 0);
    EXPECT_LT(atBottom, static_cast<long>(map->Lines().size()));
    map->ScrollView()->SetVerticalNormalizedPosition(1.0f);
    EXPECT_TRUE(map->PointOf(44)->GetGameObject().ActiveSelf());
    EXPECT_FALSE(map->PointOf(0)->GetGameObject().ActiveSelf());
    EXPECT_TRUE(testfixtures::VisiblePoint(*map, 44));
    EXPECT_GT(shownLines(), 0);
    // Every room whose centre the viewport shows is drawn.
    for (int32_t id = 0; id < 45; ++id) {
        if (testfixtures::VisiblePoint(*map, id)) {
            EXPECT_TRUE(map->PointOf(id)->GetGameObject().ActiveSelf()) << id;
        }
    }
}

// A second showing replaces the first's rooms and lines.
TEST_F(UIProceduralMapTest, ShowingAgainLeavesOnlyTheNewMapsRooms) {
    auto small = MakeSession(SmallMap(), {0});
    map->UISet(*small, small->GetAvailableNextNodes(), PathFindMode::Select);
    auto tall = MakeSession(TallMap(5), {});
    map->UISet(*tall, tall->GetAvailableNextNodes(), PathFindMode::Select);
    Frames(1);
    EXPECT_EQ(map->PointCount(), 15u);
    EXPECT_EQ(map->Lines().size(), 12u);
    // The first showing's objects are gone by the end of the frame.
    EXPECT_EQ(map->PointOf(0)->GetGameObject().Parent()->ChildCount(), 15);
}

// The chapter intro: the overlay fades in over 0.4 s, holds, and fades out by 1.8 s while the
// tall map scrolls from its top to the rooms open for choice; no tap is taken until it ends.
TEST_F(UIProceduralMapTest, TheChapterIntroFadesOverTheMapWhileItScrollsAndTakesNoTapUntilItEnds) {
    auto session = MakeSession(TallMap(12), {});
    ASSERT_TRUE(session->VisitNode(1));
    const auto offered = session->GetAvailableNextNodes();
    run::MapOpening opening;
    opening.Intro = run::MapIntroInfo{"Act 2", "Chapter 2: The Caves", false};
    map->PrepareOpening(std::move(opening));
    auto choice = map->ChooseAsync(*session, offered, {});
    const float target = *map->TargetNormalized();
    ASSERT_LT(target, 0.5f);
    EXPECT_TRUE(map->Presenting());
    EXPECT_FALSE(map->AwaitingChoice());
    EXPECT_EQ(map->IntroActText(), "Act 2");
    EXPECT_EQ(map->IntroNameText(), "Chapter 2: The Caves");
    EXPECT_TRUE(map->IntroActShown());
    clock.AdvanceSeconds(0.2);
    EXPECT_NEAR(map->IntroAlpha(), 0.5f, 0.1f);
    EXPECT_GT(map->ScrollView()->VerticalNormalizedPosition(), 0.9f);
    clock.AdvanceSeconds(0.6);
    EXPECT_FLOAT_EQ(map->IntroAlpha(), 1.0f);
    map->OnClickPoint(*map->PointOf(offered.front()->Id()), *offered.front());
    EXPECT_EQ(map->SelectedNode(), nullptr);
    clock.AdvanceSeconds(1.1);
    EXPECT_FALSE(map->Presenting());
    EXPECT_TRUE(map->AwaitingChoice());
    EXPECT_FALSE(map->IntroOverlay()->ActiveSelf());
    EXPECT_NEAR(map->ScrollView()->VerticalNormalizedPosition(), target, 0.01f);
    Tap(offered.front()->Id());
    EXPECT_EQ(map->SelectedNode(), offered.front());
    clock.AdvanceSeconds(1.0);
    EXPECT_TRUE(choice.IsCompleted());
}

// A single-chapter run's intro names the dungeon without an act; the next showing has no intro.
TEST_F(UIProceduralMapTest, ASingleChapterIntroShowsNoActAndTheIntroPlaysOnce) {
    auto session = MakeSession(SmallMap(), {0});
    run::MapOpening opening;
    opening.Intro = run::MapIntroInfo{"Act 1", "The Forest Path", true};
    map->PrepareOpening(std::move(opening));
    auto first = map->ChooseAsync(*session, session->GetAvailableNextNodes(), {});
    EXPECT_FALSE(map->IntroActShown());
    clock.AdvanceSeconds(0.8);
    EXPECT_TRUE(map->IntroOverlay()->ActiveSelf());
    clock.AdvanceSeconds(1.2);
    ASSERT_TRUE(map->AwaitingChoice());
    Tap(1);
    clock.AdvanceSeconds(1.0);
    ASSERT_TRUE(first.IsCompleted());
    auto second = map->ChooseAsync(*session, session->GetAvailableNextNodes(), {});
    EXPECT_FALSE(map->Presenting());
    EXPECT_TRUE(map->AwaitingChoice());
    EXPECT_FALSE(map->IntroOverlay()->ActiveSelf());
    Tap(2);
    clock.AdvanceSeconds(1.0);
    EXPECT_TRUE(second.IsCompleted());
}

// Reveals: each handed room that has a pinned special room is scrolled to and revealed in order;
// a room without one is skipped. Taps wait for the last reveal.
TEST_F(UIProceduralMapTest, PinnedSpecialRoomsAreRevealedInOrderBeforeTheMapTakesTaps) {
    auto session = MakeSession(TallMap(12), {});
    ASSERT_TRUE(session->VisitNode(1));
    ASSERT_TRUE(session->PinMysteryRoom(31, "Mystery_A"));
    ASSERT_TRUE(session->PinMysteryRoom(10, "Mystery_B"));
    const auto offered = session->GetAvailableNextNodes();
    run::MapOpening opening;
    opening.Reveals = {31, 20, 10};
    map->PrepareOpening(std::move(opening));
    auto choice = map->ChooseAsync(*session, offered, {});
    EXPECT_TRUE(map->Presenting());
    clock.AdvanceSeconds(0.55 + 0.3 + 0.1);
    EXPECT_EQ(map->Revealed(), std::vector<int32_t>{31});
    EXPECT_EQ(map->PointOf(31)->RevealsPlayed(), 1);
    map->OnClickPoint(*map->PointOf(offered.front()->Id()), *offered.front());
    EXPECT_EQ(map->SelectedNode(), nullptr);
    clock.AdvanceSeconds(5.0);
    EXPECT_EQ(map->Revealed(), (std::vector<int32_t>{31, 10}));
    EXPECT_EQ(map->PointOf(20)->RevealsPlayed(), 0);
    EXPECT_FALSE(map->Presenting());
    ASSERT_TRUE(map->AwaitingChoice());
    EXPECT_NEAR(map->ScrollView()->VerticalNormalizedPosition(), *map->TargetNormalized(), 0.01f);
    Tap(offered.front()->Id());
    EXPECT_EQ(map->SelectedNode(), offered.front());
    clock.AdvanceSeconds(1.0);
    EXPECT_TRUE(choice.IsCompleted());
}

// The intro at its full strength over the map.
TEST_F(UIProceduralMapTest, TheChapterIntroMatchesItsGolden) {
    // The shipped room icons, on a map of their own (the fixture's map names test sprites).
    map->GetGameObject().SetActive(false);
    const domain::RoomIconConfig shipped = domain::RoomIconConfig::Load(std::filesystem::path(CB_MAP_TEST_PACKAGE) / "RoomIconConfig.json");
    map = &UIProceduralMap::Create(world, &shipped);
    auto session = MakeSession(SmallMap(), {0});
    run::MapOpening opening;
    opening.Intro = run::MapIntroInfo{"Act 1", "Chapter 1: The Forest Path", false};
    map->PrepareOpening(std::move(opening));
    auto choice = map->ChooseAsync(*session, session->GetAvailableNextNodes(), {});
    clock.AdvanceSeconds(0.8);
    ASSERT_FLOAT_EQ(map->IntroAlpha(), 1.0f);
    platform::render::Fonts fonts;
    platform::render::RenderOptions o;
    o.contentDir = CB_MAP_TEST_PACKAGE;
    o.background = {0.02f, 0.02f, 0.03f, 1};
    const platform::render::RenderResult r = platform::render::RenderToPixels(world, fonts, o);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.missingSprites.empty()) << r.missingSprites.front();
    EXPECT_EQ(platform::render::test::CheckGolden(r.pixels, "run_map_chapter_intro", 24, 0.002, "tests/ingame/map/golden"), "");
    clock.AdvanceSeconds(1.2);
    Tap(1);
    clock.AdvanceSeconds(1.0);
    EXPECT_TRUE(choice.IsCompleted());
}

}  // namespace
}  // namespace cb::ingame
