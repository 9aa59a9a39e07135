// Every generated map of the default config, over 10,000 seeds per chapter, keeps the map's
// invariants: one start and one boss, every room on a path from start to boss, edges one row up,
// no crossing edges, anchored rows, the placement rules of the level the assignment reached,
// the planned quotas when it succeeded, and rolled mystery rooms.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "domain/dungeon/MapConstraintRules.h"
#include "domain/dungeon/MapDump.h"
#include "domain/dungeon/MapGenerator.h"
#include "domain/dungeon/MapRoomAssigner.h"
#include "platform/base/Log.h"

namespace cb::domain {
namespace {

// This many maps are made for each of the five chapters, 50,000 in all, and every map is checked
// edge against edge, so the running time grows directly with this number.
constexpr int32_t kSeeds = 10000;

// The first broken invariant of the map, or "" when it keeps them all.
std::string Violation(const DungeonMap& map, const MapGenerationConfig& config, int32_t chapter,
                      const MapGenerationReport& report) {
    // This is the index of the boss row, not the number of rows: rooms lie on rows 0 to rows, both
    // included.
    const int32_t rows = config.GetRowCount(chapter);
    const int32_t width = config.GridWidth();
    std::set<int32_t> ids;
    std::set<std::pair<int32_t, int32_t>> cells;
    int starts = 0;
    int bosses = 0;
    // These basic checks have to come first. The later ones use GetNode without a null test and
    // take the first root node for granted, which holds only once the connections and the single
    // start are confirmed.
    for (const auto& n : map.Nodes()) {
        if (!ids.insert(n->Id()).second) return "duplicate id " + std::to_string(n->Id());
        if (!cells.insert({n->GridX(), n->GridY()}).second) return "two rooms in one cell";
        if (n->GridX() < 0 || n->GridX() >= width || n->GridY() < 0 || n->GridY() > rows) return "room off the grid";
        if (n->RoomType() == MapRoomType::Start) {
            ++starts;
            if (n->GridY() != 0) return "start off row 0";
        }
        if (n->RoomType() == MapRoomType::Boss) {
            ++bosses;
            if (n->GridY() != rows || !n->Connections().empty()) return "boss off the top row or leading on";
        }
        // Comparing the two truth values covers both directions: a start on another row, and
        // another type of room on row 0.
        if ((n->GridY() == 0) != (n->RoomType() == MapRoomType::Start)) return "row 0 is the start alone";
        if ((n->GridY() == rows) != (n->RoomType() == MapRoomType::Boss)) return "the top row is the boss alone";
        for (const int32_t c : n->Connections()) {
            const MapNode* child = map.GetNode(c);
            if (child == nullptr) return "connection to a missing room";
            // Since every edge climbs exactly one row, the map can't contain a cycle.
            if (child->GridY() != n->GridY() + 1) return "edge not one row up";
        }
    }
    if (starts != 1 || bosses != 1) return "not exactly one start and one boss";

    // Connected: every room reachable from the start, and the boss reachable from every room.
    std::set<int32_t> reached{map.GetRootNodes().front()->Id()};
    std::vector<int32_t> queue(reached.begin(), reached.end());
    // Walks by index because the queue grows inside the loop, and push_back may invalidate
    // iterators.
    for (size_t i = 0; i < queue.size(); ++i) {
        for (const int32_t c : map.GetNode(queue[i])->Connections()) {
            if (reached.insert(c).second) queue.push_back(c);
        }
    }
    if (reached.size() != map.Nodes().size()) return "a room not reachable from the start";
    // No search back from the boss is needed. Each edge climbs one row and the top row holds only
    // the boss, so a room with any connection leads there as long as no room below is a dead end.
    for (const auto& n : map.Nodes()) {
        if (n->RoomType() != MapRoomType::Boss && n->Connections().empty()) return "a dead end below the boss";
    }

    // No two edges between the same rows cross (edges sharing an end never cross).
    std::vector<std::pair<const MapNode*, const MapNode*>> edges;
    for (const auto& n : map.Nodes()) {
        for (const int32_t c : n->Connections()) edges.push_back({n.get(), map.GetNode(c)});
    }
    for (size_t i = 0; i < edges.size(); ++i) {
        for (size_t j = i + 1; j < edges.size(); ++j) {
            const auto& [a, b] = edges[i];
            const auto& [c, d] = edges[j];
            if (a->GridY() != c->GridY() || a == c || b == d) continue;
            // The product is negative when the two edges swap sides between the rows. Columns 1->3
            // and 2->0 give (1 - 2) * (3 - 0) = -3 and cross; 1->1 and 2->3 give (-1) * (-2) = 2
            // and do not.
            if ((a->GridX() - c->GridX()) * (b->GridX() - d->GridX()) < 0) {
                return "edges " + std::to_string(a->Id()) + "->" + std::to_string(b->Id()) + " and " +
                       std::to_string(c->Id()) + "->" + std::to_string(d->Id()) + " cross";
            }
        }
    }

    // Anchors.
    const int32_t mid = rows >= config.MidAnchorMinRowCount() ? rows - config.MidAnchorRowOffset() : -1;
    for (const auto& n : map.Nodes()) {
        const int32_t y = n->GridY();
        // The middle anchor is tested first, so it wins if its row is also the first or the last
        // one. A mid of -1 matches no room, and rows without an anchor compare a room with its own
        // type, which can't fail.
        const MapRoomType want = y == mid ? config.MidAnchorRoomType()
                                 : y == rows - 1 ? config.LastRowRoomType()
                                 : y == 1       ? config.FirstRowRoomType()
                                                : n->RoomType();
        if (n->RoomType() != want) return "anchored row " + std::to_string(y) + " has another type";
        const bool anchored = y == 0 || y == 1 || y == rows - 1 || y == mid;
        // Anchored rooms must be locked and all others open to change, so equal values are the
        // fault. The boss row is left out of this check.
        if (y < rows && n->CanBeModified() == anchored) return "anchor flag wrong on row " + std::to_string(y);
    }

    // Placement rules of the level reached, on every elite, rest and shop room.
    const std::set<int32_t> limited(report.LimiterReplacements.begin(), report.LimiterReplacements.end());
    // A negative level means that the assignment did not succeed. The placement rules and quotas
    // are then not checked, while the checks before and after this block still apply.
    if (report.RelaxationLevel >= 0) {
        const MapConstraintFlag level = MapRoomAssigner::RELAXATION_SEQUENCE[static_cast<size_t>(report.RelaxationLevel)];
        std::map<MapRoomType, int32_t> counts;
        std::vector<const MapNode*> phaseB;
        for (const auto& n : map.Nodes()) {
            // Keeps to the rooms the plan could fill: rows 2 to rows - 2, without the locked rooms
            // of the middle anchor.
            if (n->GridY() < 2 || n->GridY() > rows - 2 || !n->CanBeModified()) continue;
            const MapRoomType t = n->RoomType();
            // Mystery rooms made by the limiter are not part of the planned quota. Counting them
            // would push the total above the plan, and they are also kept out of the distance
            // check below.
            if (t == MapRoomType::Mystery && limited.count(n->Id()) != 0) continue;
            ++counts[t];
            if (t == MapRoomType::Elite || t == MapRoomType::Rest || t == MapRoomType::Shop) {
                if (!MapConstraintRules::ValidateAll(map, *n, t, config, chapter, level)) {
                    return std::string(ToString(t)) + " room " + std::to_string(n->Id()) + " breaks a rule of its level";
                }
            }
            if (t == MapRoomType::Mystery) phaseB.push_back(n.get());
        }
        // The order must match that of report.Planned, because both are read with the same index.
        // A type that was never placed is read from the map as 0.
        const MapRoomType planned[] = {MapRoomType::Elite, MapRoomType::Rest, MapRoomType::Shop, MapRoomType::Mystery};
        for (size_t i = 0; i < 4; ++i) {
            if (counts[planned[i]] != report.Planned[i]) return std::string(ToString(planned[i])) + " count is not the plan";
        }
        // Checked only while the level reached still contains this rule; a more relaxed level may
        // have given it up.
        if (HasFlag(level, MapConstraintFlag::MysteryDistance)) {
            for (const MapNode* a : phaseB) {
                for (const MapNode* b : phaseB) {
                    // A gap equal to the setting is still too close: with a setting of 2, rows 4
                    // and 6 of one column fail while 4 and 7 pass.
                    if (a != b && a->GridX() == b->GridX() &&
                        std::abs(a->GridY() - b->GridY()) <= config.MysteryMinRowDistance()) {
                        return "two mystery rooms too close in one column";
                    }
                }
            }
        }
    }

    // The limiter's rooms and the rolls.
    if (static_cast<int32_t>(limited.size()) > config.MonsterLimiterMaxReplacements()) return "limiter over its cap";
    for (const int32_t id : limited) {
        const MapNode* n = map.GetNode(id);
        // Requiring an open room keeps the limiter away from the anchored rows, whose rooms were
        // found locked above.
        if (n == nullptr || n->RoomType() != MapRoomType::Mystery || !n->CanBeModified() || n->GridY() < 2 ||
            n->GridY() > rows - 1) {
            return "limiter replaced a room it may not";
        }
    }
    for (const auto& n : map.Nodes()) {
        const bool mystery = n->RoomType() == MapRoomType::Mystery;
        // A resolved type must be present on mystery rooms and absent on all others. The next line
        // depends on this when it reads the optional.
        if (mystery != n->ResolvedType().has_value()) return "resolved type on a non-mystery room or missing";
        if (mystery && (*n->ResolvedType() == MapRoomType::Elite || *n->ResolvedType() == MapRoomType::Treasure)) {
            return "a mystery room resolved to a type whose odds are off";
        }
    }
    return "";
}

class MapGeneratorProperty : public ::testing::TestWithParam<int32_t> {};

TEST_P(MapGeneratorProperty, EveryMapOfTenThousandSeedsKeepsTheInvariants) {
    const int32_t chapter = GetParam();
    cb::log::LogCapture quiet;  // unmet plans log one line each
    const MapGenerator generator(std::make_shared<const MapGenerationConfig>());
    int succeeded = 0;
    for (int32_t seed = 0; seed < kSeeds; ++seed) {
        // Spreads the seeds from -5,000,000 to 74,182,081, well inside int32_t. The first 632 are
        // negative, so that side is covered too.
        const int32_t mapSeed = seed * 7919 - 5000000;
        // The odds and the report are made anew for each seed, so no map depends on the ones
        // before it and a failure can be repeated from its chapter and seed.
        MysteryOddsState odds;
        MapGenerationReport report;
        // The flag alternates from seed to seed. It can be read back from a failure message,
        // because mapSeed is even exactly when seed is.
        const auto map = generator.Generate(chapter, mapSeed, MapGenerator::EncounterSeedFor(mapSeed), &odds,
                                            seed % 2 == 0, &report);
        const std::string broken = Violation(*map, generator.Config(), chapter, report);
        // Stops this chapter at its first broken map; the picture is drawn only when the assertion
        // fails.
        ASSERT_EQ(broken, "") << "chapter " << chapter << " seed " << mapSeed << "\n" << MapDump::Picture(*map);
        succeeded += report.RelaxationLevel >= 0 ? 1 : 0;
    }
    // The plans are met for most maps (the rest keep monster rooms, as designed).
    EXPECT_GT(succeeded, kSeeds / 3);
}

// Each chapter becomes a test of its own, so a broken map in one does not keep the others from
// running.
INSTANTIATE_TEST_SUITE_P(Chapters, MapGeneratorProperty, ::testing::Values(0, 1, 2, 3, 4));

}  // namespace
}  // namespace cb::domain
