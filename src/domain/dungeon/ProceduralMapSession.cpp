/*
 * Tracks the player's steps over one chapter map together with the pins, event codes and shared
 * odds that belong to that walk. A step is checked against the map's roots or connections before
 * any state changes, and a pin also resets the resolved type of its node. Pending reveals and
 * follow-ups are queued here and handed over in one go, which empties the queue. Saving copies the
 * walk into a record; after a reload the constructor receives the lists and RestoreFromSave the
 * position.
 */
#include "domain/dungeon/ProceduralMapSession.h"

#include <algorithm>

namespace cb::domain {
namespace {

template <typename T>
bool Contains(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// A null odds pointer is replaced by a fresh state, so MysteryOddsState() can dereference odds_
// without a check. A given one stays shared with its other holders, so a change made through one
// shows in all.
ProceduralMapSession::ProceduralMapSession(std::unique_ptr<DungeonMap> map, int32_t chapterIndex,
                                           std::shared_ptr<cb::domain::MysteryOddsState> odds,
                                           std::vector<std::string> visitedEventIds, Pins pinned,
                                           std::vector<std::string> pendingFollowUps,
                                           std::vector<std::string> createdEnterOnceCodes,
                                           std::optional<std::string> lastMysteryCode)
    : map_(std::move(map)),
      chapterIndex_(chapterIndex),
      odds_(odds ? std::move(odds) : std::make_shared<cb::domain::MysteryOddsState>()),
      visitedEventIds_(std::move(visitedEventIds)),
      pinned_(std::move(pinned)),
      pendingFollowUps_(std::move(pendingFollowUps)),
      createdEnterOnce_(std::move(createdEnterOnceCodes)),
      lastMysteryCode_(std::move(lastMysteryCode)) {}

void ProceduralMapSession::SetLastMysteryCode(const std::string& code) {
    if (!code.empty()) lastMysteryCode_ = code;
}

bool ProceduralMapSession::IsCreatedEnterOnce(const std::string& code) const {
    return !code.empty() && Contains(createdEnterOnce_, code);
}

void ProceduralMapSession::MarkCreatedEnterOnce(const std::string& code) {
    if (!code.empty() && !Contains(createdEnterOnce_, code)) createdEnterOnce_.push_back(code);
}

bool ProceduralMapSession::PinMysteryRoom(int32_t nodeId, const std::string& code) {
    // The first pin of a node stands: pinning node 5 to A and then to B returns false the second
    // time and keeps A.
    if (code.empty() || IsMysteryPinned(nodeId)) return false;
    pinned_.emplace_back(nodeId, code);
    ClearNodeResolvedType(nodeId);
    return true;
}

void ProceduralMapSession::ClearNodeResolvedType(int32_t nodeId) {
    if (map_ == nullptr) return;
    // Without a resolved type the node falls back to its own type, so a mystery that had resolved
    // to Shop converts to Mystery again.
    if (MapNode* n = map_->GetNode(nodeId)) n->SetResolvedType(std::nullopt);
}

bool ProceduralMapSession::IsMysteryPinned(int32_t nodeId) const {
    return std::any_of(pinned_.begin(), pinned_.end(), [&](const auto& p) { return p.first == nodeId; });
}

std::optional<std::string> ProceduralMapSession::GetPinnedMysteryCodeName(int32_t nodeId) const {
    for (const auto& [id, code] : pinned_) {
        if (id == nodeId) return code;
    }
    return std::nullopt;
}

void ProceduralMapSession::MarkPendingReveal(int32_t nodeId) {
    // The pin has to exist first, else the mark is dropped; a node marked twice before a drain is
    // listed once.
    if (IsMysteryPinned(nodeId) && !Contains(pendingReveals_, nodeId)) pendingReveals_.push_back(nodeId);
}

std::optional<std::vector<int32_t>> ProceduralMapSession::DrainPendingReveals() {
    if (pendingReveals_.empty()) return std::nullopt;
    return std::exchange(pendingReveals_, {});
}

void ProceduralMapSession::AddPendingFollowUp(const std::string& code) {
    // Repeats are kept here, unlike in the enter-once list: adding A twice pops A, A.
    if (!code.empty()) pendingFollowUps_.push_back(code);
}

std::optional<std::vector<std::string>> ProceduralMapSession::PopPendingFollowUps() {
    if (pendingFollowUps_.empty()) return std::nullopt;
    return std::exchange(pendingFollowUps_, {});
}

std::vector<MapNode*> ProceduralMapSession::GetAvailableNextNodes() const {
    if (map_ == nullptr) return {};
    // -1 means that no node has been entered, so the choice is among the roots.
    if (currentNodeId_ == -1) return map_->GetRootNodes();
    const MapNode* current = map_->GetNode(currentNodeId_);
    if (current == nullptr) return {};
    std::vector<MapNode*> next;
    next.reserve(current->Connections().size());  // sized once, not grown node by node
    for (const int32_t id : current->Connections()) {
        if (MapNode* n = map_->GetNode(id)) next.push_back(n);
    }
    return next;
}

// Every refusal comes before the first change, so false leaves position, flags and list as they
// were. If node 3 connects only to 7, then from 3 a visit to 7 succeeds and one to 8 fails.
bool ProceduralMapSession::VisitNode(int32_t nodeId) {
    if (map_ == nullptr) return false;
    MapNode* node = map_->GetNode(nodeId);
    if (node == nullptr) return false;
    if (currentNodeId_ == -1) {
        const auto roots = map_->GetRootNodes();
        if (std::find(roots.begin(), roots.end(), node) == roots.end()) return false;
    } else {
        const MapNode* current = map_->GetNode(currentNodeId_);
        if (current == nullptr || !current->HasConnection(nodeId)) return false;
    }
    currentNodeId_ = nodeId;
    node->SetVisited(true);
    if (!Contains(visitedNodeIds_, nodeId)) visitedNodeIds_.push_back(nodeId);
    return true;
}

bool ProceduralMapSession::TryMarkEventVisited(const std::string& code) {
    if (code.empty() || Contains(visitedEventIds_, code)) return false;
    visitedEventIds_.push_back(code);
    return true;
}

bool ProceduralMapSession::IsEventVisited(const std::string& code) const {
    return !code.empty() && Contains(visitedEventIds_, code);
}

ProceduralMapSaveData ProceduralMapSession::Save() const {
    ProceduralMapSaveData r;
    SaveInto(r);
    return r;
}

void ProceduralMapSession::SaveInto(ProceduralMapSaveData& r) const {
    // The generation inputs are not passed to CaptureInto, so they are written separately, and
    // after it because the record is cleared first.
    ProceduralMapSaveData::CaptureInto(r, map_.get(), currentNodeId_, visitedNodeIds_, chapterIndex_, odds_.get(), visitedEventIds_,
                                       pinned_, pendingFollowUps_, createdEnterOnce_, lastMysteryCode_);
    r.PreRollOddsState = preRollOdds_;
    r.FirstCampaign = firstCampaign_;
}

void ProceduralMapSession::RestoreFromSave(const ProceduralMapSaveData* record) {
    if (record == nullptr) return;
    currentNodeId_ = record->CurrentNodeId;
    visitedNodeIds_ = record->VisitedNodeIds;
}

// Needed for pins handed to the constructor, which stores them without touching the map;
// PinMysteryRoom already clears the type for pins it adds.
void ProceduralMapSession::NormalizePinnedResolvedTypes() {
    for (const auto& [id, code] : pinned_) ClearNodeResolvedType(id);
}

}  // namespace cb::domain
