// The generator's steps on small authored maps.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "domain/dungeon/MapAnchorPlacer.h"
#include "domain/dungeon/MapConstraintRules.h"
#include "domain/dungeon/MapGenerator.h"
#include "domain/dungeon/MapGraphBuilder.h"
#include "domain/dungeon/MapLayoutPostProcessor.h"
#include "domain/dungeon/MapMonsterLimiter.h"
#include "domain/dungeon/MapRoomAssigner.h"
#include "domain/dungeon/MysteryRollStep.h"
#include "domain/dungeon/MysteryRoomOdds.h"
#include "domain/dungeon/RouteAssigner.h"
#include "domain/dungeon/StableSmallSort.h"
#include "platform/base/Log.h"

namespace cb::domain {
namespace {

using T = MapRoomType;

MapNode& AddStep(DungeonMap& map, int32_t id, int32_t x, int32_t y, T type = T::Monster, std::vector<int32_t> to = {}) {
    MapNode& n = map.AddNode(std::make_unique<MapNode>(id, x, y));
    n.SetRoomType(type);
    for (int32_t c : to) n.AddConnection(c);
    return n;
}

MapGenerationConfig Config(const std::string& json) {
    std::vector<std::string> errors;
    auto c = MapGenerationConfig::FromJson(json, errors);
    EXPECT_TRUE(c) << (errors.empty() ? "" : errors[0]);
    return c ? *c : MapGenerationConfig{};
}

// ---- placement rules

TEST(MapConstraintRules, NoneAllowsEverythingAndMonsterIsNeverMajor) {
    const MapGenerationConfig config;
    DungeonMap map(0, 0);
    AddStep(map, 0, 2, 4, T::Rest, {1});
    AddStep(map, 1, 2, 5, T::Elite);
    MapNode& beside = AddStep(map, 2, 3, 4);
    for (const T candidate : {T::Elite, T::Rest, T::Shop, T::Mystery, T::Treasure}) {
        EXPECT_TRUE(MapConstraintRules::ValidateAll(map, beside, candidate, config, 1, MapConstraintFlag::None));
    }
    // Monster passes parent-child, sibling and zone with majors all around.
    EXPECT_TRUE(MapConstraintRules::ValidateAll(map, *map.GetNode(1), T::Monster, config, 1,
                                                MapConstraintFlag::ParentChild | MapConstraintFlag::Sibling |
                                                    MapConstraintFlag::Zone));
    // A shop beside a rest: the sibling rule refuses; the parent-child rule sees the elite child.
    EXPECT_FALSE(MapConstraintRules::CheckSibling(map, beside, T::Shop, &config.SiblingTypes()));
    EXPECT_FALSE(MapConstraintRules::CheckParentChild(map, *map.GetNode(0), T::Shop, &config.ParentChildTypes()));
    EXPECT_TRUE(MapConstraintRules::CheckParentChild(map, beside, T::Shop, &config.ParentChildTypes()));
    EXPECT_FALSE(MapConstraintRules::IsMajorType(T::Rest, nullptr));
}

TEST(MapConstraintRules, RowRanges) {
    const MapGenerationConfig config;
    const auto* ranges = &config.TypeRowRanges();
    struct Case {
        T Candidate;
        int32_t Row, Rows, Override;
        bool Allowed;
    } cases[] = {
        {T::Monster, 0, 8, -1, true},    // 0/0 places no limit
        {T::Elite, 3, 12, -1, false},    // below MinRow 4
        {T::Elite, 4, 12, -1, true},
        {T::Elite, 10, 12, -1, true},    // rows - MaxRowFromBoss
        {T::Elite, 11, 12, -1, false},
        {T::Elite, 6, 8, 8, false},      // chapter 0's override leaves no row
        {T::Elite, 12, 12, 8, true},     // the boss row passes whatever the candidate
        {T::Mystery, 7, 8, -1, true},
        {T::Treasure, 5, 8, -1, true},
        {T::Treasure, 6, 8, -1, false},
        {T::Boss, 1, 8, -1, true},       // no range for the type
    };
    for (const Case& c : cases) {
        const MapNode n(0, 0, c.Row);
        EXPECT_EQ(MapConstraintRules::CheckTypeRowRange(n, c.Candidate, ranges, c.Rows, c.Override), c.Allowed)
            << ToString(c.Candidate) << " row " << c.Row;
    }
    const auto noLimit = Config(R"({"_typeRowRanges": [{"Type": "Elite", "MinRow": 0, "MaxRowFromBoss": 0}]})");
    EXPECT_TRUE(MapConstraintRules::CheckTypeRowRange(MapNode(0, 0, 1), T::Elite, &noLimit.TypeRowRanges(), 8, 0));
    EXPECT_TRUE(MapConstraintRules::CheckTypeRowRange(MapNode(0, 0, 1), T::Elite, nullptr, 8, 0));
}

TEST(MapConstraintRules, SpacingRulesCountTheBoxInclusively) {
    DungeonMap map(0, 0);
    AddStep(map, 0, 0, 5, T::Elite);
    const MapNode& probe = AddStep(map, 1, 2, 6);
    EXPECT_TRUE(MapConstraintRules::CheckEliteDistance(map, probe, T::Elite, 2, 1));
    EXPECT_FALSE(MapConstraintRules::CheckEliteDistance(map, probe, T::Elite, 2, 2));
    EXPECT_TRUE(MapConstraintRules::CheckEliteDistance(map, probe, T::Elite, 0, 5));   // rule off
    EXPECT_TRUE(MapConstraintRules::CheckShopDistance(map, probe, T::Shop, 2, 2));      // no shop around
    AddStep(map, 2, 2, 9, T::Mystery);
    EXPECT_FALSE(MapConstraintRules::CheckMysteryDistance(map, *map.GetNode(1), T::Mystery, 3));
    EXPECT_TRUE(MapConstraintRules::CheckMysteryDistance(map, *map.GetNode(1), T::Mystery, 2));
}

TEST(MapConstraintRules, MysteryRunCountsChildrenAndParents) {
    DungeonMap map(0, 0);
    AddStep(map, 0, 1, 2, T::Mystery, {1});
    MapNode& middle = AddStep(map, 1, 1, 3, T::Monster, {2});
    MapNode& child = AddStep(map, 2, 1, 4, T::Mystery);
    EXPECT_FALSE(MapConstraintRules::CheckMysteryRun(map, middle, T::Mystery, 2));
    child.SetRoomType(T::Monster);
    EXPECT_TRUE(MapConstraintRules::CheckMysteryRun(map, middle, T::Mystery, 2));
    EXPECT_TRUE(MapConstraintRules::CheckMysteryRun(map, middle, T::Mystery, 0));
}

// The rule index only speeds the rules up: on generated maps every answer is the same with it.
TEST(MapConstraintRules, TheIndexGivesTheAnswersOfTheScans) {
    cb::log::LogCapture quiet;
    const auto config = std::make_shared<const MapGenerationConfig>();
    const MapGenerator generator(config);
    for (int32_t seed = 0; seed < 40; ++seed) {
        const int32_t chapter = seed % 5;
        MysteryOddsState odds;
        const auto map = generator.Generate(chapter, seed, seed, &odds, false);
        const MapRuleIndex index(*map);
        for (const auto& n : map->Nodes()) {
            for (const T candidate : {T::Elite, T::Rest, T::Shop, T::Mystery, T::Treasure, T::Monster}) {
                for (const auto flags : MapRoomAssigner::RELAXATION_SEQUENCE) {
                    EXPECT_EQ(MapConstraintRules::ValidateAll(*map, *n, candidate, *config, chapter, flags),
                              MapConstraintRules::ValidateAll(*map, *n, candidate, *config, chapter, flags, &index));
                }
            }
        }
    }
}

// The masks answer as the rules do, on generated maps and after room types change through them
// (every flag set the assignment uses, every candidate, every node).
TEST(MapRuleMasks, AnswerAsTheRulesWhileTypesChange) {
    cb::log::LogCapture quiet;
    const auto config = std::make_shared<const MapGenerationConfig>(Config(R"({"_restMinRowDistance": 1, "_restMinColDistance": 2, "_mysteryMaxRun": 1})"));
    // Maps past row 63 and past 64 ids (masks of several words): rows the row bits do not hold.
    const auto tall = std::make_shared<const MapGenerationConfig>(
        Config(R"({"_rowCounts": [70, 66, 80, 68, 72], "_protectedRowCounts": [65, 3, 70, 0, 66],
                   "_typeRowRanges": [{"Type": "Elite", "MinRow": 60, "MaxRowFromBoss": 3},
                                      {"Type": "Rest", "MinRow": 2, "MaxRowFromBoss": 1},
                                      {"Type": "Shop", "MinRow": 64, "MaxRowFromBoss": 0}],
                   "_eliteMinRowByChapter": [62, 0, 64, 1, 65]})"));
    const auto configs = {std::make_shared<const MapGenerationConfig>(), config, tall};
    constexpr T kTypes[] = {T::Monster, T::Elite, T::Rest, T::Shop, T::Treasure, T::Mystery};
    for (const auto& c : configs) {
        const MapGenerator generator(c);
        for (int32_t seed = 0; seed < 25; ++seed) {
            const int32_t chapter = seed % 5;
            MysteryOddsState odds;
            const auto map = generator.Generate(chapter, seed, seed, &odds, false);
            MapRuleMasks masks(*map, *c, chapter);
            ASSERT_TRUE(masks.Usable());
            if (c == tall) {
                ASSERT_GE(map->GetBossNode()->GridY(), 66);
                ASSERT_GT(map->Nodes().size(), 64u);
            }
            DeterministicRandom pick(seed);
            for (int round = 0; round < 4; ++round) {
                for (const auto& n : map->Nodes()) {
                    for (const T candidate : kTypes) {
                        for (const auto flags : MapRoomAssigner::RELAXATION_SEQUENCE) {
                            ASSERT_EQ(masks.Allows(*n, candidate, flags),
                                      MapConstraintRules::ValidateAll(*map, *n, candidate, *c, chapter, flags))
                                << "seed " << seed << " round " << round << " node " << n->Id() << " "
                                << ToString(candidate) << " flags " << static_cast<int32_t>(flags);
                        }
                    }
                }
                // Retype a third of the rooms (the boss and start too) before the next round.
                for (const auto& n : map->Nodes()) {
                    if (pick.Next(0, 3) == 0) masks.SetRoomType(*n, kTypes[static_cast<size_t>(pick.Next(0, 6))]);
                }
            }
            // Back to monster rooms, saved; retyped; restored: the answers of the saved map.
            std::vector<MapNode*> changed;
            for (const auto& n : map->Nodes()) {
                if (n->CanBeModified()) masks.SetRoomType(*n, T::Monster);
            }
            masks.Save();
            for (const auto& n : map->Nodes()) {
                if (n->CanBeModified() && pick.Next(0, 2) == 0) {
                    masks.SetRoomType(*n, kTypes[static_cast<size_t>(pick.Next(1, 6))]);
                    changed.push_back(n.get());
                }
            }
            masks.Restore(changed, T::Monster);
            for (const auto& n : map->Nodes()) {
                if (n->CanBeModified()) {
                    EXPECT_EQ(n->RoomType(), T::Monster);
                }
                for (const T candidate : kTypes) {
                    ASSERT_EQ(masks.Allows(*n, candidate, MapConstraintFlag::All),
                              MapConstraintRules::ValidateAll(*map, *n, candidate, *c, chapter, MapConstraintFlag::All))
                        << "restored, seed " << seed << " node " << n->Id() << " " << ToString(candidate);
                }
            }
        }
    }
}

// A one-by-one check names the rooms its rules refuse now and, for each room, the rooms that
// would refuse it by taking the candidate; on generated maps with rooms retyped, under every
// flag set. Configs where a placement could lift a refusal (a monster room in a group, a
// mystery run capped above one) or maps past 64 ids get no one-by-one check.
TEST(MapRuleMasks, OneByOneChecksNameTheRefusedRoomsAndTheirBlockers) {
    cb::log::LogCapture quiet;
    struct Case {
        const char* Name;
        std::shared_ptr<const MapGenerationConfig> Config;
        bool OneByOne;  // for the phase A types
    };
    const Case cases[] = {
        {"default", std::make_shared<const MapGenerationConfig>(), true},
        {"rest spacing", std::make_shared<const MapGenerationConfig>(Config(R"({"_restMinRowDistance": 1, "_restMinColDistance": 2, "_mysteryMaxRun": 2})")), true},
        {"monster rooms major", std::make_shared<const MapGenerationConfig>(Config(R"({"_parentChildTypes": ["Monster", "Elite", "Shop"]})")), false},
        {"past 64 ids", std::make_shared<const MapGenerationConfig>(Config(R"({"_rowCounts": [70, 66, 80, 68, 72], "_protectedRowCounts": [65, 3, 70, 0, 66]})")), false},
    };
    constexpr T kTypes[] = {T::Monster, T::Elite, T::Rest, T::Shop, T::Treasure, T::Mystery};
    for (const Case& c : cases) {
        const MapGenerator generator(c.Config);
        size_t blockings = 0;
        for (int32_t seed = 0; seed < 10; ++seed) {
            const int32_t chapter = seed % 5;
            MysteryOddsState odds;
            const auto map = generator.Generate(chapter, seed, seed, &odds, false);
            MapRuleMasks masks(*map, *c.Config, chapter);
            ASSERT_TRUE(masks.Usable());
            DeterministicRandom pick(seed);
            for (const auto& n : map->Nodes()) {
                if (pick.Next(0, 3) == 0) masks.SetRoomType(*n, kTypes[static_cast<size_t>(pick.Next(0, 6))]);
            }
            for (const T candidate : {T::Elite, T::Rest, T::Shop, T::Mystery}) {
                for (const auto flags : MapRoomAssigner::RELAXATION_SEQUENCE) {
                    const MapRuleMasks::Check check = masks.Prepare(candidate, flags);
                    const bool runCapped = candidate == T::Mystery && HasFlag(flags, MapConstraintFlag::MysteryRun) &&
                                           c.Config->MysteryMaxRun() > 1;
                    ASSERT_EQ(masks.OneByOne(check), c.OneByOne && !runCapped)
                        << c.Name << " " << ToString(candidate) << " flags " << static_cast<int32_t>(flags);
                    if (!masks.OneByOne(check)) continue;
                    const uint64_t refused = masks.Refused(check);
                    for (const auto& b : map->Nodes()) {
                        const auto id = static_cast<size_t>(b->Id());
                        ASSERT_EQ(masks.Allows(*b, check), masks.AllowsRow(*b, check) && ((refused >> id) & 1u) == 0)
                            << c.Name << " seed " << seed << " node " << id << " " << ToString(candidate);
                        if (!masks.Allows(*b, check)) continue;
                        const uint64_t blockers = masks.Blockers(id, check);
                        for (const auto& a : map->Nodes()) {
                            if (a == b || a->RoomType() != T::Monster) continue;
                            masks.SetRoomType(*a, candidate);
                            const bool blocked = ((blockers >> a->Id()) & 1u) != 0;
                            EXPECT_EQ(masks.Allows(*b, check), !blocked)
                                << c.Name << " seed " << seed << " node " << id << " by " << a->Id() << " " << ToString(candidate);
                            blockings += blocked ? 1 : 0;
                            masks.SetRoomType(*a, T::Monster);
                        }
                    }
                }
            }
        }
        if (c.OneByOne) {
            EXPECT_GT(blockings, 0u) << c.Name;
        }
    }
}

// A map the generator does not make, with rows below 0 and from 63 up (the masks' row bits hold
// rows 0 to 63 only): the masks still answer as the rules, under every flag set.
TEST(MapRuleMasks, AnswerAsTheRulesOnRowsOutsideTheFirstSixtyFour) {
    const MapGenerationConfig config = Config(
        R"({"_rowCounts": [66], "_protectedRowCounts": [64],
            "_typeRowRanges": [{"Type": "Elite", "MinRow": 1, "MaxRowFromBoss": 2},
                               {"Type": "Rest", "MinRow": 63, "MaxRowFromBoss": 1}]})");
    DungeonMap map(0, 0);
    const int32_t rows[] = {-3, -1, 0, 1, 62, 63, 64, 65, 66, 67};
    for (size_t i = 0; i < std::size(rows); ++i) {
        AddStep(map, static_cast<int32_t>(i), static_cast<int32_t>(i % 3), rows[i], T::Monster,
                i + 1 < std::size(rows) ? std::vector<int32_t>{static_cast<int32_t>(i + 1)} : std::vector<int32_t>{});
    }
    MapRuleMasks masks(map, config, 0);
    ASSERT_TRUE(masks.Usable());
    size_t refused = 0;
    for (const auto& n : map.Nodes()) {
        for (const T candidate : {T::Monster, T::Elite, T::Rest, T::Shop, T::Treasure, T::Mystery}) {
            for (const auto flags : MapRoomAssigner::RELAXATION_SEQUENCE) {
                const bool rules = MapConstraintRules::ValidateAll(map, *n, candidate, config, 0, flags);
                EXPECT_EQ(masks.Allows(*n, candidate, flags), rules)
                    << "row " << n->GridY() << " " << ToString(candidate) << " flags " << static_cast<int32_t>(flags);
                refused += rules ? 0 : 1;
            }
        }
    }
    EXPECT_GT(refused, 0u);  // the rows refuse some placements: the table tests both answers
}

// One room held at a time amid nodes at every offset around it (one sharing its cell): the
// spacing boxes and the row rule reach exactly their edges, under boxes of different sizes, with
// ids that fill more than one mask word and with ids that fit one (each case's offsets reach one
// row past its mystery spacing, the tallest box).
TEST(MapRuleMasks, AnswerAsTheRulesAtEveryOffsetAroundAHeldRoom) {
    struct Case {
        int32_t Rows;         // offsets -Rows to Rows around the held room
        int32_t MysteryRows;  // the mystery spacing
        size_t Nodes;
    };
    for (const Case c : {Case{5, 4, 78}, Case{4, 3, 64}}) {
        const MapGenerationConfig config = Config(
            R"({"_eliteMinRowDistance": 2, "_eliteMinColDistance": 1, "_shopMinRowDistance": 3,
                "_shopMinColDistance": 0, "_restMinRowDistance": 1, "_restMinColDistance": 2,
                "_mysteryMinRowDistance": )" + std::to_string(c.MysteryRows) + "}");
        DungeonMap map(0, 0);
        MapNode& held = AddStep(map, 0, 5, 10);
        AddStep(map, 1, 5, 10);  // the same cell
        int32_t id = 2;
        for (int32_t dy = -c.Rows; dy <= c.Rows; ++dy) {
            for (int32_t dx = -3; dx <= 3; ++dx) {
                if (dx != 0 || dy != 0) AddStep(map, id++, 5 + dx, 10 + dy);
            }
        }
        ASSERT_EQ(map.Nodes().size(), c.Nodes);
        MapRuleMasks masks(map, config, 1);
        ASSERT_TRUE(masks.Usable());
        for (const T type : {T::Elite, T::Shop, T::Rest, T::Mystery, T::Treasure, T::Monster}) {
            masks.SetRoomType(held, type);
            size_t refused = 0;
            for (const auto& n : map.Nodes()) {
                if (n.get() == &held) continue;
                for (const T candidate : {T::Elite, T::Shop, T::Rest, T::Mystery, T::Treasure}) {
                    for (const auto flags : MapRoomAssigner::RELAXATION_SEQUENCE) {
                        const bool rules = MapConstraintRules::ValidateAll(map, *n, candidate, config, 1, flags);
                        ASSERT_EQ(masks.Allows(*n, candidate, flags), rules)
                            << c.Nodes << " nodes, held " << ToString(type) << " at " << n->GridX() - 5 << ","
                            << n->GridY() - 10 << " " << ToString(candidate) << " flags " << static_cast<int32_t>(flags);
                        refused += rules ? 0 : 1;
                    }
                }
            }
            if (type != T::Monster) {
                EXPECT_GT(refused, 0u) << c.Nodes << " nodes, " << ToString(type);  // the held room refuses some nodes
            }
        }
    }
}

// Nodes listed column by column, as paths list them, not row by row: the masks find every node
// within the spacing boxes of the rooms held, on grids whose nodes fit the masks' local tables
// and on one with more nodes than those hold.
TEST(MapRuleMasks, AnswerAsTheRulesWhateverOrderTheNodesComeIn) {
    const MapGenerationConfig config = Config(
        R"({"_eliteMinRowDistance": 2, "_eliteMinColDistance": 1, "_shopMinRowDistance": 3,
            "_shopMinColDistance": 0, "_restMinRowDistance": 1, "_restMinColDistance": 2,
            "_mysteryMinRowDistance": 4})");
    struct Grid {
        int32_t Cols, Rows;
    };
    for (const Grid grid : {Grid{6, 15}, Grid{20, 15}}) {
        DungeonMap map(0, 0);
        int32_t id = 0;
        for (int32_t x = 0; x < grid.Cols; ++x) {
            // Alternate columns run downwards, so no stretch of the list is in row order.
            for (int32_t k = 0; k < grid.Rows; ++k) AddStep(map, id++, x, x % 2 == 0 ? k : grid.Rows - 1 - k);
        }
        MapRuleMasks masks(map, config, 1);
        ASSERT_TRUE(masks.Usable()) << grid.Cols;
        // A room of each spaced type, away from the edges.
        const T held[] = {T::Elite, T::Shop, T::Rest, T::Mystery};
        for (size_t i = 0; i < std::size(held); ++i) {
            const int32_t x = 1 + static_cast<int32_t>(i) * (grid.Cols - 2) / 4;
            masks.SetRoomType(*map.GetNode(x * grid.Rows + 7), held[i]);
        }
        size_t refused = 0;
        for (const auto& n : map.Nodes()) {
            for (const T candidate : {T::Elite, T::Shop, T::Rest, T::Mystery}) {
                for (const auto flags : {MapConstraintFlag::All, MapConstraintFlag::None}) {
                    const bool rules = MapConstraintRules::ValidateAll(map, *n, candidate, config, 1, flags);
                    ASSERT_EQ(masks.Allows(*n, candidate, flags), rules)
                        << grid.Cols << " columns, node at " << n->GridX() << "," << n->GridY() << " "
                        << ToString(candidate) << " flags " << static_cast<int32_t>(flags);
                    refused += rules ? 0 : 1;
                }
            }
        }
        EXPECT_GT(refused, 0u) << grid.Cols;
    }
}

// A room among three parents and three children, some of them mystery rooms: under every cap on
// mystery runs the masks refuse a mystery room exactly when the mystery neighbours reach the cap,
// on a map small enough for one mask word.
TEST(MapRuleMasks, MysteryRunsRefuseAtTheirCap) {
    for (int32_t cap = 1; cap <= 4; ++cap) {
        const MapGenerationConfig config = Config(R"({"_mysteryMaxRun": )" + std::to_string(cap) + "}");
        for (int32_t mysteries = 0; mysteries <= 6; ++mysteries) {
            DungeonMap map(0, 0);
            for (int32_t i = 0; i < 3; ++i) AddStep(map, i, i + 1, 3, T::Monster, {3});
            MapNode& middle = AddStep(map, 3, 2, 4, T::Monster, {4, 5, 6});
            for (int32_t i = 4; i < 7; ++i) AddStep(map, i, i - 3, 5);
            MapRuleMasks masks(map, config, 1);
            ASSERT_TRUE(masks.Usable());
            // Parents and children alternately, so each count mixes both.
            constexpr int32_t kOrder[] = {0, 4, 1, 5, 2, 6};
            for (int32_t k = 0; k < mysteries; ++k) masks.SetRoomType(*map.GetNode(kOrder[k]), T::Mystery);
            const auto flags = MapConstraintFlag::MysteryRun;
            EXPECT_EQ(masks.Allows(middle, T::Mystery, flags), mysteries < cap)
                << "cap " << cap << ", " << mysteries << " mystery neighbours";
            EXPECT_EQ(masks.Allows(middle, T::Mystery, flags),
                      MapConstraintRules::ValidateAll(map, middle, T::Mystery, config, 1, flags))
                << "cap " << cap << ", " << mysteries << " mystery neighbours";
            EXPECT_TRUE(masks.Allows(middle, T::Monster, flags));
        }
    }
}

// Maps and configs the masks cannot serve say so; their users then ask the rules.
TEST(MapRuleMasks, AreUnusableForRepeatedOrOutOfRangeIdsAndUnsetRows) {
    const MapGenerationConfig config;
    struct Case {
        const char* Name;
        std::vector<int32_t> Ids;
        bool Usable;
    } cases[] = {
        {"distinct ids", {0, 1, 2}, true},
        {"an id twice", {0, 1, 0}, false},
        {"a negative id", {0, -1}, false},
        {"an id past the masked range", {0, 4096}, false},
    };
    for (const Case& c : cases) {
        DungeonMap map(0, 0);
        for (size_t i = 0; i < c.Ids.size(); ++i) AddStep(map, c.Ids[i], static_cast<int32_t>(i), 2);
        EXPECT_EQ(MapRuleMasks(map, config, 0).Usable(), c.Usable) << c.Name;
    }
    DungeonMap map(0, 0);
    AddStep(map, 0, 0, 2);
    EXPECT_FALSE(MapRuleMasks(map, Config(R"({"_protectedRowCounts": []})"), 0).Usable());
    EXPECT_FALSE(MapRuleMasks(DungeonMap(0, 0), config, 0).Usable());
}

// An index kept while nodes move: placing the cells again finds each node where it now is and
// nothing where it was, and leaves the parent lists alone; a collision turns the cells off.
TEST(MapRuleIndex, PlacingCellsAgainFollowsMovedNodes) {
    DungeonMap map(0, 0);
    AddStep(map, 0, 1, 0, T::Monster, {1, 2});
    MapNode& moved = AddStep(map, 1, 1, 1, T::Monster, {3});
    AddStep(map, 2, 3, 1, T::Monster, {3});
    AddStep(map, 3, 2, 2, T::Boss);
    MapRuleIndex index(map);
    ASSERT_TRUE(index.HasCells());
    EXPECT_EQ(index.At(1, 1), &moved);

    moved.SetGridX(0);
    index.PlaceCells(map);
    EXPECT_TRUE(index.HasCells());
    EXPECT_EQ(index.At(0, 1), &moved);
    EXPECT_EQ(index.At(1, 1), nullptr);
    EXPECT_EQ(index.MinX(), 0);
    ASSERT_NE(index.ParentsOf(*map.GetNode(3)), nullptr);
    EXPECT_EQ(index.ParentsOf(*map.GetNode(3))->size(), 2u);

    moved.SetGridX(3);  // onto node 2's cell
    index.PlaceCells(map);
    EXPECT_FALSE(index.HasCells());
}

// The generator's shared index gives the maps the steps give with an index of their own each.
TEST(MapGenerator, OneSharedIndexMakesTheMapsOfSeparateSteps) {
    cb::log::LogCapture quiet;
    const auto config = std::make_shared<const MapGenerationConfig>();
    const MapGenerator generator(config);
    for (int32_t seed = 0; seed < 30; ++seed) {
        const int32_t chapter = seed % 5;
        MysteryOddsState odds;
        const auto shared = generator.Generate(chapter, seed, seed + 7, &odds, false);

        auto map = MapGraphBuilder(*config, chapter, seed, seed + 7).Build(true);
        MapLayoutPostProcessor(*config, chapter).Apply(map.get());
        const DeterministicRandom root(seed);
        MapAnchorPlacer(*config, chapter, root).Place(*map);
        std::vector<int32_t> routes = RouteAssigner(*config, chapter, root).AssignRoutes();
        MapRoomAssigner(*config, chapter, root, routes).Assign(*map);
        MapMonsterLimiter(*config, chapter).Apply(map.get());
        MysteryOddsState fresh;
        MysteryRollStep(*config, chapter, root, fresh, false).Execute(map.get());

        ASSERT_EQ(shared->Nodes().size(), map->Nodes().size()) << "seed " << seed;
        for (size_t i = 0; i < map->Nodes().size(); ++i) {
            const MapNode& a = *shared->Nodes()[i];
            const MapNode& b = *map->Nodes()[i];
            EXPECT_EQ(a.Id(), b.Id());
            EXPECT_EQ(a.GridX(), b.GridX()) << "seed " << seed << " node " << a.Id();
            EXPECT_EQ(a.GridY(), b.GridY());
            EXPECT_EQ(a.RoomType(), b.RoomType()) << "seed " << seed << " node " << a.Id();
            EXPECT_EQ(a.Connections(), b.Connections());
        }
    }
}

// ---- path graph

TEST(MapGraphBuilder, TwoRowsGiveSingleRoomPathsJoinedToTheBoss) {
    const auto config = Config(R"({"_rowCounts": [2]})");
    const auto map = MapGraphBuilder(config, 0, 77, 5).Build(true);
    const MapNode* boss = map->GetBossNode();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->GridX(), 2);
    EXPECT_EQ(boss->GridY(), 2);
    EXPECT_EQ(boss->InRoutes(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    const MapNode* start = map->GetRootNodes().front();
    EXPECT_EQ(start->GridX(), 2);
    EXPECT_FALSE(start->CanBeModified());
    for (const int32_t id : start->Connections()) {
        const MapNode* n = map->GetNode(id);
        EXPECT_EQ(n->GridY(), 1);
        EXPECT_EQ(n->Connections(), std::vector<int32_t>{boss->Id()});
    }
    // Ids: path rooms in drawing order, then the boss, then the start.
    EXPECT_EQ(boss->Id() + 1, start->Id());
    EXPECT_EQ(map->Nodes().back().get(), start);
}

TEST(MapGraphBuilder, WideGridsCentreBossAndStartAndPathsStayInside) {
    const auto config = Config(R"({"_gridWidth": 7, "_pathCount": 8, "_minDistinctStartPoints": 5})");
    for (int32_t seed = 0; seed < 200; ++seed) {
        const auto map = MapGraphBuilder(config, 4, seed, 0).Build(false);
        EXPECT_TRUE(map->GetRootNodes().empty() || map->GetRootNodes().front()->RoomType() != T::Start);
        EXPECT_EQ(map->GetBossNode()->GridX(), 3);
        std::set<int32_t> startColumns;
        for (const auto& n : map->Nodes()) {
            EXPECT_GE(n->GridX(), 0);
            EXPECT_LT(n->GridX(), 7);
            if (n->GridY() == 1) startColumns.insert(n->GridX());
        }
        EXPECT_GE(startColumns.size(), 5u);
    }
    EXPECT_TRUE(MapGraphBuilder::IsEdgeCrossing(0, 1, 1, 0));
    EXPECT_FALSE(MapGraphBuilder::IsEdgeCrossing(0, 0, 1, 1));
}

// ---- layout

TEST(MapLayoutPostProcessor, ShiftsLeftWhenTheTwoLeftColumnsAreEmpty) {
    const auto config = Config(R"({"_rowCounts": [3]})");
    DungeonMap map(0, 0);
    AddStep(map, 0, 3, 1, T::Monster, {1});
    AddStep(map, 1, 3, 2, T::Monster, {3});
    AddStep(map, 2, 4, 1, T::Monster, {1});
    AddStep(map, 3, 2, 3, T::Boss);
    AddStep(map, 4, 3, 0, T::Start, {0, 2});
    MapLayoutPostProcessor(config, 0).Apply(&map);
    EXPECT_EQ(map.GetNode(4)->GridX(), 2);  // the start moves too
    EXPECT_EQ(map.GetNode(3)->GridX(), 2);  // the boss does not
    EXPECT_EQ(map.GetNode(1)->GridX(), 2);
    // Row 1 after the shift holds columns 2 and 3; spreading keeps them within one of the start.
    EXPECT_LE(std::abs(map.GetNode(0)->GridX() - 2), 1);
    EXPECT_LE(std::abs(map.GetNode(2)->GridX() - 2), 1);
    EXPECT_NE(map.GetNode(0)->GridX(), map.GetNode(2)->GridX());
}

TEST(MapLayoutPostProcessor, StraighteningDriftsTowardsParentAndChild) {
    const auto config = Config(R"({"_rowCounts": [4], "_gridWidth": 5})");
    for (const bool blocked : {false, true}) {
        DungeonMap map(0, 0);
        // Keep both edge columns busy so that no centring happens.
        AddStep(map, 0, 4, 1, T::Monster, {1});
        AddStep(map, 1, 1, 2, T::Monster, {2});
        AddStep(map, 2, 4, 3, T::Monster, {});
        AddStep(map, 3, 0, 3, T::Monster, {});
        AddStep(map, 4, 0, 1, T::Monster, {5});
        AddStep(map, 5, 0, 2, T::Monster, {3});
        if (blocked) AddStep(map, 6, 4, 2, T::Monster, {});
        MapLayoutPostProcessor(config, 0).Apply(&map);
        // Column 1 to 4 in one sweep, or up to the cell in front of the occupied one.
        EXPECT_EQ(map.GetNode(1)->GridX(), blocked ? 3 : 4) << (blocked ? "blocked" : "free");
    }
}

// Two rooms between one parent and one child: spreading moves the second to the far free column
// of the window (the larger gap), and straightening then pulls the first under the parent. The
// same on grids of either width, with the rooms clear of both edge pairs so no centring.
TEST(MapLayoutPostProcessor, SpreadingTakesTheWidestGapInTheWindow) {
    struct Case {
        int32_t Width;
        int32_t Middle;
    };
    for (const Case c : {Case{9, 4}, Case{7, 3}}) {
        const auto config = Config(R"({"_rowCounts": [3], "_gridWidth": )" + std::to_string(c.Width) + "}");
        DungeonMap map(0, 0);
        AddStep(map, 0, c.Middle - 1, 1, T::Monster, {2});
        AddStep(map, 1, c.Middle, 1, T::Monster, {2});
        AddStep(map, 2, c.Middle, 2, T::Boss);
        AddStep(map, 3, c.Middle, 0, T::Start, {0, 1});
        MapLayoutPostProcessor(config, 0).Apply(&map);
        EXPECT_EQ(map.GetNode(1)->GridX(), c.Middle + 1) << c.Width;
        EXPECT_EQ(map.GetNode(0)->GridX(), c.Middle) << c.Width;
        EXPECT_EQ(map.GetNode(2)->GridX(), c.Middle) << c.Width;
    }
}

// ---- anchors and routes

TEST(MapAnchorPlacer, APartialMiddleRowAnchorsOneRoomWithOneDraw) {
    const auto config = Config(R"({"_rowCounts": [10], "_midAnchorFullRow": false})");
    const DeterministicRandom root(5);
    DungeonMap map(5, 0);
    for (int32_t x = 0; x < 3; ++x) AddStep(map, x, x, 2);
    AddStep(map, 3, 0, 1);
    AddStep(map, 4, 1, 9);
    MapAnchorPlacer(config, 0, root).Place(map);
    int anchored = 0;
    for (int32_t id = 0; id < 3; ++id) anchored += map.GetNode(id)->RoomType() == T::Treasure ? 1 : 0;
    EXPECT_EQ(anchored, 1);
    DeterministicRandom anchor = root.CreateStream("anchor");
    const int32_t chosen = anchor.Next(0, 3);
    EXPECT_EQ(map.GetNode(chosen)->RoomType(), T::Treasure);
    EXPECT_FALSE(map.GetNode(chosen)->CanBeModified());
    EXPECT_EQ(map.GetNode(3)->RoomType(), T::Monster);
    EXPECT_FALSE(map.GetNode(3)->CanBeModified());
    EXPECT_EQ(map.GetNode(4)->RoomType(), T::Rest);
}

TEST(RouteAssigner, WeightsAtOrBelowZeroNeverWin) {
    const MapGenerationConfig config;
    std::vector<int> picks(5);
    for (int32_t seed = 0; seed < 2000; ++seed) {
        for (const int32_t t : RouteAssigner(config, 0, DeterministicRandom(seed)).AssignRoutes()) ++picks[static_cast<size_t>(t)];
    }
    EXPECT_EQ(picks[3], 0);  // "Risk" has weight 0 in chapter 0
    const double elite = picks[0] / 10000.0;
    EXPECT_NEAR(elite, 0.5 / 6.5, 0.01);

    DeterministicRandom random(1);
    const float zeros[] = {0.0f, -1.0f, 0.0f};
    EXPECT_EQ(RouteAssigner::WeightedPick(zeros, random), 0);
    EXPECT_EQ(random.Draws(), 0);
    const float some[] = {0.0f, -2.0f, 3.0f};
    EXPECT_EQ(RouteAssigner::WeightedPick(some, random), 2);
    EXPECT_EQ(random.Draws(), 1);
}

// ---- room assignment

TEST(MapRoomAssigner, PlannedCountsRoundHalfToEvenInSinglePrecision) {
    struct Case {
        const char* Ratios;
        int32_t Nodes;
        std::array<int32_t, 3> Planned;
    } cases[] = {
        {R"("_eliteRatios": [0.10], "_restRatios": [0.15], "_shopRatios": [0.22])", 25, {2, 4, 6}},
        {R"("_eliteRatios": [0.10], "_restRatios": [0.15], "_shopRatios": [0.0])", 15, {2, 2, 0}},
        {R"("_eliteRatios": [0.0], "_restRatios": [0.15], "_shopRatios": [0.0])", 30, {0, 4, 0}},
    };
    cb::log::LogCapture quiet;
    for (const Case& c : cases) {
        const auto config = Config(std::string(R"({"_rowCounts": [40], )") + c.Ratios + "}");
        DungeonMap map(0, 0);
        for (int32_t i = 0; i < c.Nodes; ++i) AddStep(map, i, i % 5, 2 + i / 5);
        const auto outcome = MapRoomAssigner(config, 0, DeterministicRandom(0), {}).Assign(map);
        EXPECT_EQ(outcome.Planned[0], c.Planned[0]) << c.Ratios;
        EXPECT_EQ(outcome.Planned[1], c.Planned[1]) << c.Ratios;
        EXPECT_EQ(outcome.Planned[2], c.Planned[2]) << c.Ratios;
        EXPECT_EQ(outcome.Planned[3], 0);  // no route mapping: no mystery plan
    }
}

TEST(MapRoomAssigner, RoomsAlreadyOfAPlannedTypeCountAgainstThePlan) {
    const auto config = Config(R"({"_rowCounts": [12], "_eliteRatios": [0.2], "_restRatios": [0], "_shopRatios": [0]})");
    DungeonMap map(0, 0);
    for (int32_t i = 0; i < 10; ++i) AddStep(map, i, i % 5, 4 + 2 * (i / 5));
    MapNode& fixed = AddStep(map, 10, 0, 7, T::Elite);
    fixed.SetCanBeModified(false);
    cb::log::LogCapture quiet;
    const auto outcome = MapRoomAssigner(config, 0, DeterministicRandom(3), {}).Assign(map);
    EXPECT_EQ(outcome.Planned[0], 1);
}

TEST(MapRoomAssigner, AnUnmetPlanLogsOnceAndLeavesMonsterRooms) {
    // Two "Risk" paths ask for eight mystery rooms; three free rooms cannot hold them, whatever
    // the rules. The last attempt's rooms stay.
    const auto config = Config(R"({"_rowCounts": [12], "_eliteRatios": [0], "_restRatios": [0], "_shopRatios": [0]})");
    DungeonMap map(9, 0);
    for (int32_t i = 0; i < 3; ++i) AddStep(map, i, i * 2, 4).AddRoute(i % 2);
    AddStep(map, 3, 0, 8, T::Shop).SetCanBeModified(false);  // counted on the map in the log
    cb::log::LogCapture log;
    const auto outcome = MapRoomAssigner(config, 0, DeterministicRandom(1), {3, 3}).Assign(map);
    EXPECT_EQ(outcome.Level, -1);
    EXPECT_EQ(outcome.Attempts, 60);
    EXPECT_EQ(outcome.Planned[3], 8);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(map.GetNode(i)->RoomType(), T::Mystery);
    EXPECT_EQ(log.Count(cb::log::Level::Error,
                        "[MapRoomAssigner] 배치 실패 chapter=0, mapSeed=9 | Elite: 0/0 | Rest: 0/0 | Shop: 1/0 | "
                        "Mystery: 3/8 — 잔여 Monster로 남김."),
              1);
}

TEST(MapRoomAssigner, ChapterZeroElitesNeedTheRelaxedRowRange) {
    cb::log::LogCapture quiet;
    const MapGenerator generator(std::make_shared<const MapGenerationConfig>());
    for (int32_t seed = 0; seed < 200; ++seed) {
        MysteryOddsState odds;
        MapGenerationReport report;
        generator.Generate(0, seed, 0, &odds, false, &report);
        if (report.Planned[0] > 0 && report.RelaxationLevel >= 0) {
            EXPECT_GE(report.RelaxationLevel, 2) << seed;
            EXPECT_GE(report.AssignmentAttempts, 21) << seed;
        }
    }
}

// Attempts whose rows alone rule a type out (chapter 0's elites under the strict rules) fail
// without trying any room, and must still make every draw a full attempt makes: the rooms and
// outcome on the masks match the rule scans', which try every room. A far node with an id past
// the masked range turns the masks off for the second copy; it changes no rule's answer.
TEST(MapRoomAssigner, AttemptsTheRowsRuleOutDrawAsTheRuleScansDo) {
    cb::log::LogCapture quiet;
    const auto config = std::make_shared<const MapGenerationConfig>();
    int32_t ruledOut = 0;
    for (int32_t seed = 0; seed < 40; ++seed) {
        const int32_t chapter = seed % 3 == 0 ? 0 : seed % 5;
        const auto build = [&] {
            auto map = MapGraphBuilder(*config, chapter, seed, seed + 3).Build(true);
            MapLayoutPostProcessor(*config, chapter).Apply(map.get());
            MapAnchorPlacer(*config, chapter, DeterministicRandom(seed)).Place(*map);
            return map;
        };
        const std::vector<int32_t> routes = RouteAssigner(*config, chapter, DeterministicRandom(seed)).AssignRoutes();
        const auto masked = build();
        const auto scanned = build();
        AddStep(*scanned, 4096, 0, 1000).SetCanBeModified(false);
        ASSERT_TRUE(MapRuleMasks(*masked, *config, chapter).Usable());
        ASSERT_FALSE(MapRuleMasks(*scanned, *config, chapter).Usable());
        const auto a = MapRoomAssigner(*config, chapter, DeterministicRandom(seed), routes).Assign(*masked);
        const auto b = MapRoomAssigner(*config, chapter, DeterministicRandom(seed), routes).Assign(*scanned);
        EXPECT_EQ(a.Level, b.Level) << "seed " << seed;
        EXPECT_EQ(a.Attempts, b.Attempts) << "seed " << seed;
        EXPECT_EQ(a.Planned, b.Planned) << "seed " << seed;
        for (const auto& n : masked->Nodes()) {
            EXPECT_EQ(n->RoomType(), scanned->GetNode(n->Id())->RoomType()) << "seed " << seed << " node " << n->Id();
        }
        ruledOut += chapter == 0 && a.Planned[0] > 0 && a.Level >= 2 ? 1 : 0;
    }
    EXPECT_GE(ruledOut, 5);  // maps whose strict levels the rows rule out, with later levels drawn after them
}

// One assigner's lists serve the next map's assigner on the same thread: whatever maps came
// before (larger or smaller, with or without route templates), a map gets the rooms and outcome
// it gets as the first map of a thread, and so does one of two assigners alive at once.
struct AssignCase {
    int32_t Chapter;
    int32_t Seed;
    bool Routes;  // with the route assigner's mapping, or none (no mystery plan)
};

struct Assigned {
    MapRoomAssigner::Outcome Outcome;
    std::vector<T> Rooms;  // by node, in the map's order
};

std::unique_ptr<DungeonMap> BuildForAssigner(const MapGenerationConfig& config, const AssignCase& c) {
    auto map = MapGraphBuilder(config, c.Chapter, c.Seed, c.Seed + 3).Build(true);
    MapLayoutPostProcessor(config, c.Chapter).Apply(map.get());
    MapAnchorPlacer(config, c.Chapter, DeterministicRandom(c.Seed)).Place(*map);
    return map;
}

std::vector<int32_t> RoutesFor(const MapGenerationConfig& config, const AssignCase& c) {
    return c.Routes ? RouteAssigner(config, c.Chapter, DeterministicRandom(c.Seed)).AssignRoutes() : std::vector<int32_t>{};
}

Assigned Finish(MapRoomAssigner& assigner, DungeonMap& map) {
    Assigned out{assigner.Assign(map), {}};
    for (const auto& n : map.Nodes()) out.Rooms.push_back(n->RoomType());
    return out;
}

Assigned AssignOne(const MapGenerationConfig& config, const AssignCase& c) {
    auto map = BuildForAssigner(config, c);
    MapRoomAssigner assigner(config, c.Chapter, DeterministicRandom(c.Seed), RoutesFor(config, c));
    return Finish(assigner, *map);
}

void ExpectSame(const Assigned& got, const Assigned& alone, const std::string& what) {
    EXPECT_EQ(got.Outcome.Planned, alone.Outcome.Planned) << what;
    EXPECT_EQ(got.Outcome.Level, alone.Outcome.Level) << what;
    EXPECT_EQ(got.Outcome.Attempts, alone.Outcome.Attempts) << what;
    EXPECT_EQ(got.Rooms, alone.Rooms) << what;
}

TEST(MapRoomAssigner, AMapGetsTheSameRoomsAfterOtherMapsOnItsThread) {
    cb::log::LogCapture quiet;
    const MapGenerationConfig config;
    const std::vector<AssignCase> cases = {
        {4, 11, true}, {0, 3, false}, {2, 5, true}, {0, 9, true}, {1, 21, false}, {3, 2, true}, {0, 3, false},
    };
    // Each case as the first map of a fresh thread.
    std::vector<Assigned> alone(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) std::thread([&] { alone[i] = AssignOne(config, cases[i]); }).join();
    ASSERT_NE(alone[0].Rooms.size(), alone[1].Rooms.size());  // maps of different sizes follow each other

    std::vector<Assigned> inOrder(cases.size());
    std::vector<Assigned> backwards(cases.size());
    Assigned outer;
    Assigned inner;
    std::thread([&] {
        for (size_t i = 0; i < cases.size(); ++i) inOrder[i] = AssignOne(config, cases[i]);
        for (size_t i = cases.size(); i-- > 0;) backwards[i] = AssignOne(config, cases[i]);
        // Two assigners alive at once: the first takes the kept lists, the second its own.
        auto first = BuildForAssigner(config, cases[2]);
        auto second = BuildForAssigner(config, cases[3]);
        MapRoomAssigner a(config, cases[2].Chapter, DeterministicRandom(cases[2].Seed), RoutesFor(config, cases[2]));
        MapRoomAssigner b(config, cases[3].Chapter, DeterministicRandom(cases[3].Seed), RoutesFor(config, cases[3]));
        inner = Finish(b, *second);
        outer = Finish(a, *first);
    }).join();
    for (size_t i = 0; i < cases.size(); ++i) {
        ExpectSame(inOrder[i], alone[i], "in order, case " + std::to_string(i));
        ExpectSame(backwards[i], alone[i], "backwards, case " + std::to_string(i));
    }
    ExpectSame(outer, alone[2], "the first of two alive");
    ExpectSame(inner, alone[3], "the second of two alive");
}

// ---- the short stable sort

// Equal keys keep their order, as the library's stable sort keeps them, for lists from empty to
// longer than any map row, with few or many distinct keys.
TEST(StableSmallSort, OrdersAsTheLibrarysStableSort) {
    uint32_t state = 12345;
    const auto next = [&state] { return state = state * 1103515245u + 12345u, (state >> 16) & 0x7FFFu; };
    for (const uint32_t keys : {1u, 3u, 50u}) {
        for (size_t size = 0; size <= 40; ++size) {
            std::vector<std::pair<uint32_t, size_t>> list;
            for (size_t i = 0; i < size; ++i) list.emplace_back(next() % keys, i);
            auto expected = list;
            const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
            std::stable_sort(expected.begin(), expected.end(), byKey);
            StableSmallSort(std::span<std::pair<uint32_t, size_t>>(list), byKey);
            EXPECT_EQ(list, expected) << keys << " keys, " << size << " elements";
        }
    }
}

// ---- monster runs

TEST(MapMonsterLimiter, RowRunsLoseTheirSecondAndLaterRoomsWithinTheCap) {
    const auto config = Config(R"({"_rowCounts": [8], "_monsterMaxColumnRun": 0, "_monsterMaxPathRun": 0})");
    DungeonMap map(0, 0);
    for (int32_t x = 0; x < 4; ++x) AddStep(map, x, x, 4);
    const auto replaced = MapMonsterLimiter(config, 0).Apply(&map);
    EXPECT_EQ(replaced, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(map.GetNode(0)->RoomType(), T::Monster);
    EXPECT_EQ(map.GetNode(3)->RoomType(), T::Monster);

    const auto capped = Config(R"({"_rowCounts": [8], "_monsterLimiterMaxReplacements": 0})");
    DungeonMap same(0, 0);
    for (int32_t x = 0; x < 4; ++x) AddStep(same, x, x, 4);
    EXPECT_TRUE(MapMonsterLimiter(capped, 0).Apply(&same).empty());
}

// Rows are taken in the order they first appear in map order, each row's rooms by column
// whatever their map order, and the cap cuts the sequence that gives.
TEST(MapMonsterLimiter, RowsGoInOrderOfFirstAppearanceAndRoomsByColumn) {
    struct Case {
        int32_t Cap;
        std::vector<int32_t> Expected;
    };
    const Case cases[] = {{10, {2, 0, 3, 5}}, {3, {2, 0, 3}}, {1, {2}}};
    for (const Case& c : cases) {
        const auto config = Config(R"({"_rowCounts": [8], "_monsterMaxSiblingRun": 1, "_monsterMaxColumnRun": 0, )"
                                   R"("_monsterMaxPathRun": 0, "_monsterLimiterMaxReplacements": )" +
                                   std::to_string(c.Cap) + "}");
        DungeonMap map(0, 0);
        // Row 5 appears first (id 0), row 4 second; within each, map order is not column order.
        const std::array<std::pair<int32_t, int32_t>, 7> places{{{2, 5}, {0, 4}, {1, 5}, {1, 4}, {0, 5}, {2, 4}, {4, 5}}};
        for (size_t id = 0; id < places.size(); ++id) {
            AddStep(map, static_cast<int32_t>(id), places[id].first, places[id].second);
        }
        EXPECT_EQ(MapMonsterLimiter(config, 0).Apply(&map), c.Expected) << c.Cap;
    }
}

TEST(MapMonsterLimiter, APathRunLosesItsMiddleRoomOnly) {
    for (const int32_t maxPath : {2, 3}) {
        const auto config = Config(R"({"_rowCounts": [8], "_monsterMaxSiblingRun": 0, "_monsterMaxColumnRun": 0, "_monsterMaxPathRun": )" +
                                   std::to_string(maxPath) + "}");
        DungeonMap map(0, 0);
        AddStep(map, 0, 0, 3, T::Monster, {1});
        AddStep(map, 1, 1, 4, T::Monster, {2});
        AddStep(map, 2, 2, 5, T::Monster);
        const auto replaced = MapMonsterLimiter(config, 0).Apply(&map);
        EXPECT_EQ(replaced, maxPath == 2 ? std::vector<int32_t>{1} : std::vector<int32_t>{}) << maxPath;
    }
}

// ---- mystery rolls

TEST(MysteryRoomOdds, StateUpdatesFollowTheRolledOutcome) {
    const MapGenerationConfig config;
    MysteryOddsState state;
    MysteryRoomOdds odds(&state, &config);
    DeterministicRandom stream(0);
    // A zero state: the event stays and every odds grows by its base.
    EXPECT_EQ(odds.Roll(stream, nullptr), T::Mystery);
    EXPECT_FLOAT_EQ(state.OddsMonster(), 0.1f);
    EXPECT_FLOAT_EQ(state.OddsElite(), -1.0f);
    EXPECT_FLOAT_EQ(state.OddsTreasure(), 0.0f);
    EXPECT_FLOAT_EQ(state.OddsShop(), 0.03f);
    // A blacklist of all five: no draw, still an event, the odds still grow.
    const std::vector<T> all{T::Monster, T::Elite, T::Treasure, T::Shop, T::Mystery};
    const int64_t draws = stream.Draws();
    EXPECT_EQ(odds.Roll(stream, &all), T::Mystery);
    EXPECT_EQ(stream.Draws(), draws);
    EXPECT_FLOAT_EQ(state.OddsMonster(), 0.2f);
    EXPECT_FLOAT_EQ(state.OddsElite(), -2.0f);
    EXPECT_FLOAT_EQ(state.OddsShop(), 0.06f);
    EXPECT_THROW(MysteryRoomOdds(nullptr, &config), std::invalid_argument);
    EXPECT_THROW(MysteryRoomOdds(&state, nullptr), std::invalid_argument);
}

TEST(MysteryRoomOdds, OutcomesFollowTheSharesOfTheBaseOdds) {
    const MapGenerationConfig config;
    int monsters = 0, shops = 0, events = 0;
    DeterministicRandom stream(42);
    for (int i = 0; i < 20000; ++i) {
        MysteryOddsState state;
        MysteryRoomOdds odds(&state, &config);
        odds.ResetToBase();
        const T r = odds.Roll(stream, nullptr);
        monsters += r == T::Monster;
        shops += r == T::Shop;
        events += r == T::Mystery;
    }
    EXPECT_NEAR(monsters / 20000.0, 0.10, 0.01);
    EXPECT_NEAR(shops / 20000.0, 0.03, 0.005);
    EXPECT_EQ(monsters + shops + events, 20000);
}

TEST(MysteryRollStep, TheFirstRunScriptsTheFirstThreeRoomsOfChapterZero) {
    const MapGenerationConfig config;
    for (const int32_t chapter : {0, 1}) {
        DungeonMap map(0, 0);
        // Out of row order on purpose: rolls go by row, then column.
        AddStep(map, 0, 1, 5, T::Mystery);
        AddStep(map, 1, 3, 2, T::Mystery);
        AddStep(map, 2, 0, 2, T::Mystery);
        AddStep(map, 3, 4, 3, T::Monster);
        MysteryOddsState state;
        state.ResetToBase(0.9f, 0.9f, 0.9f, 0.9f);  // a first run resets it to the base odds
        MysteryRollStep(config, chapter, DeterministicRandom(0), state, true).Execute(&map);
        EXPECT_FALSE(map.GetNode(3)->ResolvedType());
        if (chapter == 0) {
            EXPECT_EQ(map.GetNode(2)->ResolvedType(), T::Mystery);
            EXPECT_EQ(map.GetNode(1)->ResolvedType(), T::Mystery);
            EXPECT_EQ(map.GetNode(0)->ResolvedType(), T::Monster);
            EXPECT_FLOAT_EQ(state.OddsMonster(), 0.1f);
            EXPECT_FLOAT_EQ(state.OddsShop(), 0.12f);
        } else {
            // Free rolls from the base odds: three draws, and the state moved from the base.
            EXPECT_TRUE(map.GetNode(0)->ResolvedType() && map.GetNode(1)->ResolvedType());
        }
    }
}

}  // namespace
}  // namespace cb::domain
