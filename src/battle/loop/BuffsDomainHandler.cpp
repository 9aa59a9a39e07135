#include "battle/loop/BuffsDomainHandler.h"

#include "battle/loop/IBattleLoopContext.h"
#include "domain/ally/BuddyCreature.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/creature/Buddy.h"

namespace cb::battle {
namespace {

using Timing = domain::CreatureBuffHandler::Timing;

domain::CreatureBuffHandler* BuffsOf(domain::Creature* creature) {
    return creature ? dynamic_cast<domain::CreatureBuffHandler*>(&creature->BuffHandler()) : nullptr;
}

async::Task<void> UseStack(domain::Creature* creature, Timing timing, async::CancellationToken ct) {
    if (domain::CreatureBuffHandler* buffs = BuffsOf(creature)) {
        auto use = buffs->UseStack(timing, {}, ct, false);
        co_await use;
    }
}

async::Task<void> UseByCasterSide(domain::Creature* creature, bool casterIsEnemy, async::CancellationToken ct) {
    if (domain::CreatureBuffHandler* buffs = BuffsOf(creature)) {
        auto use = buffs->UseStackByCasterSide(Timing::CasterTurnEnd, casterIsEnemy, ct);
        co_await use;
    }
}

}  // namespace

async::Task<void> BuffsDomainHandler::Handle(BattleEvent event, BattleEventCtx ctx, async::CancellationToken ct) {
    switch (event) {
        case BattleEvent::PlayerTurnStart: return HeroStacks(true, false, std::move(ct));
        case BattleEvent::PlayerTurnEnd: return HeroStacks(false, true, std::move(ct));
        case BattleEvent::BuddyTurnStart:
        case BattleEvent::BuddyTurnEnd: {
            domain::Creature* buddy = ctx.BuddyActorCode ? FindResident(*ctx.BuddyActorCode) : nullptr;
            if (!buddy) break;
            return BuddyStacks(buddy, event == BattleEvent::BuddyTurnStart, std::move(ct));
        }
        case BattleEvent::EnemyTurnStart: return EnemyStacks(true, std::move(ct));
        case BattleEvent::EnemyTurnEnd: return EnemyStacks(false, std::move(ct));
        case BattleEvent::BattleEnd: return ClearAll(std::move(ct));
        default: break;
    }
    return async::Task<void>::CompletedTask();
}

domain::Creature* BuffsDomainHandler::FindResident(std::string_view buddyCode) const {
    IAllyRoster* roster = _context.AllyRoster();
    if (!roster || buddyCode.empty()) return nullptr;
    for (domain::Creature* resident : roster->Residents()) {
        auto* buddy = dynamic_cast<domain::BuddyCreature*>(resident);
        if (buddy && buddy->GetBuddy() && buddy->GetBuddy()->CodeName().view() == buddyCode && buddy->IsAlive()) return buddy;
    }
    return nullptr;
}

void BuffsDomainHandler::SnapshotEnemies(Refs& out) const {
    out.clear();
    for (domain::Creature* enemy : _context.AliveEnemies()) out.emplace_back(enemy);
}

void BuffsDomainHandler::SnapshotResidents(Refs& out) const {
    out.clear();
    if (IAllyRoster* roster = _context.AllyRoster())
        for (domain::Creature* resident : roster->Residents()) out.emplace_back(resident);
}

async::Task<void> BuffsDomainHandler::HeroStacks(bool turnStart, bool thenCasterTurnEnd, async::CancellationToken ct) {
    if (domain::Creature* hero = _context.Player()) {
        auto use = UseStack(hero, turnStart ? Timing::TurnStart : Timing::TurnEnd, ct);
        co_await use;
    }
    if (thenCasterTurnEnd) {
        auto casterSide = FireCasterTurnEnd(false, ct);
        co_await casterSide;
    }
}

async::Task<void> BuffsDomainHandler::BuddyStacks(domain::Creature* buddy, bool turnStart, async::CancellationToken ct) {
    auto use = UseStack(buddy, turnStart ? Timing::TurnStart : Timing::TurnEnd, ct);
    co_await use;
}

async::Task<void> BuffsDomainHandler::EnemyStacks(bool turnStart, async::CancellationToken ct) {
    SnapshotEnemies(_enemies);
    Refs enemies = std::move(_enemies);
    for (const auto& enemy : enemies) {
        auto use = UseStack(enemy.Get(), turnStart ? Timing::TurnStart : Timing::TurnEnd, ct);
        co_await use;
    }
    _enemies = std::move(enemies);
    if (!turnStart) {
        auto casterSide = FireCasterTurnEnd(true, ct);
        co_await casterSide;
    }
}

async::Task<void> BuffsDomainHandler::FireCasterTurnEnd(bool casterIsEnemy, async::CancellationToken ct) {
    if (domain::Creature* hero = _context.Player()) {
        auto use = UseByCasterSide(hero, casterIsEnemy, ct);
        co_await use;
    }
    SnapshotResidents(_residents);
    Refs residents = std::move(_residents);
    for (const auto& resident : residents) {
        domain::Creature* buddy = resident.Get();
        if (!buddy || !buddy->IsAlive()) continue;
        auto use = UseByCasterSide(buddy, casterIsEnemy, ct);
        co_await use;
    }
    _residents = std::move(residents);
    SnapshotEnemies(_enemies);
    Refs enemies = std::move(_enemies);
    for (const auto& enemy : enemies) {
        auto use = UseByCasterSide(enemy.Get(), casterIsEnemy, ct);
        co_await use;
    }
    _enemies = std::move(enemies);
}

async::Task<void> BuffsDomainHandler::ClearAll(async::CancellationToken ct) {
    Refs creatures;
    if (domain::Creature* hero = _context.Player()) creatures.emplace_back(hero);
    for (domain::Creature* enemy : _context.AliveEnemies()) creatures.emplace_back(enemy);
    // The residents that are present, the dead ones included.
    if (IAllyRoster* roster = _context.AllyRoster())
        for (domain::Creature* resident : roster->Residents()) creatures.emplace_back(resident);
    for (const auto& creature : creatures) {
        if (domain::CreatureBuffHandler* buffs = BuffsOf(creature.Get())) {
            auto clear = buffs->ClearAll(ct);
            co_await clear;
        }
    }
}

}  // namespace cb::battle
