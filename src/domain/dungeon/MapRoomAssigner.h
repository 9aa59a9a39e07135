#pragma once
// Decides which free nodes of a generated map become elite, rest, shop and mystery rooms; the
// rest stay monster rooms. Plans counts from the chapter's ratios and the paths' route templates,
// then places rooms under the placement rules, preferring nodes on paths whose template favours
// the type; retries with reshuffled candidates and relaxes the rules step by step when a plan
// cannot be met. Draws only from the "assigner" stream, which is not reset between attempts.
//
// Ties of equal priority keep the order the shuffle left them in (a stable sort), so the result
// is the same on every platform.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "domain/dungeon/DeterministicRandom.h"
#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/MapConstraintRules.h"
#include "domain/dungeon/MapGenerationConfig.h"

namespace cb::domain {

// The room assigner's working lists. Each Assign fills them afresh from the map; only their
// storage outlives it: the lists one map's assigner leaves on a thread serve the next map's,
// so a generated map does not allocate them again.
struct MapRoomAssignerLists {
    // By path index: mystery rooms the path still asks for; -1 for a path with an invalid
    // template (it has no quota). Empty when the route mapping is.
    std::vector<int32_t> quota_;
    std::vector<int32_t> wholeQuota_;  // quota_ as every attempt starts it
    std::vector<MapNode*> assignable_;
    std::vector<char> occupied_;  // by node id
    // By node id: the highest priority among the node's templates that prefer each phase A type,
    // or a value below every 32-bit priority when none does; fixed for one Assign.
    // One block for the three types: type i's list is ids_ long from i * ids_ on.
    std::vector<int64_t> preference_;
    // By phase A type: the assignable nodes the type is preferred on and the others, in
    // assignable order; the nodes that may take a mystery room. Fixed for one Assign.
    std::array<std::vector<MapNode*>, 3> preferredAll_;
    std::array<std::vector<MapNode*>, 3> othersAll_;
    std::vector<MapNode*> mysteryAll_;
    // By node id: the priority a node takes a mystery room with (the highest among the templates
    // of its paths with quota), or the lowest 32-bit value when none of its paths has quota (no
    // template priority is that low: the config reads them from -INT32_MAX up).
    std::vector<int32_t> mysteryPriority_;
    // By phase A type, then mystery: each node's rank among the distinct priorities (0 the
    // highest; ranks_ of the assigner holds the number of ranks); fixed for one Assign.
    // One block for the four phases, as preference_.
    std::vector<uint32_t> rank_;
    std::vector<uint32_t> rankStart_;  // counting sort scratch
    std::vector<int64_t> levels_;      // the distinct priorities while ranks are made
    std::vector<MapNode*> sorted_;
    std::vector<MapNode*> preferred_;
    std::vector<MapNode*> others_;
    std::vector<MapNode*> placed_;  // the rooms the current attempt placed
    // By path index: the phase A types the path's template prefers (bit i for type i; none for
    // a path without a valid template) and the template's priority; fixed for one Assign.
    std::vector<uint8_t> pathPrefers_;
    std::vector<int32_t> pathPriority_;

    // Empties every list, keeping its storage.
    void Clear();
};

class MapRoomAssigner : private MapRoomAssignerLists {
public:
    static constexpr int32_t RETRY_PER_LEVEL = 10;
    static constexpr std::array<MapConstraintFlag, 6> RELAXATION_SEQUENCE{
        MapConstraintFlag::All,
        static_cast<MapConstraintFlag>(23),
        static_cast<MapConstraintFlag>(7),
        static_cast<MapConstraintFlag>(3),
        MapConstraintFlag::ParentChild,
        MapConstraintFlag::None,
    };
    static constexpr std::array<MapRoomType, 3> PHASE_A_ORDER{MapRoomType::Elite, MapRoomType::Rest, MapRoomType::Shop};
    static constexpr MapRoomType PHASE_B_TYPE = MapRoomType::Mystery;

    // What one Assign did: the planned counts (Elite, Rest, Shop, Mystery), the relaxation level
    // that succeeded (an index into RELAXATION_SEQUENCE; -1 when every attempt failed or nothing
    // was assignable) and the attempts made.
    struct Outcome {
        std::array<int32_t, 4> Planned{};
        int32_t Level = -1;
        int32_t Attempts = 0;
    };

    // Takes the lists an earlier assigner on this thread left, when there are any.
    MapRoomAssigner(const MapGenerationConfig& config, int32_t chapter, StreamRoot root,
                    std::vector<int32_t> routeMapping);
    // Leaves the lists' storage to the thread's next assigner.
    ~MapRoomAssigner();
    MapRoomAssigner(const MapRoomAssigner&) = delete;
    MapRoomAssigner& operator=(const MapRoomAssigner&) = delete;

    Outcome Assign(DungeonMap& map);
    // The same with an index the caller built for this map as it stands (connections and cells).
    Outcome Assign(DungeonMap& map, const MapRuleIndex& index);

private:
    const RouteTemplate* TemplateOf(int32_t path) const;
    void BuildQuota();
    bool Attempt(DungeonMap& map, MapConstraintFlag active, const std::array<int32_t, 4>& planned, bool last);
    // One type under one set of active rules, with the masks' check for it when they are used.
    struct Placement {
        MapRoomType Type;
        MapConstraintFlag Active;
        MapRuleMasks::Check Check;
    };
    Placement Prepare(MapRoomType type, MapConstraintFlag active) const;
    // The nodes of the list that the current attempt has not placed, in the list's order.
    void FreeNodes(const std::vector<MapNode*>& all, std::vector<MapNode*>& out) const;
    // Marks the phase A types that fewer assignable nodes than planned may take by their rows
    // alone under the placements' rules: the rows rules do not look at room types, so every
    // attempt under those rules fails at such a type, whatever its order. So it marks the first
    // type placed when CannotFill holds for it as attempts start.
    void FindRowShortTypes(const std::array<int32_t, 4>& planned);
    // For a phase A type whose check is one by one (MapRuleMasks::OneByOne): the free assignable
    // nodes that may take it now, bit i for id i.
    uint64_t AllowedNow(size_t phase) const;
    // Whether no order of those allowed nodes lets count rooms of the type be placed.
    bool CannotFill(size_t phase, uint64_t allowed, int32_t count) const;
    // How many of a phase A type's others the current attempt has not placed.
    size_t FreeOthers(size_t phase) const;
    // With allowed (AllowedNow of the type), the nodes are checked against it, and it is kept
    // current as rooms are placed.
    int32_t PlaceFrom(DungeonMap& map, const std::vector<MapNode*>& list, const Placement& placement, int32_t count,
                      std::optional<size_t> reserve, uint64_t* allowed);
    // Every node allows says yes to is placed (so allows may note it).
    template <typename Allows>
    int32_t PlaceWhere(const std::vector<MapNode*>& list, int32_t count, std::optional<size_t> reserve, Allows&& allows,
                       MapRoomType type);
    // Room type changes and checks go through the masks when the map allows them.
    void SetType(MapNode& node, MapRoomType type) {
        if (masks_ != nullptr) {
            masks_->SetRoomType(node, type);
        } else {
            node.SetRoomType(type);
        }
    }
    bool Allowed(const DungeonMap& map, const MapNode& node, const Placement& placement) const;
    // Gives a free node the type as this attempt's placement.
    void Place(MapNode& node, MapRoomType type) {
        SetType(node, type);
        placed_.push_back(&node);
        occupied_[static_cast<size_t>(node.Id())] = 1;
    }
    int32_t QuotaOf(int32_t path) const;
    bool HasQuota(const MapNode& node) const;
    void ConsumeQuota(const MapNode& node);
    void SortByRank(std::vector<MapNode*>& list, const uint32_t* rankById, uint32_t ranks);
    // A phase A type's preferences and a phase's ranks, by node id (phase 3: the mystery rooms).
    const int64_t* PreferenceOf(size_t phase) const { return preference_.data() + phase * ids_; }
    const uint32_t* RankOf(size_t phase) const { return rank_.data() + phase * ids_; }
    void LogFailure(const DungeonMap& map, const std::array<int32_t, 4>& planned) const;

    const MapGenerationConfig& config_;
    const MapConstraintRules::RuleTypes types_;  // of config_, built once for every check
    int32_t chapter_;
    DeterministicRandom random_;
    std::vector<int32_t> routes_;
    bool hasQuota_ = false;  // some path has an entry
    size_t ids_ = 0;  // node ids 0 .. ids_-1 (the largest assignable id and those below)
    std::array<uint32_t, 4> ranks_{};  // the number of ranks of each phase in rank_
    bool resetAll_ = true;          // the next attempt is the first of an Assign
    // The placements of the phase A types and the mystery phase under the rules placementsFor_
    // (attempts of one relaxation level follow each other).
    std::array<Placement, 4> placements_{};
    std::optional<MapConstraintFlag> placementsFor_;
    std::array<bool, 3> rowShort_{};  // by phase A type, under placementsFor_ (FindRowShortTypes)
    // By phase A type: the assignable nodes below id 64 whose rows may hold it, one bit each.
    std::array<uint64_t, 3> rowFit_{};
    size_t firstPhase_ = 0;  // the first phase A type with rooms planned (3: none), under placementsFor_
    uint64_t firstAllowed_ = 0;  // AllowedNow of that type as every attempt starts, when one by one
    const MapRuleIndex* index_ = nullptr;
    MapRuleMasks* masks_ = nullptr;  // during Assign, when usable
};

}  // namespace cb::domain
