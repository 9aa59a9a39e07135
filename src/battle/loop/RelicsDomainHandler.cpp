#include "battle/loop/RelicsDomainHandler.h"

#include <algorithm>

#include "battle/loop/IBattleLoopContext.h"
#include "domain/relic/Relics.h"

namespace cb::battle {

platform::async::Task<void> RelicsDomainHandler::Handle(BattleEvent event, const BattleEventCtx&, const platform::async::CancellationToken& ct) {
    switch (event) {
        case BattleEvent::BattleStart: return BattleStart(ct);
        case BattleEvent::TurnStart: return TurnStart(ct);
        case BattleEvent::EnemyTurnStart: return ExecutePass(Pass::EnemyTurn, ct);
        case BattleEvent::TurnEnd: EndTimingPass(domain::RelicsBhEndTiming::TurnEnd); break;
        case BattleEvent::BattleEnd: EndTimingPass(domain::RelicsBhEndTiming::BattleEnd); break;
        default: break;
    }
    return platform::async::Task<void>::CompletedTask();
}

RelicsDomainHandler::RelicList RelicsDomainHandler::TakeSnapshot() {
    RelicList list = std::move(_spare);
    _context->CopyRunRelics(list);
    return list;
}

void RelicsDomainHandler::GiveBack(RelicList& list) {
    list.clear();
    if (list.capacity() > _spare.capacity()) _spare = std::move(list);
}

bool RelicsDomainHandler::EndTimingPass(domain::RelicsBhEndTiming timing) {
    // Most turns end nothing of any relic: the run's list is then only looked at in place, and no
    // snapshot is taken for a walk that would end nothing.
    if (const RelicList* run = _context->RunRelicsInPlace()) {
        if (run->empty()) return false;
        if (std::ranges::none_of(*run, [timing](const auto& relic) { return relic && relic->EndsAnyAt(timing); })) return true;
    }
    RelicList relics = TakeSnapshot();
    const bool any = !relics.empty();
    for (const auto& relic : relics)
        if (relic) relic->EndTiming(timing, _context);
    GiveBack(relics);
    return any;
}

platform::async::Task<void> RelicsDomainHandler::ExecutePass(Pass pass, platform::async::CancellationToken ct) {
    // A turn's pass runs only the relics whose list for it holds a behaviour (each of the others
    // would end at once having run nothing): when none does, it ends here, without a frame, and
    // when the run's list can be read in place, without a snapshot. The battle's start resets
    // every relic's battle state, so it walks them all.
    const auto hears = [pass](const std::shared_ptr<domain::Relics>& relic) {
        return relic && relic->Hears(pass == Pass::PlayerTurn ? domain::Relics::SlotId::PlayerTurn : domain::Relics::SlotId::EnemyTurn);
    };
    if (pass != Pass::BattleStart)
        if (const RelicList* run = _context->RunRelicsInPlace(); run && std::ranges::none_of(*run, hears))
            return platform::async::Task<void>::CompletedTask();
    RelicList relics = TakeSnapshot();
    if (relics.empty() || (pass != Pass::BattleStart && std::ranges::none_of(relics, hears))) {
        GiveBack(relics);
        return platform::async::Task<void>::CompletedTask();
    }
    return WalkPass(pass, std::move(relics), std::move(ct));
}

platform::async::Task<void> RelicsDomainHandler::WalkPass(Pass pass, RelicList relics, platform::async::CancellationToken ct) {
    for (const auto& relic : relics) {
        if (!relic) continue;
        platform::async::Task<void> run = pass == Pass::BattleStart  ? relic->ExecuteBattleStart(_context, ct)
                                : pass == Pass::PlayerTurn ? relic->ExecutePlayerTurn(_context, ct)
                                                           : relic->ExecuteEnemyTurn(_context, ct);
        co_await run;
    }
    GiveBack(relics);
}

platform::async::Task<void> RelicsDomainHandler::BattleStart(platform::async::CancellationToken ct) {
    // Each pass takes its own snapshot, after what the one before it may have done to the list. A
    // run without relics has nothing to walk in any of them (and nothing ran that could add one):
    // the battle's start then ends at once, without a frame.
    if (!EndTimingPass(domain::RelicsBhEndTiming::BattleStart)) return platform::async::Task<void>::CompletedTask();
    return BattleStartPasses(std::move(ct));
}

platform::async::Task<void> RelicsDomainHandler::BattleStartPasses(platform::async::CancellationToken ct) {
    auto battleStart = ExecutePass(Pass::BattleStart, ct);
    co_await battleStart;
    if (!_context->Player()) co_return;
    RelicList relics = TakeSnapshot();
    for (const auto& relic : relics) {
        domain::Creature* hero = _context->Player();
        if (!relic || !hero) continue;
        // The hero's HP read anew for each relic: an earlier one may have changed it.
        auto changed = relic->ExecuteChangedHp(hero->CurrentHp(), _context, ct);
        co_await changed;
    }
    GiveBack(relics);
}

platform::async::Task<void> RelicsDomainHandler::TurnStart(platform::async::CancellationToken ct) {
    // As at the battle's start: without relics the turn's pass has nothing to walk either.
    if (!EndTimingPass(domain::RelicsBhEndTiming::TurnStart)) return platform::async::Task<void>::CompletedTask();
    return ExecutePass(Pass::PlayerTurn, std::move(ct));
}

}  // namespace cb::battle
