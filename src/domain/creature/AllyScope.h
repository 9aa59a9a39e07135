#pragma once
// The hero's side for every effect that acts on all allies: the hero, then the living buddies,
// in a list the caller owns.

#include <functional>
#include <vector>

namespace cb::domain {

class Creature;
class BattleSidesFacet;
class TargetSnapshot;
class IBattleContext;

class AllyScope {
public:
    // Empties the result, adds the player when not null and passing isAlive, then each buddy in
    // order that is not null and passes.
    template <class T, class List, class Pred>
    static void Fill(T* player, const List& buddies, Pred&& isAlive, std::vector<T*>& result) {
        result.clear();
        if (player && isAlive(player)) result.push_back(player);
        for (T* buddy : buddies)
            if (buddy && isAlive(buddy)) result.push_back(buddy);
    }
    // With the battle's hero and buddies; an empty list without a battle.
    static void Fill(const BattleSidesFacet* context, std::vector<Creature*>& result);
    // The battle's living buddies.
    static void FillBuddies(const BattleSidesFacet* context, std::vector<Creature*>& result);
    // Not null, not destroyed, current HP of 1 or more.
    static bool IsAlive(const Creature* creature);
};

// What an enemy may hit: the hero's side, narrowed to the taunting creatures when any taunts.
class EnemyTargetPool {
public:
    static constexpr const char* TauntBuffCode = "Taunt";

    // Visits in order the living hero and buddies, only those that taunt when any living one
    // does, without making a list (an intent is previewed on them at every enemy's turn).
    template <class Visit>
    static void ForEach(Creature* player, const std::vector<Creature*>& buddies, Visit&& visit) {
        const auto targetable = [](Creature* c) { return c != nullptr && AllyScope::IsAlive(c); };
        bool anyTaunts = targetable(player) && IsTaunting(player);
        for (size_t i = 0; !anyTaunts && i < buddies.size(); ++i) anyTaunts = targetable(buddies[i]) && IsTaunting(buddies[i]);
        if (targetable(player) && (!anyTaunts || IsTaunting(player))) visit(player);
        for (Creature* buddy : buddies)
            if (targetable(buddy) && (!anyTaunts || IsTaunting(buddy))) visit(buddy);
    }
    static bool IsTaunting(const Creature* creature);
    static void Fill(const BattleSidesFacet* context, std::vector<Creature*>& result);
    // The same into a snapshot (emptied first), kept in place.
    static void Fill(const BattleSidesFacet* context, TargetSnapshot& result);
};

}  // namespace cb::domain
