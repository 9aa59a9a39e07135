#pragma once
// Root of the card effect classes (classes named CardBh..., and CardBgDraw); a card ability's
// behaviour cells are arrays of them. Read from behaviour JSON by "$type" (see
// tables/behavior/BehaviorJsonContract.h); each concrete class has a parameterless constructor
// and registers its field table in this directory's registration function.
//
// A behaviour that keeps nothing of its own after reading (what a play prepares lives with the
// card or the creatures it acts on) says so with KeepsNoInstanceState: one object then serves
// every instance of its card. Any other class is copied for each instance, so it may keep state
// of its own play between being queued and running.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "domain/card/BehaviorCondition.h"
#include "domain/card/CardEnums.h"
#include "domain/context/CardZoneEnums.h"
#include "domain/card/SharedTargetList.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/KeptBlocks.h"
#include "platform/async/Task.h"
#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class Card;
class Creature;
class IBattleContext;
class IRequireHandSelect;
struct CardEffectEstimate;

// What one run of a behaviour works on. The target list is shared by every job of one play.
struct CardBehaviorContext {
    Card* SourceCard = nullptr;
    IBattleContext* Battle = nullptr;
    SharedTargetList Targets;
    // Which repeat of the play this is (0 for the first; 0 outside a play).
    int32_t Repeat = 0;

    // Read several times by every queued run: inline, and the empty list is a constant (no
    // guarded local).
    const std::vector<Creature*>& TargetList() const { return Targets ? *Targets.Get() : kNoTargets; }

private:
    static const std::vector<Creature*> kNoTargets;
};

// Every card of a battle's deck gets its own behaviour objects at the battle's start and frees
// them at its end: their storage is kept per thread, by size, for the next battle's cards.
class CardBehavior : public ::cb::tables::BehaviorObject, public platform::async::KeptStorageBySize<CardBehavior, 256> {
    CB_BEHAVIOR_ROOT()
public:
    ~CardBehavior() override = default;

    // Called at once when the card queues this behaviour, once per repeat (before any job ran).
    virtual void OnQueued(const CardBehaviorContext& context) { (void)context; }
    // The effect: a queued job of the battle, or awaited directly by the in-hand flows.
    virtual ::cb::platform::async::Task<void> ExecuteAsync(CardBehaviorContext context, ::cb::platform::async::CancellationToken ct);
    // A queued run that will not run (its card was disposed or its gate closed): undo what
    // OnQueued prepared.
    virtual void OnDropped(const CardBehaviorContext& context) { (void)context; }
    // OnQueued and ExecuteAsync for a queued run that starts right after it is queued, with
    // nothing run in between but its own gate: what OnQueued works out may then be handed on to
    // the effect. A dropped run still hears OnDropped. The run hands over its context and lends
    // its token for the call: an effect that outlives the call keeps its own copies.
    virtual void OnQueuedToRunNow(const CardBehaviorContext& context) { OnQueued(context); }
    virtual ::cb::platform::async::Task<void> ExecuteQueuedNow(CardBehaviorContext&& context, const ::cb::platform::async::CancellationToken& ct) {
        return ExecuteAsync(std::move(context), ct);
    }
    // Whether the effect of such a run, asked once OnQueuedToRunNow was told, would end inside
    // ExecuteQueuedNow's call with nothing waited for and a failure only as its task's: it may
    // then be run as ExecutePlainNow, a plain call that does the same and throws that failure.
    // False unless the class says so; only a class that says true is run so.
    virtual bool RunsPlainNow(IBattleContext* battle) const {
        (void)battle;
        return false;
    }
    virtual void ExecutePlainNow(CardBehaviorContext& context);
    // The end handling of an executed behaviour, at its ability's end timing.
    virtual void OnEnd(Card& card, IBattleContext* battle) {
        (void)card;
        (void)battle;
    }
    // The hand card changed its mode (previews are drawn in Use mode). A hand card put back to
    // Origin while it already rests there is no change and is not reported.
    virtual void OnHandCardMode(Card& card, HandCardMode mode, IBattleContext* battle) {
        (void)card;
        (void)mode;
        (void)battle;
    }
    // The hero came back to life: re-attach whatever this behaviour keeps on the hero's side.
    virtual void OnPlayerRevived(Card& card, IBattleContext* battle) {
        (void)card;
        (void)battle;
    }
    virtual AutoPhase GetAutoPhase() const { return AutoPhase::None; }
    // One that adds a figure read off the battle sets estimate.ReadsBattle (the card keeps an
    // estimate that read nothing but itself until the card changes).
    virtual void AddEstimate(CardEffectEstimate& estimate, const Card& card, IBattleContext* battle) const {
        (void)estimate;
        (void)card;
        (void)battle;
    }
    virtual CardMotionType MotionType(const Card& card) const {
        (void)card;
        return CardMotionType::None;
    }
    // Hits per use for damage behaviours; 0 for every other behaviour.
    virtual int32_t AttackCountPerUse(const Card& card) const {
        (void)card;
        return 0;
    }
    // In battle: writes into this behaviour's description slot (its JSON) the values as the
    // battle would deal them (the damage of one hit, the shield gained); without modifiers, as
    // they would be without what changes them at run time (the card's modifiers, the run's
    // relics, a cut of the shield taken), so the description can colour the difference.
    // Nothing by default.
    virtual void ScaleDescriptionValues(::cb::tables::BehaviorJson& json, const Card& card, IBattleContext& battle,
                                        bool withModifiers) const {
        (void)json;
        (void)card;
        (void)battle;
        (void)withModifiers;
    }
    // True for a behaviour that raises its own card's enhance level.
    virtual bool EnhancesSelf() const { return false; }
    // True for a class whose objects never change once read, nested objects (gates, counts)
    // included, whatever hook is called on them and from whichever thread: one object may then
    // serve every instance of its card in every battle. False (each instance gets its own copy)
    // unless the class says so.
    virtual bool KeepsNoInstanceState() const { return false; }
    // The behaviour as one that needs hand cards chosen first (IRequireHandSelect), or null:
    // every capture and play asks it of each behaviour, and a failed cast walks the whole class
    // tree, so the cast's answer is kept with the object after the first ask.
    const IRequireHandSelect* AsHandSelect() const {
        if (!handSelect_.Known.load(std::memory_order_acquire)) ResolveHandSelect();
        return handSelect_.Select.load(std::memory_order_relaxed);
    }

    // The gates ("conditions"): all must hold for the behaviour to act.
    const std::vector<std::unique_ptr<BehaviorCondition>>& Conditions() const { return conditions_; }
    std::vector<std::unique_ptr<BehaviorCondition>>& MutableConditions() { return conditions_; }
    // Asked by every queued run; most behaviours have no gate, so that answer is inline.
    bool PassesConditions(const Card& card, IBattleContext* battle, Creature* target) const {
        return conditions_.empty() || PassesEveryCondition(card, battle, target);
    }

protected:
    CardBehavior() = default;

    std::vector<std::unique_ptr<BehaviorCondition>> conditions_;

private:
    bool PassesEveryCondition(const Card& card, IBattleContext* battle, Creature* target) const;
    void ResolveHandSelect() const;

    // The kept answer points into this very object: a copy or an assignment starts unknown.
    // Atomic, so that threads first asking one shared object at once only write the same answer.
    struct HandSelectAnswer {
        HandSelectAnswer() = default;
        HandSelectAnswer(const HandSelectAnswer&) noexcept {}
        HandSelectAnswer& operator=(const HandSelectAnswer&) noexcept {
            Known.store(false, std::memory_order_relaxed);
            Select.store(nullptr, std::memory_order_relaxed);
            return *this;
        }
        std::atomic<bool> Known{false};
        std::atomic<const IRequireHandSelect*> Select{nullptr};
    };
    mutable HandSelectAnswer handSelect_;
};

}  // namespace cb::domain
