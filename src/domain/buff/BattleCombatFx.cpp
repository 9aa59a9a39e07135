/*
 * Passes effect plays on to the battle, either as one play over the whole target list or as a
 * separate single-hit play for each living target. With nothing to play, both ways return a
 * completed task without asking the battle. Only PlayEachAsync filters its targets; PlayAsync
 * hands null or dead ones on as they are.
 */
#include "domain/buff/BattleCombatFx.h"

#include <utility>

#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "platform/async/WhenAll.h"

namespace cb::domain {

::cb::platform::async::Task<void> BattleCombatFx::PlayAsync(std::string effectKey, Creature* source, std::vector<Creature*> targets,
                                                  int32_t hitCount, HitAction onHit, ::cb::platform::async::CancellationToken token,
                                                  ::cb::platform::async::CancellationToken subjectLifetime) {
    if (targets.empty()) return ::cb::platform::async::Task<void>::CompletedTask();
    return battle_.PlaySubjectEffectAsync(std::move(effectKey), source, targets, hitCount, std::move(onHit),
                                          std::move(token), std::move(subjectLifetime));
}

::cb::platform::async::Task<void> BattleCombatFx::PlayEachAsync(std::string customKey, std::string fallbackKey, Creature* source,
                                                      std::vector<Creature*> targets, HitAction onHit,
                                                      ::cb::platform::async::CancellationToken token,
                                                      ::cb::platform::async::CancellationToken subjectLifetime) {
    // The key, the action and the tokens serve every target, so the loop copies them and must not
    // move from them.
    const std::string& key = customKey.empty() ? fallbackKey : customKey;
    std::vector<::cb::platform::async::Task<void>> plays;
    for (Creature* target : targets) {
        if (target == nullptr || target->IsDestroyed() || !target->IsAlive()) continue;
        // The span covers only the loop variable, so it is valid just for this call. With three
        // targets of which one is dead, two plays are started.
        plays.push_back(battle_.PlaySubjectEffectAsync(key, source, std::span<Creature* const>(&target, 1), 1, onHit, token, subjectLifetime));
    }
    if (plays.empty()) return ::cb::platform::async::Task<void>::CompletedTask();
    return ::cb::platform::async::WhenAll(std::move(plays));
}

}  // namespace cb::domain
