#pragma once
// The targets spirit behaviours choose, over the living enemies of the room (the battle's
// enemy field) and the battle's hero. Buddies are never chosen: the ally with the lowest HP
// ratio is the hero.

#include <string_view>
#include <vector>

namespace cb::domain {

class Creature;
class BattleFieldFacet;
class BattleSidesFacet;

class SpiritTargeting {
public:
    // The field's living enemies that still exist, in field order (empty without a field).
    static std::vector<Creature*> LivingEnemies(BattleFieldFacet* context);
    // The living enemy (with an "Hp" stat) of lowest current HP; ties keep the earlier one.
    static Creature* FindLowestHpEnemy(BattleFieldFacet* context);
    // The living enemy holding the most stacks of the buff; ties keep the earlier one; the first
    // living enemy when none holds it.
    static Creature* FindMaxBuffStackEnemy(BattleFieldFacet* context, std::string_view buffCodeName);
    static Creature* FindLowestHpRatioAlly(BattleSidesFacet* context);
    static Creature* GetSingleTargetOrPlayer(BattleSidesFacet* context);
};

}  // namespace cb::domain
