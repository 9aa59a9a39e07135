#pragma once
// Turns a branch of a choice into an option: from the branch's first node it follows first
// children through gates (conditions, loops) and random nodes to the first option head (an
// effect or combo node), at most 64 nodes, and rates it:
//   a false condition grays the option (GrayOutWhenFalse) or hides it; a loop node whose use
//   count this visit has reached its Count grays it; the worst gate on the branch wins;
//   a random node under a choice picks, with the room seed, among its members whose own
//   branches are not hidden (the pick is kept for the visit; none possible: hidden, nothing
//   kept); lines and choices on the branch are passed over;
//   no head within 64 nodes: a hidden option without texts or head.
// A random node in the main flow (PickInline) picks among all its members; both share the
// visit's picks, so a random node gives the same member for the whole visit.
//
// A branch that leads back into a random node still being resolved (a random member that loops
// back to its own random node before any head) gives a hidden option instead of resolving
// itself for ever.

#include <cstdint>
#include <vector>

#include "domain/graph/mystery/MysteryWalkState.h"

namespace cb::domain {

class MRNode;
class MRLoopNode;
class MRRandomNode;

class MysteryOptionResolver {
public:
    static constexpr int32_t MAX_CHAIN = 64;

    static MROption Resolve(MRNode* entry, MysteryWalkState& state);
    static MROption ResolveRandom(MRRandomNode* random, MysteryWalkState& state, MROptionState gateState);
    // The random node's member for this visit in the main flow; none without members.
    static MRNode* PickInline(MRRandomNode* random, MysteryWalkState& state);
    // The inner option with its state made the worse of its own and the gate's.
    static MROption Combine(MROptionState gateState, MROption inner);
    static MROptionState Worse(MROptionState a, MROptionState b) { return a > b ? a : b; }
    // A fresh seeded generator on roomSeed ^ ((index in the graph's node list + 1) x 0x9E3779B1),
    // one draw below count; a node outside any graph (or none) mixes in 0x9E3779B1 alone.
    static int32_t SeededIndex(const MRNode* node, int32_t roomSeed, int32_t count);
    static MRNode* FirstChild(const MRNode* node);
    static std::vector<MRNode*> Children(const MRNode* node);

    // The loop nodes on the branch from entry to its head, following the visit's random picks,
    // in branch order (what choosing that option uses up).
    static std::vector<const MRLoopNode*> LoopsOnBranch(MRNode* entry, const MRNode* head, const MysteryWalkState& state);
};

}  // namespace cb::domain
