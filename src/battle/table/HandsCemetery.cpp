/*
 * Moves cards between the hand, the discard pile and the draw pile, and runs what a discard sets
 * off. A hand card enters through DiscardFromHand, which asks the card's keywords first, then lets
 * AddCemetery append it and act on the reason, and last has the hand sorter remove its view. An
 * active discard also raises the counters and may execute the card through TriggerDispose. Cards
 * leave to the hand, to the deck or by plain removal. The pile is changed before its count is
 * announced, so a listener reads the new size.
 */
#include "battle/table/HandsCemetery.h"

#include <algorithm>
#include <stdexcept>

#include "battle/table/HandCard.h"
#include "battle/table/KeptBattleLists.h"
#include "battle/table/UICardHands.h"
#include "domain/card/Card.h"
#include "domain/card/CardKeywords.h"
#include "domain/card/CardEnums.h"
#include "domain/context/IBattleQueue.h"
#include "domain/context/IEnemyField.h"
#include "domain/context/IObserverService.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"

namespace cb::battle {

HandsCemetery::~HandsCemetery() { KeptBattleLists<domain::Card*>::Keep(cards_); }

void HandsCemetery::Reserve(size_t count) { KeptBattleLists<domain::Card*>::Lend(cards_, count); }

namespace {
void EmitCountTo(domain::IObserverService* observer, domain::CardBhCountType type) {
    if (observer) observer->EmitDynamicCountChanged(type);
}
}  // namespace

void HandsCemetery::EmitCount(int32_t type) const { EmitCountTo(table_->Observer(), static_cast<domain::CardBhCountType>(type)); }

// The card is already on the pile when triggers, hooks and the dispose rule run, so they see it
// there. Use only appends and counts, with no discard trigger. OnLeaveCemetery comes last for all
// reasons.
void HandsCemetery::AddCemetery(domain::Card* card, domain::CemeteryReason reason) {
    if (!card) return;
    cards_.push_back(card);
    // Every discard passes here: the table's observer is looked up once for its count and its
    // trigger.
    domain::IObserverService* observer = table_->Observer();
    EmitCountTo(observer, domain::CardBhCountType::CemeteryCardCount);
    domain::IBattleContext* context = table_->Context();
    switch (reason) {
        case domain::CemeteryReason::TurnEndDiscard:
            // MayHear is asked first so that no event is built when nobody listens for this
            // trigger.
            if (observer && observer->MayHear(tables::BattleTrigger::CardTurnEndDiscard)) {
                domain::BattleTriggerEvent event;
                event.Type = tables::BattleTrigger::CardTurnEndDiscard;
                event.TriggerCard = card;
                observer->EmitBattleTrigger(event);
            }
            break;
        case domain::CemeteryReason::ActiveDiscard:
            // Both counters rise before the trigger goes out, so a listener to this discard finds
            // it already counted.
            ++turnActiveDiscardCount_;
            ++battleActiveDiscardCount_;
            EmitCountTo(observer, domain::CardBhCountType::TurnActiveDiscardCount);
            if (observer && observer->MayHear(tables::BattleTrigger::CardDiscard)) {
                domain::BattleTriggerEvent event;
                event.Type = tables::BattleTrigger::CardDiscard;
                event.TriggerCard = card;
                observer->EmitBattleTrigger(event);
            }
            card->OnActiveDiscard(context);
            TriggerDispose(card);
            break;
        case domain::CemeteryReason::Use:
            break;
    }
    card->OnLeaveCemetery(context);
}

void HandsCemetery::SendCemeteryToHand(domain::IHandCard* handCard, domain::CemeteryReason reason) {
    if (!handCard) return;
    // The cast is unchecked: the caller must pass a battle HandCard, not another IHandCard.
    DiscardFromHand(*static_cast<HandCard*>(handCard), reason);
}

void HandsCemetery::DiscardFromHand(HandCard& handCard, domain::CemeteryReason reason) {
    domain::Card* card = handCard.GetCard();
    if (!card || !handCard.IsCardViewAlive()) return;
    // A refusing keyword has already dealt with the card (a vanishing keyword removed it).
    if (!card->IsKeywordCemeteryCheck(&handCard, table_->Context())) return;
    // The pile takes the card before the hand lets go of it, so whatever AddCemetery sets off runs
    // while the hand view still waits to be taken out.
    AddCemetery(card, reason);
    table_->Sort().TakeOutAndDestroy(
        &handCard, reason == domain::CemeteryReason::TurnEndDiscard ? HandLeave::TurnEndDiscard : HandLeave::Discarded);
}

bool HandsCemetery::ReturnToHand(domain::Card* card) {
    // A switched-off table takes no card into the hand: the card stays on the pile.
    if (!card || !table_->IsSwitchFlag()) return false;
    // The match is by code, not by pointer, so another copy may come back: with A1, B, A2 on the
    // pile, asking for A2 returns A1 and leaves B, A2.
    const auto it = std::find_if(cards_.begin(), cards_.end(), [&](const domain::Card* held) {
        return held && held->CodeName().view() == card->CodeName().view();
    });
    if (it == cards_.end()) return false;
    domain::Card* found = *it;
    cards_.erase(it);
    EmitCount(static_cast<int32_t>(domain::CardBhCountType::CemeteryCardCount));
    table_->Sort().AddHandNow(found, true, HandEnter::FromDiscard);
    return true;
}

void HandsCemetery::RemoveCemetery(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(cards_.size()))
        throw std::out_of_range("[HandsCemetery] RemoveCemetery: index outside the pile");
    cards_.erase(cards_.begin() + index);
    EmitCount(static_cast<int32_t>(domain::CardBhCountType::CemeteryCardCount));
}

bool HandsCemetery::RemoveCemeteryCard(domain::Card* card) {
    // Compares pointers, unlike ReturnToHand: another copy with the same code stays where it is.
    const auto it = std::find(cards_.begin(), cards_.end(), card);
    if (it == cards_.end()) return false;
    cards_.erase(it);
    EmitCount(static_cast<int32_t>(domain::CardBhCountType::CemeteryCardCount));
    return true;
}

int32_t HandsCemetery::CemeteryToDeck() {
    const auto moved = static_cast<int32_t>(cards_.size());
    if (moved == 0) return 0;
    HandsDeck& deck = table_->Deck();
    // AddDeck puts each card on top, so a deck of X and a pile of A, B, C become X, A, B, C, and C
    // is drawn first. Nothing is shuffled here; a caller wanting a new order must shuffle
    // afterwards.
    for (domain::Card* card : cards_) deck.AddDeck(card);
    cards_.clear();
    EmitCount(static_cast<int32_t>(domain::CardBhCountType::CemeteryCardCount));
    return moved;
}

void HandsCemetery::ResetTurnCounters() {
    turnActiveDiscardCount_ = 0;
    EmitCount(static_cast<int32_t>(domain::CardBhCountType::TurnActiveDiscardCount));
}

void HandsCemetery::ResetBattleCounters() {
    turnActiveDiscardCount_ = 0;
    battleActiveDiscardCount_ = 0;
    EmitCount(static_cast<int32_t>(domain::CardBhCountType::TurnActiveDiscardCount));
}

void HandsCemetery::TriggerDispose(domain::Card* card) {
    domain::IBattleContext* context = table_->Context();
    if (!card || !context || !card->HasKeyword<domain::CKeyDispose>()) return;
    // Read before a random choice overwrites it, so the queued job below can put it back.
    domain::Creature* remembered = table_->TargetEnemy();
    std::vector<domain::Creature*> targets;
    bool madeRandomTarget = false;
    const domain::IEnemyField* field = context->GameProceduralMapHandler();
    switch (card->TargetType()) {
        case tables::CardTargetType::Player:
        case tables::CardTargetType::OneAlly:
            if (domain::Creature* caster = context->Caster()) targets.push_back(caster);
            break;
        case tables::CardTargetType::OneTarget: {
            const std::vector<domain::Creature*> enemies = field ? field->ReserveAliveEnemies() : std::vector<domain::Creature*>{};
            // Without a living enemy a single-target card does not execute at all, whereas
            // AllTarget below still executes with an empty list.
            if (enemies.empty()) return;
            // NextIndex takes the floor of draw times count: a draw of 0.5 among 3 enemies gives
            // 1.5, so index 1. One draw is spent even when there is a single enemy.
            domain::Creature* chosen = enemies[static_cast<size_t>(HandsDeck::NextIndex(table_->Random(), static_cast<int32_t>(enemies.size())))];
            targets.push_back(chosen);
            table_->SetAutoTargetEnemy(chosen);
            madeRandomTarget = true;
            break;
        }
        case tables::CardTargetType::AllTarget:
            if (field) targets = field->ReserveAliveEnemies();
            break;
        default:
            break;
    }
    card->OnExecute(targets, context);
    if (!madeRandomTarget) return;
    if (domain::IBattleQueue* queue = context->BattleHandler()) {
        UICardHands* table = table_;
        // The old target returns through the queue rather than at once, so that behaviours the
        // execution has queued can still find the random one.
        queue->PushExecute([table, remembered](platform::async::CancellationToken) {
            table->SetAutoTargetEnemy(remembered);
            return platform::async::Task<void>::CompletedTask();
        });
    }
}

}  // namespace cb::battle
