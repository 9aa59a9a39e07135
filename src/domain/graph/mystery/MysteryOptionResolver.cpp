#include "domain/graph/mystery/MysteryOptionResolver.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "domain/graph/mystery/MRNode.h"

namespace cb::domain {

namespace {

// One resolution's bookkeeping. Open: the random nodes whose member choice is in progress
// further up (reaching one again resolves as hidden instead of recursing without end).
// Settled: what a random node's member resolved to. Within one resolution a random node of an
// acyclic graph always comes to the same result (the only change resolving makes is recording
// picks, which it then follows), so it is worked out once: branches that join again would
// otherwise multiply the work with every random node behind them. A result that leaned on a
// node open further up is not kept; in random nodes that lead back into one another the result
// worked out first stands.
struct Resolution {
    std::vector<const MRNode*> open;
    size_t lowestOpenReached = SIZE_MAX;  // the highest open node reached again (its index)
    std::map<const MRNode*, MROption> settled;
};

MROption HiddenOption() { return MROption{}; }

MROption ResolveChain(MRNode* entry, MysteryWalkState& state, Resolution& resolution);

MROption ResolveMember(MRRandomNode* random, MysteryWalkState& state, Resolution& resolution) {
    MRNode* member = nullptr;
    if (auto it = state.RandomPicks.find(random); it != state.RandomPicks.end()) {
        member = it->second;
    } else {
        std::vector<MRNode*> candidates;
        for (MRNode* child : random->Children())
            if (ResolveChain(child, state, resolution).State != MROptionState::Hidden) candidates.push_back(child);
        if (!candidates.empty()) {
            const int32_t index = MysteryOptionResolver::SeededIndex(random, state.RoomSeed, static_cast<int32_t>(candidates.size()));
            member = candidates[static_cast<size_t>(index)];
            state.RandomPicks[random] = member;
        }
    }
    return member ? ResolveChain(member, state, resolution) : HiddenOption();
}

MROption ResolveRandomNode(MRRandomNode* random, MysteryWalkState& state, MROptionState gate, Resolution& resolution) {
    if (auto it = std::find(resolution.open.begin(), resolution.open.end(), random); it != resolution.open.end()) {
        resolution.lowestOpenReached = std::min(resolution.lowestOpenReached, static_cast<size_t>(it - resolution.open.begin()));
        return HiddenOption();
    }
    if (auto it = resolution.settled.find(random); it != resolution.settled.end()) return MysteryOptionResolver::Combine(gate, it->second);
    const size_t depth = resolution.open.size();
    const size_t outerReached = resolution.lowestOpenReached;
    resolution.lowestOpenReached = SIZE_MAX;
    resolution.open.push_back(random);
    MROption inner = ResolveMember(random, state, resolution);
    resolution.open.pop_back();
    if (resolution.lowestOpenReached >= depth) resolution.settled.emplace(random, inner);
    resolution.lowestOpenReached = std::min(outerReached, resolution.lowestOpenReached);
    return MysteryOptionResolver::Combine(gate, std::move(inner));
}

MROption ResolveChain(MRNode* entry, MysteryWalkState& state, Resolution& resolution) {
    MROptionState gate = MROptionState::Active;
    MRNode* node = entry;
    for (int32_t examined = 0; node && examined < MysteryOptionResolver::MAX_CHAIN; ++examined) {
        if (const auto* condition = dynamic_cast<const MRConditionNode*>(node)) {
            if (!condition->Evaluate(state.Context))
                gate = MysteryOptionResolver::Worse(gate, condition->GrayOutWhenFalse ? MROptionState::Gray : MROptionState::Hidden);
        } else if (const auto* loop = dynamic_cast<const MRLoopNode*>(node)) {
            if (loop->Exhausted(state.LoopUses(loop))) gate = MysteryOptionResolver::Worse(gate, MROptionState::Gray);
        } else if (auto* random = dynamic_cast<MRRandomNode*>(node)) {
            return ResolveRandomNode(random, state, gate, resolution);
        } else if (const auto* head = dynamic_cast<const IOptionHead*>(node)) {
            return MROption{head->Script(), head->Description(state.Context), head->Anim(), gate, node};
        }
        node = MysteryOptionResolver::FirstChild(node);
    }
    return HiddenOption();
}

}  // namespace

MROption MysteryOptionResolver::Resolve(MRNode* entry, MysteryWalkState& state) {
    Resolution resolution;
    return ResolveChain(entry, state, resolution);
}

MROption MysteryOptionResolver::ResolveRandom(MRRandomNode* random, MysteryWalkState& state, MROptionState gateState) {
    if (!random) return HiddenOption();
    Resolution resolution;
    return ResolveRandomNode(random, state, gateState, resolution);
}

MRNode* MysteryOptionResolver::PickInline(MRRandomNode* random, MysteryWalkState& state) {
    if (!random) return nullptr;
    if (auto it = state.RandomPicks.find(random); it != state.RandomPicks.end()) return it->second;
    const std::vector<MRNode*> children = random->Children();
    if (children.empty()) return nullptr;
    MRNode* member = children[static_cast<size_t>(SeededIndex(random, state.RoomSeed, static_cast<int32_t>(children.size())))];
    state.RandomPicks[random] = member;
    return member;
}

MROption MysteryOptionResolver::Combine(MROptionState gateState, MROption inner) {
    inner.State = Worse(inner.State, gateState);
    return inner;
}

int32_t MysteryOptionResolver::SeededIndex(const MRNode* node, int32_t roomSeed, int32_t count) {
    return MRRandomNode::SeededIndex(roomSeed, node ? node->SeedPlace() : 0, count);
}

MRNode* MysteryOptionResolver::FirstChild(const MRNode* node) { return node ? node->FirstChild() : nullptr; }

std::vector<MRNode*> MysteryOptionResolver::Children(const MRNode* node) { return node ? node->Children() : std::vector<MRNode*>{}; }

std::vector<const MRLoopNode*> MysteryOptionResolver::LoopsOnBranch(MRNode* entry, const MRNode* head, const MysteryWalkState& state) {
    std::vector<const MRLoopNode*> loops;
    MRNode* node = entry;
    // A branch is as long as its resolution may look, plus the random members it stepped into.
    for (int32_t examined = 0; node && node != head && examined < MAX_CHAIN * 4; ++examined) {
        if (const auto* loop = dynamic_cast<const MRLoopNode*>(node)) loops.push_back(loop);
        if (dynamic_cast<const MRRandomNode*>(node)) {
            auto it = state.RandomPicks.find(node);
            node = it == state.RandomPicks.end() ? nullptr : it->second;
        } else {
            node = FirstChild(node);
        }
    }
    if (node != head) return {};
    return loops;
}

}  // namespace cb::domain
