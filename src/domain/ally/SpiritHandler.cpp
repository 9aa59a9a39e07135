/*
 * Summons the run's spirit, drives it through its turns and removes it while giving its source
 * back. TrySummonAsync builds the object in steps with awaits between them, and a scope guard
 * undoes an unfinished summon. Once placed, the spirit is reached through a handle that reads null
 * when the object is gone, paired with a subscription to its death. Bind must come before the
 * first summon. Removal takes one of two ways: a death, which runs the death behaviours, or a
 * silent removal, which does not.
 */
#include "domain/ally/SpiritHandler.h"

#include <exception>
#include <string>

#include "domain/ally/HandsSummoned.h"
#include "domain/context/IBattleQueue.h"
#include "domain/context/IHands.h"
#include "domain/creature/IBattleContext.h"
#include "platform/async/ExceptionText.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"

namespace cb::domain {

namespace {
// Gives null when the context, the hand area or the zone is absent; callers then leave the cards
// where they are.
HandsSummoned* SummonedZone(BattleHandAreaFacet* context) {
    IHands* hands = context ? context->UICardHands() : nullptr;
    return hands ? hands->Summoned() : nullptr;
}

// A coroutine with its parameters taken by value: its frame keeps the behaviour alive for the
// whole run, even after the queued lambda is gone. The owner is resolved when the job starts and
// may be null by then.
platform::async::Task<void> RunDeathBehavior(std::shared_ptr<SpiritBehavior> behavior, platform::engine::Ref<SpiritCreature> owner,
                                   IBattleContext* context, platform::async::CancellationToken ct) {
    std::vector<Creature*> targets;
    co_await behavior->OnExecuteAsync(owner.Get(), std::move(targets), context, ct);
}

// Clears a flag when it goes out of scope, also when something throws.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
};
}  // namespace

platform::async::Task<bool> SpiritHandler::TrySummonAsync(std::shared_ptr<const Spirit> spec, Creature* summoner,
                                                SpiritOriginType origin, SpiritSource source, int32_t enhanceLevel,
                                                platform::async::CancellationToken ct) {
    if (!spec) {
        log::Error("[SpiritHandler] Spec is null.");
        co_return false;
    }
    if (!summoner) {
        log::Error("[SpiritHandler] Summoner is null.");
        co_return false;
    }
    if (!_context) {
        log::Error("[SpiritHandler] Context not bound. Call Bind() first.");
        co_return false;
    }
    const std::string code = spec->CodeName();
    if (!_context->HasSpiritTemplate()) {
        log::Error("[SpiritHandler] CreaturePrefabConfig 또는 SpiritPrefabRef가 없습니다. Spirit=" + code);
        co_return false;
    }
    if (spec->AnimatorAddress().empty()) {
        log::Error("[SpiritHandler] Spirit '" + code + "' AnimatorAddress가 설정되지 않았습니다.");
        co_return false;
    }
    // The checks above come first, so a bad spec leaves the present spirit in place. Past this
    // point a non-card summon has already given that spirit up, even if a later step fails.
    if (HasSpirit()) {
        if (origin == SpiritOriginType::Card) co_return false;
        ReplaceExistingSilently();
    }

    SpiritCreature* spirit = co_await _context->InstantiateSpiritAsync(SPAWN_POSITION, ct);
    if (!spirit) {
        log::Error("[SpiritHandler] Failed to instantiate SpiritPrefabRef. Spirit=" + code);
        co_return false;
    }
    // From here on, whatever ends the summon early (a failed step, a cancellation) removes the
    // object it made; only a summon that placed its spirit keeps it.
    struct Leftover {
        // Its destructor runs on every way out of the coroutine, early returns and exceptions
        // alike. The handle is empty if the object was destroyed during an await, and then there
        // is nothing to remove.
        SpiritHandler& handler;
        platform::engine::Ref<SpiritCreature> made;
        bool keep = false;
        ~Leftover() {
            if (keep) return;
            if (SpiritCreature* left = made.Get()) {
                // Forgetting first also ends the death subscription, so removing the object does
                // not count as a death.
                handler.ClearCurrentIfMatches(left);
                handler.Discard(left);
            }
        }
    } leftover{*this, platform::engine::Ref<SpiritCreature>(spirit)};
    if (ct.IsCancellationRequested()) co_return false;
    if (spec->BoxColliderSize() != Vector2{}) spirit->ApplyColliderShape(spec->BoxColliderSize(), spec->BoxColliderOffset());
    spirit->ApplyVisualScale(summoner->VisualScaleMultiplier());
    spirit->Initialize();

    LoadedAnimatorOverride loaded = co_await _context->LoadAnimatorOverrideAsync(spec->AnimatorAddress(), ct);
    // The object may have been destroyed while the override was loading, so the raw pointer may be
    // used again only after this check.
    if (!leftover.made) co_return false;
    if (!loaded.Controller) {
        log::Error("[SpiritHandler] AnimatorOverrideController 로드 실패. Spirit=" + code + " Addr=" + spec->AnimatorAddress());
        co_return false;
    }
    spirit->ApplyAnimatorOverride(std::move(loaded.Controller), std::move(loaded.Handle));
    spirit->AnimationMap = spec->AnimationMap();

    _current = leftover.made;
    // Subscribed before InitializeSpirit, so that a death during the setup already reaches the
    // handler.
    _deathSubscription = spirit->OnDeath.Subscribe([this](Creature& creature) { HandleSpiritDeath(creature); });
    co_await spirit->InitializeSpirit(spec, summoner, origin, source, enhanceLevel);
    if (!leftover.made) co_return false;
    CreatureSummon::Play(spirit);
    co_await CreatureSummon::WaitAsync(spirit, ct);
    // A cancellation during the entrance leaves by exception with keep still false, so the guard
    // removes the spirit.
    ct.ThrowIfCancellationRequested();
    leftover.keep = CurrentSpirit() == leftover.made.Get();
    co_return leftover.keep;
}

platform::async::Task<void> SpiritHandler::OnSpiritTurnPhaseAsync(platform::async::CancellationToken ct) {
    // A local handle, so the turn does not depend on _current, which may be cleared while the turn
    // is awaited.
    platform::engine::Ref<SpiritCreature> spirit = _current;
    if (!spirit) co_return;
    co_await spirit->OnSpiritTurnAsync(ct);
}

void SpiritHandler::OnTurnEnd() {
    SpiritCreature* spirit = CurrentSpirit();
    if (!spirit) return;
    // The hook runs before the question, so a condition can count this turn end and ask for
    // removal in the same call.
    spirit->OnTurnEndHook();
    if (spirit->ShouldDestroy()) DestroySpirit(spirit);
}

void SpiritHandler::OnBattleEnd() {
    // Held while the spirit is removed, so that a source card coming back here goes to the deck
    // and not to the cemetery.
    FlagScope post(_postBattle);
    SpiritCreature* spirit = CurrentSpirit();
    if (!spirit) return;
    spirit->OnBattleEndHook();
    // A spirit without a condition that outlives the battle ends with it.
    if (spirit->ShouldDestroy() || !spirit->HasDungeonScope()) DestroySpirit(spirit);
}

void SpiritHandler::OnDungeonEnd() {
    FlagScope post(_postBattle);
    if (SpiritCreature* spirit = CurrentSpirit()) {
        spirit->OnDungeonEndHook();
        if (spirit->ShouldDestroy()) DestroySpirit(spirit);
    }
    // Runs with or without a spirit, and after the removal above, so the spirit's own card has
    // been handled before the zone is emptied.
    if (HandsSummoned* zone = SummonedZone(_context)) zone->AllToDeck();
}

void SpiritHandler::SetVisible(bool visible) {
    SpiritCreature* spirit = CurrentSpirit();
    if (spirit && spirit->View().Root) spirit->View().Root->SetActive(visible);
}

// Takes the pointer before Forget empties the handle. Neither a source card nor a relic is given
// back here, unlike in ReplaceExistingSilently.
void SpiritHandler::Clear() {
    SpiritCreature* spirit = CurrentSpirit();
    Forget();
    if (spirit) spirit->Destroy();
}

void SpiritHandler::ReplaceExistingSilently() {
    SpiritCreature* spirit = CurrentSpirit();
    if (!spirit) return;
    // Ends the death subscription before the object goes, so HandleSpiritDeath cannot return the
    // source a second time.
    Forget();
    ReturnSourceCardIfAny(*spirit);
    ReactivateSourceRelicsBehaviorIfAny(*spirit);
    spirit->Destroy();
}

void SpiritHandler::DestroySpirit(SpiritCreature* spirit) {
    if (!spirit || spirit->IsDestroyed()) return;
    if (spirit->IsAlive()) {
        // The death notification runs HandleSpiritDeath; the death state removes the object.
        spirit->Death();
        return;
    }
    // A spirit that is no longer alive gets no new death from here, so its source is returned and
    // the handle cleared directly, without death behaviours.
    ReturnSourceCardIfAny(*spirit);
    ReactivateSourceRelicsBehaviorIfAny(*spirit);
    ClearCurrentIfMatches(spirit);
    spirit->Destroy();
}

// Death behaviours are started first, while the spirit is still current and its source not yet
// returned. The handle is cleared last.
void SpiritHandler::HandleSpiritDeath(Creature& creature) {
    auto* spirit = dynamic_cast<SpiritCreature*>(&creature);
    if (!spirit) return;
    ExecuteDeathBehaviors(*spirit);
    ReturnSourceCardIfAny(*spirit);
    ReactivateSourceRelicsBehaviorIfAny(*spirit);
    ClearCurrentIfMatches(spirit);
}

void SpiritHandler::ExecuteDeathBehaviors(SpiritCreature& spirit) {
    if (spirit.DeathBehaviors().empty()) return;
    IBattleContext* context = _context;
    IBattleQueue* queue = context ? context->BattleHandler() : nullptr;
    platform::engine::Ref<SpiritCreature> owner(&spirit);
    for (const auto& behavior : spirit.DeathBehaviors()) {
        if (!behavior) continue;
        // With a queue the behaviours become jobs in list order. Without one each starts at once
        // and nobody awaits it, so a failure is only logged and a cancellation is ignored.
        if (queue) {
            // The job may run after the spirit's object is gone; it then runs without it.
            queue->PushExecute([behavior, owner, context](platform::async::CancellationToken ct) {
                return RunDeathBehavior(behavior, owner, context, ct);
            });
        } else {
            behavior->OnExecuteAsync(&spirit, {}, context, {}).Forget([](std::exception_ptr failure) {
                if (!platform::async::IsCancellation(failure)) log::Error("[SpiritHandler] death behaviour failed: " + platform::async::DescribeException(failure));
            });
        }
    }
}

void SpiritHandler::ReturnSourceCardIfAny(SpiritCreature& spirit) {
    // Only card summons hold a card to return; for other origins, or a null card, nothing moves.
    if (spirit.Origin() != SpiritOriginType::Card || !spirit.Source().SourceCard) return;
    HandsSummoned* zone = SummonedZone(_context);
    if (!zone) return;
    if (_postBattle) {
        zone->SendToDeck(spirit.Source().SourceCard);
    } else {
        zone->SendToCemetery(spirit.Source().SourceCard);
    }
}

void SpiritHandler::ReactivateSourceRelicsBehaviorIfAny(SpiritCreature& spirit) {
    if (spirit.Origin() != SpiritOriginType::Relics) return;
    // The summoner may be gone before its spirit; the handle then gives null and there is no mark
    // to clear.
    if (ISpiritSummoner* summoner = spirit.Source().Summoner.Get()) summoner->SetSummonInactive(false);
}

// The comparison keeps a late call for an earlier spirit from dropping the one that has replaced
// it.
void SpiritHandler::ClearCurrentIfMatches(const SpiritCreature* spirit) {
    if (spirit && _current.Is(spirit)) Forget();
}

// The handle and the subscription belong to the same spirit and are dropped together.
void SpiritHandler::Forget() {
    _current.Reset();
    _deathSubscription.Dispose();
}

void SpiritHandler::Discard(SpiritCreature* spirit) {
    if (spirit && !spirit->IsDestroyed()) spirit->Destroy();
}

}  // namespace cb::domain
