// The floor widget (the map row reached, the run's icon) and the wave boxes over a map walker.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "domain/creature/Creature.h"
#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "ingame/hud/UIFloorProgress.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "run/field/GameProceduralMapHandler.h"
#include "ui/framework/UIStateBinder.h"

namespace cb::ingame {
namespace {

// A walker over a map of the given rows (one node per row), standing on a node of a room type
// with extra waves.
class FloorTest : public ::testing::Test {
protected:
    // Builds one node per row, so nodes[i] stands in row i, and puts a new session into the
    // walker. The raw pointers are collected before the map is moved away; they stay valid as long
    // as the session keeps that map. A second call clears the list first, and Map(0) leaves it
    // empty, so no test may index nodes after that.
    void Map(int32_t rows) {
        auto map = std::make_unique<domain::DungeonMap>(1, 1);
        for (int32_t row = 0; row < rows; ++row) map->AddNode(std::make_unique<domain::MapNode>(row, 0, row));
        nodes.clear();
        for (const auto& node : map->Nodes()) nodes.push_back(node.get());
        walker.SetSession(std::make_unique<domain::ProceduralMapSession>(std::move(map), 0, std::make_shared<domain::MysteryOddsState>()));
    }
    // Lays out the widget as an outer object with a Root child holding the text and the icon, then
    // wires three sources: the walker, the sprite lookup and the lobby icon's name. The lambdas
    // capture the fixture and read it when called, so a test can change atlasHas or the map after
    // the widget is made.
    UIFloorProgress& Floor() {
        platform::engine::GameObject& go = world.CreateGameObject("UIFloorProgress");
        platform::engine::GameObject& root = world.CreateGameObject("Root", &go);
        platform::ui::Label& text = world.CreateGameObject("Text", &root).AddComponent<platform::ui::Label>();
        platform::ui::Image& icon = world.CreateGameObject("Icon", &root).AddComponent<platform::ui::Image>();
        UIFloorProgress& floor = go.AddComponent<UIFloorProgress>();
        floor.SetParts(&root, &text, &icon);
        floor.Configure([this] { return &walker; },
                        [this](std::string_view atlas, std::string_view name) {
                            asked.push_back(std::string(atlas) + "/" + std::string(name));
                            return atlasHas ? std::string(atlas) + "/" + std::string(name) : std::string();
                        },
                        [this] { return lobbyIcon; });
        return floor;
    }

    platform::engine::World world;
    run::GameProceduralMapHandler walker;
    std::vector<domain::MapNode*> nodes;
    std::vector<std::string> asked;
    bool atlasHas = false;
    std::optional<std::string> lobbyIcon = std::string("LobbyDungeon_Tower");
};

TEST_F(FloorTest, TheRowReachedOfTheMapsRowsOnlyDuringABattle) {
    UIFloorProgress& floor = Floor();
    EXPECT_FALSE(floor.IsShown()) << "no map";
    floor.Open();
    EXPECT_FALSE(floor.IsShown()) << "no map";
    Map(12);
    // Open ran while there was no map, yet it was not lost: the widget stays open and this move
    // makes it appear without a second Open.
    walker.SetCurrentNodeInternal(nodes[0]);
    EXPECT_TRUE(floor.IsShown());
    // Rows count from 0 and the text from 1: row 0 of 12 reads "1/12", row 2 reads "3/12".
    EXPECT_EQ(floor.Text()->Text(), "1/12");
    walker.SetCurrentNodeInternal(nodes[2]);
    EXPECT_EQ(floor.Text()->Text(), "3/12");
    walker.SetCurrentNodeInternal(nullptr);
    // Standing on no node counts as row 0 reached; the widget stays up because the map still has
    // rows.
    EXPECT_EQ(floor.Text()->Text(), "0/12");
    floor.Close();
    EXPECT_FALSE(floor.IsShown());
    // A move outside a battle does not show it.
    walker.SetCurrentNodeInternal(nodes[5]);
    EXPECT_FALSE(floor.IsShown());
    Map(0);
    floor.Open();
    EXPECT_FALSE(floor.IsShown()) << "an empty map";
}

// The lobby dungeon's icon from the icon atlas; a missing sprite leaves the icon off and is asked
// for again at the next refresh, a found one only once.
TEST_F(FloorTest, TheIconIsTheRunsDungeonsAndAMissingOneIsTriedAgain) {
    Map(4);
    // The node is set before the widget exists, so Open has to read the current state itself
    // instead of waiting for a move.
    walker.SetCurrentNodeInternal(nodes[1]);
    UIFloorProgress& floor = Floor();
    floor.Open();
    EXPECT_EQ(floor.ResolveIconName(), std::optional<std::string>("LobbyDungeon_Tower"));
    EXPECT_FALSE(floor.Icon()->Enabled());
    // Open made the one request. ResolveIconName works out a name without touching the atlas, so
    // calling it above added none.
    EXPECT_EQ(asked.size(), 1u);
    atlasHas = true;
    walker.SetCurrentNodeInternal(nodes[2]);
    EXPECT_TRUE(floor.Icon()->Enabled());
    EXPECT_EQ(floor.Icon()->GetSprite().address, "UIIcon/LobbyDungeon_Tower");
    walker.SetCurrentNodeInternal(nodes[3]);
    // One miss at Open and one hit at nodes[2] make two; the move to nodes[3] keeps the found
    // sprite and asks nothing.
    EXPECT_EQ(asked.size(), 2u);

    // A campaign run shows the campaign's icon.
    tables::CampaignRow row;
    row.Id = 1;
    walker.SetCampaign(std::make_shared<domain::Campaign>(domain::Campaign::FromSpec(row, nullptr)), 0);
    // lobbyIcon is still set here, so this also pins the order of choice: the campaign comes
    // before the lobby dungeon.
    EXPECT_EQ(floor.ResolveIconName(), std::optional<std::string>("Campaign"));
}

// The shipped "UIIcon" atlas, as built into the content folder, holds the campaign's icon and each
// lobby dungeon's; a name it lacks, and an atlas that is not there, give no address.
TEST_F(FloorTest, TheBuiltIconAtlasGivesTheDungeonIconsItHolds) {
    // The lookup is a plain callable, so it is first checked on its own and then handed to a
    // widget unchanged.
    const UIFloorProgress::IconLookup icons = UIFloorProgress::BuiltAtlasIcons(CB_HUD_TEST_PACKAGE);
    struct Case {
        const char* atlas;
        const char* name;
        const char* address;
    };
    const Case cases[] = {
        {"UIIcon", "Campaign", "UIIcon/Campaign"},
        {"UIIcon", "LobbyDungeon_Tower", "UIIcon/LobbyDungeon_Tower"},
        {"UIIcon", "LobbyDungeon_Boss", "UIIcon/LobbyDungeon_Boss"},
        {"UIIcon", "NoSuchDungeon", ""},
        {"NoSuchAtlas", "Campaign", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(icons(c.atlas, c.name), c.address) << c.atlas << " " << c.name;

    // A campaign run's floor widget shows the campaign icon from it.
    Map(3);
    walker.SetCurrentNodeInternal(nodes[0]);
    tables::CampaignRow row;
    row.Id = 1;
    walker.SetCampaign(std::make_shared<domain::Campaign>(domain::Campaign::FromSpec(row, nullptr)), 0);
    platform::engine::GameObject& go = world.CreateGameObject("UIFloorProgress");
    platform::engine::GameObject& root = world.CreateGameObject("Root", &go);
    platform::ui::Image& icon = world.CreateGameObject("Icon", &root).AddComponent<platform::ui::Image>();
    UIFloorProgress& floor = go.AddComponent<UIFloorProgress>();
    floor.SetParts(&root, nullptr, &icon);
    // The label is null and the lobby source is left empty: the widget must cope without a text,
    // and a campaign run gets its icon name without the lobby.
    floor.Configure([this] { return &walker; }, icons, {});
    floor.Open();
    EXPECT_TRUE(icon.Enabled());
    EXPECT_EQ(icon.GetSprite().address, "UIIcon/Campaign");
}

// Reuses the walker and the map builder of the floor tests and adds wave boxes whose binders can
// be read back as text.
class WavesTest : public FloorTest {
protected:
    // The bindings carry nothing but a state name, so switching them is visible through
    // CurrentState alone. The names must match those the widget asks for.
    ui::UIStateBinder& Binder(platform::engine::GameObject& parent, const char* name, std::initializer_list<const char*> states) {
        ui::UIStateBinder& binder = world.CreateGameObject(name, &parent).AddComponent<ui::UIStateBinder>();
        std::vector<ui::StateBinding> bindings;
        for (const char* state : states) {
            ui::StateBinding binding;
            binding.stateName = state;
            bindings.push_back(std::move(binding));
        }
        binder.SetBindings(std::move(bindings));
        return binder;
    }
    // Makes the given number of boxes, in wave order: the first box stands for the first wave.
    // Each has one binder for its grade and one for its cleared mark, and the widget takes the
    // walker through a source as the floor widget does.
    UIIntrusion& Waves(int boxes) {
        platform::engine::GameObject& go = world.CreateGameObject("UIIntrusion");
        UIIntrusion& waves = go.AddComponent<UIIntrusion>();
        std::vector<UIIntrusion::WaveBox> made;
        for (int i = 0; i < boxes; ++i) {
            platform::engine::GameObject& box = world.CreateGameObject("Box", &go);
            made.push_back({&box, &Binder(box, "Grade", {"Normal", "Epic", "Boss"}), &Binder(box, "Mark", {"Clear", "Unclear"})});
        }
        waves.SetBoxes(std::move(made));
        waves.SetHandlerSource([this] { return &walker; });
        return waves;
    }
    // Writes each box as "Grade/Mark", with "-" for a binder that has no state yet, or "off" for
    // an inactive box. It looks at the box's own active flag, so hiding the whole widget does not
    // change the result.
    std::vector<std::string> States(const UIIntrusion& waves) const {
        std::vector<std::string> out;
        for (const auto& box : waves.Boxes())
            out.push_back(box.Root->ActiveSelf() ? box.Grade->CurrentState().value_or("-") + "/" + box.Mark->CurrentState().value_or("-") : "off");
        return out;
    }
};

TEST_F(WavesTest, OneBoxPerWaveTheLastGradedByTheRoomAndTheClearedMarked) {
    Map(3);
    UIIntrusion& waves = Waves(4);
    EXPECT_FALSE(waves.IsShown()) << "hidden when made";
    walker.SetCurrentNodeInternal(nodes[0]);
    waves.Open();
    EXPECT_FALSE(waves.IsShown()) << "a single-wave room";

    nodes[1]->SetRoomType(domain::MapRoomType::Elite);
    // ExtraWaves counts the waves after the first: 2 extra make 3 waves, so of the 4 boxes the
    // last is off and the third takes the room's grade, "Epic" for an elite room.
    nodes[1]->ExtraWaves.resize(2);
    walker.SetCurrentNodeInternal(nodes[1]);
    waves.Open();
    ASSERT_TRUE(waves.IsShown());
    EXPECT_EQ(States(waves), (std::vector<std::string>{"Normal/Unclear", "Normal/Unclear", "Epic/Unclear", "off"}));

    // The first wave falls (its enemy leaves the field): the first box is cleared.
    domain::Creature enemy;
    // The enemy has to be on the field first, so that its removal empties the field and counts as
    // a cleared wave.
    walker.AddExistingEnemy(enemy);
    walker.HandleEnemyDestroy(enemy);
    EXPECT_EQ(walker.ClearedWaveCount(), 1);
    // The boxes followed the cleared wave without another Open; the grades stay as they were.
    EXPECT_EQ(States(waves), (std::vector<std::string>{"Normal/Clear", "Normal/Unclear", "Epic/Unclear", "off"}));

    waves.Close();
    EXPECT_FALSE(waves.IsShown());
}

TEST_F(WavesTest, MoreWavesThanBoxesShowTheFirstBoxesWithAWarning) {
    Map(2);
    nodes[1]->SetRoomType(domain::MapRoomType::Boss);
    // 4 extra waves and the first make 5, two more than the 3 boxes made below.
    nodes[1]->ExtraWaves.resize(4);
    walker.SetCurrentNodeInternal(nodes[1]);
    UIIntrusion& waves = Waves(3);
    // Must be in place before Open, which is where the warning is logged.
    log::LogCapture capture;
    waves.Open();
    EXPECT_EQ(capture.Count(log::Level::Warning, "[UIIntrusion] 난입 칸 3개 초과(웨이브 5) — 앞 3칸만 표시. node=1"), 1);
    // The room's grade goes to the last box shown, not to the fifth wave, so the boss is still
    // announced when boxes run out.
    EXPECT_EQ(States(waves), (std::vector<std::string>{"Normal/Unclear", "Normal/Unclear", "Boss/Unclear"}));
    // Without a node the grade falls back to the ordinary one.
    EXPECT_STREQ(UIIntrusion::LastBoxGrade(nullptr), "Normal");
}

}  // namespace
}  // namespace cb::ingame
