/*
 * Runs the buddy allies of a run: who is in the roster, in what order they act, the card piles
 * each one plays from, and the creatures that stand on the stage. The formation less the fallen
 * makes roster_, which in turn seeds handsStates_ and tells EnsureResidentsAsync which creatures
 * to spawn or remove. Roster, hand states and residents_ are matched by buddy code, and residents_
 * holds bare pointers into the blocks of owned_. A battle needs the roster rebuilt first, then the
 * hand states, then the binding of the two; a turn opens in BeginBuddyTurn and closes in
 * ReleaseActiveTurn. A death comes in through the OnDeath hook and takes the buddy out of those
 * three lists, while a revive brings it back at once in a running battle, or else when a room next
 * spawns its buddies.
 */
#include "run/field/BuddyBattleHandler.h"

#include <algorithm>

#include "battle/queue/GameBattleHandler.h"
#include "battle/table/UICardHands.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "core/common/CommonHelper.h"
#include "core/helpers/IRandomSource.h"
#include "core/routines/TaskExtensions.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/card/Card.h"
#include "domain/config/InGameLocationConfig.h"
#include "domain/creature/BuddyFormation.h"
#include "domain/creature/CombatRounding.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IBattleLogService.h"
#include "domain/relic/Relics.h"
#include "platform/async/KeptBlocks.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"
#include "run/data/GameUserData.h"
#include "run/data/IRunPlayerRecords.h"
#include "text/language/LocalizationManager.h"

namespace cb::run {

// A buddy creature the handler made, with its death hook, in one block; every battle makes its
// buddies anew, so the blocks are kept per thread.
struct BuddyBattleHandler::Resident : platform::async::KeptStorage<Resident, 8> {
    explicit Resident(std::unique_ptr<domain::ICreatureBuffList> buffs) : Creature(std::move(buffs)) {}
    domain::BuddyCreature Creature;
    // After the creature, so that it goes first.
    Subscription OnDeath;
};

namespace {

// The buddy's code as its row holds it: valid while the creature holds its buddy.
std::string_view CodeView(const domain::Creature& creature) {
    // An empty view stands for both "not a buddy" and "a buddy not set up yet"; callers test for
    // empty and need no null check of their own.
    const auto* buddy = creature.AsBuddy();
    return buddy && buddy->GetBuddy() ? buddy->GetBuddy()->CodeName().view() : std::string_view();
}

// An owned copy, for callers that keep the code while lists change or hand it to a task.
std::string CodeOf(const domain::Creature& creature) { return std::string(CodeView(creature)); }

}  // namespace

BuddyBattleHandler::BuddyBattleHandler() = default;

BuddyBattleHandler::~BuddyBattleHandler() {
    lifetime_.Cancel();
    // The hooks capture this handler, so they are cut before its members go; a death raised while
    // the creatures are torn down must not reach HandleBuddyDeath.
    for (auto& resident : owned_) resident->OnDeath.Dispose();
}

// Brings the handler back to an unused state while keeping storage and the last roster for reuse.
// The hand states go without DestroyCards, so the cards in their piles are not destroyed here,
// only forgotten.
void BuddyBattleHandler::StartOver() {
    // What the destructor does first, then the members in the order they would go.
    lifetime_.Cancel();
    for (auto& resident : owned_) resident->OnDeath.Dispose();
    // A cancelled source stays cancelled, so the next user of the handler needs a fresh one.
    lifetime_ = platform::async::CancellationTokenSource();
    pendingReviveFx_.clear();
    stagedCode_.reset();
    partyFrame_ = PartyFrameAsk();
    battleStage_ = false;
    hasRunBuddies_ = false;
    removed_.clear();
    // The creatures die here, and residents_, activeCreature_ and the piles still point at things
    // until the lines below clear them; nothing may read them in between.
    owned_.clear();
    residents_.clear();
    activeState_ = nullptr;
    activeCreature_ = nullptr;
    // The vectors are emptied into sparePiles_ before their states go, so that the next
    // SeedHandsState can take the storage.
    for (auto& state : retiredStates_) KeepPileStorage(*state);
    retiredStates_.clear();
    for (auto& [code, state] : handsStates_) KeepPileStorage(*state);
    handsStates_.clear();
    // Out of sight, not gone: the next rebuild may take them back.
    standbyMade_ = rosterMade_;
    // The order is worth taking back only if it was latched for the roster that goes with it.
    standbyLatched_ = rosterMade_ && orderLatched_;
    // Swapped and then cleared, not moved: the current side ends empty yet keeps the buffers the
    // standby side had. rosterDead_ is left alone, since it still describes the roster now on
    // standby.
    std::swap(allyOrder_, standbyOrder_);
    std::swap(orderDead_, standbyOrderDead_);
    allyOrder_.clear();
    orderLatched_ = false;
    std::swap(formation_, standbyFormation_);
    formation_.clear();
    std::swap(roster_, standbyRoster_);
    roster_.clear();
    rosterMade_ = false;
    // Goes last. With no services set, the other methods take their null branches until services
    // are given again.
    services_ = Services();
}

// The lookup given with the services wins over the catalog's current one. It is asked for anew at
// each use, so a change of catalog is seen by the next call.
catalog::SpecLookup* BuddyBattleHandler::Lookup() const { return services_.Lookup ? services_.Lookup : catalog::SpecCatalog::Current(); }

void BuddyBattleHandler::SetActiveCaster(domain::Creature* caster) const {
    if (services_.SetActiveCaster) services_.SetActiveCaster(caster);
}

// ---- roster and order

const domain::Buddy* BuddyBattleHandler::GetRosterBuddy(std::string_view code) const {
    for (const auto& buddy : roster_)
        if (buddy && buddy->CodeName() == code) return buddy.get();
    return nullptr;
}

// Falls back to the code itself when the buddy is not in the roster or its shown name is empty, so
// the result is empty only for an empty code.
std::string BuddyBattleHandler::GetDisplayName(std::string_view code) const {
    const auto buddy = std::find_if(roster_.begin(), roster_.end(), [code](const auto& b) { return b && b->CodeName() == code; });
    if (buddy == roster_.end()) return std::string(code);
    const std::string& name = ShownNameOf(*buddy);
    return name.empty() ? std::string(code) : name;
}

const std::string& BuddyBattleHandler::ShownNameOf(const std::shared_ptr<const domain::Buddy>& buddy) const {
    const auto texts = text::LocalizationManager::CurrentTextsVersion();
    // A change of language or of the text table drops the whole cache, as every name in it was
    // made from the former texts.
    if (static_cast<int64_t>(texts.CurrentLanguage) != shownLanguage_ || texts.TableGeneration != shownTable_) {
        shownNames_.clear();
        shownLanguage_ = static_cast<int64_t>(texts.CurrentLanguage);
        shownTable_ = texts.TableGeneration;
    }
    for (const ShownName& shown : shownNames_)
        if (shown.Buddy == buddy) return shown.Name;
    // The entry holds the buddy itself, not its address, so a later buddy cannot land on the same
    // address and be given this name. The returned reference lasts no longer than the cache entry.
    return shownNames_.emplace_back(ShownName{buddy, buddy->DisplayName()}).Name;
}

// The order matters: the states are seeded from roster_, and the residents can be bound only to
// states that exist.
void BuddyBattleHandler::ResetForBattle() {
    RebuildRoster();
    ResetHandsStatesForBattle();
    BindHandsStates();
}

const std::vector<std::string>& BuddyBattleHandler::DeadCodes() const {
    // A static empty list lets the method return a reference when there is no run. With a run, the
    // reference is to its live list, so callers that need it to compare with later take a copy.
    static const std::vector<std::string> none;
    return services_.RunData != nullptr && services_.RunData->IsInitialized() ? services_.RunData->Runtime().DeadBuddyCodes() : none;
}

void BuddyBattleHandler::RebuildRoster() {
    catalog::SpecLookup* lookup = Lookup();
    // Without records or a lookup no roster can be made. The order is still latched, over an empty
    // formation, so that readers of allyOrder_ do not see the former buddies.
    if (services_.Records == nullptr || lookup == nullptr) {
        standbyMade_ = false;
        roster_.clear();
        formation_.clear();
        rosterMade_ = false;
        orderLatched_ = false;
        LatchAllyOrder();
        return;
    }
    // Read into a buffer of its own, so the new formation can be compared with the standing one
    // before anything is replaced.
    formationRead_.clear();
    services_.Records->CopyFormation(formationRead_);
    // The same formation, fallen buddies and buddy objects make the same roster: the one standing
    // is kept (a battle rebuilds it as it starts, right after its room stood the buddies up).
    const bool sameBuddies = buddiesLookup_ == lookup && buddiesTables_ && buddiesTables_ == lookup->Tables();
    // Two things can still differ behind an equal formation: the fallen list, and the catalog
    // tables the buddy objects came from. Either one forces a full rebuild.
    if (rosterMade_ && sameBuddies && formationRead_ == formation_ && DeadCodes() == rosterDead_) {
        LatchAllyOrder();
        return;
    }
    // The same for the roster a start-over put out of sight: it is taken back, with its order.
    if (standbyMade_ && sameBuddies && formationRead_ == standbyFormation_ && DeadCodes() == rosterDead_) {
        // The standby roster can be taken back once only; after the swaps its places hold
        // leftovers.
        standbyMade_ = false;
        std::swap(formation_, standbyFormation_);
        std::swap(roster_, standbyRoster_);
        rosterMade_ = true;
        // A standby order is handed to LatchAllyOrder as latched, and that call still checks its
        // fallen list before keeping it.
        if (standbyLatched_) {
            std::swap(allyOrder_, standbyOrder_);
            std::swap(orderDead_, standbyOrderDead_);
            orderLatched_ = true;
        } else {
            orderLatched_ = false;
        }
        LatchAllyOrder();
        return;
    }
    // A roster that did not match is given up here, or a later call could take back one that no
    // longer fits.
    standbyMade_ = false;
    // The new formation moves in and the old one's strings stay in formationRead_ as storage for
    // the next read.
    std::swap(formation_, formationRead_);
    orderLatched_ = false;
    roster_.clear();
    for (const std::string& entry : formation_) {
        if (!domain::BuddyFormation::IsBuddy(entry)) continue;
        if (services_.RunData != nullptr && services_.RunData->IsBuddyDead(entry)) continue;
        // Codes without a buddy object are left out, so roster_ holds no null from here.
        // RosterIndexOf and SeedHandsState's callers rely on that when they follow the pointers
        // unchecked.
        if (const auto& buddy = FormationBuddy(*lookup, entry)) roster_.push_back(buddy);
    }
    // Copied, because the run's list goes on changing; the next rebuild compares against the
    // fallen as they were now.
    rosterDead_ = DeadCodes();
    rosterMade_ = true;
    LatchAllyOrder();
}

const std::shared_ptr<const domain::Buddy>& BuddyBattleHandler::FormationBuddy(catalog::SpecLookup& lookup, const std::string& code) {
    // The cache belongs to one lookup and one set of its tables. When either changes, the buddies
    // held are of old data and are dropped together.
    if (buddiesLookup_ != &lookup || !buddiesTables_ || buddiesTables_ != lookup.Tables()) {
        keptBuddies_.clear();
        buddiesLookup_ = &lookup;
        buddiesTables_ = lookup.Tables();
    }
    for (const KeptBuddy& kept : keptBuddies_)
        if (kept.Code == code) return kept.Buddy;
    // A code the lookup does not know is kept too, with its null, so it is not looked up again for
    // the same tables.
    return keptBuddies_.emplace_back(KeptBuddy{code, lookup.BuddyObject(code)}).Buddy;
}

const domain::AllyRoundOrder::Order& BuddyBattleHandler::LatchAllyOrder() {
    // The order follows the formation and the fallen alone: with both as they were, it stands.
    const std::vector<std::string>& dead = DeadCodes();
    // The formation is not compared here: RebuildRoster clears orderLatched_ when it puts in
    // another one. Code that changes formation_ elsewhere must clear it as well.
    if (orderLatched_ && dead == orderDead_) return allyOrder_;
    GameUserData* run = services_.RunData;
    // Written over the last round's order: the slots and codes are reused.
    domain::AllyRoundOrder::BuildInto(allyOrder_, &formation_, [run](std::string_view code) { return run == nullptr || !run->IsBuddyDead(code); });
    orderDead_ = dead;
    orderLatched_ = true;
    return allyOrder_;
}

// Walks the latched order to the first one who can act; no value means the player. With the order
// A, player, B: A is returned while it has a resident, and no value once it has fallen, since the
// player comes next.
std::optional<std::string> BuddyBattleHandler::FirstActorCode() const {
    for (const domain::AllyActor& actor : allyOrder_) {
        if (actor.IsPlayer()) return std::nullopt;
        if (GetResident(*actor.BuddyCode) != nullptr) return actor.BuddyCode;
    }
    return std::nullopt;
}

std::optional<std::string> BuddyBattleHandler::CurrentActingCode() const {
    // On the enemy turn no ally is acting, so the answer is whoever opens the next ally round.
    if (services_.Battle != nullptr && services_.Battle->IsEnemyTurn()) return FirstActorCode();
    // No active creature means that the player acts, which is also shown by no value.
    if (activeCreature_ == nullptr) return std::nullopt;
    return CodeOf(*activeCreature_);
}

// Looks only at residents_, so a fallen buddy is not found here even though its block is still in
// owned_.
domain::BuddyCreature* BuddyBattleHandler::GetResident(std::string_view code) const {
    for (domain::Creature* creature : residents_) {
        auto* buddy = creature ? creature->AsBuddy() : nullptr;
        if (buddy && buddy->GetBuddy() && buddy->GetBuddy()->CodeName() == code) return buddy;
    }
    return nullptr;
}

// Gives NotInRoster both for a creature without a code and for one whose buddy has left the
// roster.
int32_t BuddyBattleHandler::RosterIndexOf(const domain::Creature& creature) const {
    const std::string_view code = CodeView(creature);
    if (code.empty()) return NotInRoster;
    for (size_t i = 0; i < roster_.size(); ++i)
        if (roster_[i]->CodeName() == code) return static_cast<int32_t>(i);
    return NotInRoster;
}

void BuddyBattleHandler::InsertRosterInFormationOrder(std::shared_ptr<const domain::Buddy> buddy) {
    if (!buddy || GetRosterBuddy(buddy->CodeName()) != nullptr) return;
    // The place in the formation, or -1 for a code that is not in it.
    auto formationIndex = [&](std::string_view code) {
        const auto it = std::find(formation_.begin(), formation_.end(), code);
        return it == formation_.end() ? -1 : static_cast<int32_t>(it - formation_.begin());
    };
    const int32_t at = formationIndex(buddy->CodeName());
    // Goes before the first buddy that stands later in the formation. With formation A, B, C and
    // roster A, C, inserting B (index 1) stops at C (index 2) and gives A, B, C; with no later
    // one, it goes to the end.
    const auto place = std::find_if(roster_.begin(), roster_.end(), [&](const auto& b) { return formationIndex(b->CodeName()) > at; });
    roster_.insert(place, std::move(buddy));
    // The roster was changed by hand, so the next RebuildRoster must not take it for one it made
    // itself.
    rosterMade_ = false;
}

// ---- hand states

void BuddyBattleHandler::DestroyCards(domain::BuddyHandsState& state) {
    // The stashed hand goes before the piles, while the state is still whole, as it is looked up
    // by the state's address.
    if (services_.Hands != nullptr) services_.Hands->DiscardStashedHand(&state);
    if (services_.Context != nullptr) {
        for (domain::Card* card : state.Deck) services_.Context->DestroyCard(card);
        for (domain::Card* card : state.Cemetery) services_.Context->DestroyCard(card);
    }
    // Emptied even without a context, so that no pile keeps pointers to cards that have been
    // destroyed.
    state.Deck.clear();
    state.Cemetery.clear();
}

void BuddyBattleHandler::ResetHandsStatesForBattle() {
    for (auto& [code, state] : handsStates_) {
        // Cards are destroyed first: KeepPileStorage empties the piles, and after it nothing would
        // lead to them.
        DestroyCards(*state);
        KeepPileStorage(*state);
    }
    // Residents must not point at the states that go now.
    for (domain::Creature* creature : residents_)
        if (auto* buddy = creature ? creature->AsBuddy() : nullptr) buddy->BindHandsState(nullptr);
    handsStates_.clear();
    // Cards are made by the context, so without one there are no hand states, and HandsStateOf
    // finds nothing.
    if (services_.Context == nullptr) return;
    // The relic totals are the same for each buddy, so they are summed once before the loop.
    const auto [mana, hands] = RelicAllyResource();
    for (const auto& buddy : roster_) handsStates_.emplace_back(buddy->CodeName().view(), SeedHandsState(*buddy, mana, hands));
}

// Each relic adds its share to the two running sums, so the bonuses of several relics stack. The
// pair is mana first, hands second, while BuddyHandsState takes them the other way round.
std::pair<int32_t, int32_t> BuddyBattleHandler::RelicAllyResource() const {
    int32_t mana = 0;
    int32_t hands = 0;
    if (services_.RunData != nullptr && services_.RunData->IsInitialized())
        for (const auto& relic : services_.RunData->Runtime().Relics())
            if (relic) relic->AddPermanentAllyResource(mana, hands);
    return {mana, hands};
}

void BuddyBattleHandler::KeepPileStorage(domain::BuddyHandsState& state) const {
    for (std::vector<domain::Card*>* pile : {&state.Deck, &state.Cemetery}) {
        // A pile that never allocated has nothing worth keeping, and would only hand an empty
        // vector to the next taker.
        if (pile->capacity() == 0) continue;
        pile->clear();
        sparePiles_.push_back(std::move(*pile));
        // A moved-from vector is valid but its contents are unspecified; clearing makes it surely
        // empty.
        pile->clear();
    }
}

// Gives back an empty vector in any case: with spare capacity if a pile was kept, as a plain new
// one if not.
std::vector<domain::Card*> BuddyBattleHandler::TakePileStorage() const {
    if (sparePiles_.empty()) return {};
    std::vector<domain::Card*> pile = std::move(sparePiles_.back());
    sparePiles_.pop_back();
    pile.clear();
    return pile;
}

int32_t BuddyBattleHandler::TierOf(std::string_view code) const {
    // A buddy without a tier on record, or no records at all, counts as tier 0.
    if (services_.Records == nullptr) return 0;
    return services_.Records->OwnedBuddyTier(code).value_or(0);
}

void BuddyBattleHandler::ShuffleDeck(std::vector<domain::Card*>& deck) const {
    core::IRandomSource* random = services_.ShuffleRandom;
    if (random == nullptr) return;
    core::CommonHelper::Shuffle(deck, [random](int32_t n) {
        // Turns a roll into an index from 0 to n - 1. With n = 5, a roll of 0.62 gives 3.1 and so
        // 3; the check on the next line holds the result at 4 should the product come out as 5.
        const auto k = static_cast<int32_t>(random->NextDouble() * n);
        return k < n ? k : n - 1;
    });
}

void BuddyBattleHandler::AppendDeckCard(domain::BuddyHandsState& state, const domain::Buddy& buddy, const std::string& code,
                                        const domain::Card* card) const {
    if (card == nullptr || services_.Context == nullptr) {
        log::Warning("[BuddyBattleHandler] 덱 카드 미존재 — 스킵. Buddy=" + std::string(buddy.CodeName()) + " Card=" + code);
        return;
    }
    // The catalog's card is shared, so the deck gets an instance of its own, and the enhancement
    // below is set on that instance alone.
    domain::Card* instance = services_.Context->InstanceCard(*card);
    if (instance == nullptr) return;
    if (services_.RunData != nullptr && services_.RunData->IsInitialized())
        instance->SetEnhance(services_.RunData->Runtime().ResolveBuddyEnhance(instance));
    state.Deck.push_back(instance);
}

void BuddyBattleHandler::AppendDeckCards(domain::BuddyHandsState& state, const domain::Buddy& buddy,
                                         std::span<const std::string> codes) const {
    catalog::SpecLookup* lookup = Lookup();
    for (const std::string& code : codes) {
        // Held in a local for the length of the call, since only a bare pointer is passed on.
        auto card = lookup ? lookup->CardObject(code) : nullptr;
        AppendDeckCard(state, buddy, code, card.get());
    }
}

// Finds the tier's mana and deck codes for a buddy, working them out at the first call. The
// reference may be to the caller's unkept, so that object must live as long as the result is used.
BuddyBattleHandler::StartingDeck& BuddyBattleHandler::StartingDeckOf(const domain::Buddy& buddy, int32_t tier, StartingDeck& unkept) const {
    for (StartingDeck& kept : startingDecks_)
        if (kept.Buddy.get() == &buddy && kept.Tier == tier) return kept;
    // Kept only for a buddy the roster holds, so that the entry holds it too and its address
    // names no other buddy later.
    const auto held = std::find_if(roster_.begin(), roster_.end(), [&](const auto& b) { return b.get() == &buddy; });
    StartingDeck& deck = held == roster_.end() ? unkept : startingDecks_.emplace_back();
    if (held != roster_.end()) deck.Buddy = *held;
    deck.Tier = tier;
    deck.Mana = buddy.ManaAt(tier);
    deck.Codes = buddy.StartingDeck(tier);
    return deck;
}

// Fills the deck's card objects, index for index with its codes: an unknown code leaves a null in
// its place, which AppendDeckCard later logs and skips.
const std::vector<std::shared_ptr<const domain::Card>>& BuddyBattleHandler::StartingCards(StartingDeck& deck) const {
    catalog::SpecLookup* lookup = Lookup();
    if (lookup == nullptr) {
        // Without a lookup the list is still as long as the codes, so the caller's shared index
        // holds. The source is cleared too, so that these nulls are not taken for cached cards
        // later.
        deck.Cards.assign(deck.Codes.size(), nullptr);
        deck.CardsLookup = nullptr;
        deck.CardsTables.reset();
        return deck.Cards;
    }
    // Both the lookup and its tables must match, as a reload under the same lookup gives new card
    // objects.
    if (deck.CardsLookup == lookup && deck.CardsTables && deck.CardsTables == lookup->Tables() && deck.Cards.size() == deck.Codes.size())
        return deck.Cards;
    deck.Cards.clear();
    deck.Cards.reserve(deck.Codes.size());
    for (const std::string& code : deck.Codes) deck.Cards.push_back(lookup->CardObject(code));
    deck.CardsLookup = lookup;
    deck.CardsTables = lookup->Tables();
    return deck.Cards;
}

// Builds one buddy's battle state: hand count and mana with the relic bonuses, then a deck of
// starting and acquired cards. It changes no list of states; the caller puts the result into
// handsStates_.
std::unique_ptr<domain::BuddyHandsState> BuddyBattleHandler::SeedHandsState(const domain::Buddy& buddy, int32_t relicMana,
                                                                            int32_t relicHands) const {
    const std::string_view code = buddy.CodeName().view();
    int32_t handCount = buddy.HandCount();
    // The fallback is for the buddy's own value, before relics are added. A hand count of 0 with 2
    // from relics gives FallbackHandCount + 2, not 2.
    if (handCount < 1) {
        log::Warning("[BuddyBattleHandler] HandCount 스펙이 0 이하 — 폴백 " + std::to_string(FallbackHandCount) + " 적용. Buddy=" + std::string(code));
        handCount = FallbackHandCount;
    }
    const int32_t tier = TierOf(code);
    StartingDeck unkept;
    StartingDeck& starting = StartingDeckOf(buddy, tier, unkept);
    int32_t mana = starting.Mana;
    if (mana < 1) {
        log::Warning("[BuddyBattleHandler] Mana 스펙이 0 이하 — 폴백 " + std::to_string(FallbackMana) + " 적용. Buddy=" + std::string(code));
        mana = FallbackMana;
    }
    auto state = std::make_unique<domain::BuddyHandsState>(relicHands + handCount, relicMana + mana);
    const std::span<const std::string> acquired =
        services_.RunData != nullptr ? services_.RunData->GetBuddyAcquiredCards(code) : std::span<const std::string>();
    // The piles in storage a former state left, the deck in one block, not one per step of growth.
    state->Deck = TakePileStorage();
    state->Cemetery = TakePileStorage();
    state->Deck.reserve(starting.Codes.size() + acquired.size());
    const std::vector<std::shared_ptr<const domain::Card>>& startingCards = StartingCards(starting);
    for (size_t i = 0; i < starting.Codes.size(); ++i) AppendDeckCard(*state, buddy, starting.Codes[i], startingCards[i].get());
    AppendDeckCards(*state, buddy, acquired);
    if (state->Deck.empty()) log::Warning("[BuddyBattleHandler] 덱 소스 0장(StartCount 미저작) — 빈 덱으로 진행. Buddy=" + std::string(code));
    // Shuffled only after the acquired cards are in, so that they are mixed through the deck and
    // do not sit together at one end.
    ShuffleDeck(state->Deck);
    return state;
}

domain::BuddyHandsState* BuddyBattleHandler::HandsStateOf(std::string_view code) const {
    for (const auto& [key, state] : handsStates_)
        if (key == code) return state.get();
    return nullptr;
}

void BuddyBattleHandler::BindHandsStates() {
    for (domain::Creature* creature : residents_) {
        auto* buddy = creature ? creature->AsBuddy() : nullptr;
        const std::string_view code = buddy ? CodeView(*buddy) : std::string_view();
        // A buddy whose code has no state is bound to null here, which also drops a binding to a
        // former state.
        if (!code.empty()) buddy->BindHandsState(HandsStateOf(code));
    }
}

platform::async::Task<void> BuddyBattleHandler::BeginBuddyTurn(std::string code, platform::async::CancellationToken ct) {
    // A stage is waited for. Without one nothing is, and the turn opens at once, as the waiting
    // path would open it, without a coroutine frame: a failure ends the task given back.
    if (services_.Staging != nullptr) return BeginStagedBuddyTurn(std::move(code), std::move(ct));
    try {
        // A code that is not in the roster opens no turn and is no error: the buddy may have
        // fallen since the order was made.
        if (services_.Context == nullptr || GetRosterBuddy(code) == nullptr) return platform::async::Task<void>::CompletedTask();
        // Set before the hands open, as HandleBuddyDeath tells the acting buddy by this pointer
        // and must then close the turn.
        activeCreature_ = GetResident(code);
        if (activeCreature_ != nullptr) {
            SetActiveCaster(activeCreature_);
            // With no stage, setting the actor only names it (SetStageActor's first step): in
            // place, into the text the last turn's name left.
            stagedCode_ = code;
        }
        ct.ThrowIfCancellationRequested();
        OpenBuddyHands(code);
    } catch (...) {
        return platform::async::Task<void>::FromException(std::current_exception());
    }
    return platform::async::Task<void>::CompletedTask();
}

// Takes the same steps as the unstaged path, with the wait in the middle. A change to one must be
// made in the other as well.
platform::async::Task<void> BuddyBattleHandler::BeginStagedBuddyTurn(std::string code, platform::async::CancellationToken ct) {
    if (services_.Context == nullptr || GetRosterBuddy(code) == nullptr) co_return;
    activeCreature_ = GetResident(code);
    if (activeCreature_ != nullptr) {
        SetActiveCaster(activeCreature_);
        auto staging = SetStageActor(code, true);
        co_await std::move(staging);
    }
    // The wait may have lasted a while; a turn cancelled meanwhile must not open its hands.
    ct.ThrowIfCancellationRequested();
    // The state is looked up by code only now, after the wait, because the buddy's state could
    // have been discarded during it.
    OpenBuddyHands(code);
}

void BuddyBattleHandler::OpenBuddyHands(std::string_view code) {
    if (domain::BuddyHandsState* state = HandsStateOf(code)) {
        if (services_.Hands != nullptr) services_.Hands->BeginActorHands(*state);
        // Set even when there is no hand view, so that ReleaseActiveTurn has the same state to
        // close.
        activeState_ = state;
    }
}

void BuddyBattleHandler::ReleaseActiveTurn() {
    if (activeState_ != nullptr) {
        if (services_.Hands != nullptr) {
            // The cards leave the hand before the state is given to EndActorHands. A second
            // release finds activeState_ null and skips both steps.
            services_.Hands->Sort().RemoveAllHandCards();
            services_.Hands->EndActorHands(*activeState_);
        }
        activeState_ = nullptr;
    }
    SetActiveCaster(nullptr);
    activeCreature_ = nullptr;
}

void BuddyBattleHandler::ExpireRoundBonusMana() {
    for (auto& [code, state] : handsStates_) {
        // Bonuses not used by now are dropped from each buddy's state, the acting one's included.
        state->PendingBonusHandCount = 0;
        state->PendingBonusMana = 0;
    }
}

// ---- residents and staging

void BuddyBattleHandler::RemoveResident(size_t index, bool destroy) {
    // The pointer is taken before the erase, which shifts the later residents down by one.
    domain::Creature* creature = residents_[index];
    residents_.erase(residents_.begin() + static_cast<std::ptrdiff_t>(index));
    const auto found = std::find_if(owned_.begin(), owned_.end(), [&](const auto& r) { return &r->Creature == creature; });
    // A creature that this handler does not own is only taken off the list and is not destroyed.
    if (found == owned_.end()) return;
    (*found)->OnDeath.Dispose();
    std::unique_ptr<Resident> kept = std::move(*found);
    owned_.erase(found);
    if (destroy && !kept->Creature.IsDestroyed()) kept->Creature.Destroy();
    // The block outlives the removal: tasks and callers may still hold the creature's address. It
    // is let go in StartOver or with the handler.
    removed_.push_back(std::move(kept));
}

void BuddyBattleHandler::SortResidents() {
    // In roster order, ties kept as they stand: an insertion sort, as a roster holds a few
    // buddies and std::stable_sort would take a buffer from the heap for them.
    for (size_t i = 1; i < residents_.size(); ++i) {
        domain::Creature* const moving = residents_[i];
        // Creatures outside the roster have NotInRoster, and their place follows from how that
        // value compares with the indexes from 0 up.
        const int32_t index = RosterIndexOf(*moving);
        size_t at = i;
        // Strictly greater, so equal ones do not pass each other. For roster indexes 2, 0, 1 the
        // passes give 0, 2, 1 and then 0, 1, 2.
        for (; at > 0 && RosterIndexOf(*residents_[at - 1]) > index; --at) residents_[at] = residents_[at - 1];
        residents_[at] = moving;
    }
}

platform::async::Task<void> BuddyBattleHandler::EnsureResidentsAsync(platform::async::CancellationToken ct) {
    if (services_.Context == nullptr) co_return;
    // Revives come before the rebuild, since a buddy still marked dead would be left out of the
    // roster and get no creature.
    auto reviving = ReviveDeadForRoomAsync(ct);
    co_await std::move(reviving);
    RebuildRoster();
    if (!roster_.empty()) hasRunBuddies_ = true;
    // Counted down, because RemoveResident erases at i: the indexes still to come stay as they
    // were.
    for (size_t i = residents_.size(); i-- > 0;) {
        const std::string_view code = CodeView(*residents_[i]);
        if (code.empty() || GetRosterBuddy(code) == nullptr) RemoveResident(i, true);
    }
    // Over a copy of the roster, as a spawn may change it: the copy takes the storage of the
    // last call's, taken out while in use so that a call made meanwhile copies into its own.
    std::vector<std::shared_ptr<const domain::Buddy>> spawnOrder = std::move(spawnOrder_);
    spawnOrder.assign(roster_.begin(), roster_.end());
    for (const auto& buddy : spawnOrder) {
        if (GetResident(buddy->CodeName()) != nullptr) continue;
        auto spawning = SpawnBuddyCreatureAsync(buddy, ct);
        // Only a buddy spawned just now gets its ultimate added; one that stayed from the last
        // room was skipped above.
        if (co_await std::move(spawning)) AddBuddyUltimate(*buddy);
    }
    spawnOrder.clear();
    spawnOrder_ = std::move(spawnOrder);
    // New creatures were added at the end, so the list is put back in roster order before they are
    // bound to their hand states.
    SortResidents();
    BindHandsStates();
}

void BuddyBattleHandler::AddBuddyUltimate(const domain::Buddy& buddy) {
    if (!services_.Records || !services_.RunData || !services_.RunData->IsInitialized()) return;
    const std::string_view code = buddy.CodeName().view();
    // The result is dropped on purpose: the spawn goes on whether or not the card was added.
    if (const auto ultimate = services_.Records->EquippedUltimateCardOf(code))
        (void)services_.RunData->Runtime().AddBuddySpecialCard(*ultimate, code);
}

// Makes a creature and sets it up, but it joins owned_ and residents_ only in Adopt. If the set-up
// throws, the block is freed and no list has seen it.
platform::async::Task<domain::BuddyCreature*> BuddyBattleHandler::SpawnBuddyCreatureAsync(std::shared_ptr<const domain::Buddy> buddy,
                                                                                platform::async::CancellationToken ct) {
    using Spawned = platform::async::Task<domain::BuddyCreature*>;
    // A set-up that ends at once (a battle without a view makes the bars so) adopts the creature
    // at once, without a coroutine frame; one still under way is waited for by one. A throw ends
    // the returned task, as it would end a coroutine's.
    try {
        if (!buddy || services_.Context == nullptr) return Spawned::FromResult(nullptr);
        ct.ThrowIfCancellationRequested();
        auto resident = std::make_unique<Resident>(std::make_unique<domain::CreatureBuffHandler>());
        domain::BuddyCreature* const creature = &resident->Creature;
        creature->Construct(services_.Context);
        const Vector2 box = buddy->BoxColliderSize();
        // A box of zero in both directions counts as no box given, and the creature's own shape is
        // left alone.
        if (box.x != 0.0f || box.y != 0.0f) creature->ApplyColliderShape(box, buddy->BoxColliderOffset());
        creature->Initialize();
        creature->AnimationMap = domain::CreatureAnimationMap::Default();
        auto initializing = creature->InitializeBuddy(buddy, services_.Context->Player(), ShownNameOf(buddy));
        // This also takes in a set-up that has already failed: AdoptAfterSetUp waits on it, and
        // its error comes out through the returned task.
        if (!initializing.IsCompletedSuccessfully()) return AdoptAfterSetUp(std::move(resident), std::move(buddy), std::move(initializing));
        return Spawned::FromResult(Adopt(std::move(resident), *buddy));
    } catch (...) {
        return Spawned::FromException(std::current_exception());
    }
}

// Everything is taken by value, so the coroutine's frame owns the creature and its buddy during
// the wait.
platform::async::Task<domain::BuddyCreature*> BuddyBattleHandler::AdoptAfterSetUp(std::unique_ptr<Resident> resident,
                                                                               std::shared_ptr<const domain::Buddy> buddy,
                                                                               platform::async::Task<void> initializing) {
    co_await std::move(initializing);
    co_return Adopt(std::move(resident), *buddy);
}

// Completes a creature that is set up and enters it in the lists; from here on GetResident finds
// it.
domain::BuddyCreature* BuddyBattleHandler::Adopt(std::unique_ptr<Resident> resident, const domain::Buddy& buddy) {
    domain::BuddyCreature* const creature = &resident->Creature;
    // Relics go first, as they may change the maximum HP that the carried HP is held to below.
    if (services_.RunData != nullptr && services_.RunData->IsInitialized())
        for (const auto& relic : services_.RunData->Runtime().Relics())
            if (relic) relic->ApplyToNewAlly(creature);
    float hp = 0.0f;
    // HP held by the run is put into the range 0 to MaxHp: 80 carried into a maximum of 60 becomes
    // 60. With none held, the creature keeps the HP its set-up gave it.
    if (services_.RunData != nullptr && services_.RunData->TryTakeBuddyHp(buddy.CodeName(), hp))
        creature->SetCurrentHp(std::clamp(hp, 0.0f, creature->MaxHp()));
    // Hooked up after the HP is set, so that nothing during the set-up reaches HandleBuddyDeath,
    // which expects a listed creature.
    resident->OnDeath = creature->OnDeath.Subscribe([this](domain::Creature& dead) { HandleBuddyDeath(dead); });
    // Moving the owner does not move the block, so the pointer stored next stays good when owned_
    // grows.
    owned_.push_back(std::move(resident));
    residents_.push_back(creature);
    return creature;
}

void BuddyBattleHandler::ApplyPartyFrame(bool animated) {
    // Small only on a battle stage with one resident or none; outside battle the frame is full
    // size whatever the count.
    const bool small = battleStage_ && residents_.size() < 2;
    // The ask is kept even without a stage, and its serial goes up by one each time, so two equal
    // asks in a row can still be told apart.
    partyFrame_ = PartyFrameAsk{small, animated, partyFrame_.Serial + 1};
    if (services_.Staging != nullptr) services_.Staging->SetSmallPartyFrame(small, animated);
}

void BuddyBattleHandler::ApplyRoomStage(bool isBattleRoom, bool visible) {
    // Set first, because the party frame and the placements below both read it.
    battleStage_ = isBattleRoom;
    ApplyPartyFrame(false);
    if (visible && hasRunBuddies_)
        core::TaskExtensions::FireAndLog(SetStageActor(isBattleRoom ? FirstActorCode() : std::nullopt, false), "ApplyRoomStage", __FILE__,
                                         __LINE__);
    SetVisible(visible);
}

void BuddyBattleHandler::SetVisible(bool visible) {
    if (services_.Staging == nullptr) return;
    for (domain::Creature* creature : residents_) services_.Staging->SetVisible(*creature, visible);
}

// The latched order without the buddies that have no resident, so that the fallen leave no gap in
// the queue. The player stays in it without a check.
domain::AllyRoundOrder::Order BuddyBattleHandler::AliveOrder() const {
    domain::AllyRoundOrder::Order order;
    order.reserve(allyOrder_.size());
    for (const domain::AllyActor& actor : allyOrder_)
        if (actor.IsPlayer() || GetResident(*actor.BuddyCode) != nullptr) order.push_back(actor);
    return order;
}

// Works out where each living ally stands. The acting one is at distance 0 and gets the front
// place at full size; the others get standby places by their distance from it in the order.
std::vector<std::pair<domain::Creature*, AllyPlacement>> BuddyBattleHandler::StagePlacements(const std::optional<std::string>& actingCode) const {
    const domain::InGameLocationConfig* location = services_.Location;
    const Vector3 front = location ? location->PlayerPosition() : FallbackFrontPosition;
    const Vector3 base = location ? location->BuddyPosition() : FallbackStandbyPosition;
    const domain::AllyRoundOrder::Order order = AliveOrder();
    const auto count = static_cast<int32_t>(order.size());
    int32_t acting = domain::AllyRoundOrder::IndexOf(&order, actingCode);
    // An actor that is not in the order, such as one that has just fallen, leaves the first in the
    // order at the front.
    if (acting < 0) acting = 0;
    auto placementAt = [&](int32_t distance) {
        if (distance == 0) return AllyPlacement{front, 1.0f, WhiteTint()};
        AllyPlacement placement{base, 1.0f, battleStage_ ? StandbyTint() : WhiteTint()};
        const int32_t slot = distance - 1;
        // Distance 1 uses the first layout entry. Beyond the layout's end, or without a location,
        // the buddy stands at the base position at scale 1.
        if (location != nullptr && slot < static_cast<int32_t>(location->BuddyStandbyLayout().size())) {
            const auto& config = location->BuddyStandbyLayout()[static_cast<size_t>(slot)];
            placement.Position = {base.x + config.Offset().x, base.y + config.Offset().y, base.z + config.Offset().z};
            // The configured value is a difference from full size: -0.2 gives a scale of 0.8. Off
            // the battle stage only the offset is used.
            if (battleStage_) placement.Scale = 1.0f + config.VisualScale();
        }
        return placement;
    };
    std::vector<std::pair<domain::Creature*, AllyPlacement>> out;
    out.reserve(order.size());
    domain::Creature* player = services_.Context ? services_.Context->Player() : nullptr;
    if (player != nullptr && player->IsAlive()) {
        const int32_t index = domain::AllyRoundOrder::IndexOf(&order, std::nullopt);
        out.emplace_back(player, placementAt(index < 0 ? 0 : domain::AllyRoundOrder::QueueDistance(count, acting, index)));
    }
    for (domain::Creature* creature : residents_) {
        const std::string code = CodeOf(*creature);
        const int32_t index = code.empty() ? -1 : domain::AllyRoundOrder::IndexOf(&order, code);
        if (index < 0 || !creature->IsAlive()) continue;
        out.emplace_back(creature, placementAt(domain::AllyRoundOrder::QueueDistance(count, acting, index)));
    }
    return out;
}

platform::async::Task<void> BuddyBattleHandler::SetStageActor(std::optional<std::string> actingCode, bool animated) {
    // Kept before the check for a stage, since HandleBuddyDeath places the survivors again around
    // this actor.
    stagedCode_ = std::move(actingCode);
    // Without a stage nothing is placed: the placements are not worked out, and no frame is made.
    if (services_.Staging == nullptr) return platform::async::Task<void>::CompletedTask();
    return PlaceOnStage(StagePlacements(stagedCode_), animated);
}

// Takes the placements by value, as the caller's list is gone once the coroutine waits.
platform::async::Task<void> BuddyBattleHandler::PlaceOnStage(std::vector<std::pair<domain::Creature*, AllyPlacement>> placements, bool animated) {
    std::vector<platform::async::Task<void>> moves;
    // All moves are started before the first is waited for, so they run side by side and not one
    // after another.
    for (const auto& [creature, placement] : placements) moves.push_back(services_.Staging->Place(*creature, placement, animated));
    for (auto& move : moves) co_await std::move(move);
}

platform::async::Task<void> BuddyBattleHandler::StagePlayerFront() {
    // With no buddies in this run the player has not been moved from the front, so there is
    // nothing to wait for.
    if (!hasRunBuddies_) return platform::async::Task<void>::CompletedTask();
    return SetStageActor(std::nullopt, true);
}

platform::async::Task<void> BuddyBattleHandler::StageNextRoundFirstActor() {
    if (!hasRunBuddies_) return platform::async::Task<void>::CompletedTask();
    return SetStageActor(FirstActorCode(), true);
}

void BuddyBattleHandler::ClearBuffs() {
    for (domain::Creature* creature : residents_)
        if (auto* buffs = dynamic_cast<domain::CreatureBuffHandler*>(&creature->BuffHandler()))
            core::TaskExtensions::FireAndLog(buffs->ClearAll(), "ClearBuffs", __FILE__, __LINE__);
}

void BuddyBattleHandler::DespawnResidents() {
    // Noted before the loop below empties the list, as it decides whether the player has to be put
    // back.
    const bool hadResidents = !residents_.empty();
    stagedCode_.reset();
    hasRunBuddies_ = false;
    battleStage_ = false;
    pendingReviveFx_.clear();
    while (!residents_.empty()) RemoveResident(residents_.size() - 1, true);
    domain::Creature* player = services_.Context ? services_.Context->Player() : nullptr;
    if (hadResidents && player != nullptr && services_.Staging != nullptr) {
        // With the queue gone the player may be standing in a standby place, smaller and tinted;
        // this restores position, scale and tint at once.
        const Vector3 front = services_.Location ? services_.Location->PlayerPosition() : FallbackFrontPosition;
        core::TaskExtensions::FireAndLog(services_.Staging->Place(*player, {front, 1.0f, WhiteTint()}, false), "DespawnResidents", __FILE__,
                                         __LINE__);
    }
}

// ---- death, revive, HP capture

void BuddyBattleHandler::DiscardHandsState(const std::string& code) {
    const auto found = std::find_if(handsStates_.begin(), handsStates_.end(), [&](const auto& entry) { return entry.first == code; });
    if (found == handsStates_.end()) return;
    // Taken out of the list first, so HandsStateOf no longer finds it, whether its cards go now or
    // later.
    std::unique_ptr<domain::BuddyHandsState> state = std::move(found->second);
    handsStates_.erase(found);
    battle::GameBattleHandler* battle = services_.Battle;
    if (battle != nullptr && battle->IsExecuting()) {
        // A card job of this buddy may be running: its cards go after every job queued so far.
        domain::BuddyHandsState* raw = state.get();
        // Keeps the state alive under its bare pointer until the queued job has destroyed the
        // cards.
        retiredStates_.push_back(std::move(state));
        battle->PushExecute([this, raw](platform::async::CancellationToken) -> platform::async::Task<void> {
            DestroyCards(*raw);
            KeepPileStorage(*raw);
            // The last step, as it frees the state that raw points to.
            std::erase_if(retiredStates_, [raw](const auto& s) { return s.get() == raw; });
            return platform::async::Task<void>::CompletedTask();
        });
        return;
    }
    DestroyCards(*state);
    KeepPileStorage(*state);
}

// Runs inside the creature's own death event, so the creature is taken off residents_ but its
// block stays in owned_; freeing it here would pull it from under the caller.
void BuddyBattleHandler::HandleBuddyDeath(domain::Creature& creature) {
    const auto found = std::find_if(owned_.begin(), owned_.end(), [&](const auto& r) { return &r->Creature == &creature; });
    if (found != owned_.end()) (*found)->OnDeath.Dispose();
    const std::string code = CodeOf(creature);
    if (code.empty()) return;
    if (&creature == activeCreature_) {
        // A buddy that falls in its own turn ends that turn. The hands are closed while its state
        // still exists, before DiscardHandsState at the end takes it.
        ReleaseActiveTurn();
        if (services_.Hands != nullptr) services_.Hands->StashActorHand();
        if (services_.Battle != nullptr) services_.Battle->EndPlayerTurn();
    }
    if (services_.RunData != nullptr && services_.RunData->IsInitialized()) services_.RunData->Runtime().MarkBuddyDead(code);
    const auto at = std::find(residents_.begin(), residents_.end(), &creature);
    if (at != residents_.end()) residents_.erase(at);
    // After the erase, so the survivors are counted: when one of two residents falls in battle,
    // the frame becomes small.
    ApplyPartyFrame(true);
    // Closes the gap in the queue around the actor already staged, which may be the player (no
    // value). If the staged actor is the one that fell, nothing is moved here.
    if (battleStage_ && stagedCode_ != code)
        core::TaskExtensions::FireAndLog(SetStageActor(stagedCode_, true), "HandleBuddyDeath", __FILE__, __LINE__);
    roster_.erase(std::remove_if(roster_.begin(), roster_.end(), [&](const auto& b) { return b->CodeName() == code; }), roster_.end());
    // The roster no longer matches what RebuildRoster made, so the next rebuild makes it again,
    // and StartOver does not put it on standby.
    rosterMade_ = false;
    // Unbound first: the next call may free the state, and the creature lives on.
    if (auto* buddy = creature.AsBuddy()) buddy->BindHandsState(nullptr);
    DiscardHandsState(code);
}

int32_t BuddyBattleHandler::ReviveHpPercent() const {
    catalog::SpecLookup* lookup = Lookup();
    if (lookup == nullptr) return DefaultReviveHpPercent;
    // A negative setting counts as 0, and ReviveHp then still gives 1 HP.
    return std::max(0, lookup->ConfigInt(CONFIG_REVIVE_HP_PERCENT, DefaultReviveHpPercent));
}

int32_t BuddyBattleHandler::ReviveHp(int32_t maxHp, int32_t hpPercent) {
    // Multiplied in 64 bits: 30,000,000 HP at 100 percent is 3,000,000,000 before the division,
    // more than an int32_t holds.
    const int64_t product = static_cast<int64_t>(maxHp) * std::max(hpPercent, 0);
    const int32_t hp = domain::RoundHalfEven(static_cast<float>(product) / 100.0f);
    // A revived buddy has at least 1 HP. A maximum of 120 at 30 percent gives 36, while 0 percent
    // gives 0 and is raised to 1.
    return hp < 1 ? 1 : hp;
}

platform::async::Task<void> BuddyBattleHandler::ReviveDeadForRoomAsync(platform::async::CancellationToken ct) {
    // Most rooms have no fallen buddy to bring back: then nothing is waited for, and no coroutine
    // frame is made for it.
    if (services_.RunData == nullptr || !services_.RunData->IsInitialized() || services_.RunData->Runtime().DeadBuddyCodes().empty())
        return platform::async::Task<void>::CompletedTask();
    return ReviveDeadAsync(std::move(ct));
}

platform::async::Task<void> BuddyBattleHandler::ReviveDeadAsync(platform::async::CancellationToken ct) {
    // A copy: each revive takes its buddy off the list.
    const std::vector<std::string> dead = services_.RunData->Runtime().DeadBuddyCodes();
    const int32_t percent = ReviveHpPercent();
    for (const std::string& code : dead) {
        auto reviving = ReviveBuddy(code, percent, ct);
        // Only those that came back are noted for the effect, which waits for TakeReviveFxTargets.
        if (co_await std::move(reviving)) pendingReviveFx_.push_back(code);
    }
}

// Brings a fallen buddy back in one of two ways: in a running battle it spawns at once with its
// own hand state, otherwise only its HP is noted for the next spawn. False means that nobody was
// revived.
platform::async::Task<bool> BuddyBattleHandler::ReviveBuddy(std::string code, int32_t hpPercent, platform::async::CancellationToken ct) {
    GameUserData* run = services_.RunData;
    // Unmarking doubles as the test that the buddy was dead, so a second revive of the same code
    // ends here.
    if (run == nullptr || !run->UnmarkBuddyDead(code)) co_return false;
    catalog::SpecLookup* lookup = Lookup();
    auto buddy = lookup ? lookup->BuddyObject(code) : nullptr;
    if (!buddy) co_return false;
    if (services_.Battle != nullptr && services_.Battle->IsBattleRunning()) {
        auto spawning = SpawnBuddyCreatureAsync(buddy, ct);
        domain::BuddyCreature* creature = co_await std::move(spawning);
        if (creature == nullptr) {
            // Puts back the mark removed above, since no creature came of it and the buddy must
            // not count as living.
            run->Runtime().MarkBuddyDead(code);
            co_return false;
        }
        // Before the hand state is seeded: StartingDeckOf keeps a starting deck only for a buddy
        // the roster holds.
        InsertRosterInFormationOrder(buddy);
        const int32_t hp = ReviveHp(static_cast<int32_t>(creature->MaxHp()), hpPercent);
        // Overrides whatever HP Adopt gave the creature, after its relics have settled MaxHp.
        creature->SetCurrentHp(static_cast<float>(hp));
        const auto [mana, hands] = RelicAllyResource();
        handsStates_.emplace_back(code, SeedHandsState(*buddy, mana, hands));
        creature->BindHandsState(HandsStateOf(code));
        if (domain::IBattleLogService* log = services_.Context ? services_.Context->Log() : nullptr) log->RecordRevive(creature, hp);
        core::TaskExtensions::FireAndLog(SetStageActor(CurrentActingCode(), false), "ReviveBuddy", __FILE__, __LINE__);
        domain::CreatureSummon::Play(creature);
        auto summoning = domain::CreatureSummon::WaitAsync(creature, ct);
        co_await std::move(summoning);
        co_return true;
    }
    const domain::Creature* player = services_.Context ? services_.Context->Player() : nullptr;
    // There is no creature yet, so the HP comes from the base maximum, without what relics add on
    // spawning. Adopt picks it up through TryTakeBuddyHp.
    run->Runtime().SetBuddyHp(code, static_cast<float>(ReviveHp(domain::BuddyCreature::BaseMaxHp(buddy.get(), player), hpPercent)));
    co_return true;
}

std::vector<domain::Creature*> BuddyBattleHandler::TakeReviveFxTargets(bool roomIsBattle) {
    std::vector<domain::Creature*> targets;
    // Outside a battle room the list is left as it is, so the effect plays in the next battle room
    // instead of being lost.
    if (pendingReviveFx_.empty() || !roomIsBattle) return targets;
    const std::vector<std::string> codes = std::move(pendingReviveFx_);
    pendingReviveFx_.clear();
    for (const std::string& code : codes) {
        domain::BuddyCreature* creature = GetResident(code);
        // A buddy revived earlier may have left or fallen again since, and is then passed over.
        if (creature != nullptr && creature->IsAlive()) targets.push_back(creature);
    }
    return targets;
}

void BuddyBattleHandler::CaptureResidentHp(std::vector<std::string>* codes, std::vector<float>* values) const {
    // The two lists are filled in step, code and HP at the same index, so one without the other is
    // of no use and nothing is written.
    if (codes == nullptr || values == nullptr) return;
    const size_t pending = services_.RunData != nullptr && services_.RunData->IsInitialized()
                               ? services_.RunData->Runtime().PendingBuddyHp().size()
                               : 0;
    // Room is added to what the lists already hold, as the entries are appended and not written
    // over.
    codes->reserve(codes->size() + residents_.size() + pending);
    values->reserve(values->size() + residents_.size() + pending);
    for (domain::Creature* creature : residents_) {
        std::string code = CodeOf(*creature);
        if (code.empty() || !creature->IsAlive()) continue;
        codes->push_back(std::move(code));
        values->push_back(creature->CurrentHp());
    }
    // A buddy not on the stage yet whose HP the run holds (a resumed run's buddies before the
    // first room puts them there): that HP is theirs until a room spawns them, so it is saved as
    // it was restored, or a save made on the way there would bring them back at full HP.
    if (services_.RunData == nullptr || !services_.RunData->IsInitialized()) return;
    for (const auto& [code, hp] : services_.RunData->Runtime().PendingBuddyHp()) {
        // A resident's HP has been written from the creature above; the noted value is skipped so
        // that a code is not saved twice with two values.
        if (GetResident(code) != nullptr) continue;
        codes->push_back(code);
        values->push_back(hp);
    }
}

}  // namespace cb::run
