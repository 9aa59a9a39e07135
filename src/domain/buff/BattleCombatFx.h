#pragma once
// The scene's ICombatFx: plays combat effects through its battle (IBattleContext's effect
// play), which the battle stage serves with its effect objects and tests with a recorder.
// Made once per scene over the battle; no other set-up.

#include "domain/context/ICombatFx.h"

namespace cb::domain {

class IBattleContext;

class BattleCombatFx final : public ICombatFx {
public:
    explicit BattleCombatFx(IBattleContext& battle) : battle_(battle) {}

    ::cb::platform::async::Task<void> PlayAsync(std::string effectKey, Creature* source, std::vector<Creature*> targets,
                                      int32_t hitCount, HitAction onHit, ::cb::platform::async::CancellationToken token,
                                      ::cb::platform::async::CancellationToken subjectLifetime = {}) override;
    // Each living target (in list order) gets its own one-hit play; all start at once and the
    // task ends when every one has.
    ::cb::platform::async::Task<void> PlayEachAsync(std::string customKey, std::string fallbackKey, Creature* source,
                                          std::vector<Creature*> targets, HitAction onHit,
                                          ::cb::platform::async::CancellationToken token,
                                          ::cb::platform::async::CancellationToken subjectLifetime = {}) override;

private:
    IBattleContext& battle_;
};

}  // namespace cb::domain
