#pragma once
// The hand: the ordered hand cards (left to right) and the rules that fill and empty it. A draw
// takes cards off the draw pile in draw order and, when the pile runs dry, moves the discard
// pile onto it and shuffles; a scripted draw order picks its codes out of the pile first. Every
// way into the hand through AddHand counts as a draw for relics and the Draw trigger. Draws
// asked while a draw runs (a relic reacting to a drawn card) join it.
//
// Headless, drawn cards join the hand at once and the paced presentation of the screens (a
// pause per card, trail cards for a reshuffle) is theirs to add.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "domain/context/IHandZone.h"
#include "platform/base/Event.h"

namespace cb::domain {
class Card;
class Creature;
}  // namespace cb::domain

namespace cb::battle {

class HandCard;
class HandsDeck;
class IScriptedDrawQueue;
class UICardHands;

// How a card left the hand, for the last look the screens give it: destroyed without a show, onto
// the discard pile after a play or an effect's discard (it rises and fades while a trail flies to
// the pile), into the pile at turn end (it flies there itself), or dissolved by a keyword.
enum class HandLeave : uint8_t { Removed = 0, Discarded = 1, TurnEndDiscard = 2, Vanished = 3 };
// Where a card joining the hand comes from: the draw pile, back from the discard pile, or made
// or handed in by an effect (an inserted card, a special card's copy).
enum class HandEnter : uint8_t { Drawn = 0, FromDiscard = 1, Inserted = 2 };

class HandsSort final : public domain::IHandZone {
public:
    static constexpr int32_t DefaultInitHandCount = 4;

    explicit HandsSort(UICardHands& table);
    ~HandsSort() override;
    HandsSort(const HandsSort&) = delete;
    HandsSort& operator=(const HandsSort&) = delete;

    // The cards a turn draws before the hand-size stat (the game balance's).
    void Initialize(int32_t initHandCount) { initHandCount_ = initHandCount; }

    // ---- IHandZone
    const std::vector<domain::IHandCard*>& HandCards() const override { return hand_; }
    void Draw(int32_t count, domain::DrawOrigin origin) override;
    int32_t BattleAbilityDrawCount() const override { return battleAbilityDrawCount_; }
    platform::async::Task<domain::IHandCard*> AddHand(domain::Card* card, bool insertAtFront) override;
    void RemoveHand(domain::IHandCard* handCard) override;
    void RemoveHandVanish(domain::IHandCard* handCard) override;

    // ---- the table's operations
    int32_t Count() const { return static_cast<int32_t>(hand_.size()); }
    HandCard* At(int32_t index) const;
    // The turn's draw count: the actor's override, else the base count + the hand-size stat
    // (towards zero) + the pending extra draw (consumed); never below 0.
    int32_t GetHandsCount();
    // Every card back to Origin, a running draw stopped, the turn's count drawn.
    void TurnDraw();
    void DrawStop();
    bool IsDrawing() const { return isDrawing_; }
    // A new hand card for the card (none while the table is switched off), with the draw
    // reactions: the card's add-to-hand behaviours, OnAddHands, the relics' card-draw hooks and
    // the Draw trigger.
    HandCard* AddHandNow(domain::Card* card, bool insertAtFront, HandEnter from = HandEnter::Inserted);
    void RemoveHandAt(int32_t index, HandLeave how = HandLeave::Removed);
    // Takes the card out of the hand (when it is there) and destroys it; a card lent out of the
    // hand (to a hand selection) is destroyed too.
    void TakeOutAndDestroy(HandCard* handCard, HandLeave how = HandLeave::Removed);
    // Takes the card out of the list (not destroyed); the caller owns it until ReattachHand.
    void DetachHand(HandCard* handCard);
    // Appends a detached card at the end (nothing when it is already in the hand).
    void ReattachHand(HandCard* handCard);
    bool Contains(const HandCard* handCard) const;
    // The end of an actor's turn: targeting cleared, drawing stopped, every card whose keywords
    // allow it onto the discard pile (reason TurnEndDiscard).
    void RemoveAllHandCards();
    void AllOriginMode();
    // Some hand card can be used now.
    bool HasPlayableCard() const;
    // Every other hand card reacts to the card played.
    void OnCardExecute(domain::Card* played);
    // How many hand cards have, at some level, behaviours for another card's play: while none
    // has, a play's walk over the hand would push nothing and is not made.
    int32_t HeldPlayReactorCount() const { return heldPlayReactors_; }
    // A hand card now holds another card in place: the count above follows it.
    void NoteCardChanged(const domain::Card* was, const domain::Card* now);
    // Every hand card reacts to the player being hit (not by indirect damage).
    void OnPlayerTakeDamage(bool indirect);
    void ResetBattleCounters();
    // Room for a hand of that many cards (the hand, its card objects and their spares), so a
    // battle's draws fill the lists without growing them step by step.
    void Reserve(size_t cards);

    int32_t PendingExtraDraw() const { return pendingExtraDraw_; }
    void SetPendingExtraDraw(int32_t value) { pendingExtraDraw_ = value; }
    std::optional<int32_t> ActorHandCountOverride() const { return actorHandCountOverride_; }
    void SetActorHandCountOverride(std::optional<int32_t> value) { actorHandCountOverride_ = value; }

    // (hand card) whenever a card joins the hand by AddHand; (nothing) when a draw ends.
    Event<HandCard*>& OnAddHands() { return addHands_; }
    Event<>& OnDrawComplete() { return drawComplete_; }
    // (hand card, how) just before a card taken out of the hand is destroyed, while it is still
    // bound to its card; the screens only watch it.
    Event<HandCard*, HandLeave>& OnHandLeave() { return handLeave_; }
    // (cards moved) when a draw has moved the discard pile onto the empty draw pile and shuffled
    // it; the screens only watch it.
    Event<int32_t>& OnReshuffle() { return reshuffle_; }
    // (hand card, from where) when a card has joined the hand by AddHand; the screens only watch it.
    Event<HandCard*, HandEnter>& OnHandEnter() { return handEnter_; }

    // Gives a destroyed hand card back for reuse.
    void Recycle(HandCard* handCard);
    // Back to a new zone's state: every hand card destroyed (the table's end), no listener, the
    // counters and the base count as made. The lists keep their storage, and the hand card
    // objects wait, as made, for the next battle's draws.
    void StartOver();

private:
    // A recycled or new hand card bound to the card, alive and not yet in the hand (inline in the
    // draw, defined where it is used).
    HandCard* Acquire(domain::Card* card, int32_t turn);
    // AddHandNow's work for a card, at the battle's turn read already (a draw reads it once).
    HandCard* AddHandAtTurn(domain::Card* card, bool insertAtFront, HandEnter from, int32_t turn);
    int32_t CurrentTurn() const;
    HandCard* MakeHandCard();
    // RemoveHandAt's work, inline where a discard takes its card out.
    void TakeOutAt(int32_t index, HandLeave how);
    void RunDraw();
    domain::Card* TryPopForDraw();
    // The first card of the script's next codes the draw pile holds, if any (scripted is active).
    domain::Card* TakeScripted(HandsDeck& deck, IScriptedDrawQueue& scripted);
    int32_t IndexOf(const HandCard* handCard) const;
    // AllOriginMode's work for a hand that rests unheard and keeps no grey look; false (nothing
    // done) for any other hand.
    bool SweepRestingHand();

    UICardHands* table_;
    std::vector<domain::IHandCard*> hand_;
    std::vector<std::unique_ptr<HandCard>> made_;
    std::vector<HandCard*> free_;
    std::vector<HandCard*> scratch_;
    int32_t initHandCount_ = DefaultInitHandCount;
    int32_t pendingExtraDraw_ = 0;
    std::optional<int32_t> actorHandCountOverride_;
    bool isDrawing_ = false;
    int32_t drawingCount_ = 0;
    int32_t abilityDrawPending_ = 0;
    int32_t battleAbilityDrawCount_ = 0;
    // Kept in step wherever a card enters or leaves hand_ (and a hand card's card changes).
    int32_t heldPlayReactors_ = 0;
    Event<HandCard*> addHands_;
    Event<> drawComplete_;
    Event<HandCard*, HandLeave> handLeave_;
    Event<HandCard*, HandEnter> handEnter_;
    Event<int32_t> reshuffle_;
};

}  // namespace cb::battle
