#pragma once
// Pure placement predicates for room assignment: may this node take this room type, given the
// types already on the map? Each rule can be switched off per call, so the assignment can relax
// them step by step. They read every node's current type (anchors, start and boss included) and
// change nothing. Every operation returns true when the placement is allowed.

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/MapGenerationConfig.h"
#include "domain/dungeon/MapRoomType.h"

namespace cb::domain {

enum class MapConstraintFlag : int32_t {
    None = 0,
    ParentChild = 1,
    Sibling = 2,
    Zone = 4,
    EliteDistance = 8,
    TypeRowRange = 16,
    ShopDistance = 32,
    MysteryRun = 64,
    MysteryDistance = 128,
    RestDistance = 256,
    All = 511,
};

constexpr MapConstraintFlag operator|(MapConstraintFlag a, MapConstraintFlag b) {
    return static_cast<MapConstraintFlag>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool HasFlag(MapConstraintFlag set, MapConstraintFlag flag) {
    return (static_cast<int32_t>(set) & static_cast<int32_t>(flag)) != 0;
}

// Lookups the rules make over and over, built once for a map whose connections and cells stay
// as they are while it is used (room types may change): the parents of every node (each parent
// once per connection, in map order) and the node of each grid cell. With it the rules answer
// exactly as without it, only faster. Cells are used only when no two nodes share one.
class MapRuleIndex {
public:
    explicit MapRuleIndex(const DungeonMap& map);
    MapRuleIndex(const MapRuleIndex&) = delete;  // the parent views point into flat_
    MapRuleIndex& operator=(const MapRuleIndex&) = delete;
    // Places the nodes in the grid again after they moved (connections unchanged); the parent
    // lists stay as they are.
    void PlaceCells(const DungeonMap& map);
    // Nullptr when the node's id is outside the index (the rules then scan the map).
    const std::span<MapNode* const>* ParentsOf(const MapNode& node) const;
    bool HasCells() const { return hasCells_; }
    // The node at (x, y), or nullptr (also outside the grid).
    const MapNode* At(int32_t x, int32_t y) const {
        if (x < minX_ || x > maxX_ || y < minY_ || y > maxY_) return nullptr;
        return cells_[static_cast<size_t>((y - minY_) * (maxX_ - minX_ + 1) + (x - minX_))];
    }
    int32_t MinX() const { return minX_; }
    int32_t MaxX() const { return maxX_; }
    int32_t MinY() const { return minY_; }
    int32_t MaxY() const { return maxY_; }

private:
    static constexpr int32_t kMaxIndexedId = 4096;
    // Parents of id i are flat_[start_[i] .. start_[i+1]) (one allocation, not one per node).
    std::vector<MapNode*> flat_;
    std::vector<std::span<MapNode* const>> parents_;  // by id
    std::span<MapNode* const> none_;
    std::vector<const MapNode*> cells_;
    bool hasCells_ = false;
    int32_t minX_ = 0, maxX_ = -1, minY_ = 0, maxY_ = -1;
};

namespace MapConstraintRules {

// A list of major types as a bit set; a value outside 0 to 31 is looked up in the list itself.
class MajorTypes {
public:
    explicit MajorTypes(const std::vector<MapRoomType>* list);
    bool Has(MapRoomType type) const {
        const auto v = static_cast<uint32_t>(type);
        if (v < 32) return (bits_ >> v) & 1u;
        return exotic_ && HasExotic(type);
    }

private:
    bool HasExotic(MapRoomType type) const;

    const std::vector<MapRoomType>* list_;
    uint32_t bits_ = 0;
    bool exotic_ = false;
};

// The parent-child and sibling rules' major types of one config, for a caller that checks many
// candidates against the same config (the sets are otherwise rebuilt on every check).
struct RuleTypes {
    explicit RuleTypes(const MapGenerationConfig& config)
        : ParentChild(&config.ParentChildTypes()), Sibling(&config.SiblingTypes()) {}
    MajorTypes ParentChild;
    MajorTypes Sibling;
};

}  // namespace MapConstraintRules

// ValidateAll's answers from bit masks, for a caller that asks about many candidates on one map
// whose connections and places stay as they are while room types change. Per node it keeps the
// nodes each rule looks at (parents and children, row neighbours, the spacing boxes of elite,
// shop and rest rooms, the column within the mystery spacing); per group of types (the two major
// type lists, elite, shop, rest, mystery) the nodes that hold one now. Room types change through
// SetRoomType, which keeps the groups current. Needs unique node ids from 0 to 4095 and a config
// whose per-chapter rows and protected rows are set (every generated map); Usable() says whether
// the map and config qualify, and a caller asks ValidateAll when they do not.
class MapRuleMasks {
public:
    MapRuleMasks(const DungeonMap& map, const MapGenerationConfig& config, int32_t chapter);
    MapRuleMasks(const MapRuleMasks&) = delete;  // types_ points into config
    MapRuleMasks& operator=(const MapRuleMasks&) = delete;

    bool Usable() const { return usable_; }
    // Sets the node's room type and updates the groups (the node must be on the map).
    void SetRoomType(MapNode& node, MapRoomType type) {
        if (node.RoomType() == type) return;
        const auto id = static_cast<size_t>(node.Id());
        Mark(id, node.RoomType(), false);
        Mark(id, type, true);
        node.SetRoomType(type);
    }
    // Remembers the type groups as they stand, for Restore.
    void Save() { saved_ = groups_; }
    // Gives the nodes the type and the groups what Save remembered: for nodes that all held that
    // type at Save and are the only ones whose type changed since.
    void Restore(std::span<MapNode* const> changed, MapRoomType type) {
        for (MapNode* n : changed) n->SetRoomType(type);
        std::copy(saved_.begin(), saved_.end(), groups_.begin());
    }
    // ValidateAll(map, node, candidate, config, chapter, active) for a node of the map.
    bool Allows(const MapNode& node, MapRoomType candidate, MapConstraintFlag active) const {
        return Allows(node, Prepare(candidate, active));
    }

private:
    enum Rule : size_t { kNear, kRow, kEliteBox, kShopBox, kRestBox, kColumn, kRuleCount };
    enum Group : size_t { kParentChildMajor, kSiblingMajor, kElite, kShop, kRest, kMystery, kGroupCount };

public:
    // What Allows asks for one candidate type under one set of active rules, worked out once for
    // a caller that asks about many nodes with the same type and rules: the rows the node may
    // stand on and the masks that must not reach enough nodes of a group.
    class Check {
        friend class MapRuleMasks;
        struct Reach {
            const uint64_t* Masks;  // the rule's mask of id 0; id i's is at Masks + i * stride
            const uint64_t* Held;   // the group's nodes
            int32_t Count;          // refused when this many nodes are reached
        };
        MapRoomType candidate_ = MapRoomType::Monster;
        int32_t zoneRows_ = INT32_MIN;  // refused below this row
        int32_t lowest_ = INT32_MIN;    // refused outside these rows (below the row count)
        int32_t highest_ = INT32_MAX;
        uint64_t rowBits_ = 0;          // rows 0 to 63 the three fields above allow, one bit each
        bool exoticRows_ = false;       // a type past the named ones: its row range is looked up
        uint32_t reachCount_ = 0;
        std::array<Reach, 4> reaches_{};  // at most parent-child, sibling and two spacing rules
        bool oneByOne_ = false;    // see OneByOne
    };
    // The check stays valid while these masks live.
    Check Prepare(MapRoomType candidate, MapConstraintFlag active) const;
    // Inline into the assigner's placement loop, which asks it for every candidate.
    [[gnu::always_inline]] bool Allows(const MapNode& node, const Check& check) const {
        if (!AllowsRow(node, check)) return false;
        const size_t offset = static_cast<size_t>(node.Id()) * stride_;
        if (words_ == 1) {
            // A map of up to 64 nodes (every generated one): each mask is one word, so a reach
            // is one AND, and a count of one (all but the mystery run) needs no bit count.
            for (uint32_t r = 0; r < check.reachCount_; ++r) {
                const Check::Reach& reach = check.reaches_[r];
                const uint64_t common = reach.Masks[offset] & *reach.Held;
                if (reach.Count == 1 ? common != 0 : std::popcount(common) >= reach.Count) return false;
            }
            return true;
        }
        for (uint32_t r = 0; r < check.reachCount_; ++r) {
            const Check::Reach& reach = check.reaches_[r];
            if (Reaches(reach.Masks + offset, reach.Held, reach.Count)) return false;
        }
        return true;
    }

    // Whether the check's refusals can be read for all nodes at once and only grow, one placed
    // room at a time, as the candidate is placed on monster rooms: a map of up to 64 nodes, every
    // rule refusing at one reached node, and a monster room in no group (a placement only adds
    // to the groups). Refused and Blockers answer for such a check. Every group a check's rule
    // counts holds the candidate (the major types' rules apply to major candidates only).
    bool OneByOne(const Check& check) const { return check.oneByOne_; }
    // The nodes (bit i for id i) the check's rules refuse now, their rows aside. Every rule's
    // reach is mutual (a node reaches those that reach it), so the nodes a rule refuses are
    // those the group's nodes reach.
    uint64_t Refused(const Check& check) const {
        uint64_t refused = 0;
        for (uint32_t r = 0; r < check.reachCount_; ++r) {
            const Check::Reach& reach = check.reaches_[r];
            for (uint64_t held = *reach.Held; held != 0; held &= held - 1)
                refused |= reach.Masks[static_cast<size_t>(std::countr_zero(held)) * stride_];
        }
        return refused;
    }
    // The nodes any one of which, holding the check's candidate, makes the check refuse node id.
    uint64_t Blockers(size_t id, const Check& check) const {
        const size_t offset = id * stride_;
        uint64_t blockers = 0;
        for (uint32_t r = 0; r < check.reachCount_; ++r) blockers |= check.reaches_[r].Masks[offset];
        return blockers;
    }

    // The zone and row range part of Allows: whether the node's row may hold the candidate.
    // No room type on the map changes this answer.
    bool AllowsRow(const MapNode& node, const Check& check) const {
        const int32_t y = node.GridY();
        if (static_cast<uint32_t>(y) < 64 ? ((check.rowBits_ >> y) & 1u) == 0 : !RowsAllow(check, y)) return false;
        return !check.exoticRows_ || ExoticRowsAllow(node, check.candidate_);
    }

private:
    // Whether at least count nodes are both in the mask and in the held set.
    bool Reaches(const uint64_t* mask, const uint64_t* held, int32_t count) const {
        const size_t words = words_;
        for (size_t w = 0; w < words; ++w) {
            // Clearing the lowest bit per node found: no bit count instruction needed.
            for (uint64_t common = mask[w] & held[w]; common != 0; common &= common - 1) {
                if (--count <= 0) return true;
            }
        }
        return count <= 0;
    }
    void Mark(size_t id, MapRoomType type, bool on) {
        const auto v = static_cast<uint32_t>(type);
        uint32_t groups = v < groupsByType_.size() ? groupsByType_[v] : GroupsOf(type);
        // Locals: a store to a group word could otherwise be the vector's size or block.
        uint64_t* const base = groups_.data() + id / 64;
        const size_t words = words_;
        const uint64_t bit = uint64_t{1} << (id % 64);
        for (; groups != 0; groups &= groups - 1) {
            uint64_t& held = base[static_cast<size_t>(std::countr_zero(groups)) * words];
            held = on ? held | bit : held & ~bit;
        }
    }
    // A rule that looks at the places within some rows and columns of a node.
    struct Box {
        Rule Of;
        int64_t Rows, Cols;
    };
    // The row rule and the boxes' masks of a map whose ids are below 64, on a grid of at most
    // 512 cells from (minX, minY).
    void MarkPlacesByCell(const DungeonMap& map, int32_t minX, int32_t minY, size_t width, size_t height,
                          std::span<const Box> boxes);
    // The groups a type belongs to, one bit per group.
    uint32_t GroupsOf(MapRoomType type) const;
    bool ExoticRowsAllow(const MapNode& node, MapRoomType candidate) const;
    // The zone and row range tests of the check for a node on row y (rowBits_ holds them for 0 to 63).
    bool RowsAllow(const Check& check, int32_t y) const {
        return y >= check.zoneRows_ && (y >= rowCount_ || (check.lowest_ <= y && y <= check.highest_));
    }

    const MapGenerationConfig& config_;
    MapConstraintRules::RuleTypes types_;
    MapConstraintRules::MajorTypes zone_;
    int32_t protectedRows_ = 0;
    int32_t rowCount_ = 0;
    int32_t eliteMinRow_ = 0;
    bool usable_ = false;
    size_t words_ = 0;   // 64-bit words per mask
    size_t stride_ = 0;  // words per id in rules_ (every rule's mask)
    std::vector<uint64_t> rules_;   // by id, then rule
    std::vector<uint64_t> groups_;  // by group
    std::vector<uint64_t> saved_;   // groups_ at Save
    std::array<uint32_t, 32> groupsByType_{};  // GroupsOf for the types 0 to 31
    // By named type: the rows below the boss row the row-range rule allows (all when none is set).
    std::array<std::pair<int32_t, int32_t>, MapRoomTypeNames.size()> rowsByType_{};
};

namespace MapConstraintRules {

// Runs the active rules in order (parent-child, sibling, zone, row range, elite, shop and rest
// spacing, mystery run, mystery spacing) and stops at the first refusal. The index is optional
// and only makes the lookups faster; the answers are the same without it.
bool ValidateAll(const DungeonMap& map, const MapNode& node, MapRoomType candidate, const MapGenerationConfig& config,
                 int32_t chapter, MapConstraintFlag active, const MapRuleIndex* index = nullptr);
// The same with the config's major types built beforehand (types must come from config).
bool ValidateAll(const DungeonMap& map, const MapNode& node, MapRoomType candidate, const MapGenerationConfig& config,
                 int32_t chapter, MapConstraintFlag active, const MapRuleIndex* index, const RuleTypes& types);

bool IsMajorType(MapRoomType type, const std::vector<MapRoomType>* majorTypes);
bool CheckParentChild(const DungeonMap& map, const MapNode& node, MapRoomType candidate,
                      const std::vector<MapRoomType>* majorTypes, const MapRuleIndex* index = nullptr);
bool CheckSibling(const DungeonMap& map, const MapNode& node, MapRoomType candidate,
                  const std::vector<MapRoomType>* majorTypes, const MapRuleIndex* index = nullptr);
bool CheckZone(const MapNode& node, MapRoomType candidate, int32_t protectedRowCount,
               const std::vector<MapRoomType>* majorTypes);
bool CheckTypeRowRange(const MapNode& node, MapRoomType candidate, const std::vector<MapTypeRowRange>* ranges,
                       int32_t totalRows, int32_t eliteMinRowOverride);
bool CheckEliteDistance(const DungeonMap& map, const MapNode& node, MapRoomType candidate, int32_t minRowDistance,
                        int32_t minColDistance, const MapRuleIndex* index = nullptr);
bool CheckShopDistance(const DungeonMap& map, const MapNode& node, MapRoomType candidate, int32_t minRowDistance,
                        int32_t minColDistance, const MapRuleIndex* index = nullptr);
bool CheckRestDistance(const DungeonMap& map, const MapNode& node, MapRoomType candidate, int32_t minRowDistance,
                        int32_t minColDistance, const MapRuleIndex* index = nullptr);
bool CheckMysteryDistance(const DungeonMap& map, const MapNode& node, MapRoomType candidate, int32_t minRowDistance,
                          const MapRuleIndex* index = nullptr);
bool CheckMysteryRun(const DungeonMap& map, const MapNode& node, MapRoomType candidate, int32_t maxRun,
                     const MapRuleIndex* index = nullptr);

// Mystery children plus the mystery nodes that connect to the node, each counted once.
int32_t CountMysteryNeighbours(const DungeonMap& map, const MapNode& node, const MapRuleIndex* index = nullptr);

}  // namespace MapConstraintRules

}  // namespace cb::domain
