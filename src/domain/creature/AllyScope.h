#pragma once
// The hero's side for every effect that acts on all allies: the hero, then the living buddies,
// in a list the caller owns.

#include <functional>
#include <vector>

namespace cb::domain {

class Creature;
class BattleSidesFacet;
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

    template <class T, class List, class Targetable, class Taunting>
    static void Build(T* player, const List& buddies, Targetable&& isTargetable, Taunting&& isTaunting, std::vector<T*>& result) {
        AllyScope::Fill(player, buddies, isTargetable, result);
        bool anyTaunts = false;
        for (T* creature : result)
            if (isTaunting(creature)) {
                anyTaunts = true;
                break;
            }
        if (!anyTaunts) return;
        for (size_t i = result.size(); i-- > 0;)
            if (!isTaunting(result[i])) result.erase(result.begin() + static_cast<std::ptrdiff_t>(i));
    }
    static void Fill(const BattleSidesFacet* context, std::vector<Creature*>& result);
};

}  // namespace cb::domain
