#pragma once
// What one played mystery event remembers, and the options its choices offer.
//
// MROptionState is ordered from best to worst (Worse is the larger). An option is the head it
// leads to (an effect or combo node) with that head's title, description and NPC animation,
// rated active, gray (shown, not selectable) or hidden by the gates on its branch.
//
// MysteryWalkState lives for one walk: the battle context of the visit (what the gates, texts and
// effects read the run through), the room seed of the visit, the member each random node
// picked (kept for the whole visit, so options shown again keep their branches), the use counts
// of loop nodes and the choice most recently reached.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "domain/graph/mystery/MysteryEnums.h"

namespace cb::domain {

class IBattleContext;
class MRNode;
class MRChoiceNode;
class MRLoopNode;

enum class MROptionState : int32_t { Active = 0, Gray = 1, Hidden = 2 };

struct MROption {
    std::string Script;
    std::string Description;
    EventNpcAniName Anim = EventNpcAniName::Default;
    MROptionState State = MROptionState::Hidden;
    MRNode* HeadNode = nullptr;
};

struct MysteryWalkState {
    IBattleContext* Context = nullptr;
    int32_t RoomSeed = 0;
    std::map<const MRNode*, MRNode*> RandomPicks;
    std::map<const MRNode*, int32_t> LoopUsed;
    MRChoiceNode* LastChoice = nullptr;
    // The loop nodes on the branch of the option just chosen: their use counts rise once the
    // option's head has been carried out, and not when the player backs out of it.
    std::vector<const MRLoopNode*> PendingLoops;

    int32_t LoopUses(const MRNode* loop) const {
        auto it = LoopUsed.find(loop);
        return it == LoopUsed.end() ? 0 : it->second;
    }
};

}  // namespace cb::domain
