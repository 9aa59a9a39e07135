#pragma once
// The battle side of the observer hub: battle triggers (moments inside a battle that buffs, the
// battle log and the special-card charge react to) and changes of the dynamic card counts.
// Emitters push; subscribers receive synchronously on the emitting call.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/Subscription.h"
#include "tables/schema/SheetEnums.h"

namespace cb::domain {

class Buff;
class Card;
class Creature;
class IHandCard;
enum class CardBhCountType : int32_t;

// One battle trigger with what its emitter attaches:
// - the card: CardExecute, Attack/Skill/FortifyCardExecute, Draw, CardDiscard,
//   CardTurnEndDiscard, HandCardSelectStart, DaggerExecute;
// - Amount and Source (the damaging creature): PlayerTakeDamage, EnemyTakeDamage;
// - Amount: ManaSpent; the buff, Source (caster) and Target: BuffApplied;
// - the hand card: HandCardSelectPick. Nothing for TurnStart and TurnEnd.
struct BattleTriggerEvent {
    ::cb::tables::BattleTrigger Type = ::cb::tables::BattleTrigger::None;
    Card* TriggerCard = nullptr;
    IHandCard* HandCard = nullptr;
    Buff* AppliedBuff = nullptr;
    Creature* Source = nullptr;
    Creature* Target = nullptr;
    int64_t Amount = 0;
};

class IObserverService {
public:
    virtual ~IObserverService() = default;
    // Hands the trigger to the hub, unless the hub's reach says no listener can hear it: most
    // triggers (every draw, every hit) are heard by nobody, and end on this inline test instead
    // of a call.
    void EmitBattleTrigger(const BattleTriggerEvent& event) {
        if ((triggerReach_ & TriggerBit(event.Type)) != 0) DeliverBattleTrigger(event);
    }
    // Whether some listener may hear a trigger of the type: an emitter with work to do for the
    // event alone (a lookup, a test, filling it in) asks this first and skips it on a no.
    [[nodiscard]] bool MayHear(::cb::tables::BattleTrigger type) const { return (triggerReach_ & TriggerBit(type)) != 0; }
    // A trigger's bit in a reach or a listener's mask: 1 << type, every bit for a type past 63.
    static uint64_t TriggerBit(::cb::tables::BattleTrigger type) {
        const auto value = static_cast<uint32_t>(type);
        return value < 64 ? uint64_t{1} << value : ~uint64_t{0};
    }
    [[nodiscard]] virtual ::cb::Subscription OnBattleTriggerObs(std::function<void(const BattleTriggerEvent&)> onEvent) = 0;
    // The same for a listener that does nothing for a trigger whose bit is clear in the given mask
    // as it reads when the listener's turn comes (bit 1 << type, every bit for a type past 63): a
    // hub may pass it over without calling it then. The mask must outlive the subscription, and
    // its holder tells the hub of every change (BattleTriggerMaskChanged) before the next trigger:
    // a hub may keep what the masks hear between changes.
    [[nodiscard]] virtual ::cb::Subscription OnBattleTriggerWhileHeardObs(std::function<void(const BattleTriggerEvent&)> onEvent,
                                                                          const uint64_t& heard) {
        (void)heard;
        return OnBattleTriggerObs(std::move(onEvent));
    }
    // Some listener's mask (OnBattleTriggerWhileHeardObs) was just changed.
    virtual void BattleTriggerMaskChanged() {}
    // The same for a listener that does nothing for a trigger of any type but the given ones: a
    // hub may pass it over without calling it for the others.
    [[nodiscard]] virtual ::cb::Subscription OnBattleTriggerOfObs(std::function<void(const BattleTriggerEvent&)> onEvent,
                                                                  std::initializer_list<::cb::tables::BattleTrigger> types) {
        (void)types;
        return OnBattleTriggerObs(std::move(onEvent));
    }
    virtual void EmitDynamicCountChanged(CardBhCountType type) = 0;
    [[nodiscard]] virtual ::cb::Subscription OnDynamicCountChangedObs(std::function<void(CardBhCountType)> onChange) = 0;

protected:
    // Every trigger that passed the reach: the hub's delivery to its listeners.
    virtual void DeliverBattleTrigger(const BattleTriggerEvent& event) = 0;
    // The bits of every trigger some listener may hear (TriggerBit). A hub that keeps none leaves
    // every bit set, and so hears every trigger; one that keeps it sets a bit before any listener
    // that may hear the trigger is called for it.
    uint64_t triggerReach_ = ~uint64_t{0};
};

}  // namespace cb::domain
