/*
 * Runs the card table of a battle: it owns the draw pile, hand, discard pile and mana, swaps them
 * between the player and the buddies, and routes presses, plays, turn ends and insertions to its
 * parts. Initialize binds the parts, Open builds a battle's draw pile, and PlayerTurnStart or
 * BeginActorHands brings an actor's hand in front. A single hand and pile set is in front at a
 * time, with handOwner_ naming its actor (null for the player) and the stashes holding the others.
 * Waiting tasks share the alive_ flag and test it before touching the table again.
 */
#include "battle/table/UICardHands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "battle/table/HandCard.h"
#include "battle/table/KeptBattleLists.h"
#include "core/routines/TaskExtensions.h"
#include "domain/ally/BuddyCreature.h"
#include "domain/card/Card.h"
#include "domain/card/CardKeywords.h"
#include "domain/context/IBattleQueue.h"
#include "domain/context/IEnemyField.h"
#include "domain/context/IObserverService.h"
#include "domain/creature/Buddy.h"
#include "domain/creature/BuddyHandsState.h"
#include "domain/creature/Creature.h"
#include "domain/creature/HpBarPreview.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IRelicHooks.h"
#include "domain/creature/Stats.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"
#include "platform/base/PerThread.h"

namespace cb::battle {

namespace {
// Indexed by the value of AutoTurnPhase, so the order here must follow that enum; ToString gives
// an empty view for a value past the end.
constexpr std::array<std::string_view, 3> AutoTurnPhaseNames = {"Player", "Buddy", "Enemy"};
}  // namespace

std::string_view ToString(AutoTurnPhase phase) {
    const auto index = static_cast<size_t>(phase);
    return index < AutoTurnPhaseNames.size() ? AutoTurnPhaseNames[index] : std::string_view{};
}

UICardHands::UICardHands(CardTableServices services)
    : services_(services), cemetery_(*this), sort_(*this), executeHandler_(*this) {
    // These three are dereferenced elsewhere without a null check, so a table can't be made
    // without them; Host, Stacks and ScriptedDraw may be null and are tested before they are
    // called here.
    if (!services_.Context) throw std::invalid_argument("[UICardHands] a battle context is required");
    if (!services_.Random) throw std::invalid_argument("[UICardHands] a random source is required");
    if (!services_.Prompt) throw std::invalid_argument("[UICardHands] a prompt is required");
    if (!services_.InsertPresentation) services_.InsertPresentation = &headlessInsert_;
    deck_.SetRandomSource(services_.Random);
    deck_.SetScriptedQueue(services_.ScriptedDraw);
}

// alive_ turns false before Cancel, so a task that wakes during the cancellation already finds the
// table ended. Each buddy's inner list is kept before the outer list, since keeping the outer one
// clears it and would free the inner storage with it.
UICardHands::~UICardHands() {
    *alive_ = false;
    destroy_.Cancel();
    select_.Hide();
    KeptBattleLists<domain::Card*>::Keep(deckScratch_);
    KeptBattleLists<domain::Card*>::Keep(stashDeck_);
    KeptBattleLists<domain::Card*>::Keep(stashCemetery_);
    KeptBattleLists<HandCard*>::Keep(stashPlayerHand_);
    for (StashEntry& entry : stashBuddyHands_) KeptBattleLists<HandCard*>::Keep(entry.second);
    KeptBattleLists<StashEntry>::Keep(stashBuddyHands_);
}

namespace {
// The table an ended battle context of this thread gave back, for the next context's.
struct SpareTable {
    std::unique_ptr<UICardHands> Table;
};
}  // namespace

std::unique_ptr<UICardHands> UICardHands::Make(CardTableServices services) {
    SpareTable* spare = cb::detail::PerThread<SpareTable>::Get();
    if (!spare || !spare->Table) return std::make_unique<UICardHands>(services);
    // The move leaves the slot empty, so a second table made on this thread while this one is in
    // use is built new.
    std::unique_ptr<UICardHands> table = std::move(spare->Table);
    table->Bind(services);
    return table;
}

void UICardHands::GiveBack(std::unique_ptr<UICardHands> table) {
    if (!table) return;
    table->Reset();
    SpareTable* spare = cb::detail::PerThread<SpareTable>::Get();
    // The slot holds one table; a further one given back is destroyed on return.
    if (spare && !spare->Table) spare->Table = std::move(table);
}

void UICardHands::StartOver(CardTableServices services) {
    Reset();
    Bind(services);
}

void UICardHands::Bind(CardTableServices services) {
    if (!services.Context) throw std::invalid_argument("[UICardHands] a battle context is required");
    if (!services.Random) throw std::invalid_argument("[UICardHands] a random source is required");
    if (!services.Prompt) throw std::invalid_argument("[UICardHands] a prompt is required");
    services_ = services;
    if (!services_.InsertPresentation) services_.InsertPresentation = &headlessInsert_;
    deck_.SetRandomSource(services_.Random);
    deck_.SetScriptedQueue(services_.ScriptedDraw);
}

void UICardHands::Reset() {
    // First what the table's end does: what waited past it stops, a selection closes.
    *alive_ = false;
    destroy_.Cancel();
    select_.Hide();
    // The lists that only point at hand cards, then the hand cards themselves. The buddies'
    // stashes go, as at the table's end, their storage kept for the next battle's.
    stashPlayerHand_.clear();
    for (StashEntry& entry : stashBuddyHands_) KeptBattleLists<HandCard*>::Keep(entry.second);
    stashBuddyHands_.clear();
    select_ = battle::HandCardSelect();
    sort_.StartOver();
    // Every part as a new table has it, bound to nothing until Bind. A new flag and token: a task
    // or an insertion handle of the old table holds the old ones, and finds them ended.
    alive_ = std::allocate_shared<bool>(::cb::detail::SpareAllocator<bool>(), true);
    destroy_ = platform::async::CancellationTokenSource();
    services_ = CardTableServices{};
    services_.InsertPresentation = &headlessInsert_;
    mana_.StartOver();
    deck_.Clear();
    deck_.SetRandomSource(nullptr);
    deck_.SetScriptedQueue(nullptr);
    cemetery_.StartOver();
    summoned_.Clear();
    summoned_.Initialize(nullptr);
    targetHandler_ = HandsTargetHandler();
    executeHandler_.StartOver();
    balance_ = CardTableBalance{};
    switchFlag_ = false;
    turnEndButtonOn_ = false;
    autoTurnPhase_ = AutoTurnPhase::Enemy;
    autoTurnBuddyName_.clear();
    dragCount_ = 0;
    liftedCount_ = 0;
    grayLookShown_ = true;
    manaGrayHeld_ = false;
    buddyInFront_ = false;
    stashDeck_.clear();
    stashCemetery_.clear();
    stashInitMana_ = 0;
    stashUseMana_ = 0;
    stashStatMana_ = 0;
    handOwner_ = nullptr;
    // A hero made later at the same address is watched anew.
    lethalSubscription_ = {};
    lethalWatched_ = nullptr;
    lethalWarnedThisTurn_ = false;
    playerDamageSubscription_ = {};
    watchedPlayer_ = nullptr;
    manaChangedSubscription_ = {};
    handsExecuteSubscription_ = {};
    deckScratch_.clear();
    anyCardDragChanged_.Clear();
    insertedIntoPile_.Clear();
}

void UICardHands::SetScriptedDraw(IScriptedDrawQueue* queue) {
    services_.ScriptedDraw = queue;
    deck_.SetScriptedQueue(queue);
}

domain::IObserverService* UICardHands::Observer() const { return services_.Context->Observer(); }

void UICardHands::Initialize(std::optional<CardTableBalance> balance) {
    balance_ = balance.value_or(CardTableBalance{});
    targetHandler_.Initialize();
    executeHandler_.Initialize();
    Switch(false);
    mana_.SetObserver(Observer());
    mana_.Initialize(balance_.InitMana);
    manaChangedSubscription_ = mana_.OnManaChanged().Subscribe([this](int32_t current) { OnManaChanged(current); });
    sort_.Initialize(balance_.InitHandCount);
    summoned_.Initialize(this);
    select_.Initialize(*this, sort_, services_.Chooser);
    WatchPlayer();
}

// Moves the damage and mana-stat subscriptions to the context's current player. Open calls it
// again for each battle, and the early return makes that cheap while the player is the same
// object. Without a player the old damage subscription still goes and the mana is given no stat to
// watch.
void UICardHands::WatchPlayer() {
    domain::Creature* player = services_.Context->Player();
    if (player == watchedPlayer_) return;
    watchedPlayer_ = player;
    playerDamageSubscription_ = {};
    domain::Stats* stats = player ? player->GetStats() : nullptr;
    mana_.WatchManaStat(stats ? stats->manaStat : nullptr);
    if (player) {
        playerDamageSubscription_ = player->OnTakeDamage.Subscribe(
            [this](domain::Creature&, domain::Creature*, int32_t, bool indirect) { sort_.OnPlayerTakeDamage(indirect); });
    }
}

// Both sweeps ask whether the caster can act once for the whole hand: the answer reads the
// table and the caster, never a card, and nothing in a sweep changes it.
void UICardHands::OnManaChanged(int32_t) {
    if (!manaGrayHeld_) SweepManaGray();
}

bool UICardHands::SpendForPlay(battle::HandsMana& mana, int32_t cost) {
    // Restored on the way out, also when a reaction to the spend throws; a play nested in such a
    // reaction finds the flag set and leaves it so.
    struct Hold {
        bool& flag;
        bool before;
        ~Hold() { flag = before; }
    } hold{manaGrayHeld_, manaGrayHeld_};
    manaGrayHeld_ = true;
    return mana.UseMana(cost);
}

void UICardHands::SweepManaGray() {
    const std::vector<domain::IHandCard*>& cards = sort_.HandCards();
    if (cards.empty() || !grayLookShown_) return;
    const bool canInteract = static_cast<HandCard*>(cards.front())->CanInteract();
    for (domain::IHandCard* card : cards) {
        auto* handCard = static_cast<HandCard*>(card);
        if (handCard->IsManaTracking()) handCard->OnStateChanged(canInteract);
    }
}

void UICardHands::ShowGrayLook(bool shown) {
    if (shown == grayLookShown_) return;
    grayLookShown_ = shown;
    if (!shown) return;
    // While the look was off both sweeps returned early, so cards may show an outdated state.
    // Stashed cards are refreshed too, because the sweeps reach only the hand in front.
    for (domain::IHandCard* card : sort_.HandCards()) static_cast<HandCard*>(card)->RefreshGray();
    for (HandCard* card : stashPlayerHand_)
        if (card) card->RefreshGray();
    for (auto& entry : stashBuddyHands_)
        for (HandCard* card : entry.second)
            if (card) card->RefreshGray();
}

void UICardHands::RefreshHandGray() {
    const std::vector<domain::IHandCard*>& cards = sort_.HandCards();
    if (cards.empty() || !grayLookShown_) return;
    const bool canInteract = static_cast<HandCard*>(cards.front())->CanInteract();
    for (domain::IHandCard* card : cards) static_cast<HandCard*>(card)->OnStateChanged(canInteract);
}

void UICardHands::EnableActorInput() {
    turnEndButtonOn_ = true;
    RefreshHandGray();
}

// Starts a battle from whatever the last one left. The selection closes and the stashed and held
// cards go before the piles are emptied, the counters are reset next, and the draw pile is built
// only once deck_ is empty, because BuildDrawPile just adds to it.
void UICardHands::Open() {
    Switch(true);
    turnEndButtonOn_ = false;
    autoTurnPhase_ = AutoTurnPhase::Enemy;
    WatchPlayer();
    dragCount_ = 0;
    // Raised without comparing to the old count, so listeners hear that no drag is on even if the
    // last battle ended in the middle of one.
    anyCardDragChanged_.Raise(false);
    select_.Hide();
    ClearStashedHands();
    // One stash per buddy of the battle: room for a party's at once.
    KeptBattleLists<StashEntry>::Lend(stashBuddyHands_, KeptBuddyStashes);
    while (sort_.Count() > 0) sort_.RemoveHandAt(0);
    deck_.Clear();
    cemetery_.Clear();
    cemetery_.ResetBattleCounters();
    sort_.ResetBattleCounters();
    sort_.DrawStop();
    summoned_.Clear();
    BuildDrawPile();
    if (services_.Stacks) services_.Stacks->CheckAll();
    targetHandler_.ClearTarget();
}

void UICardHands::BuildDrawPile() {
    domain::IRunData* run = services_.Context->GameUserData();
    deckScratch_.clear();
    // The run deck's copy becomes the scratch list itself: no second list to copy it into, and
    // its storage is kept from an earlier table's when there is some.
    if (run) {
        KeptBattleLists<domain::Card*>::Lend(deckScratch_, run->CardCount());
        run->CopyCards(deckScratch_);
    }
    deckScratch_.erase(std::remove(deckScratch_.begin(), deckScratch_.end(), nullptr), deckScratch_.end());
    // A ramping card starts every battle at its default level, never above its maximum.
    if (services_.Host) {
        for (domain::Card* card : deckScratch_) {
            if (!card->IsUseRamp()) continue;
            const auto level = services_.Host->DefaultEnhance(card->CodeName().view());
            if (!level) continue;
            const int32_t target = std::min(*level, card->MaxEnhance());
            if (card->Enhance() != target) card->SetEnhance(target);
        }
    }
    int32_t extraDraw = 0;
    // Every card goes onto the pile: room for all of them at once instead of growth step by step.
    deck_.Reserve(deck_.Cards().size() + deckScratch_.size());
    // The deck's cards all end on the discard pile or in the hand at some time.
    cemetery_.Reserve(deck_.Cards().size() + deckScratch_.size());
    sort_.Reserve(deck_.Cards().size() + deckScratch_.size());
    executeHandler_.Reserve(deck_.Cards().size() + deckScratch_.size());
    if (services_.ScriptedDraw && services_.ScriptedDraw->IsActive()) {
        for (domain::Card* card : deckScratch_) deck_.AddDeck(card);
    } else {
        // The battle shuffles its own copy: the run deck keeps its order (what the deck viewer
        // and the run save show).
        HandsDeck::Shuffle(deckScratch_, *services_.Random);
        // The vanguard cards go last, in their shuffled order. The first pass counts them, so
        // that the second one runs only while some are still to be placed (most decks have none).
        int32_t vanguard = 0;
        for (domain::Card* card : deckScratch_) {
            if (card->HasKeyword<domain::CKeyVanguard>()) {
                ++vanguard;
                continue;
            }
            deck_.AddDeck(card);
        }
        // i has no bound of its own: the loop ends because the second pass finds exactly the cards
        // the first one counted, so nothing between the passes may change a keyword or the list.
        for (int32_t placed = 0, i = 0; placed < vanguard; ++i) {
            domain::Card* card = deckScratch_[static_cast<size_t>(i)];
            if (!card->HasKeyword<domain::CKeyVanguard>()) continue;
            deck_.AddDeck(card);
            ++placed;
        }
        int32_t handsStat = 0;
        const domain::Creature* player = services_.Context->Player();
        const domain::Stats* stats = player ? player->GetStats() : nullptr;
        if (stats && stats->handsStat) handsStat = static_cast<int32_t>(std::trunc(stats->handsStat->Value()));
        // Vanguard cards beyond the opening hand become the extra draw: 7 of them with
        // InitHandCount 5 and a hands stat of 1.8 (cut to 1) give 7 - 5 - 1 = 1, while 4 of them
        // give 0.
        extraDraw = std::max(0, vanguard - balance_.InitHandCount - handsStat);
    }
    deckScratch_.clear();
    sort_.SetPendingExtraDraw(extraDraw);
}

void UICardHands::Close() {
    executeHandler_.ClearTurnUseState();
    UnwatchLethalWarning();
    select_.Hide();
    Switch(false);
}

void UICardHands::RoundStart() {
    cemetery_.ResetTurnCounters();
    executeHandler_.SwapUseCards();
}

// Mana is charged and the player's stashed hand is back in front before TurnDraw adds to it. The
// lethal warning is armed last, when the turn is set up.
void UICardHands::PlayerTurnStart() {
    mana_.InitCharge();
    RestoreActorHand(nullptr);
    sort_.TurnDraw();
    ArmLethalWarning();
}

// ---- actor hands

std::vector<HandCard*>& UICardHands::MutableStashOf(domain::BuddyHandsState* owner) {
    if (!owner) return stashPlayerHand_;
    for (auto& entry : stashBuddyHands_)
        if (entry.first == owner) return entry.second;
    // A first request adds an empty stash, also when it comes through StashOf. The returned
    // reference lasts only until the list next grows or loses an entry, so use it at once and
    // don't keep it.
    stashBuddyHands_.emplace_back(owner, std::vector<HandCard*>{});
    return stashBuddyHands_.back().second;
}

const std::vector<HandCard*>& UICardHands::StashOf(domain::BuddyHandsState* owner) { return MutableStashOf(owner); }

void UICardHands::StashActorHand() {
    if (services_.Stacks) services_.Stacks->HideAll();
    MoveHandToOwnerStash();
}

// Files the front hand under handOwner_, so it must run before handOwner_ changes. EndActorHands
// uses it directly and so leaves the stack displays alone, where StashActorHand hides them first.
void UICardHands::MoveHandToOwnerStash() {
    if (sort_.Count() == 0) return;
    std::vector<HandCard*>& stash = MutableStashOf(handOwner_);
    // Room for the whole hand at once, from the storage an earlier table kept when there is some.
    KeptBattleLists<HandCard*>::Lend(stash, stash.size() + static_cast<size_t>(sort_.Count()));
    // Going from the back keeps the remaining indices valid while cards are detached; a hand of A,
    // B, C lands in the stash as C, B, A.
    for (int32_t i = sort_.Count() - 1; i >= 0; --i) {
        HandCard* card = sort_.At(i);
        sort_.DetachHand(card);
        // Tracking stays off while the card is stashed, and RestoreActorHand turns it back on.
        card->SetManaTracking(false);
        stash.push_back(card);
    }
}

void UICardHands::RestoreActorHand(domain::BuddyHandsState* owner) {
    handOwner_ = owner;
    if (services_.Stacks) {
        std::string ownerKey;
        if (owner) {
            // The key is taken from the acting creature, not from owner, so the buddy must already
            // be the context's caster when its hand is restored.
            const auto* buddy = dynamic_cast<const domain::BuddyCreature*>(services_.Context->Caster());
            if (buddy && buddy->GetBuddy()) ownerKey = std::string(buddy->GetBuddy()->CodeName().view());
        }
        services_.Stacks->ShowOwner(ownerKey);
    }
    std::vector<HandCard*>& stash = MutableStashOf(owner);
    for (HandCard* card : stash) {
        if (!card || !card->IsCardViewAlive()) continue;
        card->SetManaTracking(true);
        sort_.ReattachHand(card);
    }
    stash.clear();
}

void UICardHands::DestroyStash(std::vector<HandCard*>& stash) {
    for (HandCard* card : stash)
        if (card) card->Destroy();
    stash.clear();
}

void UICardHands::DiscardStashedHand(domain::BuddyHandsState* state) {
    if (!state) return;
    for (auto it = stashBuddyHands_.begin(); it != stashBuddyHands_.end(); ++it) {
        if (it->first != state) continue;
        DestroyStash(it->second);
        stashBuddyHands_.erase(it);
        // The erase invalidates the iterator, so the search must stop here; a state has at most
        // one entry.
        return;
    }
}

void UICardHands::ClearStashedHands() {
    DestroyStash(stashPlayerHand_);
    for (auto& entry : stashBuddyHands_) DestroyStash(entry.second);
    stashBuddyHands_.clear();
    handOwner_ = nullptr;
}

// Brings a buddy's piles, mana and hand to the front and draws for its turn. The hand already in
// front isn't put away here: StashActorHand does that and has to run first, while handOwner_ still
// names the hand's owner.
void UICardHands::BeginActorHands(domain::BuddyHandsState& state) {
    // The piles trade places instead of being copied: the player's go into the stash, the
    // buddy's come out of its state, which holds none until its turn ends and gives them back.
    // A second begin without an end keeps the player's stashed piles and gives the piles in
    // front back to the buddy they belong to.
    if (!buddyInFront_) {
        deck_.SwapCards(stashDeck_);
        cemetery_.SwapCards(stashCemetery_);
    } else if (handOwner_) {
        handOwner_->Deck.clear();
        handOwner_->Cemetery.clear();
        deck_.SwapCards(handOwner_->Deck);
        cemetery_.SwapCards(handOwner_->Cemetery);
    }
    // What the swaps left in front must be gone before the next swaps, or it would end up in the
    // buddy's state.
    deck_.Clear();
    cemetery_.Clear();
    stashInitMana_ = mana_.InitMana();
    stashUseMana_ = mana_.UsedMana();
    stashStatMana_ = mana_.StatMana();
    buddyInFront_ = true;
    // Every card of the buddy may end on its discard pile: room for all of them at its first
    // turn, not growth step by step over its turns.
    state.Cemetery.reserve(state.Deck.size() + state.Cemetery.size() + StashOf(&state).size());
    deck_.SwapCards(state.Deck);
    cemetery_.SwapCards(state.Cemetery);
    // Mana 3 with a pending bonus of 1 gives a starting amount of 4, with nothing used. The
    // pending amounts are zeroed straight after reading, so each bonus counts for one turn only.
    mana_.RestoreState(state.Mana + state.PendingBonusMana, 0, 0, true);
    state.PendingBonusMana = 0;
    sort_.SetActorHandCountOverride(state.HandCount + state.PendingBonusHandCount);
    state.PendingBonusHandCount = 0;
    RestoreActorHand(&state);
    sort_.TurnDraw();
}

// Closes a buddy's turn and does nothing if none is in front. The first pair of swaps gives the
// buddy its piles and leaves the table with the emptied lists; the second pair takes the player's
// piles out of the stash. The player's hand stays stashed until PlayerTurnStart restores it.
void UICardHands::EndActorHands(domain::BuddyHandsState& state) {
    if (!buddyInFront_) return;
    // handOwner_ must still name the buddy here, or its cards would be filed as the player's.
    MoveHandToOwnerStash();
    handOwner_ = nullptr;
    state.Deck.clear();
    state.Cemetery.clear();
    deck_.SwapCards(state.Deck);
    cemetery_.SwapCards(state.Cemetery);
    deck_.SwapCards(stashDeck_);
    cemetery_.SwapCards(stashCemetery_);
    buddyInFront_ = false;
    mana_.RestoreState(stashInitMana_, stashUseMana_, stashStatMana_, false);
    sort_.SetActorHandCountOverride(std::nullopt);
}

void UICardHands::EnterAutoTurnPhase(AutoTurnPhase phase, std::string buddyName) {
    autoTurnPhase_ = phase;
    autoTurnBuddyName_ = std::move(buddyName);
}

// ---- plays

int32_t UICardHands::AvailableMana() const {
    // An initial 3 plus a stat of 1 less 2 used leaves 2; a result below zero, as when the stat
    // drops after spending, reads as 0.
    return std::max(0, mana_.InitMana() + mana_.StatMana() - mana_.UsedMana());
}

bool UICardHands::AutoExecute(HandCard& handCard, std::span<domain::Creature* const> targets) {
    return executeHandler_.Execute(handCard, targets, mana_, cemetery_, sort_);
}

TurnEndAction UICardHands::AutoEndTurn() {
    // The fixed true stands where ProceedTurnEnd passes turnEndButtonOn_, so an automatic end
    // doesn't depend on the button state.
    return executeHandler_.OnClickTurnEnd(services_.Context->BattleHandler(), services_.Host, true);
}

void UICardHands::OnCardPtrDown(HandCard& handCard) {
    if (select_.IsActive()) {
        select_.Tap(handCard);
        return;
    }
    if (targetHandler_.OnCardPtrDown(handCard, AvailableMana())) services_.Context->PlaySfx("sfx_card_click");
}

void UICardHands::OnExecute(HandCard& handCard) {
    targetHandler_.ClearSelection();
    if (!handCard.CanUseManually()) return;
    const domain::Card* card = handCard.GetCard();
    if (!card || AvailableMana() < card->Cost()) return;
    const domain::IEnemyField* field = services_.Context->GameProceduralMapHandler();
    // Without an enemy field the list is empty: an AllTarget card is then refused, while an
    // Instance card can still be played.
    const std::vector<domain::Creature*> enemies = field ? field->ReserveAliveEnemies() : std::vector<domain::Creature*>{};
    const auto targets = targetHandler_.ResolveTargets(handCard, enemies, services_.Context->Caster());
    if (!targets) return;
    executeHandler_.Execute(handCard, *targets, mana_, cemetery_, sort_);
}

void UICardHands::OnCardMode(HandCard&, domain::HandCardMode mode) { targetHandler_.OnCardMode(mode); }

// Counts the drags under way and tells listeners only when the count leaves or reaches zero: 0 to
// 1 raises true, 1 to 2 raises nothing, 1 to 0 raises false. A stray end at 0 gives raw -1, is
// held at 0 and raises nothing.
void UICardHands::NotifyDragState(bool started) {
    const int32_t old = dragCount_;
    const int32_t raw = dragCount_ + (started ? 1 : -1);
    dragCount_ = std::max(0, raw);
    if ((raw > 0) == (old > 0)) return;
    anyCardDragChanged_.Raise(raw > 0);
    // EvaluateLethalWarning stays silent during a drag, so the check it skipped is made up here.
    if (dragCount_ == 0) EvaluateLethalWarning();
}

// ---- turn end

void UICardHands::OnClickTurnEnd() {
    if (select_.IsActive()) {
        services_.Prompt->ShowToastKey(MustFinishSelectKey);
        return;
    }
    const bool playable = sort_.HasPlayableCard();
    // Tested before SkipTurnEndWarning, so the remembered choice doesn't apply when the host
    // demands that all cards be used.
    if (services_.Host && services_.Host->ForceUseAllCards() && playable) {
        services_.Prompt->ShowToastKey(MustUseAllKey);
        return;
    }
    if (SkipTurnEndWarning() || !playable) {
        ProceedTurnEnd();
        return;
    }
    core::TaskExtensions::FireAndLog(AskTurnEndAsync(this, alive_));
}

// Static, with the flag passed in: self may be gone once the wait ends, and the shared flag
// outlives it. After Reset the table object still exists, but the task holds the old flag and
// stops as well.
platform::async::Task<void> UICardHands::AskTurnEndAsync(UICardHands* self, std::shared_ptr<const bool> alive) {
    const ICardTablePrompt::TurnEndAnswer answer = co_await self->services_.Prompt->ConfirmTurnEndAsync(self->destroy_.Token());
    if (!*alive) co_return;
    if (answer.DontShowAgain) InGameSessionFlags::SetSkipTurnEndWarning(true);
    if (answer.Confirmed) self->ProceedTurnEnd();
}

void UICardHands::ProceedTurnEnd() {
    executeHandler_.OnClickTurnEnd(services_.Context->BattleHandler(), services_.Host, turnEndButtonOn_);
}

// ---- lethal warning

void UICardHands::ArmLethalWarning() {
    // The warning may show once per player turn. The subscription follows a changed player, and
    // the closing call covers damage already marked before the turn began.
    lethalWarnedThisTurn_ = false;
    domain::Creature* player = services_.Context->Player();
    if (player != lethalWatched_) {
        UnwatchLethalWarning();
        if (player) {
            lethalSubscription_ = player->OnMarkDamageChanged.Subscribe([this](int32_t, int32_t) { EvaluateLethalWarning(); });
            lethalWatched_ = player;
        }
    }
    EvaluateLethalWarning();
}

void UICardHands::UnwatchLethalWarning() {
    lethalSubscription_ = {};
    lethalWatched_ = nullptr;
}

// Shows the warning when LethalPreview judges the marked damage deadly against health and shields.
// The turn's flag is set only when the toast is about to show, so a check stopped by a drag, the
// queue or auto play can still succeed later in the turn.
void UICardHands::EvaluateLethalWarning() {
    if (lethalWarnedThisTurn_ || dragCount_ > 0) return;
    const domain::IBattleQueue* queue = services_.Context->BattleHandler();
    if (!queue || !queue->IsPlayerTurn()) return;
    if (services_.Host && services_.Host->IsAutoActive()) return;
    const domain::Creature* player = services_.Context->Player();
    if (!player) return;
    const domain::Stats* stats = player->GetStats();
    if (!stats) return;
    const float shield = stats->shieldStat ? stats->shieldStat->Value() : 0.0f;
    if (!domain::LethalPreview::IsLethal(player->CurrentHp(), shield, player->TotalMarkShield(), player->TotalMarkDamage()))
        return;
    lethalWarnedThisTurn_ = true;
    services_.Prompt->ShowToastKey(LethalWarningKey);
}

// ---- insertion

Subscription UICardHands::ShowInsertionsOn(ICardInsertPresentation& presentation) {
    // The table keeps only a pointer, so the presentation must live as long as it's in use.
    services_.InsertPresentation = &presentation;
    // Ending the subscription goes back to headlessInsert_, but only if this presentation is still
    // the current one; a newer one stays. The weak pointer lets the handle outlive the table:
    // after its end or a Reset the lock fails or the flag reads false, and the table isn't
    // touched.
    return Subscription([this, alive = std::weak_ptr<bool>(alive_), shown = &presentation] {
        const std::shared_ptr<bool> live = alive.lock();
        if (!live || !*live || services_.InsertPresentation != shown) return;
        services_.InsertPresentation = &headlessInsert_;
    });
}

// Puts the usable cards into one zone, one after another, waiting for the presentation before
// each. insertAtFront matters only for the hand and reason only for the discard pile. A cancelled
// or failed run keeps the cards it has already placed.
platform::async::Task<void> UICardHands::InsertCardsAsync(std::vector<domain::Card*> cards, domain::CardInsertTarget target,
                                                domain::CardInsertSource source, domain::CemeteryReason reason,
                                                bool insertAtFront, platform::async::CancellationToken ct) {
    std::vector<domain::Card*> live;
    live.reserve(cards.size());
    for (domain::Card* card : cards) {
        if (!card) {
            log::Error("[UICardHands] InsertCards — null 카드 제외 (target=" + std::string(domain::ToString(target)) +
                       ", source=" + std::string(domain::ToString(source)) + ")");
            continue;
        }
        if (card->IsDisposed()) {
            log::Error("[UICardHands] InsertCards — 파괴된 카드 제외: " + std::string(card->CodeName().view()) + " (target=" +
                       std::string(domain::ToString(target)) + ", source=" + std::string(domain::ToString(source)) + ")");
            continue;
        }
        live.push_back(card);
    }
    if (live.empty()) co_return;
    const std::shared_ptr<const bool> alive = alive_;
    try {
        {
            auto presenting = services_.InsertPresentation->PresentAsync(live, source, ct);
            co_await presenting;
        }
        for (size_t i = 0; i < live.size(); ++i) {
            // Each wait can end with the table gone or the token cancelled, so both are tested
            // before a member is used again.
            if (!*alive || ct.IsCancellationRequested()) co_return;
            {
                auto distributing = services_.InsertPresentation->DistributeAsync(live[i], target, static_cast<int32_t>(i), ct);
                co_await distributing;
            }
            if (!*alive || ct.IsCancellationRequested()) co_return;
            switch (target) {
                case domain::CardInsertTarget::Hand:
                    // Switched off: the card enters no zone.
                    sort_.AddHandNow(live[i], insertAtFront);
                    break;
                case domain::CardInsertTarget::Deck:
                    deck_.AddDeck(live[i]);
                    insertedIntoPile_.Raise(live[i], target);
                    break;
                case domain::CardInsertTarget::Cemetery:
                    cemetery_.AddCemetery(live[i], reason);
                    // The pile's reactions may have ended the table.
                    if (*alive) insertedIntoPile_.Raise(live[i], target);
                    break;
            }
        }
    } catch (const platform::async::OperationCanceledException&) {
        // Cancellation is a normal end and isn't logged; like the other early exits, it skips the
        // shuffle below.
        co_return;
    } catch (const std::exception& error) {
        log::Error(std::string("[UICardHands] InsertCards stopped: ") + error.what());
        co_return;
    }
    // One shuffle after the last card instead of one per card, and only when the whole run went
    // through.
    if (*alive && target == domain::CardInsertTarget::Deck) deck_.DeckShuffle();
}

}  // namespace cb::battle
