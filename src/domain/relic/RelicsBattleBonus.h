#pragma once
// The growing (ramping) bonuses of relics during a battle: the steps a relic has reached, shown
// as a badge on its button in the battle's relic bar, the cap on steps, the bonus of a ramping
// buff, and the lookups of the player's buff stacks and of buff templates. Static; main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "domain/card/CountSources.h"

namespace cb::domain {

class Buff;
class BattleRunDataFacet;
class BattleSidesFacet;
class IBattleContext;
class Relics;
class RelicsBehavior;

class RelicsBattleBonus {
public:
    using StackFn = std::function<int32_t(std::string_view buffCode)>;
    using BuffLookup = std::function<std::shared_ptr<const Buff>(std::string_view buffCode)>;

    // The largest step count of the relic's dynamic bonuses and ramping buff sources (0 without).
    static int32_t CurrentSteps(const Relics& relics, IBattleContext* context);
    static int32_t CurrentSteps(const Relics& relics, const CountSources& battle, const StackFn& playerStack, const BuffLookup& buffLookup);
    // A behaviour that puts a stat buff (not of the independent type) on the player a limited
    // number of times per battle; gives its buff code and template.
    static bool IsRampingBuffSource(const RelicsBehavior& behavior, const BuffLookup& buffLookup, std::string& buffCode,
                                    std::shared_ptr<const Buff>& buff);
    // The stat buff's value per stack times stack (0 for none or another kind of buff).
    static float BuffBonus(const Buff* buff, int32_t stack);
    // Steps capped at the ceiling of max / perStep when both are above 0; negative steps are 0.
    static int32_t CapSteps(int32_t steps, float perStep, float max);
    // Empty below 1 step, else the short unit form.
    static std::string FormatBadge(int32_t steps);
    // The stack count of a code on the context's player (0 without context, player or buffs).
    static StackFn PlayerStackOf(const BattleSidesFacet* context);
    // The buff template of a code from the context's tables (none without a context).
    static BuffLookup CatalogBuffLookup(const BattleRunDataFacet* context);
};

}  // namespace cb::domain
