/*
 * Carries the work that buff behaviours share: stat shares, damage over time, and giving buffs.
 * The stat functions resolve a stat on the holder, by code or by member pointer, and then go
 * through one common setter and remover keyed by the buff's address. The damage and grant
 * functions build on the small lookups for source, living holder, list and battle, which report a
 * missing link as null.
 */
#include "domain/buff/BuffEffects.h"

#include "core/stat/Stat.h"
#include "domain/buff/Buff.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"

namespace cb::domain {
namespace {
::cb::core::Stat* StatOf(const Buff& self, std::string_view statCode) {
    const Creature* holder = self.Holder();
    Stats* stats = holder ? holder->GetStats() : nullptr;
    // An empty code counts as no stat and is never looked up.
    return stats && !statCode.empty() ? stats->GetStat(statCode) : nullptr;
}
// A kept reference is the first stat of its code, as the lookup finds it (null when the stats
// have none, or none any more).
::cb::core::Stat* StatOf(const Buff& self, ::cb::core::Stat* Stats::* kept) {
    const Creature* holder = self.Holder();
    Stats* stats = holder ? holder->GetStats() : nullptr;
    return stats ? stats->*kept : nullptr;
}

void SetShare(const Buff& self, ::cb::core::Stat* stat, float value, bool isDecrease) {
    if (stat == nullptr) return;
    // Bonuses and decreases are set and removed through separate calls, so a share must be
    // withdrawn with the same isDecrease it was set with.
    if (isDecrease) {
        stat->SetDecreaseValue(&self, value);
    } else {
        stat->SetBonusValue(&self, value);
    }
}

void RemoveShare(const Buff& self, ::cb::core::Stat* stat, bool isDecrease) {
    if (stat == nullptr) return;
    if (isDecrease) {
        // The address of the held buff is the key, so the same Buff object must be passed here as
        // when the share was set.
        stat->RemoveDecreaseValue(&self);
    } else {
        stat->RemoveBonusValue(&self);
    }
}
}  // namespace

void SetBuffStatShare(const Buff& self, std::string_view statCode, float value, bool isDecrease) {
    SetShare(self, StatOf(self, statCode), value, isDecrease);
}

void RemoveBuffStatShare(const Buff& self, std::string_view statCode, bool isDecrease) {
    RemoveShare(self, StatOf(self, statCode), isDecrease);
}

void SetBuffStatShare(const Buff& self, ::cb::core::Stat* Stats::* stat, float value, bool isDecrease) {
    SetShare(self, StatOf(self, stat), value, isDecrease);
}

void RemoveBuffStatShare(const Buff& self, ::cb::core::Stat* Stats::* stat, bool isDecrease) {
    RemoveShare(self, StatOf(self, stat), isDecrease);
}

Creature* BuffDamageSource(const Buff& self) {
    Creature* caster = self.Caster();
    // A dead or destroyed caster is passed over for the holder, so the result is null only when
    // there is no holder either.
    if (caster && !caster->IsDestroyed() && caster->IsAlive()) return caster;
    return self.Holder();
}

int32_t DealBuffDamageOverTime(const Buff& self, float percent, DamageKind kind) {
    Creature* holder = self.Holder();
    // Once this passes, source cannot be null: BuffDamageSource gives a living caster or else this
    // holder.
    if (holder == nullptr || holder->IsDestroyed() || !holder->IsAlive()) return 0;
    Creature* source = BuffDamageSource(self);
    // The stack scales the percent before the formula runs, so 20 percent at 3 stacks asks for the
    // damage of 60 percent.
    const int32_t damage = source->GetDamage(percent * static_cast<float>(self.Stack()));
    holder->TakeDamage(source, damage, false, true, kind);
    // This is the amount handed to TakeDamage, not a figure read back from it.
    return damage;
}

CreatureBuffHandler* BuffListOf(Creature* creature) {
    return creature ? creature->BuffHandler().AsBuffHandler() : nullptr;
}

Creature* LivingHolder(const Buff& self) {
    Creature* holder = self.Holder();
    // A non-null result is present, not destroyed and alive, so callers need just a null test.
    return holder && !holder->IsDestroyed() && holder->IsAlive() ? holder : nullptr;
}

IBattleContext* BuffBattle(const Buff& self) {
    Creature* holder = self.Holder();
    // Life is not tested here, so a dead holder still leads to its battle.
    return holder ? holder->Context() : nullptr;
}

::cb::platform::async::Task<void> GrantHolderBuff(Buff& self, std::string_view code, int32_t stack, ::cb::platform::async::CancellationToken token) {
    Creature* holder = LivingHolder(self);
    CreatureBuffHandler* list = BuffListOf(holder);
    // A non-null list also proves the holder is non-null, because BuffListOf gives null for a null
    // creature.
    if (list == nullptr || stack < 1) co_return;
    if (code.empty()) {
        // This path needs neither a battle nor a template, and it finishes without awaiting or
        // using the token.
        list->AddStack(self, stack);
        co_return;
    }
    IBattleContext* battle = BuffBattle(self);
    // The shared pointer keeps the template alive while the application below is awaited.
    const std::shared_ptr<const Buff> granted = battle ? battle->BuffTemplate(code) : nullptr;
    if (!granted) co_return;
    // The stack goes in as the count to apply: a stack of 2 applies the template once with 2, not
    // twice with 1.
    co_await list->ApplyBuff(*granted, self.Caster(), holder, nullptr, token, stack);
}

}  // namespace cb::domain
