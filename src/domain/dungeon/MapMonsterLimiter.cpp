/*
 * Turns monster rooms into mystery rooms in three passes: rows, then columns, then linked rooms.
 * Every change goes through TryReplace, which alone spends the shared budget and records the id,
 * so an earlier pass can leave nothing for a later one. Each pass reads the room types as they
 * stand, so rooms already changed no longer count towards a run.
 */
#include "domain/dungeon/MapMonsterLimiter.h"

#include <algorithm>
#include <span>

#include "domain/dungeon/StableSmallSort.h"

namespace cb::domain {

std::vector<int32_t> MapMonsterLimiter::Apply(DungeonMap* map) {
    // Leaves before the index is built: it needs a map, and with no budget it would be wasted
    // work.
    if (map == nullptr || config_.MonsterLimiterMaxReplacements() < 1) return {};
    const MapRuleIndex index(*map);
    return Apply(map, index);
}

std::vector<int32_t> MapMonsterLimiter::Apply(DungeonMap* map, const MapRuleIndex& index) {
    replaced_.clear();
    if (map == nullptr) return replaced_;
    count_ = 0;
    cap_ = config_.MonsterLimiterMaxReplacements();
    if (cap_ < 1) return replaced_;
    index_ = &index;
    if (config_.MonsterMaxSiblingRun() >= 1) LimitRuns(*map, config_.MonsterMaxSiblingRun(), true);
    if (!CapReached() && config_.MonsterMaxColumnRun() > 0) LimitRuns(*map, config_.MonsterMaxColumnRun(), false);
    if (!CapReached() && config_.MonsterMaxPathRun() > 0) LimitPathRuns(*map, config_.MonsterMaxPathRun());
    // The index is only borrowed from the caller, so the pointer must not outlive this call.
    index_ = nullptr;
    return replaced_;
}

bool MapMonsterLimiter::TryReplace(const DungeonMap& map, MapNode& node) {
    if (CapReached()) return false;
    if (node.RoomType() != MapRoomType::Monster || !node.CanBeModified()) return false;
    if (!MapConstraintRules::CheckTypeRowRange(node, MapRoomType::Mystery, &config_.TypeRowRanges(),
                                               config_.GetRowCount(chapter_), -1)) {
        return false;
    }
    const int32_t maxRun = config_.MysteryMaxRun();
    // The count uses current room types, so earlier replacements can block later ones. With a
    // limit of 2, one counted neighbour passes and two refuse; a limit below 1 turns the check
    // off.
    if (maxRun >= 1 && MapConstraintRules::CountMysteryNeighbours(map, node, index_) >= maxRun) return false;
    node.SetRoomType(MapRoomType::Mystery);
    ++count_;
    replaced_.push_back(node.Id());
    return true;
}

void MapMonsterLimiter::LimitRuns(const DungeonMap& map, int32_t maxRun, bool byRow) {
    // Groups of the current monster rooms by row (or column), in the order their key first
    // appears in map order, each group in map order: one list ordered by group with a counting
    // sort (stable), instead of a list per group.
    const auto& nodes = map.Nodes();
    keys_.clear();
    keys_.reserve(nodes.size());
    entries_.clear();
    entries_.reserve(nodes.size());
    for (const auto& n : nodes) {
        if (n->RoomType() != MapRoomType::Monster) continue;
        const int32_t key = byRow ? n->GridY() : n->GridX();
        const auto it = std::find(keys_.begin(), keys_.end(), key);
        // For a new key the distance equals keys_.size(), the very place the push below gives it.
        entries_.push_back({static_cast<uint32_t>(it - keys_.begin()), n.get()});
        if (it == keys_.end()) keys_.push_back(key);
    }
    const size_t groupCount = keys_.size();
    starts_.assign(groupCount + 1, 0);
    // Counts go one slot up so that the running sum yields first places: groups of 2 and 3 rooms
    // give 0, 2, 5.
    for (const auto& e : entries_) ++starts_[e.Group + 1];
    for (size_t g = 0; g < groupCount; ++g) starts_[g + 1] += starts_[g];
    fill_.assign(starts_.begin(), starts_.end() - 1);
    grouped_.resize(entries_.size());
    for (const auto& e : entries_) grouped_[fill_[e.Group]++] = e.Node;
    auto along = [byRow](const MapNode* n) { return byRow ? n->GridX() : n->GridY(); };
    for (size_t g = 0; g < groupCount; ++g) {
        MapNode** const group = grouped_.data() + starts_[g];
        const size_t size = starts_[g + 1] - starts_[g];
        StableSmallSort(std::span<MapNode*>(group, size), [&](const MapNode* a, const MapNode* b) { return along(a) < along(b); });
        size_t start = 0;
        while (start < size) {
            size_t end = start + 1;
            while (end < size && along(group[end]) == along(group[end - 1]) + 1) ++end;
            const auto length = static_cast<int32_t>(end - start);
            int32_t toReplace = length - maxRun;
            // The run's first room is kept. Five rooms with a limit of 2 need three changes, tried
            // from the second on; a refused room is passed over, so a run can stay too long.
            for (size_t i = start + 1; i < end && toReplace > 0; ++i) {
                if (CapReached()) return;
                if (TryReplace(map, *group[i])) --toReplace;
            }
            start = end;
        }
    }
}

void MapMonsterLimiter::LimitPathRuns(const DungeonMap& map, int32_t maxRun) {
    // Only chains of three are looked for, so a higher limit has nothing to do here.
    if (maxRun > 2) return;
    for (const auto& a : map.Nodes()) {
        if (a->RoomType() != MapRoomType::Monster) continue;
        for (const int32_t bId : a->Connections()) {
            MapNode* b = map.GetNode(bId);
            if (b == nullptr || b->RoomType() != MapRoomType::Monster) continue;
            for (const int32_t cId : b->Connections()) {
                const MapNode* c = map.GetNode(cId);
                if (c == nullptr || c->RoomType() != MapRoomType::Monster) continue;
                // Changing the middle room breaks every chain through it, hence no further child
                // of it is tried.
                const bool replaced = TryReplace(map, *b);
                if (CapReached()) return;
                if (replaced) break;
            }
        }
    }
}

}  // namespace cb::domain
