/*
 * Turns battle events and observer triggers into entries of the context's battle log. The bus
 * calls two slots, which pass each event to the shared owner's opening or closing half.
 * BattleStart resets the log and subscribes to the triggers, which then arrive between the
 * dividers until BattleEnd stops the recording and unsubscribes. The log is looked up anew for
 * each event, and without one nothing is written.
 */
#include "battle/loop/BattleLogDomainHandler.h"

#include <string>

#include "battle/loop/IBattleLoopContext.h"
#include "battle/queue/GameBattleHandler.h"
#include "domain/context/IHandCard.h"
#include "domain/context/IObserverService.h"
#include "domain/creature/IBattleLogService.h"

namespace cb::battle {

// All work is done before the return, so the task is already complete and the bus can go on to its
// next handler without waiting. The token goes unread because the bus checks it before each
// handler.
platform::async::Task<void> BattleLogDomainHandler::Slot::Handle(BattleEvent event, const BattleEventCtx& ctx, const platform::async::CancellationToken&) {
    if (_opening) _owner.HandleOpening(event, ctx);
    else _owner.HandleClosing(event);
    return platform::async::Task<void>::CompletedTask();
}

// Both slots hold a reference to this object, and the bus holds pointers to the slots, so the
// handler must stay at one address. Rebind swaps just the context pointer and leaves those links
// intact.
BattleLogDomainHandler::BattleLogDomainHandler(IBattleLoopContext& context)
    : _context(&context), _openingSlot(*this, true), _closingSlot(*this, false) {}

// The start and end dividers of a round show the same number, because the loop fires TurnEnd
// before it calls AddTurn: with a count of 3, both read 3. Without a facade the number is 1.
int32_t BattleLogDomainHandler::TurnNumber() const {
    const GameBattleHandler* facade = _context->BattleHandler();
    return facade ? facade->TurnCount() : 1;
}

void BattleLogDomainHandler::Divider(domain::IBattleLogService& log, std::string_view key) { log.RecordDividerOf(key, {}); }

void BattleLogDomainHandler::FormattedDivider(domain::IBattleLogService& log, std::string_view key, int32_t number) {
    log.RecordNumberedDivider(key, number);
}

void BattleLogDomainHandler::HandleOpening(BattleEvent event, const BattleEventCtx& ctx) {
    domain::IBattleLogService* log = _context->Log();
    if (!log) return;
    switch (event) {
        case BattleEvent::BattleStart:
            // The reset precedes the divider, so the opening divider goes into the new battle's
            // log.
            log->ResetForBattle();
            Subscribe();
            Divider(*log, "Code.BattleLog.BattleStart");
            break;
        case BattleEvent::TurnStart: FormattedDivider(*log, "Code.BattleLog.TurnStart", TurnNumber()); break;
        case BattleEvent::SpiritTurnStart: Divider(*log, "Code.BattleLog.SpiritTurn"); break;
        case BattleEvent::BuddyTurnStart: {
            const IAllyRoster* roster = _context->AllyRoster();
            // The name the turn's payload carries, when its roster gave one.
            if (!ctx.BuddyActorName.empty()) {
                log->RecordNamedDivider("Code.BattleLog.BuddyTurn", ctx.BuddyActorName);
            } else {
                // Without a roster or an actor code the name stays empty, and the divider is still
                // recorded.
                const std::string name = roster && ctx.BuddyActorCode ? roster->GetDisplayName(*ctx.BuddyActorCode) : std::string();
                log->RecordNamedDivider("Code.BattleLog.BuddyTurn", name);
            }
            break;
        }
        case BattleEvent::EnemyTurnStart: Divider(*log, "Code.BattleLog.EnemyTurn"); break;
        default: break;
    }
}

void BattleLogDomainHandler::HandleClosing(BattleEvent event) {
    domain::IBattleLogService* log = _context->Log();
    if (!log) return;
    switch (event) {
        case BattleEvent::PlayerTurnEnd: Divider(*log, "Code.BattleLog.PlayerTurnEnd"); break;
        case BattleEvent::TurnEnd: FormattedDivider(*log, "Code.BattleLog.TurnEnd", TurnNumber()); break;
        case BattleEvent::BattleEnd:
            // The closing divider must be recorded before StopRecording.
            Divider(*log, "Code.BattleLog.BattleEnd");
            log->StopRecording();
            Unsubscribe();
            break;
        default: break;
    }
}

void BattleLogDomainHandler::Subscribe() {
    // Dropping the earlier subscription first keeps a repeated BattleStart from logging each
    // trigger twice.
    Unsubscribe();
    domain::IObserverService* observer = _context->Observer();
    if (!observer) return;
    // The types OnBattleTrigger writes a line for; the hub passes over every other.
    _triggerSub = observer->OnBattleTriggerOfObs([this](const domain::BattleTriggerEvent& trigger) { OnBattleTrigger(trigger); },
                                                 {tables::BattleTrigger::BuffApplied, tables::BattleTrigger::CardDiscard,
                                                  tables::BattleTrigger::CardTurnEndDiscard, tables::BattleTrigger::HandCardSelectStart,
                                                  tables::BattleTrigger::HandCardSelectPick});
}

// May run with nothing subscribed, as on the first Subscribe, or again when the handlers are
// released after BattleEnd.
void BattleLogDomainHandler::Unsubscribe() { _triggerSub.Dispose(); }

// Reads the context through this object at each trigger, so the subscription must end before the
// handler is destroyed or rebound.
void BattleLogDomainHandler::OnBattleTrigger(const domain::BattleTriggerEvent& trigger) {
    // Most triggers (every draw, every hit) write no line: the log is looked up only for one
    // that does.
    using tables::BattleTrigger;
    switch (trigger.Type) {
        case BattleTrigger::BuffApplied:
            if (!trigger.AppliedBuff) break;
            if (domain::IBattleLogService* log = _context->Log()) log->RecordBuffApplied(trigger.Target, trigger.AppliedBuff);
            break;
        case BattleTrigger::CardDiscard:
        case BattleTrigger::CardTurnEndDiscard:
            if (!trigger.TriggerCard) break;
            // Both discard types share this entry; the flag is true for CardTurnEndDiscard and
            // false for CardDiscard.
            if (domain::IBattleLogService* log = _context->Log())
                log->RecordCardDiscarded(trigger.TriggerCard, trigger.Type == BattleTrigger::CardTurnEndDiscard);
            break;
        case BattleTrigger::HandCardSelectStart:
            if (!trigger.TriggerCard) break;
            if (domain::IBattleLogService* log = _context->Log()) log->RecordHandSelectStart(trigger.TriggerCard);
            break;
        case BattleTrigger::HandCardSelectPick:
            if (!trigger.HandCard || !trigger.HandCard->GetCard()) break;
            if (domain::IBattleLogService* log = _context->Log()) log->RecordHandCardPicked(trigger.HandCard->GetCard());
            break;
        default: break;
    }
}

}  // namespace cb::battle
