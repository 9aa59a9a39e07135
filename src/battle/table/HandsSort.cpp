#include "battle/table/HandsSort.h"

#include <algorithm>
#include <cmath>

#include "battle/table/HandCard.h"
#include "battle/table/KeptBattleLists.h"
#include "battle/table/UICardHands.h"
#include "core/routines/TaskExtensions.h"
#include "domain/card/Card.h"
#include "domain/card/CardBattleState.h"
#include "domain/context/IBattleQueue.h"
#include "domain/context/IObserverService.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IRelicHooks.h"
#include "domain/creature/Stats.h"
#include "domain/relic/Relics.h"
#include "platform/base/Log.h"

namespace cb::battle {

namespace {
// Only a card whose definition authors behaviours for another card's play can push anything
// when it hears one, so a hand of none needs no walk.
bool ReactsToHeldPlay(const domain::Card* card) { return card && card->AuthorsExeCardOnHands(); }
}  // namespace

HandsSort::HandsSort(UICardHands& table) : table_(&table) {}
// The lists' storage waits for the next battle's table (the hand cards go with made_'s emptying,
// as they would with the list).
HandsSort::~HandsSort() {
    KeptBattleLists<domain::IHandCard*>::Keep(hand_);
    KeptBattleLists<HandCard*>::Keep(free_);
    KeptBattleLists<HandCard*>::Keep(scratch_);
    KeptBattleLists<std::unique_ptr<HandCard>>::Keep(made_);
}

void HandsSort::StartOver() {
    hand_.clear();
    heldPlayReactors_ = 0;
    scratch_.clear();
    // The table's end destroys every hand card; the objects stay with the table, as made, for
    // the next battle's draws.
    free_.clear();
    for (const std::unique_ptr<HandCard>& made : made_) {
        made->Retire();
        free_.push_back(made.get());
    }
    initHandCount_ = DefaultInitHandCount;
    pendingExtraDraw_ = 0;
    actorHandCountOverride_.reset();
    isDrawing_ = false;
    drawingCount_ = 0;
    abilityDrawPending_ = 0;
    battleAbilityDrawCount_ = 0;
    addHands_.Clear();
    drawComplete_.Clear();
    handLeave_.Clear();
    handEnter_.Clear();
    reshuffle_.Clear();
}

HandCard* HandsSort::At(int32_t index) const { return static_cast<HandCard*>(hand_[static_cast<size_t>(index)]); }

int32_t HandsSort::IndexOf(const HandCard* handCard) const {
    for (size_t i = 0; i < hand_.size(); ++i)
        if (hand_[i] == handCard) return static_cast<int32_t>(i);
    return -1;
}

bool HandsSort::Contains(const HandCard* handCard) const { return handCard && IndexOf(handCard) >= 0; }

int32_t HandsSort::GetHandsCount() {
    if (actorHandCountOverride_) return std::max(0, *actorHandCountOverride_);
    int32_t handsStat = 0;
    const domain::IBattleContext* context = table_->Context();
    const domain::Creature* player = context ? context->Player() : nullptr;
    const domain::Stats* stats = player ? player->GetStats() : nullptr;
    if (stats && stats->handsStat) handsStat = static_cast<int32_t>(std::trunc(stats->handsStat->Value()));
    const int32_t count = initHandCount_ + handsStat + pendingExtraDraw_;
    pendingExtraDraw_ = 0;
    return std::max(0, count);
}

void HandsSort::TurnDraw() {
    AllOriginMode();
    DrawStop();
    Draw(GetHandsCount(), domain::DrawOrigin::NormalTurn);
}

void HandsSort::DrawStop() {
    isDrawing_ = false;
    drawingCount_ = 0;
    abilityDrawPending_ = 0;
}

void HandsSort::Draw(int32_t count, domain::DrawOrigin origin) {
    count = std::max(0, count);
    if (origin != domain::DrawOrigin::NormalTurn) abilityDrawPending_ += count;
    if (isDrawing_) {
        drawingCount_ += count;
        return;
    }
    drawingCount_ = count;
    RunDraw();
}

void HandsSort::RunDraw() {
    isDrawing_ = true;
    // The turn moves only between the battle's steps, never in a draw or its reactions.
    const int32_t turn = CurrentTurn();
    while (isDrawing_ && drawingCount_ > 0 && table_->IsSwitchFlag()) {
        if (domain::Card* card = TryPopForDraw()) {
            --drawingCount_;
            if (abilityDrawPending_ > 0) {
                --abilityDrawPending_;
                ++battleAbilityDrawCount_;
                if (auto* observer = table_->Observer())
                    observer->EmitDynamicCountChanged(domain::CardBhCountType::BattleAbilityDrawCount);
            }
            // The loop runs only while the table is switched on.
            AddHandAtTurn(card, false, HandEnter::Drawn, turn);
            continue;
        }
        const int32_t moved = table_->Cemetery().CemeteryToDeck();
        if (moved <= 0) break;
        table_->Deck().DeckShuffle();
        reshuffle_.Raise(moved);
    }
    const bool ended = isDrawing_;
    DrawStop();
    if (ended) drawComplete_.Raise();
}

// Every draw passes here: the plain pop stays inline in the draw, a guided battle's scripted
// order goes out of line.
inline domain::Card* HandsSort::TryPopForDraw() {
    HandsDeck& deck = table_->Deck();
    if (deck.Cards().empty()) return nullptr;
    if (IScriptedDrawQueue* scripted = table_->ScriptedDraw(); scripted && scripted->IsActive()) [[unlikely]]
        if (domain::Card* card = TakeScripted(deck, *scripted)) return card;
    return deck.PopTop();
}

domain::Card* HandsSort::TakeScripted(HandsDeck& deck, IScriptedDrawQueue& scripted) {
    do {
        const auto code = scripted.NextCode();
        if (!code) break;
        if (domain::Card* card = deck.TakeFirstOfCode(*code)) return card;
        log::Error("[DeterministicCardDraw] 덱에 '" + *code + "' 카드 없음 — 다음 큐로 스킵 (Scenario=" + scripted.ScenarioId() + ")");
    } while (scripted.IsActive());
    return nullptr;
}

void HandsSort::Reserve(size_t cards) {
    // Storage kept from an earlier battle's table when there is some.
    KeptBattleLists<domain::IHandCard*>::Lend(hand_, cards);
    KeptBattleLists<std::unique_ptr<HandCard>>::Lend(made_, cards);
    KeptBattleLists<HandCard*>::Lend(free_, cards);
    // The sweeps' snapshot of the hand: room for the largest hand at once.
    KeptBattleLists<HandCard*>::Lend(scratch_, cards);
}

// Every draw passes here, and past a battle's first hands a recycled card is at hand: that path
// is kept inline in the draw, making a new card out of it.
inline HandCard* HandsSort::Acquire(domain::Card* card, int32_t turn) {
    HandCard* handCard = nullptr;
    if (!free_.empty()) [[likely]] {
        handCard = free_.back();
        free_.pop_back();
    } else {
        handCard = MakeHandCard();
    }
    handCard->BindAtTurn(card, turn);
    return handCard;
}

HandCard* HandsSort::MakeHandCard() {
    made_.push_back(std::make_unique<HandCard>(*table_));
    return made_.back().get();
}

void HandsSort::Recycle(HandCard* handCard) {
    if (!handCard || !handCard->IsCardViewAlive()) return;
    // A card is hooked exactly while it is in the hand (every writer of the hand sets both), so
    // a card already taken out (every discard) costs no walk over the rest of the hand.
    if (handCard->IsHooked()) {
        const int32_t index = IndexOf(handCard);
        if (index >= 0) {
            hand_.erase(hand_.begin() + index);
            heldPlayReactors_ -= ReactsToHeldPlay(handCard->GetCard()) ? 1 : 0;
        }
    }
    handCard->Unbind();
    free_.push_back(handCard);
}

int32_t HandsSort::CurrentTurn() const {
    domain::IBattleContext* context = table_->Context();
    const domain::IBattleQueue* queue = context ? context->BattleHandler() : nullptr;
    return queue ? queue->TurnCount() : 0;
}

HandCard* HandsSort::AddHandNow(domain::Card* card, bool insertAtFront, HandEnter from) {
    if (!card || !table_->IsSwitchFlag()) return nullptr;
    return AddHandAtTurn(card, insertAtFront, from, CurrentTurn());
}

// Every draw passes here: kept inline in the draw's loop (and in AddHandNow), where the way in
// and the place in the hand are known.
[[gnu::always_inline]] inline HandCard* HandsSort::AddHandAtTurn(domain::Card* card, bool insertAtFront, HandEnter from,
                                                                 int32_t turn) {
    HandCard* handCard = Acquire(card, turn);
    handCard->SetHooked(true);
    if (insertAtFront) {
        hand_.insert(hand_.begin(), handCard);
    } else {
        hand_.push_back(handCard);
    }
    heldPlayReactors_ += ReactsToHeldPlay(card) ? 1 : 0;
    domain::IBattleContext* context = table_->Context();
    handEnter_.Raise(handCard, from);
    card->OnAddHand(context);
    addHands_.Raise(handCard);
    if (domain::IRunData* run = context ? context->GameUserData() : nullptr) {
        for (domain::IRelicHooks* hooks : run->Relics()) {
            auto* relic = hooks ? hooks->AsRelics() : nullptr;
            // Every draw asks every relic, and most have nothing for a draw: those make no task,
            // and a draw reaction that ends at once needs no failure handler.
            if (!relic || !relic->Hears(domain::Relics::SlotId::CardDraw)) continue;
            core::TaskExtensions::FireAndLog(relic->ExecuteCardDraw(card, context, table_->DestroyToken()), "AddHandNow", __FILE__,
                                             __LINE__);
        }
    }
    // Most draws are heard by nobody: the event is made only for a listener's reach.
    if (auto* observer = table_->Observer(); observer && observer->MayHear(tables::BattleTrigger::Draw)) {
        domain::BattleTriggerEvent event;
        event.Type = tables::BattleTrigger::Draw;
        event.TriggerCard = card;
        observer->EmitBattleTrigger(event);
    }
    if (context) context->PlaySfx("sfx_card_draw");
    return handCard;
}

platform::async::Task<domain::IHandCard*> HandsSort::AddHand(domain::Card* card, bool insertAtFront) {
    return platform::async::Task<domain::IHandCard*>::FromResult(AddHandNow(card, insertAtFront));
}

void HandsSort::RemoveHand(domain::IHandCard* handCard) {
    auto* card = static_cast<HandCard*>(handCard);
    const int32_t index = IndexOf(card);
    if (index < 0) return;
    RemoveHandAt(index);
}

void HandsSort::RemoveHandVanish(domain::IHandCard* handCard) {
    const int32_t index = IndexOf(static_cast<HandCard*>(handCard));
    if (index < 0) return;
    RemoveHandAt(index, HandLeave::Vanished);
}

// Every discard takes its card out here: kept inline in the discard, so the hand walk that found
// the card and the removal share one call.
[[gnu::always_inline]] inline void HandsSort::TakeOutAt(int32_t index, HandLeave how) {
    HandCard* card = At(index);
    hand_.erase(hand_.begin() + index);
    heldPlayReactors_ -= ReactsToHeldPlay(card->GetCard()) ? 1 : 0;
    card->SetHooked(false);
    handLeave_.Raise(card, how);
    // A card a keyword dissolves is heard going, as a drawn card is heard coming.
    if (how == HandLeave::Vanished)
        if (domain::IBattleContext* context = table_->Context()) context->PlaySfx("sfx_card_vanish");
    // A live card resting at origin, as a discarded card is, is destroyed by being unbound and
    // kept for a later draw (Destroy and Recycle for a card out of the hand), without their calls.
    if (!card->IsCardViewAlive() || card->Mode() != domain::HandCardMode::Origin) [[unlikely]] {
        card->Destroy();
        return;
    }
    card->Unbind();
    free_.push_back(card);
}

void HandsSort::RemoveHandAt(int32_t index, HandLeave how) { TakeOutAt(index, how); }

void HandsSort::TakeOutAndDestroy(HandCard* handCard, HandLeave how) {
    if (!handCard) return;
    const int32_t index = IndexOf(handCard);
    if (index >= 0) {
        TakeOutAt(index, how);
        return;
    }
    handLeave_.Raise(handCard, how);
    handCard->Destroy();
}

void HandsSort::DetachHand(HandCard* handCard) {
    const int32_t index = IndexOf(handCard);
    if (index < 0) return;
    handCard->SetHooked(false);
    hand_.erase(hand_.begin() + index);
    heldPlayReactors_ -= ReactsToHeldPlay(handCard->GetCard()) ? 1 : 0;
}

void HandsSort::ReattachHand(HandCard* handCard) {
    if (!handCard || !handCard->IsCardViewAlive() || Contains(handCard)) return;
    handCard->SetHooked(true);
    hand_.push_back(handCard);
    heldPlayReactors_ += ReactsToHeldPlay(handCard->GetCard()) ? 1 : 0;
}

void HandsSort::NoteCardChanged(const domain::Card* was, const domain::Card* now) {
    heldPlayReactors_ += (ReactsToHeldPlay(now) ? 1 : 0) - (ReactsToHeldPlay(was) ? 1 : 0);
}

void HandsSort::RemoveAllHandCards() {
    table_->ClearTargeting();
    // A draw asked between turns must still be drawn: the end of a turn leaves no draw behind
    // that would swallow it.
    DrawStop();
    domain::IBattleContext* context = table_->Context();
    scratch_.clear();
    scratch_.reserve(hand_.size());  // one growth to the hand's size, not one per doubling
    for (domain::IHandCard* card : hand_) scratch_.push_back(static_cast<HandCard*>(card));
    for (HandCard* card : scratch_) {
        // Hooked exactly while in the hand: a card an earlier discard's reactions took out is
        // told without a walk over the hand.
        if (!card->IsCardViewAlive() || !card->IsHooked()) continue;
        if (card->GetCard() && !card->GetCard()->IsKeywordRemoveAllHandCheck(card, context)) continue;
        table_->Cemetery().DiscardFromHand(*card, domain::CemeteryReason::TurnEndDiscard);
    }
    scratch_.clear();
}

void HandsSort::AllOriginMode() {
    if (hand_.empty()) return;
    if (!table_->IsGrayLookShown() && SweepRestingHand()) return;
    scratch_.clear();
    scratch_.reserve(hand_.size());  // one growth to the hand's size, not one per doubling
    for (domain::IHandCard* card : hand_) scratch_.push_back(static_cast<HandCard*>(card));
    // Preview marks come only from a card in use, and no card going back to origin sets any, so
    // once one card's hook has cleared them the others' clears would find nothing.
    // Whether the caster can act is read once for the sweep (it reads the table, never a card).
    bool cleared = false;
    const bool canInteract = !scratch_.empty() && table_->IsGrayLookShown() && scratch_.front()->CanInteract();
    for (HandCard* card : scratch_)
        cleared = card->ChangeState(domain::HandCardMode::Origin, !cleared, canInteract) || cleared;
    scratch_.clear();
}

// Every play ends with a sweep, and between plays the hand rests. When every card already rests
// at origin, no one hears a card's mode and no grey look is kept, all a card's return to origin
// would do is end the table's target mode and, for the first card holding one, clear the
// preview marks: those are done once, without a walk over the hand.
bool HandsSort::SweepRestingHand() {
    // While no card's mode can be heard, the table's count of lifted cards tells a hand at rest
    // without asking each card (a hand holds only live cards; its first one names the card).
    domain::Card* first = nullptr;
    if (table_->LiftedCount() == 0 && !domain::Card::HandModeMayBeHeard()) first = At(0)->GetCard();
    if (first) {
        table_->OnCardMode(*At(0), domain::HandCardMode::Origin);
        if (domain::IBattleContext* context = table_->Context()) domain::CardBattleState::ClearPreviewMarksOnModeChange(*context);
        return true;
    }
    for (domain::IHandCard* card : hand_) {
        const auto* handCard = static_cast<const HandCard*>(card);
        if (!handCard->RestsUnheard()) return false;
        if (!first) first = handCard->GetCard();
    }
    table_->OnCardMode(*At(0), domain::HandCardMode::Origin);
    // The first card's kept origin, whose mode event no one hears: only the clearing is left.
    if (first)
        if (domain::IBattleContext* context = table_->Context()) domain::CardBattleState::ClearPreviewMarksOnModeChange(*context);
    return true;
}

bool HandsSort::HasPlayableCard() const {
    for (domain::IHandCard* card : hand_) {
        const auto* handCard = static_cast<const HandCard*>(card);
        if (handCard->GetCard() && handCard->CanUseNow()) return true;
    }
    return false;
}

void HandsSort::OnCardExecute(domain::Card* played) {
    if (heldPlayReactors_ == 0) return;
    domain::IBattleContext* context = table_->Context();
    // The hand holds only this table's cards: read through the final type, without a virtual call a card.
    for (domain::IHandCard* card : hand_) {
        domain::Card* held = static_cast<const HandCard*>(card)->GetCard();
        if (held && held != played) held->ExeCardOnHands(context);
    }
}

void HandsSort::OnPlayerTakeDamage(bool indirect) {
    if (indirect) return;
    domain::IBattleContext* context = table_->Context();
    for (domain::IHandCard* card : hand_)
        if (domain::Card* held = card->GetCard()) held->TakeDamageOnHands(context);
}

void HandsSort::ResetBattleCounters() {
    abilityDrawPending_ = 0;
    battleAbilityDrawCount_ = 0;
    if (auto* observer = table_->Observer()) observer->EmitDynamicCountChanged(domain::CardBhCountType::BattleAbilityDrawCount);
}

}  // namespace cb::battle
