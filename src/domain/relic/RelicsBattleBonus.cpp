/*
 * Works out how far a relic's growing bonus has come in battle, taking the largest step count
 * among its damage modifiers, dynamic behaviours and ramping buff sources, not their sum. The
 * context overload only builds the two lookups and hands over to the other one, which does the
 * walk. Nothing is cached, so every call reads the battle's present state.
 */
#include "domain/relic/RelicsBattleBonus.h"

#include <algorithm>
#include <cmath>

#include "core/format/NumberFormatExtensions.h"
#include "domain/buff/Buff.h"
#include "domain/buff/BuffBhStat.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/relic/IRelicsDynamicBonus.h"
#include "domain/relic/Relics.h"

namespace cb::domain {

int32_t RelicsBattleBonus::CurrentSteps(const Relics& relics, IBattleContext* context) {
    return CurrentSteps(relics, context, PlayerStackOf(context), CatalogBuffLookup(context));
}

int32_t RelicsBattleBonus::CurrentSteps(const Relics& relics, const CountSources& battle, const StackFn& playerStack,
                                        const BuffLookup& buffLookup) {
    int32_t steps = 0;
    for (const auto& modifier : relics.DamageModifiers())
        if (modifier->IsDynamic()) steps = std::max(steps, modifier->CurrentSteps(battle));
    for (const RelicsBehavior* behavior : relics.AllBehaviors()) {
        if (const auto* dynamic = dynamic_cast<const IRelicsDynamicBonus*>(behavior)) {
            if (dynamic->IsDynamic()) steps = std::max(steps, dynamic->CurrentSteps(battle));
            // A dynamic behaviour is never tried as a buff source, even when its IsDynamic is
            // false.
            continue;
        }
        std::string code;
        std::shared_ptr<const Buff> buff;
        if (IsRampingBuffSource(*behavior, buffLookup, code, buff) && playerStack) steps = std::max(steps, playerStack(code));
    }
    return std::max(steps, 0);
}

bool RelicsBattleBonus::IsRampingBuffSource(const RelicsBehavior& behavior, const BuffLookup& buffLookup, std::string& buffCode,
                                            std::shared_ptr<const Buff>& buff) {
    // Both outputs are emptied first, but a false result may still leave them filled: the code is
    // set before the lookup, and the template before the stat test.
    buffCode.clear();
    buff.reset();
    const auto* source = dynamic_cast<const IRelicsPlayerBuffSource*>(&behavior);
    // CheckGates treats 0 uses per battle as no limit, so an unlimited source does not count as
    // ramping.
    if (!source || behavior.UsesPerBattle() < 1) return false;
    const std::string_view code = source->PlayerBuffCode();
    if (code.empty()) return false;
    buffCode = std::string(code);
    if (!buffLookup) return false;
    auto found = buffLookup(code);
    if (!found || found->IsIndependent()) return false;
    buff = std::move(found);
    return dynamic_cast<const BuffBhStat*>(buff->Behavior()) != nullptr;
}

float RelicsBattleBonus::BuffBonus(const Buff* buff, int32_t stack) {
    const auto* stat = buff ? dynamic_cast<const BuffBhStat*>(buff->Behavior()) : nullptr;
    return stat ? stat->StackValue() * static_cast<float>(stack) : 0.0f;
}

int32_t RelicsBattleBonus::CapSteps(int32_t steps, float perStep, float max) {
    steps = std::max(steps, 0);
    // The negated test also sends a NaN perStep or max down the uncapped path.
    if (!(perStep > 0 && max > 0)) return steps;
    // Rounding up keeps the last, partial step: max 10 with perStep 3 gives 4, so 7 steps become
    // 4.
    return std::min(steps, static_cast<int32_t>(std::ceil(max / perStep)));
}

std::string RelicsBattleBonus::FormatBadge(int32_t steps) {
    return steps < 1 ? std::string() : core::NumberFormatExtensions::ToUnitString(steps);
}

RelicsBattleBonus::StackFn RelicsBattleBonus::PlayerStackOf(const BattleSidesFacet* context) {
    // The lambda keeps the raw context pointer, so it must not outlive the battle; the player is
    // looked up anew at each call.
    return [context](std::string_view code) -> int32_t {
        Creature* player = context ? context->Player() : nullptr;
        return player ? player->BuffHandler().GetStack(code) : 0;
    };
}

RelicsBattleBonus::BuffLookup RelicsBattleBonus::CatalogBuffLookup(const BattleRunDataFacet* context) {
    return [context](std::string_view code) -> std::shared_ptr<const Buff> { return context ? context->BuffTemplate(code) : nullptr; };
}

}  // namespace cb::domain
