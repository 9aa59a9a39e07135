/*
 * Picks one slot by weighted chance and follows the port with the same index. RouteNext keeps a
 * fixed order: size the enemy's arrays, count cooldowns down, weigh the slots, draw, then record
 * the pick so that the next routing's weights see it. ComputeEffectiveWeight only reads the state
 * and relies on the arrays having been sized first.
 */
#include "domain/graph/enemy/RandomNode.h"

#include <array>

#include "domain/creature/BattleRandom.h"
#include "domain/graph/enemy/EnemyGraphEnumNames.h"

namespace cb::domain {

namespace tb = ::cb::tables;

std::string_view ToString(RepeatRule rule) {
    switch (rule) {
        case RepeatRule::CanRepeat: return "CanRepeat";
        case RepeatRule::CannotRepeat: return "CannotRepeat";
        case RepeatRule::UseOnlyOnce: return "UseOnlyOnce";
    }
    return "";
}

const tb::BehaviorClassInfo& RandomNode::Slot::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<Slot>("RandomNode.Slot", "cb::domain::RandomNode::Slot")
                                                  .Field("Weight", &Slot::Weight)
                                                  .Field("Cooldown", &Slot::Cooldown)
                                                  .Field("MaxTimes", &Slot::MaxTimes)
                                                  .Field("Repeat", &Slot::Repeat)
                                                  .Build();
    return info;
}

const tb::BehaviorClassInfo& RandomNode::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<RandomNode>("RandomNode", "cb::domain::RandomNode")
                                                  .Root(MoveNode::StaticRoot())
                                                  .Field("Slots", &RandomNode::Slots)
                                                  .Build();
    return info;
}

// A changed slot count sets the counters back to zero, while LastPickedIndex stays as it is.
void RandomNode::State::Ensure(size_t n) {
    if (Cooldown.size() != n) Cooldown.assign(n, 0);
    if (Used.size() != n) Used.assign(n, 0);
}

float RandomNode::ComputeEffectiveWeight(const Slot& slot, size_t index, const State& state) const {
    const float w = slot.Weight < 0 ? 0.0f : slot.Weight;
    if (w <= 0) return 0;
    if (slot.Repeat == RepeatRule::UseOnlyOnce && state.Used[index] >= 1) return 0;
    // Only the latest pick is barred, so a lone CannotRepeat slot is blocked from its second
    // routing on.
    if (slot.Repeat == RepeatRule::CannotRepeat && static_cast<int32_t>(index) == state.LastPickedIndex) return 0;
    if (state.Cooldown[index] >= 1) return 0;
    if (slot.MaxTimes >= 1 && state.Used[index] >= slot.MaxTimes) return 0;
    return w;
}

MoveNode* RandomNode::RouteNext(const MoveContext& context) {
    if (Slots.empty()) return nullptr;
    State scratch;
    State& state = StateFor(context, *this, scratch);
    state.Ensure(Slots.size());
    // Counting down comes before weighing: a stored 2 drops to 1 on the next routing and blocks,
    // then to 0 and frees the slot. A Cooldown of 1 therefore blocks nothing.
    for (int32_t& cooldown : state.Cooldown)
        if (cooldown > 0) --cooldown;

    // The usual few slots are weighed in place; a longer list takes a list of its own.
    constexpr size_t kInPlace = 16;
    std::array<float, kInPlace> inPlace{};
    std::vector<float> spilled;
    if (Slots.size() > kInPlace) spilled.resize(Slots.size());
    float* const weights = Slots.size() > kInPlace ? spilled.data() : inPlace.data();
    float sum = 0;
    for (size_t i = 0; i < Slots.size(); ++i) {
        weights[i] = ComputeEffectiveWeight(Slots[i], i, state);
        sum += weights[i];
    }
    // Leaving here takes no roll from the battle, but the cooldowns have already gone down, so a
    // later routing may find an open slot.
    if (sum <= 0) return nullptr;

    // The draw comes from the battle the enemy fights in (its route stream).
    const float r = sum * static_cast<float>(BattleRandom::UnitOf(context.GameContext, BattleRoll::EnemyRoute));
    // Only slots that can be picked take part: a draw of exactly 0 must not land on a blocked
    // first slot, whose running total is 0 too.
    size_t picked = Slots.size();
    // With weights 1, 0 and 3 and a unit draw of 0.5, r is 2: the total goes to 1, passes over the
    // second slot, reaches 4 and picks index 2.
    float running = 0;
    for (size_t i = 0; i < Slots.size(); ++i) {
        if (weights[i] <= 0) continue;
        running += weights[i];
        // Set before the comparison, so the last open slot is taken even if the total stays below
        // r. A positive sum means at least one slot gets here, which keeps the indexing below in
        // range.
        picked = i;
        if (running >= r) break;
    }

    state.LastPickedIndex = static_cast<int32_t>(picked);
    // The use counts even when the slot's port has no target and ChildAt returns null.
    ++state.Used[picked];
    if (Slots[picked].Cooldown > 0) state.Cooldown[picked] = Slots[picked].Cooldown;
    return ChildAt(static_cast<int32_t>(picked));
}

}  // namespace cb::domain
