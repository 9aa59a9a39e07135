#pragma once
// The one owner of the run's current spirit (at most one at a time): summons it, runs its phase
// of the round, passes it the turn, battle and dungeon ends, and removes it when a destroy
// condition says so. When a spirit is gone its source is given back: a card to the discard pile
// (the draw pile once the battle is over), a relic behaviour's summon becomes usable again.
//
// A relic summon while a spirit is present replaces it silently (no death behaviours); a card
// summon is refused. A summon that fails or is cancelled leaves nothing behind: the current
// spirit is set only once its object, animator override and collider are ready, and an object
// made for a cancelled summon is removed at once.

#include <cstdint>
#include <memory>

#include "domain/ally/SpiritCreature.h"
#include "domain/ally/SpiritSource.h"
#include "domain/creature/Spirit.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "platform/base/Subscription.h"
#include "platform/engine/Ref.h"

namespace cb::domain {

class Creature;
class IBattleContext;

class SpiritHandler {
public:
    // Where a summoned spirit is made before it is placed.
    static constexpr Vector3 SPAWN_POSITION{9999.0f, 9999.0f, 0.0f};

    void Bind(IBattleContext* context) { _context = context; }
    bool HasSpirit() const { return CurrentSpirit() != nullptr; }
    SpiritCreature* CurrentSpirit() const { return _current.Get(); }

    // True only when a spirit stands on the field at the end. Failed checks log their error and
    // give false; a cancellation ends the summon with the cancellation.
    platform::async::Task<bool> TrySummonAsync(std::shared_ptr<const Spirit> spec, Creature* summoner, SpiritOriginType origin,
                                     SpiritSource source, int32_t enhanceLevel, platform::async::CancellationToken ct);
    // The spirit phase of a round: the current spirit's turn.
    platform::async::Task<void> OnSpiritTurnPhaseAsync(platform::async::CancellationToken ct);
    void OnTurnEnd();
    void OnBattleEnd();
    void OnDungeonEnd();
    void SetVisible(bool visible);
    // Removes the current spirit's object at once (no death behaviours) and forgets it.
    void Clear();

private:
    void ReplaceExistingSilently();
    void DestroySpirit(SpiritCreature* spirit);
    void HandleSpiritDeath(Creature& creature);
    void ExecuteDeathBehaviors(SpiritCreature& spirit);
    void ReturnSourceCardIfAny(SpiritCreature& spirit);
    void ReactivateSourceRelicsBehaviorIfAny(SpiritCreature& spirit);
    void ClearCurrentIfMatches(const SpiritCreature* spirit);
    void Forget();
    void Discard(SpiritCreature* spirit);

    platform::engine::Ref<SpiritCreature> _current;
    IBattleContext* _context = nullptr;
    bool _postBattle = false;
    Subscription _deathSubscription;
};

}  // namespace cb::domain
