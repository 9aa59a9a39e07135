#include "battle/loop/BuffsDomainHandler.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <optional>

#include "battle/loop/IBattleLoopContext.h"
#include "battle/loop/StepSequence.h"
#include "battle/table/KeptBattleLists.h"
#include "domain/ally/BuddyCreature.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/creature/Buddy.h"

namespace cb::battle {
namespace {

using Timing = domain::CreatureBuffHandler::Timing;

domain::CreatureBuffHandler* BuffsOf(domain::Creature* creature) {
    return creature ? creature->BuffHandler().AsBuffHandler() : nullptr;
}

platform::async::Task<void> UseStack(domain::Creature* creature, Timing timing, const platform::async::CancellationToken& ct) {
    // Most turns find nothing due: asked first, so the use's payload and token copy are made
    // only when a buff reacts.
    domain::CreatureBuffHandler* buffs = BuffsOf(creature);
    if (buffs && buffs->BuffCount() != 0 && buffs->AnyDue(timing)) return buffs->UseStack(timing, {}, ct, false);
    return platform::async::Task<void>::CompletedTask();
}

// The creature holds a buff of any timing (a walk over creatures none of which holds one can
// be left out when each step would only use or end held buffs).
constexpr auto HoldsAnyBuff = [](domain::Creature* creature) {
    const domain::CreatureBuffHandler* buffs = BuffsOf(creature);
    return buffs && buffs->BuffCount() != 0;
};

// The creature holds a buff that the timing (of that caster side, when given) would use.
bool AnyDue(domain::Creature* creature, Timing timing, std::optional<bool> casterIsEnemy) {
    // Most creatures hold no buff at all: that is told without the walk over their list.
    const domain::CreatureBuffHandler* buffs = BuffsOf(creature);
    return buffs && buffs->BuffCount() != 0 && buffs->AnyDue(timing, casterIsEnemy);
}

platform::async::Task<void> UseByCasterSide(domain::Creature* creature, bool casterIsEnemy, const platform::async::CancellationToken& ct) {
    if (domain::CreatureBuffHandler* buffs = BuffsOf(creature)) return buffs->UseStackByCasterSide(Timing::CasterTurnEnd, casterIsEnemy, ct);
    return platform::async::Task<void>::CompletedTask();
}

// Room for a field's enemies.
constexpr std::size_t kKeptEnemies = 8;

}  // namespace

void BuffsDomainHandler::LendWalks() {
    KeptBattleLists<platform::engine::Ref<domain::Creature>>::Lend(_enemyWalk, kKeptEnemies);
    KeptBattleLists<domain::Creature*>::Lend(_alive, kKeptEnemies);
}

BuffsDomainHandler::~BuffsDomainHandler() {
    KeptBattleLists<platform::engine::Ref<domain::Creature>>::Keep(_enemyWalk);
    KeptBattleLists<domain::Creature*>::Keep(_alive);
}

bool BuffsDomainHandler::NoneHeld() const {
    const domain::HeldBuffTally* tally = _context->HeldBuffs();
    return tally && tally->Held == 0;
}

platform::async::Task<void> BuffsDomainHandler::Handle(BattleEvent event, const BattleEventCtx& ctx, const platform::async::CancellationToken& ct) {
    // Most turns of most battles find no creature holding any buff: each step below would use
    // or end none, so none is asked for its creatures.
    if (NoneHeld()) return platform::async::Task<void>::CompletedTask();
    switch (event) {
        case BattleEvent::PlayerTurnStart: return HeroStacks(true, false, ct);
        case BattleEvent::PlayerTurnEnd: return HeroStacks(false, true, ct);
        case BattleEvent::BuddyTurnStart:
        case BattleEvent::BuddyTurnEnd: {
            // With no resident holding a buff, whichever the code names has nothing to use: the
            // search by code is left out.
            IAllyRoster* roster = _context->AllyRoster();
            if (!roster || std::ranges::none_of(roster->Residents(), HoldsAnyBuff)) break;
            domain::Creature* buddy = ctx.BuddyActorCode ? FindResident(*ctx.BuddyActorCode) : nullptr;
            if (!buddy) break;
            return UseStack(buddy, event == BattleEvent::BuddyTurnStart ? Timing::TurnStart : Timing::TurnEnd, ct);
        }
        case BattleEvent::EnemyTurnStart: return EnemyStacks(true, ct);
        case BattleEvent::EnemyTurnEnd: return EnemyStacks(false, ct);
        case BattleEvent::BattleEnd: return ClearAll(ct);
        default: break;
    }
    return platform::async::Task<void>::CompletedTask();
}

domain::Creature* BuffsDomainHandler::FindResident(std::string_view buddyCode) const {
    IAllyRoster* roster = _context->AllyRoster();
    if (!roster || buddyCode.empty()) return nullptr;
    for (domain::Creature* resident : roster->Residents()) {
        auto* buddy = resident ? resident->AsBuddy() : nullptr;
        if (buddy && buddy->GetBuddy() && buddy->GetBuddy()->CodeName().view() == buddyCode && buddy->IsAlive()) return buddy;
    }
    return nullptr;
}

platform::async::Task<void> BuffsDomainHandler::HeroStacks(bool turnStart, bool thenCasterTurnEnd, const platform::async::CancellationToken& ct) {
    // The hero's own stacks, then (at the turn's end) the caster-turn-end of the hero's side. The
    // token is copied for the second step only when the first waits.
    platform::async::Task<void> own = UseStack(_context->Player(), turnStart ? Timing::TurnStart : Timing::TurnEnd, ct);
    if (!thenCasterTurnEnd || (own.IsCompleted() && !own.IsCompletedSuccessfully())) return own;
    if (own.IsCompletedSuccessfully()) return FireCasterTurnEnd(false, ct);
    return ContinueSteps(std::move(own), 1, 2, [this, ct](size_t) { return FireCasterTurnEnd(false, ct); });
}

platform::async::Task<void> BuffsDomainHandler::EnemyStacks(bool turnStart, const platform::async::CancellationToken& ct) {
    _enemyWalk.clear();
    _context->CollectAliveEnemies(_alive);
    // No enemy has a buff due: their steps would do nothing, so no snapshot is taken for them.
    const Timing timing = turnStart ? Timing::TurnStart : Timing::TurnEnd;
    if (std::ranges::none_of(_alive, [timing](domain::Creature* enemy) { return AnyDue(enemy, timing, std::nullopt); }))
        return turnStart ? platform::async::Task<void>::CompletedTask() : CasterTurnEndOverAlive(true, ct);
    _enemyWalk.reserve(_alive.size());
    for (domain::Creature* enemy : _alive) _enemyWalk.emplace_back(enemy);
    const size_t enemies = _enemyWalk.size();
    // The enemies' own stacks, then (at their turn's end) the caster-turn-end of their side.
    return RunSteps(enemies + (turnStart ? 0 : 1), [this, timing, enemies, ct](size_t step) {
        if (step == enemies) return FireCasterTurnEnd(true, ct);
        return UseStack(_enemyWalk[step].Get(), timing, ct);
    });
}

platform::async::Task<void> BuffsDomainHandler::FireCasterTurnEnd(bool casterIsEnemy, const platform::async::CancellationToken& ct) {
    if (NoneHeld()) return platform::async::Task<void>::CompletedTask();
    _context->CollectAliveEnemies(_alive);
    return CasterTurnEndOverAlive(casterIsEnemy, ct);
}

platform::async::Task<void> BuffsDomainHandler::CasterTurnEndOverAlive(bool casterIsEnemy, const platform::async::CancellationToken& ct) {
    // The hero, the residents that are alive when their turn comes, the living enemies.
    domain::Creature* hero = _context->Player();
    IAllyRoster* roster = _context->AllyRoster();
    // Nobody has a buff of that side due: the walk would do nothing, so none is made.
    const auto due = [casterIsEnemy](domain::Creature* creature) { return AnyDue(creature, Timing::CasterTurnEnd, casterIsEnemy); };
    if (!due(hero) && !(roster && std::ranges::any_of(roster->Residents(), due)) && std::ranges::none_of(_alive, due))
        return platform::async::Task<void>::CompletedTask();
    _casterWalk.clear();
    _casterWalk.reserve(1 + (roster ? roster->Residents().size() : 0) + _alive.size());
    if (hero) _casterWalk.push_back({platform::engine::Ref<domain::Creature>(hero), false});
    if (roster)
        for (domain::Creature* resident : roster->Residents()) _casterWalk.push_back({platform::engine::Ref<domain::Creature>(resident), true});
    for (domain::Creature* enemy : _alive) _casterWalk.push_back({platform::engine::Ref<domain::Creature>(enemy), false});
    return RunSteps(_casterWalk.size(), [this, casterIsEnemy, ct](size_t step) {
        const CasterStep& walked = _casterWalk[step];
        domain::Creature* creature = walked.Creature.Get();
        if (!creature || (walked.AliveOnly && !creature->IsAlive())) return platform::async::Task<void>::CompletedTask();
        return UseByCasterSide(creature, casterIsEnemy, ct);
    });
}

namespace {

// The rest of a battle's last walk once one creature's clear waits: each clear awaited in turn.
platform::async::Task<void> ClearRestAfter(platform::async::Task<void> pending, std::vector<platform::engine::Ref<domain::Creature>> creatures,
                                           size_t next, platform::async::CancellationToken ct) {
    co_await pending;
    for (size_t i = next; i < creatures.size(); ++i) {
        if (domain::CreatureBuffHandler* buffs = BuffsOf(creatures[i].Get())) {
            auto clear = buffs->ClearAll(ct);
            co_await clear;
        }
    }
    KeptBattleLists<platform::engine::Ref<domain::Creature>>::Keep(creatures);
}

}  // namespace

platform::async::Task<void> BuffsDomainHandler::ClearAll(const platform::async::CancellationToken& ct) {
    // Without a coroutine frame while every creature's clear ends at once (a battle's end usually
    // has nothing left to wait for); the first that waits hands the rest to one. A failure ends
    // the walk's task as it would a coroutine's.
    try {
        // Read into the kept list and copied out before the first wait: no other walk runs meanwhile.
        _context->CollectAliveEnemies(_alive);
        IAllyRoster* roster = _context->AllyRoster();
        // Most battles end with nobody holding a buff: every clear would end at once having
        // ended nothing, so no walk is made.
        if (!HoldsAnyBuff(_context->Player()) && std::ranges::none_of(_alive, HoldsAnyBuff) &&
            !(roster && std::ranges::any_of(roster->Residents(), HoldsAnyBuff))) {
            _alive.clear();
            return platform::async::Task<void>::CompletedTask();
        }
        Refs creatures;
        // The battle's last walk: its list takes storage an earlier battle's kept, and keeps it again.
        KeptBattleLists<platform::engine::Ref<domain::Creature>>::Lend(creatures, 1 + _alive.size() + (roster ? roster->Residents().size() : 0));
        if (domain::Creature* hero = _context->Player()) creatures.emplace_back(hero);
        for (domain::Creature* enemy : _alive) creatures.emplace_back(enemy);
        _alive.clear();
        // The residents that are present, the dead ones included.
        if (roster)
            for (domain::Creature* resident : roster->Residents()) creatures.emplace_back(resident);
        for (size_t i = 0; i < creatures.size(); ++i) {
            domain::CreatureBuffHandler* buffs = BuffsOf(creatures[i].Get());
            if (!buffs) continue;
            auto clear = buffs->ClearAll(ct);
            if (clear.IsCompletedSuccessfully()) continue;
            if (clear.IsCompleted()) return clear;
            return ClearRestAfter(std::move(clear), std::move(creatures), i + 1, ct);
        }
        KeptBattleLists<platform::engine::Ref<domain::Creature>>::Keep(creatures);
        return platform::async::Task<void>::CompletedTask();
    } catch (...) {
        return platform::async::Task<void>::FromException(std::current_exception());
    }
}

}  // namespace cb::battle
