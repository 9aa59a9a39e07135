#include "battle/loop/RelicsDomainHandler.h"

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
    _context.CopyRunRelics(list);
    return list;
}

void RelicsDomainHandler::GiveBack(RelicList list) {
    list.clear();
    if (list.capacity() > _spare.capacity()) _spare = std::move(list);
}

void RelicsDomainHandler::EndTimingPass(domain::RelicsBhEndTiming timing) {
    RelicList relics = TakeSnapshot();
    for (const auto& relic : relics)
        if (relic) relic->EndTiming(timing, &_context);
    GiveBack(std::move(relics));
}

platform::async::Task<void> RelicsDomainHandler::ExecutePass(Pass pass, platform::async::CancellationToken ct) {
    RelicList relics = TakeSnapshot();
    if (relics.empty()) {
        GiveBack(std::move(relics));
        return platform::async::Task<void>::CompletedTask();
    }
    return WalkPass(pass, std::move(relics), std::move(ct));
}

platform::async::Task<void> RelicsDomainHandler::WalkPass(Pass pass, RelicList relics, platform::async::CancellationToken ct) {
    for (const auto& relic : relics) {
        if (!relic) continue;
        platform::async::Task<void> run = pass == Pass::BattleStart  ? relic->ExecuteBattleStart(&_context, ct)
                                : pass == Pass::PlayerTurn ? relic->ExecutePlayerTurn(&_context, ct)
                                                           : relic->ExecuteEnemyTurn(&_context, ct);
        co_await run;
    }
    GiveBack(std::move(relics));
}

platform::async::Task<void> RelicsDomainHandler::BattleStart(platform::async::CancellationToken ct) {
    EndTimingPass(domain::RelicsBhEndTiming::BattleStart);
    auto battleStart = ExecutePass(Pass::BattleStart, ct);
    co_await battleStart;
    if (!_context.Player()) co_return;
    RelicList relics = TakeSnapshot();
    for (const auto& relic : relics) {
        domain::Creature* hero = _context.Player();
        if (!relic || !hero) continue;
        // The hero's HP read anew for each relic: an earlier one may have changed it.
        auto changed = relic->ExecuteChangedHp(hero->CurrentHp(), &_context, ct);
        co_await changed;
    }
    GiveBack(std::move(relics));
}

platform::async::Task<void> RelicsDomainHandler::TurnStart(platform::async::CancellationToken ct) {
    EndTimingPass(domain::RelicsBhEndTiming::TurnStart);
    return ExecutePass(Pass::PlayerTurn, std::move(ct));
}

}  // namespace cb::battle
