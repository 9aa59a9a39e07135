#include "domain/dungeon/MapRoomAssigner.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "platform/base/Log.h"
#include "platform/base/PerThread.h"

namespace cb::domain {
namespace {

constexpr int32_t kNoPriority = std::numeric_limits<int32_t>::min();
constexpr int64_t kNotPreferred = std::numeric_limits<int64_t>::min();

size_t PlanSlot(MapRoomType type) {
    switch (type) {
        case MapRoomType::Elite: return 0;
        case MapRoomType::Rest: return 1;
        case MapRoomType::Shop: return 2;
        case MapRoomType::Mystery: return 3;
        default: return 4;
    }
}

bool Prefers(const RouteTemplate& t, MapRoomType type) {
    return std::find(t.PreferredTypes.begin(), t.PreferredTypes.end(), type) != t.PreferredTypes.end();
}

// Ranks of the given priorities, highest first (rank 0), by node id; ids without a priority keep
// rank 0 and are never ranked. Returns the number of ranks. The distinct priorities are sorted in
// levels (scratch; every priority fits in 64 bits, so one list serves both widths).
template <typename P>
uint32_t RankPriorities(const std::vector<MapNode*>& nodes, std::span<const P> priorityById, P none,
                        std::span<uint32_t> rankById, std::vector<int64_t>& levels) {
    levels.clear();
    levels.reserve(nodes.size());
    for (const MapNode* n : nodes) {
        const P p = priorityById[static_cast<size_t>(n->Id())];
        if (p != none) levels.push_back(p);
    }
    std::sort(levels.begin(), levels.end(), std::greater<>());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    std::fill(rankById.begin(), rankById.end(), 0);
    for (const MapNode* n : nodes) {
        const P p = priorityById[static_cast<size_t>(n->Id())];
        if (p == none) continue;
        const auto at = std::lower_bound(levels.begin(), levels.end(), int64_t{p}, std::greater<>());
        rankById[static_cast<size_t>(n->Id())] = static_cast<uint32_t>(at - levels.begin());
    }
    return static_cast<uint32_t>(levels.size());
}

// The lists the last assigner on this thread gave back (one map is assigned at a time per
// thread, so one set is enough).
struct KeptAssignerLists {
    MapRoomAssignerLists Lists;
    bool Held = false;
};

MapRoomAssignerLists TakeKeptLists() {
    KeptAssignerLists* kept = detail::PerThread<KeptAssignerLists>::Get();
    if (kept == nullptr || !kept->Held) return {};
    kept->Held = false;
    MapRoomAssignerLists lists = std::move(kept->Lists);
    lists.Clear();
    return lists;
}

}  // namespace

void MapRoomAssignerLists::Clear() {
    quota_.clear();
    wholeQuota_.clear();
    assignable_.clear();
    occupied_.clear();
    preference_.clear();
    for (auto& list : preferredAll_) list.clear();
    for (auto& list : othersAll_) list.clear();
    mysteryAll_.clear();
    mysteryPriority_.clear();
    rank_.clear();
    rankStart_.clear();
    levels_.clear();
    sorted_.clear();
    preferred_.clear();
    others_.clear();
    placed_.clear();
    pathPrefers_.clear();
    pathPriority_.clear();
}

MapRoomAssigner::MapRoomAssigner(const MapGenerationConfig& config, int32_t chapter, StreamRoot root,
                                 std::vector<int32_t> routeMapping)
    : MapRoomAssignerLists(TakeKeptLists()),
      config_(config),
      types_(config),
      chapter_(chapter),
      random_(root.CreateStream("assigner")),
      routes_(std::move(routeMapping)) {}

MapRoomAssigner::~MapRoomAssigner() {
    KeptAssignerLists* kept = detail::PerThread<KeptAssignerLists>::Get();
    if (kept == nullptr || kept->Held) return;  // freed with this assigner
    kept->Lists = std::move(static_cast<MapRoomAssignerLists&>(*this));
    kept->Held = true;
}

// Highest priority first; equal priorities keep their shuffled order: the one result of a stable
// sort by priority, made as a counting sort over the priorities' ranks.
void MapRoomAssigner::SortByRank(std::vector<MapNode*>& list, const uint32_t* rankById, uint32_t ranks) {
    if (list.size() < 2 || ranks < 2) return;
    rankStart_.assign(ranks + 1, 0);
    sorted_.resize(list.size());
    // Plain pointers: the stores below cannot move the vectors' blocks, which the compiler
    // would otherwise reload per element.
    uint32_t* start = rankStart_.data();
    const uint32_t* rank = rankById;
    MapNode** out = sorted_.data();
    for (const MapNode* n : list) ++start[rank[static_cast<size_t>(n->Id())] + 1];
    for (uint32_t r = 0; r < ranks; ++r) start[r + 1] += start[r];
    for (MapNode* n : list) out[start[rank[static_cast<size_t>(n->Id())]]++] = n;
    list.swap(sorted_);
}

const RouteTemplate* MapRoomAssigner::TemplateOf(int32_t path) const {
    if (path < 0 || static_cast<size_t>(path) >= routes_.size()) return nullptr;
    const int32_t index = routes_[static_cast<size_t>(path)];
    const auto& templates = config_.RouteTemplates();
    return index >= 0 && static_cast<size_t>(index) < templates.size() ? &templates[static_cast<size_t>(index)] : nullptr;
}

void MapRoomAssigner::BuildQuota() {
    quota_.assign(routes_.size(), -1);
    hasQuota_ = false;
    for (size_t p = 0; p < routes_.size(); ++p) {
        if (const RouteTemplate* t = TemplateOf(static_cast<int32_t>(p))) {
            quota_[p] = std::max(0, config_.MysteryBasePerRoute() + t->MysteryBias);
            hasQuota_ = true;
        }
    }
}

int32_t MapRoomAssigner::QuotaOf(int32_t path) const {
    return path >= 0 && static_cast<size_t>(path) < quota_.size() ? quota_[static_cast<size_t>(path)] : -1;
}

bool MapRoomAssigner::HasQuota(const MapNode& node) const {
    for (const int32_t p : node.InRoutes()) {
        if (QuotaOf(p) > 0) return true;
    }
    return false;
}

void MapRoomAssigner::ConsumeQuota(const MapNode& node) {
    int32_t best = -1;
    int32_t bestPriority = kNoPriority;
    for (const int32_t p : node.InRoutes()) {
        const RouteTemplate* t = TemplateOf(p);
        if (QuotaOf(p) <= 0 || t == nullptr) continue;
        if (best < 0 || t->Priority > bestPriority) {
            best = p;
            bestPriority = t->Priority;
        }
    }
    if (best >= 0) --quota_[static_cast<size_t>(best)];
}

MapRoomAssigner::Placement MapRoomAssigner::Prepare(MapRoomType type, MapConstraintFlag active) const {
    Placement placement{type, active, {}};
    if (masks_ != nullptr) placement.Check = masks_->Prepare(type, active);
    return placement;
}

bool MapRoomAssigner::Allowed(const DungeonMap& map, const MapNode& node, const Placement& placement) const {
    if (masks_ != nullptr) return masks_->Allows(node, placement.Check);
    return MapConstraintRules::ValidateAll(map, node, placement.Type, config_, chapter_, placement.Active, index_, types_);
}

template <typename Allows>
int32_t MapRoomAssigner::PlaceWhere(const std::vector<MapNode*>& list, int32_t count, std::optional<size_t> reserve,
                                    Allows&& allows, MapRoomType type) {
    int32_t placed = 0;
    // With a reserve (the nodes still to come after this list), stop as soon as the count can no
    // longer be reached: the attempt fails either way. Node i may still be tried while
    // i + (count - placed) <= list size + reserve.
    // The list's bounds and the marks as locals: placing a room stores into other vectors, which
    // the compiler would otherwise take for a change of these and reload per node.
    MapNode* const* const nodes = list.data();
    const size_t size = list.size();
    const char* const occupied = occupied_.data();
    if (count <= 0) return 0;
    // The nodes that may be tried before the next placement: i < room - (count - placed) + 1,
    // one more after each placement.
    const int64_t room = reserve ? static_cast<int64_t>(size + *reserve) : static_cast<int64_t>(size) + count;
    auto end = static_cast<size_t>(std::clamp<int64_t>(room - count + 1, 0, static_cast<int64_t>(size)));
    for (size_t i = 0; i < end; ++i) {
        MapNode* n = nodes[i];
        if (occupied[static_cast<size_t>(n->Id())] || !allows(*n)) continue;
        Place(*n, type);
        if (++placed == count) break;
        if (end < size) ++end;
    }
    return placed;
}

int32_t MapRoomAssigner::PlaceFrom(DungeonMap& map, const std::vector<MapNode*>& list, const Placement& placement,
                                   int32_t count, std::optional<size_t> reserve, uint64_t* allowed) {
    // One loop per way of checking, so the masks' check is made inline.
    if (allowed != nullptr) {
        // A room placed refuses the rooms it reaches (reaches are mutual), whatever else holds.
        const MapRuleMasks& masks = *masks_;
        uint64_t& set = *allowed;
        return PlaceWhere(list, count, reserve,
                          [&](const MapNode& n) {
                              const auto id = static_cast<size_t>(n.Id());
                              if (((set >> id) & 1u) == 0) return false;
                              set &= ~(masks.Blockers(id, placement.Check) | uint64_t{1} << id);
                              return true;
                          },
                          placement.Type);
    }
    if (masks_ != nullptr) {
        const MapRuleMasks& masks = *masks_;
        return PlaceWhere(list, count, reserve, [&](const MapNode& n) { return masks.Allows(n, placement.Check); },
                          placement.Type);
    }
    return PlaceWhere(list, count, reserve, [&](const MapNode& n) { return Allowed(map, n, placement); },
                      placement.Type);
}

void MapRoomAssigner::FreeNodes(const std::vector<MapNode*>& all, std::vector<MapNode*>& out) const {
    out.clear();
    // Until the attempt places a room, every assignable node is free.
    if (placed_.empty()) {
        out.assign(all.begin(), all.end());
        return;
    }
    for (MapNode* n : all) {
        if (!occupied_[static_cast<size_t>(n->Id())]) out.push_back(n);
    }
}

void MapRoomAssigner::FindRowShortTypes(const std::array<int32_t, 4>& planned) {
    firstPhase_ = PHASE_A_ORDER.size();
    for (size_t phase = 0; phase < PHASE_A_ORDER.size(); ++phase) {
        const int32_t count = planned[PlanSlot(PHASE_A_ORDER[phase])];
        rowShort_[phase] = false;
        if (masks_ == nullptr || count <= 0) continue;
        const MapRuleMasks::Check& check = placements_[phase].Check;
        int32_t fit = 0;
        uint64_t fitIds = 0;
        for (const MapNode* n : assignable_) {
            if (!masks_->AllowsRow(*n, check)) continue;
            ++fit;
            if (n->Id() < 64) fitIds |= uint64_t{1} << n->Id();
        }
        rowShort_[phase] = fit < count;
        rowFit_[phase] = fitIds;
        if (firstPhase_ == PHASE_A_ORDER.size()) firstPhase_ = phase;
    }
    // The first type placed meets the rules as every attempt starts them, so the rooms that may
    // take it then, and whether they can fill its count, hold for every attempt under these rules.
    if (firstPhase_ < PHASE_A_ORDER.size() && masks_->OneByOne(placements_[firstPhase_].Check)) {
        const size_t first = firstPhase_;
        firstAllowed_ = AllowedNow(first);
        rowShort_[first] = rowShort_[first] || CannotFill(first, firstAllowed_, planned[PlanSlot(PHASE_A_ORDER[first])]);
    }
}

uint64_t MapRoomAssigner::AllowedNow(size_t phase) const {
    uint64_t occupied = 0;
    for (const MapNode* n : placed_) occupied |= uint64_t{1} << n->Id();
    return rowFit_[phase] & ~occupied & ~masks_->Refused(placements_[phase].Check);
}

bool MapRoomAssigner::CannotFill(size_t phase, uint64_t allowed, int32_t count) const {
    // A placement only adds rooms to the groups the rules look at, so every room of a successful
    // order is allowed now; and its last room is allowed with the others placed, none of which
    // blocks it.
    if (std::popcount(allowed) < count) return true;
    const MapRuleMasks::Check& check = placements_[phase].Check;
    for (uint64_t left = allowed; left != 0; left &= left - 1) {
        const auto id = static_cast<size_t>(std::countr_zero(left));
        const uint64_t others = allowed & ~masks_->Blockers(id, check) & ~(uint64_t{1} << id);
        if (std::popcount(others) >= count - 1) return false;
    }
    return true;
}

size_t MapRoomAssigner::FreeOthers(size_t phase) const {
    size_t taken = 0;
    const int64_t* preference = PreferenceOf(phase);
    for (const MapNode* n : placed_) taken += preference[static_cast<size_t>(n->Id())] == kNotPreferred ? 1 : 0;
    return othersAll_[phase].size() - taken;
}

bool MapRoomAssigner::Attempt(DungeonMap& map, MapConstraintFlag active, const std::array<int32_t, 4>& planned,
                              bool last) {
    // Only the last attempt's partial result stays on the map; every other failing attempt may
    // stop placing as soon as it cannot succeed, once its draws are made (the draws decide the
    // next attempts, the placements do not).
    const auto reserveOf = [last](size_t n) { return last ? std::nullopt : std::optional<size_t>(n); };
    // Every assignable room starts as a monster room: after the first attempt only the rooms the
    // previous attempt placed are anything else.
    if (resetAll_) {
        for (MapNode* n : assignable_) SetType(*n, MapRoomType::Monster);
        if (masks_ != nullptr) masks_->Save();
        resetAll_ = false;
        placed_.clear();  // of an earlier map; nothing is occupied yet
    } else if (masks_ != nullptr) {
        masks_->Restore(placed_, MapRoomType::Monster);
    } else {
        for (MapNode* n : placed_) n->SetRoomType(MapRoomType::Monster);
    }
    for (MapNode* n : placed_) occupied_[static_cast<size_t>(n->Id())] = 0;
    placed_.clear();
    if (!routes_.empty()) std::copy(wholeQuota_.begin(), wholeQuota_.end(), quota_.begin());  // as BuildQuota gives
    if (placementsFor_ != active) {
        for (size_t phase = 0; phase < PHASE_A_ORDER.size(); ++phase) placements_[phase] = Prepare(PHASE_A_ORDER[phase], active);
        placements_[3] = Prepare(PHASE_B_TYPE, active);
        placementsFor_ = active;
        FindRowShortTypes(planned);
    }
    auto& preferred = preferred_;
    auto& others = others_;
    for (size_t phase = 0; phase < PHASE_A_ORDER.size(); ++phase) {
        const int32_t count = planned[PlanSlot(PHASE_A_ORDER[phase])];
        if (count <= 0) continue;
        const Placement& placement = placements_[phase];
        // The free others, counted now and listed only when they are tried (placing from the
        // preferred list occupies none of them).
        const size_t freeOthers = FreeOthers(phase);
        // The rooms that may take the type now, as bits, when the masks give them.
        const bool byBits = masks_ != nullptr && masks_->OneByOne(placement.Check);
        uint64_t allowed = !byBits ? 0 : phase == firstPhase_ ? firstAllowed_ : AllowedNow(phase);
        uint64_t* const bits = byBits ? &allowed : nullptr;
        if (!last && (rowShort_[phase] || (byBits && phase != firstPhase_ && CannotFill(phase, allowed, count)))) {
            // No order can fill the count: only the draws of the two shuffles are made. Every
            // placed room is a preferred one or one of the others.
            const size_t takenOthers = othersAll_[phase].size() - freeOthers;
            random_.SkipShuffle(preferredAll_[phase].size() - (placed_.size() - takenOthers));
            random_.SkipShuffle(freeOthers);
            return false;
        }
        FreeNodes(preferredAll_[phase], preferred);
        random_.Shuffle(preferred);
        SortByRank(preferred, RankOf(phase), ranks_[phase]);
        int32_t placed = PlaceFrom(map, preferred, placement, count, reserveOf(freeOthers), bits);
        // The others are shuffled next; their order matters only when they are tried, and a
        // failing attempt (not the last) does not try them once they are too few to fill the
        // count. Their draws are made either way.
        if (placed < count && (last || freeOthers >= static_cast<size_t>(count - placed))) {
            FreeNodes(othersAll_[phase], others);
            random_.Shuffle(others);
            placed += PlaceFrom(map, others, placement, count - placed, reserveOf(0), bits);
        } else {
            random_.SkipShuffle(freeOthers);
        }
        if (placed < count) return false;
    }
    const int32_t mysteries = planned[PlanSlot(PHASE_B_TYPE)];
    if (mysteries > 0 && hasQuota_) {
        std::vector<MapNode*>& candidates = others_;
        // Phase A leaves the quotas whole: who may take a mystery room and with which priority
        // is the same in every attempt.
        FreeNodes(mysteryAll_, candidates);
        random_.Shuffle(candidates);
        SortByRank(candidates, RankOf(3), ranks_[3]);
        const Placement& placement = placements_[3];
        int32_t placed = 0;
        for (size_t i = 0; i < candidates.size(); ++i) {
            MapNode* n = candidates[i];
            if (placed >= mysteries) break;
            if (!last && candidates.size() - i < static_cast<size_t>(mysteries - placed)) break;
            if (occupied_[static_cast<size_t>(n->Id())] || !HasQuota(*n)) continue;
            if (!Allowed(map, *n, placement)) continue;
            Place(*n, PHASE_B_TYPE);
            ConsumeQuota(*n);
            ++placed;
        }
        if (placed < mysteries) return false;
    }
    return true;
}

MapRoomAssigner::Outcome MapRoomAssigner::Assign(DungeonMap& map) {
    const MapRuleIndex index(map);
    return Assign(map, index);
}

MapRoomAssigner::Outcome MapRoomAssigner::Assign(DungeonMap& map, const MapRuleIndex& index) {
    Outcome outcome;
    const int32_t rows = config_.GetRowCount(chapter_);
    assignable_.clear();
    assignable_.reserve(map.Nodes().size());
    int32_t maxId = -1;
    for (const auto& n : map.Nodes()) {
        maxId = std::max(maxId, n->Id());
        if (n->GridY() < rows && n->GridY() != rows - 1 && n->CanBeModified() && n->Id() >= 0) assignable_.push_back(n.get());
    }
    if (assignable_.empty()) return outcome;
    // Every attempt fills these from the assignable nodes, and the lists of each phase below hold
    // some of them: sized once, not grown node by node.
    preferred_.reserve(assignable_.size());
    others_.reserve(assignable_.size());
    sorted_.reserve(assignable_.size());
    placed_.reserve(assignable_.size());
    occupied_.assign(static_cast<size_t>(maxId) + 1, 0);
    ids_ = occupied_.size();
    preference_.assign(PHASE_A_ORDER.size() * ids_, kNotPreferred);
    rank_.assign(ranks_.size() * ids_, 0);
    // Each path's template asked once which phase A types it prefers, not once per node and type.
    pathPrefers_.assign(routes_.size(), 0);
    pathPriority_.assign(routes_.size(), 0);
    for (size_t p = 0; p < routes_.size(); ++p) {
        const RouteTemplate* t = TemplateOf(static_cast<int32_t>(p));
        if (t == nullptr) continue;
        pathPriority_[p] = t->Priority;
        for (size_t phase = 0; phase < PHASE_A_ORDER.size(); ++phase)
            if (Prefers(*t, PHASE_A_ORDER[phase])) pathPrefers_[p] |= static_cast<uint8_t>(1u << phase);
    }
    for (size_t phase = 0; phase < PHASE_A_ORDER.size(); ++phase) {
        const std::span<int64_t> preference(preference_.data() + phase * ids_, ids_);
        preferredAll_[phase].clear();
        othersAll_[phase].clear();
        preferredAll_[phase].reserve(assignable_.size());
        othersAll_[phase].reserve(assignable_.size());
        for (MapNode* node : assignable_) {
            int64_t best = kNotPreferred;
            for (const int32_t p : node->InRoutes()) {
                // A path outside the mapping has no template (TemplateOf).
                const auto path = static_cast<size_t>(p);
                if (p >= 0 && path < pathPrefers_.size() && ((pathPrefers_[path] >> phase) & 1u) != 0)
                    best = std::max<int64_t>(best, pathPriority_[path]);
            }
            preference[static_cast<size_t>(node->Id())] = best;
            (best == kNotPreferred ? othersAll_[phase] : preferredAll_[phase]).push_back(node);
        }
        ranks_[phase] = RankPriorities(assignable_, std::span<const int64_t>(preference), kNotPreferred,
                                       std::span<uint32_t>(rank_.data() + phase * ids_, ids_), levels_);
    }

    auto& planned = outcome.Planned;
    const auto n = static_cast<float>(assignable_.size());
    planned[0] = static_cast<int32_t>(std::nearbyint(config_.GetEliteRatio(chapter_) * n));
    planned[1] = static_cast<int32_t>(std::nearbyint(config_.GetRestRatio(chapter_) * n));
    planned[2] = static_cast<int32_t>(std::nearbyint(config_.GetShopRatio(chapter_) * n));
    mysteryPriority_.assign(occupied_.size(), kNoPriority);
    if (!routes_.empty()) {
        BuildQuota();
        wholeQuota_ = quota_;
        for (const int32_t q : quota_) planned[3] += std::max(q, 0);
        // The whole quotas every attempt's mystery phase starts from: a room on some path with
        // quota left may take one, its priority the highest of those paths' templates.
        for (MapNode* n : assignable_) {
            if (!HasQuota(*n)) continue;
            int32_t best = kNoPriority;
            for (const int32_t p : n->InRoutes()) {
                const RouteTemplate* t = TemplateOf(p);
                if (QuotaOf(p) > 0 && t != nullptr) best = std::max(best, t->Priority);
            }
            mysteryPriority_[static_cast<size_t>(n->Id())] = best;
        }
    }
    mysteryAll_.clear();
    mysteryAll_.reserve(assignable_.size());
    for (MapNode* n : assignable_) {
        if (mysteryPriority_[static_cast<size_t>(n->Id())] != kNoPriority) mysteryAll_.push_back(n);
    }
    ranks_[3] = RankPriorities(assignable_, std::span<const int32_t>(mysteryPriority_), kNoPriority,
                               std::span<uint32_t>(rank_.data() + 3 * ids_, ids_), levels_);
    for (const auto& node : map.Nodes()) {
        if (node->GridY() <= 1 || node->GridY() >= rows - 1) continue;
        const size_t slot = PlanSlot(node->RoomType());
        if (slot < planned.size() && planned[slot] > 0) --planned[slot];
    }

    index_ = &index;
    MapRuleMasks masks(map, config_, chapter_);
    masks_ = masks.Usable() ? &masks : nullptr;
    resetAll_ = true;
    placementsFor_.reset();  // their checks are of this Assign's masks
    for (size_t level = 0; level < RELAXATION_SEQUENCE.size() && outcome.Level < 0; ++level) {
        for (int32_t i = 0; i < RETRY_PER_LEVEL; ++i) {
            ++outcome.Attempts;
            const bool last = level + 1 == RELAXATION_SEQUENCE.size() && i + 1 == RETRY_PER_LEVEL;
            if (Attempt(map, RELAXATION_SEQUENCE[level], planned, last)) {
                outcome.Level = static_cast<int32_t>(level);
                break;
            }
        }
    }
    index_ = nullptr;
    masks_ = nullptr;
    if (outcome.Level < 0) LogFailure(map, planned);
    return outcome;
}

void MapRoomAssigner::LogFailure(const DungeonMap& map, const std::array<int32_t, 4>& planned) const {
    std::array<int32_t, 4> counts{};
    for (const auto& n : map.Nodes()) {
        const size_t slot = PlanSlot(n->RoomType());
        if (slot < counts.size()) ++counts[slot];
    }
    std::string line = "[MapRoomAssigner] 배치 실패 chapter=" + std::to_string(chapter_) +
                       ", mapSeed=" + std::to_string(map.MapSeed());
    constexpr std::array<MapRoomType, 4> order{MapRoomType::Elite, MapRoomType::Rest, MapRoomType::Shop, MapRoomType::Mystery};
    for (size_t i = 0; i < order.size(); ++i) {
        line += " | " + std::string(ToString(order[i])) + ": " + std::to_string(counts[i]) + "/" + std::to_string(planned[i]);
    }
    line += " — 잔여 Monster로 남김.";
    cb::log::Error(line);
}

}  // namespace cb::domain
