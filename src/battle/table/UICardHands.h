#pragma once
// The battle's card table, headless: the hand, the draw pile, the discard pile, the mana of the
// acting ally, the summoned-cards zone, targeting, the play pipeline and the hand selection,
// behind the card domain's IHands port. The run controller wires it once per in-run scene
// (Initialize), opens it at every battle start (Open, which builds the draw pile) and closes it
// at battle end; the battle loop drives its rounds, turns and actor hands; auto-play plays and
// ends turns through AutoExecute and AutoEndTurn.
//
// One hand area serves the player and every buddy: at each change of actor the hand in front
// is set aside in a stash per actor (a stashed and restored hand comes back in reverse order)
// and, for a buddy, its draw pile, discard pile and mana are loaded into the zones and written
// back after its turn.
//
// Randomness (the battle's shuffle, the dispose rule's random enemy) comes from the injected
// source; the run deck's own order is never changed by a battle.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "battle/autoplay/AutoPlayEnums.h"
#include "battle/table/CardTablePorts.h"
#include "battle/table/HandCardSelect.h"
#include "battle/table/HandsCemetery.h"
#include "battle/table/HandsDeck.h"
#include "battle/table/HandsExecuteHandler.h"
#include "battle/table/HandsMana.h"
#include "battle/table/HandsSort.h"
#include "battle/table/HandsTargetHandler.h"
#include "battle/table/InGameSessionFlags.h"
#include "domain/ally/HandsSummoned.h"
#include "domain/context/IHands.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/KeptBlocks.h"
#include "platform/base/Event.h"
#include "platform/base/SpareBlocks.h"
#include "platform/base/Subscription.h"

namespace cb::core {
class IRandomSource;
}  // namespace cb::core
namespace cb::domain {
class BuddyHandsState;
class IBattleContext;
class IObserverService;
}  // namespace cb::domain

namespace cb::battle {

std::string_view ToString(AutoTurnPhase phase);

// What the table is made with. The context, the random source and the prompt are required; the
// rest may be null (no host: nothing of the battle loop is asked; no chooser: a hand selection
// waits for calls on HandCardSelect; no stacks: none are shown; no insert presentation: the
// headless one).
struct CardTableServices {
    domain::IBattleContext* Context = nullptr;
    core::IRandomSource* Random = nullptr;
    ICardTablePrompt* Prompt = nullptr;
    ICardTableHost* Host = nullptr;
    IHandCardChooser* Chooser = nullptr;
    ISpecialStacks* Stacks = nullptr;
    ICardInsertPresentation* InsertPresentation = nullptr;
    IScriptedDrawQueue* ScriptedDraw = nullptr;
};

// Every battle context makes its card table anew, and a table is large enough that asking the
// heap for one sweeps its free lists: its storage is kept per thread for the next table instead
// (one table a battle context; two while a context is replaced).
class UICardHands final : public domain::IHands, public platform::async::KeptStorage<UICardHands, 2> {
public:
    static constexpr std::string_view MustFinishSelectKey = "Code.UICardHands.MustFinishSelect";
    static constexpr std::string_view MustUseAllKey = "Code.UICardHands.MustUseAll";
    static constexpr std::string_view LethalWarningKey = "Code.UICardHands.LethalWarning";

    explicit UICardHands(CardTableServices services);
    ~UICardHands() override;
    UICardHands(const UICardHands&) = delete;
    UICardHands& operator=(const UICardHands&) = delete;

    // ---- the run controller
    // Once per in-run scene: the game balance's base mana and hand count (the defaults without
    // one); switched off afterwards.
    void Initialize(std::optional<CardTableBalance> balance);
    // Back to the state of a new table over services, for a battle context that keeps its table
    // from battle to battle: what waited past the old table stops as at its end, every hand card
    // goes, and nothing of the old battle stays (no listener, no watched hero or stat, no hint of
    // the old services). Initialize follows, as after the constructor. Only between battles,
    // before the cards it showed are freed.
    void StartOver(CardTableServices services);
    // A table for a new battle context: the one an ended context of this thread gave back,
    // started over for services, or else a new one. Initialize follows, as after the constructor.
    static std::unique_ptr<UICardHands> Make(CardTableServices services);
    // An ending context's table, kept for the thread's next Make (one at most; another goes).
    // Its end happens here, before the cards it showed are freed: what waited past it stops and
    // every hand card goes.
    static void GiveBack(std::unique_ptr<UICardHands> table);
    // Battle start: everything of the previous battle discarded, the draw pile built.
    void Open();
    // Battle end: turn records cleared, the lethal watch stopped, switched off.
    void Close();
    bool IsSwitchFlag() const { return switchFlag_; }
    // The special-card stacks the table shows and hides with the acting owner (none: none).
    void SetSpecialStacks(ISpecialStacks* stacks) { services_.Stacks = stacks; }
    // The scripted draw order of the coming battle (none: the seeded order).
    void SetScriptedDraw(IScriptedDrawQueue* queue);

    // ---- the battle loop
    void RoundStart();
    void PlayerTurnStart();
    void StashActorHand();
    void RestoreActorHand(domain::BuddyHandsState* owner);
    // The buddy's piles, mana and hand count come to the front for its turn; its state holds no
    // piles until EndActorHands gives them back.
    void BeginActorHands(domain::BuddyHandsState& state);
    // The buddy's piles go back into its state and what stays in its hand into its stash; from
    // here on the hand in front is the player's, so a card drawn before the next turn (a relic's
    // turn-start draw) stays with the player instead of being stashed under the buddy.
    void EndActorHands(domain::BuddyHandsState& state);
    void DiscardStashedHand(domain::BuddyHandsState* state);
    void ClearStashedHands();
    // The input window opens: the turn-end button on, every resting hand card's grey look
    // checked again.
    void EnableActorInput();
    // Every resting hand card checks its grey look again (the battle loop calls it at round
    // start and when the hero's buffs change).
    void RefreshHandGray();
    // A play's spend. The grey sweep its mana change would run is left to the sweep that closes
    // the play (every hand card back to origin), which sees everything the play changed; a play
    // that stops before that calls SweepManaGray itself.
    bool SpendForPlay(battle::HandsMana& mana, int32_t cost);
    // What a mana change does to the hand: every resting card that tracks mana checks its look.
    void SweepManaGray();
    // Whether the hand cards keep their grey look (on unless told otherwise). The look is for the
    // screens alone, and every play, draw and mana change checks it again for every card: a table
    // that nothing shows (the simulator's) turns it off, and its cards then check nothing and
    // keep the look they last had. Turned on again, every card, held or stashed, checks its look.
    void ShowGrayLook(bool shown);
    bool IsGrayLookShown() const { return grayLookShown_; }
    void DisablePlayerInput() { turnEndButtonOn_ = false; }
    bool IsTurnEndButtonOn() const { return turnEndButtonOn_; }
    void EnterAutoTurnPhase(AutoTurnPhase phase, std::string buddyName);
    AutoTurnPhase CurrentAutoTurnPhase() const { return autoTurnPhase_; }
    const std::string& AutoTurnBuddyName() const { return autoTurnBuddyName_; }
    // Whose hand is in front: null means the player's.
    domain::BuddyHandsState* HandOwner() const { return handOwner_; }
    // The hand cards set aside for that owner (null: the player).
    const std::vector<HandCard*>& StashOf(domain::BuddyHandsState* owner);

    // ---- auto-play
    bool AutoExecute(HandCard& handCard, std::span<domain::Creature* const> targets);
    TurnEndAction AutoEndTurn();
    void SetAutoTargetEnemy(domain::Creature* creature) { targetHandler_.SetAutoTarget(creature); }

    // ---- the hand cards and the turn-end button
    void OnCardPtrDown(HandCard& handCard);
    // A card released in the use zone: played when usable by hand, its mana covers the cost and
    // its targets resolve.
    void OnExecute(HandCard& handCard);
    void OnCardMode(HandCard& handCard, domain::HandCardMode mode);
    void NotifyDragState(bool started);
    int32_t DragCount() const { return dragCount_; }
    // The table's hand cards off their origin (viewed or in use), counted by the cards as their
    // mode leaves or returns to it: none is off it while the count is 0.
    int32_t LiftedCount() const { return liftedCount_; }
    void NoteLifted(bool lifted) { liftedCount_ += lifted ? 1 : -1; }
    void ClearTargeting() { targetHandler_.ClearSelection(); }
    // The turn-end button's click: the first of these that applies decides.
    //   the hand selection is open            -> toast MustFinishSelect, the turn goes on
    //   the node forces every card, one left  -> toast MustUseAll, the turn goes on
    //   the warning is silenced or none left  -> the turn ends
    //   otherwise                             -> the turn-end question
    void OnClickTurnEnd();
    // The session's choice (InGameSessionFlags), so a silenced question stays silent in every
    // later battle of the process.
    bool SkipTurnEndWarning() const { return InGameSessionFlags::SkipTurnEndWarning(); }
    void SetSkipTurnEndWarning(bool skip) { InGameSessionFlags::SetSkipTurnEndWarning(skip); }
    // Available mana for a press or a play: never below 0.
    int32_t AvailableMana() const;

    // ---- IHands
    domain::IHandZone* HandsSort() override { return &sort_; }
    domain::IManaZone* HandsMana() override { return &mana_; }
    domain::ICemeteryZone* HandsCemetery() override { return &cemetery_; }
    domain::IDeckZone* HandsDeck() override { return &deck_; }
    const std::vector<domain::Card*>& CurrentTurnUseCards() const override { return executeHandler_.CurrentTurnUseCards(); }
    const std::vector<domain::Card*>& PreviousTurnUseCards() const override { return executeHandler_.PreviousTurnUseCards(); }
    void FillUseCardsOf(const domain::Creature* actor, bool previousRound, std::vector<domain::Card*>& result) const override {
        executeHandler_.FillUseCardsOf(actor, previousRound, result);
    }
    int32_t UseCountOf(const domain::Creature* actor) const override { return executeHandler_.UseCountOf(actor); }
    int32_t TurnZeroCostUseCount() const override { return executeHandler_.TurnZeroCostUseCount(); }
    domain::HandsSummoned* Summoned() override { return &summoned_; }
    // The cards appear through the insert presentation and enter their zone one by one; a
    // cancelled insertion leaves the cards not yet distributed in no zone. Each step asks the
    // presentation bound at that moment, so a screen that goes away mid-show leaves the rest of
    // the insertion to the headless one: the same cards enter the same zones either way.
    platform::async::Task<void> InsertCardsAsync(std::vector<domain::Card*> cards, domain::CardInsertTarget target,
                                       domain::CardInsertSource source, domain::CemeteryReason reason, bool insertAtFront,
                                       platform::async::CancellationToken ct) override;

    // ---- the parts
    battle::HandsSort& Sort() { return sort_; }
    battle::HandsMana& Mana() { return mana_; }
    const battle::HandsMana& Mana() const { return mana_; }
    battle::HandsDeck& Deck() { return deck_; }
    battle::HandsCemetery& Cemetery() { return cemetery_; }
    HandsTargetHandler& TargetHandler() { return targetHandler_; }
    HandsExecuteHandler& ExecuteHandler() { return executeHandler_; }
    battle::HandCardSelect& HandCardSelect() { return select_; }
    domain::Creature* TargetEnemy() const { return targetHandler_.TargetEnemy(); }
    domain::Creature* TargetAlly() const { return targetHandler_.TargetAlly(); }
    domain::IBattleContext* Context() const { return services_.Context; }
    ICardTableHost* Host() const { return services_.Host; }
    IScriptedDrawQueue* ScriptedDraw() const { return services_.ScriptedDraw; }
    ICardTablePrompt& Prompt() const { return *services_.Prompt; }
    core::IRandomSource& Random() const { return *services_.Random; }
    domain::IObserverService* Observer() const;
    platform::async::CancellationToken DestroyToken() const { return destroy_.Token(); }

    // (some card dragged) when that turns true or false.
    Event<bool>& OnAnyCardDragChanged() { return anyCardDragChanged_; }
    // (card, Deck or Cemetery) when an inserted card has entered the draw pile or the discard
    // pile (after the pile's own reactions to it); the screens only watch it. A card inserted
    // into the hand is told by the hand's OnHandEnter.
    Event<domain::Card*, domain::CardInsertTarget>& OnInsertedIntoPile() { return insertedIntoPile_; }

    // Insertions show through this presentation from the next step on, until the handle is
    // dropped (then the headless one again, unless another was bound since). The handle may
    // outlive the table.
    [[nodiscard]] Subscription ShowInsertionsOn(ICardInsertPresentation& presentation);
    ICardInsertPresentation& InsertPresentation() const { return *services_.InsertPresentation; }

private:
    // StartOver's two halves: the table's end and a new table's state (bound to nothing), then the
    // constructor's binding to services.
    void Reset();
    void Bind(CardTableServices services);
    void Switch(bool flag) { switchFlag_ = flag; }
    void BuildDrawPile();
    void ProceedTurnEnd();
    static platform::async::Task<void> AskTurnEndAsync(UICardHands* self, std::shared_ptr<const bool> alive);
    void ArmLethalWarning();
    void UnwatchLethalWarning();
    void EvaluateLethalWarning();
    void WatchPlayer();
    std::vector<HandCard*>& MutableStashOf(domain::BuddyHandsState* owner);
    // Moves every hand card, last first, into the current hand owner's stash.
    void MoveHandToOwnerStash();
    void DestroyStash(std::vector<HandCard*>& stash);
    void OnManaChanged(int32_t currentMana);

    CardTableServices services_;
    HeadlessCardInsertPresentation headlessInsert_;
    battle::HandsMana mana_;
    battle::HandsDeck deck_;
    battle::HandsCemetery cemetery_;
    battle::HandsSort sort_;
    domain::HandsSummoned summoned_;
    HandsTargetHandler targetHandler_;
    HandsExecuteHandler executeHandler_;
    battle::HandCardSelect select_;
    CardTableBalance balance_;
    bool switchFlag_ = false;
    bool turnEndButtonOn_ = false;
    AutoTurnPhase autoTurnPhase_ = AutoTurnPhase::Enemy;
    std::string autoTurnBuddyName_;
    int32_t dragCount_ = 0;
    int32_t liftedCount_ = 0;
    bool grayLookShown_ = true;
    bool manaGrayHeld_ = false;  // a play's spend is under way: its closing sweep greys the hand

    // The player's piles and mana while a buddy's turn is in front.
    bool buddyInFront_ = false;
    std::vector<domain::Card*> stashDeck_;
    std::vector<domain::Card*> stashCemetery_;
    int32_t stashInitMana_ = 0;
    int32_t stashUseMana_ = 0;
    int32_t stashStatMana_ = 0;
    std::vector<HandCard*> stashPlayerHand_;
    using StashEntry = std::pair<domain::BuddyHandsState*, std::vector<HandCard*>>;
    static constexpr size_t KeptBuddyStashes = 4;
    std::vector<StashEntry> stashBuddyHands_;
    domain::BuddyHandsState* handOwner_ = nullptr;

    domain::Creature* lethalWatched_ = nullptr;
    Subscription lethalSubscription_;
    bool lethalWarnedThisTurn_ = false;
    domain::Creature* watchedPlayer_ = nullptr;
    Subscription playerDamageSubscription_;
    Subscription manaChangedSubscription_;
    Subscription handsExecuteSubscription_;
    std::vector<domain::Card*> deckScratch_;
    platform::async::CancellationTokenSource destroy_;
    // False once the table is gone: a task that waited past the table's end stops there.
    // Every battle makes a table: the flag's block is reused per thread.
    std::shared_ptr<bool> alive_ = std::allocate_shared<bool>(::cb::detail::SpareAllocator<bool>(), true);
    Event<bool> anyCardDragChanged_;
    Event<domain::Card*, domain::CardInsertTarget> insertedIntoPile_;
};

}  // namespace cb::battle
