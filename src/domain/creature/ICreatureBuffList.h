#pragma once
// A creature's buff list as the creature and its damage path see it. The buff subsystem's
// CreatureBuffHandler implements it and is handed to the creature at construction; a creature
// built without one holds an empty list (EmptyCreatureBuffList), which holds no buff and raises
// nothing.
//
// The events are raised by the implementation through the Raise helpers below; once the
// creature's Initialize has run, each raise tells the creature's own event of the same name
// first and then the list's handlers, those subscribed by then (ApplyBuff is the list's alone).

#include <cstdint>
#include <string_view>

#include "platform/base/Event.h"

namespace cb::domain {

class Buff;
class Creature;
class CreatureBuffHandler;
class IBattleContext;

class ICreatureBuffList {
public:
    virtual ~ICreatureBuffList() = default;

    // Wires the list to its creature (called once by Creature::Initialize, only when the
    // creature has a battle context): from then on it hears the hooks below.
    virtual void Initialize(Creature& owner, IBattleContext* context) = 0;
    // The holder's hits dealt, hits taken and destroy, told by the holder just before it raises
    // OnApplyDamage, OnTakeDamage and OnDestroy: the list reacts ahead of every handler of
    // those events, without a subscription on each that every creature would make and end.
    virtual void HolderAppliedDamage(Creature& /*target*/, float /*value*/) {}
    virtual void HolderTookDamage(Creature* /*attacker*/, int32_t /*damage*/, bool /*indirect*/) {}
    virtual void HolderDestroyed() {}
    // Holds at least one buff of the code. Asked by every hit and every card's reach, mostly of
    // a creature that holds no buff of the code: the summary of held codes answers that here.
    bool IsApply(std::string_view code) const { return (heldCodes_ & CodeBit(code)) != 0 && HoldsCode(code); }
    // The bit of a code in the held-codes summary: from its length and end letters, which is
    // cheap and tells apart the codes a battle asks about most. Only ever compared within one run.
    static uint64_t CodeBit(std::string_view code) noexcept {
        if (code.empty()) return 1;
        const auto mix = code.size() * 7u + static_cast<unsigned char>(code.front()) + static_cast<unsigned char>(code.back()) * 3u;
        return uint64_t{1} << (mix & 63u);
    }
    // The first held buff of the code, or null.
    virtual Buff* GetBuff(std::string_view code) const = 0;
    // The stack count of the held buff of the code; 0 when not held.
    virtual int32_t GetStack(std::string_view code) const = 0;
    // The reduce percent of the held "Weaken" buff when its behaviour is the weaken behaviour;
    // 0 otherwise. Read on every hit, mostly of a creature without one: the summary of held
    // codes answers that here.
    float WeakenReducePercent() const { return (heldCodes_ & CodeBit("Weaken")) != 0 ? HeldWeakenPercent() : 0.0f; }
    // Empties the list without ending effects or raising events.
    virtual void ClearAllForRestore() = 0;
    // The buff subsystem's full list when this is one, else null (a virtual call where the
    // battle's turn steps would otherwise cast on every creature).
    virtual CreatureBuffHandler* AsBuffHandler() noexcept { return nullptr; }

    // The creature whose events hear this list's raises first (null: none). Set by the
    // creature's Initialize and unset as the creature goes; a relay in place of a subscription
    // on each of the four events, which every creature of every battle would make and end.
    void RelayTo(Creature* creature) noexcept { relayTo_ = creature; }
    // The creature whose kind hears this list's take and apply raises (its relic hooks) right
    // after the creature's own events and ahead of the list's handlers (null: none): what a
    // subscription made as the creature spawns, the first on either event, gave, without one to
    // make and end for every enemy and hero of every battle. Set by the spawn of a kind that
    // hears them and unset as the creature goes.
    void HeardBy(Creature* creature) noexcept { heardBy_ = creature; }

    // (buff, useCreature, takeCreature): raised on the receiver's list when it receives a buff.
    Event<Buff&, Creature*, Creature*> OnTakeBuff;
    // (buff, useCreature, takeCreature): raised on the caster's list once a buff it cast took effect.
    Event<Buff&, Creature*, Creature*> OnApplyBuff;
    Event<Buff&> OnEndBuff;
    Event<Buff&, int32_t> OnChangeStackBuff;
    Event<Buff&> OnCrashBuff;

protected:
    // Each raises the list's event of its name, the relay's creature told first (Creature.cpp).
    void RaiseTakeBuff(Buff& buff, Creature* useCreature, Creature* takeCreature);
    void RaiseApplyBuff(Buff& buff, Creature* useCreature, Creature* takeCreature);
    void RaiseEndBuff(Buff& buff);
    void RaiseChangeStackBuff(Buff& buff, int32_t stack);
    void RaiseCrashBuff(Buff& buff);
    // IsApply for a code whose bit is set in the summary.
    virtual bool HoldsCode(std::string_view code) const = 0;
    // WeakenReducePercent when the weaken code's bit is set in the summary; must not allocate.
    virtual float HeldWeakenPercent() const = 0;
    // A bit per code of a held buff (several codes share a bit), kept by a list that keeps it
    // with every change: a clear bit is certain, a set one only means HoldsCode must be asked.
    // A list that keeps none leaves every bit set.
    uint64_t heldCodes_ = ~uint64_t{0};

private:
    Creature* relayTo_ = nullptr;
    Creature* heardBy_ = nullptr;
};

// The list of a creature without a buff subsystem: holds nothing.
class EmptyCreatureBuffList final : public ICreatureBuffList {
public:
    EmptyCreatureBuffList() noexcept { heldCodes_ = 0; }
    void Initialize(Creature&, IBattleContext*) override {}
    Buff* GetBuff(std::string_view) const override { return nullptr; }
    int32_t GetStack(std::string_view) const override { return 0; }
    void ClearAllForRestore() override {}

protected:
    bool HoldsCode(std::string_view) const override { return false; }
    float HeldWeakenPercent() const override { return 0.0f; }
};

}  // namespace cb::domain
