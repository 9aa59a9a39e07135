#include "battle/loop/CardsDomainHandler.h"

#include "battle/loop/IBattleLoopContext.h"
#include "battle/table/KeptBattleLists.h"
#include "battle/table/UICardHands.h"
#include "domain/card/Card.h"
#include "domain/context/IHandCard.h"

namespace cb::battle {

namespace {
// Room for the cards a battle tracks (the deck and what the battle adds) at once.
constexpr size_t kKeptEndHookCards = 32;
}  // namespace

platform::async::Task<void> CardsDomainHandler::Handle(BattleEvent event, const BattleEventCtx&, const platform::async::CancellationToken& ct) {
    switch (event) {
        case BattleEvent::TurnStart: return TurnStartOnHands(ct);
        case BattleEvent::PlayerTurnEnd:
        case BattleEvent::EnemyTurnEnd:
        case BattleEvent::TurnEnd: EndHooks(event); break;
        default: break;
    }
    return platform::async::Task<void>::CompletedTask();
}

platform::async::Task<void> CardsDomainHandler::TurnStartOnHands(const platform::async::CancellationToken& ct) {
    UICardHands* hands = HandTableOf(*_context);
    if (!hands) return platform::async::Task<void>::CompletedTask();
    std::vector<domain::Card*> cards;
    for (domain::IHandCard* handCard : hands->Sort().HandCards())
        if (domain::Card* card = handCard ? handCard->GetCard() : nullptr) cards.push_back(card);
    if (cards.empty()) return platform::async::Task<void>::CompletedTask();
    return WalkTurnStartOnHands(std::move(cards), ct);
}

platform::async::Task<void> CardsDomainHandler::WalkTurnStartOnHands(std::vector<domain::Card*> cards, platform::async::CancellationToken ct) {
    for (domain::Card* card : cards) {
        auto onHands = card->TurnStartOnHandsAsync(_context, ct);
        co_await onHands;
    }
}

void CardsDomainHandler::LendKeptLists() { KeptBattleLists<domain::Card*>::Lend(_endHookCards, kKeptEndHookCards); }

CardsDomainHandler::~CardsDomainHandler() { KeptBattleLists<domain::Card*>::Keep(_endHookCards); }

void CardsDomainHandler::EndHooks(BattleEvent event) {
    // Most turn ends find no card with anything pending for them: no snapshot then, as every
    // card of one would only be turned away (and, running no hook, nothing could change that).
    const domain::CardEndHook hook = event == BattleEvent::PlayerTurnEnd  ? domain::CardEndHook::PlayerTurnEnd
                                     : event == BattleEvent::EnemyTurnEnd ? domain::CardEndHook::EnemyTurnEnd
                                                                          : domain::CardEndHook::TurnEnd;
    if (!_context->AnyCardEndDue(hook)) return;
    ScratchWalk<domain::Card*> walk(_endHookCards, _walkingEndHooks);
    std::vector<domain::Card*>& cards = walk.List();
    _context->CopyCards(cards);
    // The hook is chosen once for the walk: each card then costs only its inline check.
    const auto each = [&cards](auto&& hook) {
        for (domain::Card* card : cards)
            if (card) hook(*card);
    };
    if (event == BattleEvent::PlayerTurnEnd) {
        each([this](domain::Card& card) { card.OnPlayerTurnEnd(_context); });
    } else if (event == BattleEvent::EnemyTurnEnd) {
        each([this](domain::Card& card) { card.OnEnemyTurnEnd(_context); });
    } else {
        each([this](domain::Card& card) { card.OnTurnEnd(_context); });
    }
}

}  // namespace cb::battle
