#pragma once
// The weighted random router: one out-connection per slot (slot i goes with port i). Each routing
// counts the cooldowns down, weighs the slots that are not blocked (weight 0 or less, repeat rule,
// cooldown, use limit) and draws one of them from the battle's enemy route stream; it yields
// none when every slot is blocked. Cooldowns and use counts count routings through this node,
// per enemy: a slot picked with Cooldown 2 sits out exactly the next routing.

#include <cstdint>
#include <string_view>
#include <vector>

#include "domain/graph/enemy/RouterNode.h"

namespace cb::domain {

enum class RepeatRule : int32_t { CanRepeat = 0, CannotRepeat = 1, UseOnlyOnce = 2 };
std::string_view ToString(RepeatRule rule);

class RandomNode : public RouterNode {
    CB_BEHAVIOR_CLASS()
public:
    class Slot : public ::cb::tables::BehaviorObject {
        CB_BEHAVIOR_CLASS()
    public:
        float Weight = 1;
        int32_t Cooldown = 0;
        int32_t MaxTimes = 0;
        RepeatRule Repeat = RepeatRule::CanRepeat;
    };

    struct State {
        int32_t LastPickedIndex = -1;
        std::vector<int32_t> Cooldown;
        std::vector<int32_t> Used;
        // Each array becomes n zeros when it is missing or of another length.
        void Ensure(size_t n);
    };

    std::vector<Slot> Slots{Slot{}, Slot{}};

    MoveNode* RouteNext(const MoveContext& context) override;
    // The slot's weight for this routing: 0 when blocked.
    float ComputeEffectiveWeight(const Slot& slot, size_t index, const State& state) const;

};

}  // namespace cb::domain
