#pragma once
// What a count descriptor (CardBhCount) reads of a battle, as the three facets it reads, so that a
// helper passing a count on takes no more of the battle than the count does.

namespace cb::domain {

class IBattleContext;
class BattleSidesFacet;
class BattleHandAreaFacet;
class BattleRunDataFacet;

// The parts of a battle a count reads: the sides (the caster, the hero's HP), the hand area (hand,
// mana, piles, this turn's plays) and the run data (gold). None at all is no battle.
struct CountSources {
    BattleSidesFacet* Sides = nullptr;
    BattleHandAreaFacet* HandArea = nullptr;
    BattleRunDataFacet* RunData = nullptr;

    CountSources() = default;
    CountSources(BattleSidesFacet* sides, BattleHandAreaFacet* handArea, BattleRunDataFacet* runData)
        : Sides(sides), HandArea(handArea), RunData(runData) {}
    // All three from one battle; a null battle gives none. Implicit: a behaviour hands its battle.
    CountSources(IBattleContext* battle);  // NOLINT: implicit by design

    bool Empty() const { return !Sides && !HandArea && !RunData; }
};

}  // namespace cb::domain
