#include "domain/graph/mystery/MysteryOptionResolver.h"

#include <algorithm>

#include "domain/graph/mystery/MRNode.h"

namespace cb::domain {

namespace {

// The random nodes whose member choice is in progress further up the current resolution.
using OpenRandoms = std::vector<const MRNode*>;

MROption HiddenOption() { return MROption{}; }

MROption ResolveChain(MRNode* entry, MysteryWalkState& state, OpenRandoms& open);

MROption ResolveRandomNode(MRRandomNode* random, MysteryWalkState& state, MROptionState gate, OpenRandoms& open) {
    if (std::find(open.begin(), open.end(), random) != open.end()) return HiddenOption();
    open.push_back(random);
    MRNode* member = nullptr;
    if (auto it = state.RandomPicks.find(random); it != state.RandomPicks.end()) {
        member = it->second;
    } else {
        std::vector<MRNode*> candidates;
        for (MRNode* child : random->Children())
            if (ResolveChain(child, state, open).State != MROptionState::Hidden) candidates.push_back(child);
        if (!candidates.empty()) {
            const int32_t index = MysteryOptionResolver::SeededIndex(random, state.RoomSeed, static_cast<int32_t>(candidates.size()));
            member = candidates[static_cast<size_t>(index)];
            state.RandomPicks[random] = member;
        }
    }
    MROption result = member ? MysteryOptionResolver::Combine(gate, ResolveChain(member, state, open)) : HiddenOption();
    open.pop_back();
    return result;
}

MROption ResolveChain(MRNode* entry, MysteryWalkState& state, OpenRandoms& open) {
    MROptionState gate = MROptionState::Active;
    MRNode* node = entry;
    for (int32_t examined = 0; node && examined < MysteryOptionResolver::MAX_CHAIN; ++examined) {
        if (const auto* condition = dynamic_cast<const MRConditionNode*>(node)) {
            if (!condition->Evaluate())
                gate = MysteryOptionResolver::Worse(gate, condition->GrayOutWhenFalse ? MROptionState::Gray : MROptionState::Hidden);
        } else if (const auto* loop = dynamic_cast<const MRLoopNode*>(node)) {
            if (loop->Exhausted(state.LoopUses(loop))) gate = MysteryOptionResolver::Worse(gate, MROptionState::Gray);
        } else if (auto* random = dynamic_cast<MRRandomNode*>(node)) {
            return ResolveRandomNode(random, state, gate, open);
        } else if (const auto* head = dynamic_cast<const IOptionHead*>(node)) {
            return MROption{head->Script(), head->Description(), head->Anim(), gate, node};
        }
        node = MysteryOptionResolver::FirstChild(node);
    }
    return HiddenOption();
}

}  // namespace

MROption MysteryOptionResolver::Resolve(MRNode* entry, MysteryWalkState& state) {
    OpenRandoms open;
    return ResolveChain(entry, state, open);
}

MROption MysteryOptionResolver::ResolveRandom(MRRandomNode* random, MysteryWalkState& state, MROptionState gateState) {
    if (!random) return HiddenOption();
    OpenRandoms open;
    return ResolveRandomNode(random, state, gateState, open);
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
