/*
 * The doubles stand where the run, its screen and its tables would be, and RunDoubles wires them
 * into one RewardContext by plain pointer. Code under test gets that context, reaches a double
 * through its getter, and leaves its effects in public fields that the test reads afterwards.
 * Scripts such as gate, pending, answer or livingBuddies are set before the call. Tasks finish at
 * once unless a script holds them open or makes them fail, so a test can stop a use case halfway
 * and look at the state. Relics granted to the run write into the run's own journal, which puts
 * deck changes and relic hooks into one comparable order.
 */
#pragma once
// Doubles of the run for the reward use cases and the room rewards: a run data that makes its
// own copies of granted cards and relics, recording presentations, a scripted card picker, a
// reward screen, the tables by code, a hand with a mana zone, and a context over them.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "domain/card/Card.h"
#include "domain/context/IHands.h"
#include "domain/context/IManaZone.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IRelicHooks.h"
#include "domain/dungeon/DungeonRandom.h"
#include "domain/relic/IBootyView.h"
#include "domain/relic/Relics.h"
#include "domain/relic/reward/ICardPicker.h"
#include "domain/relic/reward/IRewardFx.h"
#include "domain/relic/reward/IRewardTables.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/CompletionSource.h"
#include "profile/currency/Currency.h"

namespace cb::domain::testing {

using async::CancellationToken;
using async::CompletionSource;
using async::Task;

// Only the code is filled in and the text resolver is empty, so the currency serves for matching
// by code and not for display.
inline std::shared_ptr<const profile::Currency> MakeCurrency(const std::string& code) {
    tables::ServerItemRow row;
    row.CodeName = code;
    return std::make_shared<const profile::Currency>(row, profile::TextResolver{});
}

// AddRelics reads nothing but the code from such a relic, so the other columns can keep their
// defaults.
inline std::shared_ptr<const Relics> MakeRunRelic(const std::string& code) {
    tables::RelicsRow row;
    row.CodeName = code;
    return std::make_shared<const Relics>(row);
}

// The run's copy of a relic: records the run hooks that reach it.
class RecordingRelic final : public IRelicHooks {
public:
    // The journal is borrowed and used without a null check. It must exist and outlive the relic;
    // in practice it is the one of the FakeRunData that owns the relic.
    RecordingRelic(std::string code, std::vector<std::string>* journal) : code_(std::move(code)), journal_(journal) {}
    // A factor of 1 leaves damage as it is, so holding this relic does not disturb a calculation.
    float GetDamageMultiplier(const DamageContext&) const override { return 1.0f; }
    Task<void> ExecuteGameStart(IBattleContext*, Ct) override {
        journal_->push_back("GameStart " + code_);
        return Task<void>::CompletedTask();
    }
    // The card, the token and the journal line are recorded before the failure flag is looked at,
    // so a failing hook still shows that it was reached. A missing card is written as "-". The
    // failure comes back as a faulted task, not as a throw from the call.
    Task<void> ExecuteBootyCardGet(Card* card, IBattleContext*, Ct ct) override {
        cardsHeard.push_back(card);
        tokensHeard.push_back(ct);
        journal_->push_back("BootyCardGet " + code_ + " " + (card ? card->CodeName().str() : "-"));
        if (failBootyCardGet) return Task<void>::FromException(std::make_exception_ptr(std::runtime_error("relic broke")));
        return Task<void>::CompletedTask();
    }
    const std::string& Code() const { return code_; }
    std::vector<Card*> cardsHeard;
    std::vector<CancellationToken> tokensHeard;
    bool failBootyCardGet = false;

private:
    std::string code_;
    std::vector<std::string>* journal_;
};

// The relics keep a pointer to this object's journal, so the object has to stay in place once a
// relic was added.
class FakeRunData final : public IRunData {
public:
    // The span looks straight into relicPtrs. Adding a relic may reallocate that vector, so a span
    // taken before AddRelics must not be used after it.
    std::span<IRelicHooks* const> Relics() const override { return relicPtrs; }
    // The list is a snapshot: it does not follow later deck changes, but its card pointers stay
    // valid when the deck vector grows, because the cards live on the heap.
    std::vector<Card*> Cards() const override {
        std::vector<Card*> out;
        for (const auto& c : deck) out.push_back(c.get());
        return out;
    }
    const DeckConfig* Deck() const override { return deckConfig; }
    // The card is cloned, so the returned pointer is the run's copy and never the argument. The
    // acquired flag changes only the journal text: "AddCard A" when true, "AddCard(quiet) A" when
    // false.
    Card* AddCard(const Card& card, bool acquired) override {
        deck.push_back(card.Clone());
        journal.push_back(std::string(acquired ? "AddCard " : "AddCard(quiet) ") + card.CodeName().str());
        return deck.back().get();
    }
    // Cards are matched by address, not by code, so of two equal cards only the one passed in
    // leaves. A pointer that is not in the deck gives false and no journal line.
    bool RemoveCard(Card* card, bool removed) override {
        for (auto it = deck.begin(); it != deck.end(); ++it) {
            if (it->get() != card) continue;
            journal.push_back(std::string(removed ? "RemoveCard " : "RemoveCard(quiet) ") + card->CodeName().str());
            // Ownership moves to removedCards before the slot is erased, so a caller can go on
            // reading the card it has just removed.
            removedCards.push_back(std::move(*it));
            deck.erase(it);
            return true;
        }
        return false;
    }
    // Both lists grow together and keep the same order. The journal line is written before the
    // caller gets the copy, so "AddRelics Lamp" comes ahead of any hook that is then run on it.
    IRelicHooks* AddRelics(const ::cb::domain::Relics& relic) override {
        relics.push_back(std::make_unique<RecordingRelic>(relic.CodeName().str(), &journal));
        relicPtrs.push_back(relics.back().get());
        journal.push_back("AddRelics " + relic.CodeName().str());
        return relics.back().get();
    }
    // Yields the first count relics that the run does not hold yet, in pool order. With a pool of
    // A, B, C, A already held and a count of 1, the result is B. The random source is recorded but
    // not drawn from, so the outcome is fixed.
    RelicList GetAvailableRelics(const RelicList* pool, int32_t count, DungeonRandom* random) override {
        availabilityCalls.push_back({pool ? *pool : RelicList{}, count, random});
        // A null pool and an empty one both fall back to randomPool, and both are recorded as an
        // empty Pool.
        const RelicList& from = pool && !pool->empty() ? *pool : randomPool;
        RelicList out;
        for (const auto& relic : from) {
            bool owned = false;
            for (const auto& held : relics) owned = owned || held->Code() == relic->CodeName().str();
            if (!owned && static_cast<int32_t>(out.size()) < count) out.push_back(relic);
        }
        return out;
    }
    // The index operator creates the entry even for an amount of 0. An empty map therefore proves
    // that no grant was made at all, which is more than a zero total would show.
    void AddCurrency(std::string_view code, int64_t amount) override { currencies[std::string(code)] += amount; }
    void AddOutgameGained(std::string_view code, int64_t amount) override { outgame[std::string(code)] += amount; }
    // Each call gives one draw per living buddy, without any card behind it. Tests count the draws
    // and do not look into them.
    std::vector<BuddyCardDraw> DrawBuddyRewardCards() override {
        journal.push_back("DrawBuddyRewardCards");
        std::vector<BuddyCardDraw> draws;
        for (int32_t i = 0; i < livingBuddies; ++i) draws.push_back({nullptr, nullptr, i});
        return draws;
    }
    // Every code counts as unlocked unless a test puts it into locked.
    bool IsCardUnlocked(std::string_view code) const override { return locked.count(std::string(code)) == 0; }

    // A copy of the card in the deck, as a run deck holds it.
    Card* Hold(const std::shared_ptr<const Card>& card) {
        // Unlike AddCard this writes no journal line, so preparing a deck does not mix with what
        // the tested code did.
        deck.push_back(card->Clone());
        return deck.back().get();
    }

    struct AvailabilityCall {
        RelicList Pool;
        int32_t Count;
        DungeonRandom* Random;
    };
    std::vector<std::unique_ptr<Card>> deck;
    std::vector<std::unique_ptr<Card>> removedCards;
    std::vector<std::unique_ptr<RecordingRelic>> relics;
    // Relics() needs a contiguous row of interface pointers, which the owning vector cannot offer,
    // so this one mirrors it.
    std::vector<IRelicHooks*> relicPtrs;
    std::vector<std::string> journal;
    std::map<std::string, int64_t> currencies, outgame;
    std::vector<AvailabilityCall> availabilityCalls;
    RelicList randomPool;
    const DeckConfig* deckConfig = nullptr;
    std::set<std::string> locked;
    int32_t livingBuddies = 0;
};

// Records every presentation; a presentation waits on gate when one is set.
class RecordingFx final : public IRewardFx {
public:
    Task<void> CurrencyGain(const profile::Currency& currency, int32_t amount) override {
        return Record("CurrencyGain " + currency.CodeName().str() + " " + std::to_string(amount));
    }
    Task<void> OutgameCurrencyGain(const profile::Currency& currency, int32_t amount) override {
        return Record("OutgameCurrencyGain " + currency.CodeName().str() + " " + std::to_string(amount));
    }
    Task<void> ManaGain(int32_t before, int32_t after) override {
        return Record("ManaGain " + std::to_string(before) + " " + std::to_string(after));
    }
    Task<void> RelicObtain(const Relics& relic) override { return Record("RelicObtain " + relic.CodeName().str()); }
    Task<void> CardObtain(const Card& card) override { return Record("CardObtain " + card.CodeName().str()); }
    // The failure branch records the line too, but it skips the gate: the task is faulted at once
    // even when a gate is set.
    Task<void> CardsObtain(std::vector<std::shared_ptr<const Card>> cards, Ct) override {
        std::string line = "CardsObtain";
        for (const auto& c : cards) line += " " + c->CodeName().str();
        if (failCardsObtain) {
            calls.push_back(line);
            return Task<void>::FromException(std::make_exception_ptr(std::runtime_error("no card art")));
        }
        return Record(line);
    }
    // Only the number of draws is kept, since the draws of FakeRunData carry no cards.
    Task<void> BuddyCardsObtain(std::vector<BuddyCardDraw> draws, Ct) override {
        return Record("BuddyCardsObtain " + std::to_string(draws.size()));
    }
    // This one has nothing to wait for, so it writes to calls directly and a gate does not hold it
    // back.
    void CreditOutgameImmediately(std::string_view code, int32_t amount) override {
        calls.push_back("CreditOutgameImmediately " + std::string(code) + " " + std::to_string(amount));
    }

    std::vector<std::string> calls;
    // All presentations share this one source. Once it is completed, later presentations end at
    // once until a test puts in a new one.
    std::unique_ptr<CompletionSource<void>> gate;
    bool failCardsObtain = false;

private:
    // The line is stored before the task is handed out, so a test can see the call while its
    // presentation is still pending.
    Task<void> Record(std::string line) {
        calls.push_back(std::move(line));
        return gate ? gate->Task() : Task<void>::CompletedTask();
    }
};

// Picks scripted cards; a deck choice answers with answer (or waits on pending when set).
class ScriptedPicker final : public ICardPicker {
public:
    // The picks are made inside the call, before the task is returned, and onPicked must be set.
    // An empty offer picks nothing.
    Task<void> Select(int32_t count, const CardPickOptions& options, OnPicked onPicked, Ct ct) override {
        selectCounts.push_back(count);
        lastOptions = options;
        lastToken = ct;
        const int32_t picks = closeAfter ? std::min(count, *closeAfter) : count;
        // The offer is reused from the start when it is shorter than the count: offering A and B
        // for 3 picks gives A, B, A. With closeAfter at 1 only A is picked.
        for (int32_t i = 0; i < picks && !offer.empty(); ++i) onPicked(*offer[static_cast<size_t>(i) % offer.size()]);
        return Task<void>::CompletedTask();
    }
    Task<void> SelectFixed(std::vector<std::shared_ptr<const Card>> fixedCards, bool cancelable, OnPicked onPicked, Ct ct) override {
        std::string line = std::string("SelectFixed") + (cancelable ? " cancelable" : "");
        for (const auto& c : fixedCards) line += " " + c->CodeName().str();
        fixedCalls.push_back(line);
        lastToken = ct;
        // The first card is taken. Here closeAfter works as a plain switch: any value, not just 0,
        // means that the choice is closed without a pick.
        if (!fixedCards.empty() && !closeAfter) onPicked(*fixedCards.front());
        return Task<void>::CompletedTask();
    }
    Task<Card*> Enhance(std::vector<Card*> candidates, Ct ct) override { return Answer("Enhance", candidates, ct); }
    Task<Card*> Remove(std::vector<Card*> candidates, Ct ct) override { return Answer("Remove", candidates, ct); }
    Task<Card*> Change(std::vector<Card*> candidates, std::shared_ptr<const Card> replacement, Ct ct) override {
        // The replacement is stored before the answer is worked out, so it is on record even when
        // the choice then fails or is declined.
        replacements.push_back(replacement);
        return Answer("Change", candidates, ct);
    }

    std::vector<std::shared_ptr<const Card>> offer;
    std::optional<int32_t> closeAfter;
    std::vector<int32_t> selectCounts;
    CardPickOptions lastOptions;
    Ct lastToken;
    std::vector<std::string> fixedCalls;
    // Deck choices: the candidates' codes per call.
    std::vector<std::pair<std::string, std::vector<std::string>>> deckChoices;
    std::vector<std::shared_ptr<const Card>> replacements;
    // Which candidate the player takes (none: backs out).
    std::optional<size_t> answer;
    // When set, the test decides when the choice ends and with which card, and answer is ignored.
    std::unique_ptr<CompletionSource<Card*>> pending;
    bool fail = false;

private:
    // The candidates are kept as codes, so the record stays readable after the deck has changed. A
    // failure goes before a pending choice, and that before answer. With candidates A and B an
    // answer of 1 yields B, while 2 is out of range and counts as backing out.
    Task<Card*> Answer(const char* kind, const std::vector<Card*>& candidates, Ct ct) {
        lastToken = ct;
        std::vector<std::string> codes;
        for (const Card* c : candidates) codes.push_back(c->CodeName().str());
        deckChoices.push_back({kind, codes});
        if (fail) return Task<Card*>::FromException(std::make_exception_ptr(std::runtime_error("picker broke")));
        if (pending) return pending->Task();
        Card* chosen = answer && *answer < candidates.size() ? candidates[*answer] : nullptr;
        return Task<Card*>::FromResult(chosen);
    }
};

// The destroy token and the alive flag are independent, so cancelling one does not change the
// other and a test sets each as it needs. Slots are kept as borrowed pointers.
class RecordingView final : public IBootyView {
public:
    CancellationToken DestroyToken() const override { return destroy.Token(); }
    bool IsAlive() const override { return alive; }
    void TakeEndBooty(IBootySlot& slot) override { events.push_back({"end", &slot}); }
    void TakeCancelBooty(IBootySlot& slot) override { events.push_back({"cancel", &slot}); }

    // Leaves the slots out, so the order of ends and cancels can be compared with a plain list.
    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.first);
        return out;
    }
    async::CancellationTokenSource destroy;
    bool alive = true;
    std::vector<std::pair<std::string, IBootySlot*>> events;
};

// Only cards, relics and currencies can be filled. The other lookups have a fixed answer: no
// reward, nothing excluded, nothing parsed.
class FakeTables final : public IRewardTables {
public:
    std::shared_ptr<const RandomReward> RandomRewardObject(std::string_view) const override { return nullptr; }
    bool IsCardExcluded(std::string_view) const override { return false; }
    // Reads the same map as CurrencyObject, so a code is a currency exactly when it has an entry
    // there.
    bool IsCurrency(std::string_view code) const override { return currencies.count(std::string(code)) != 0; }
    std::optional<text::ObtainableItem> ParseObtainItem(std::string_view) const override { return std::nullopt; }
    std::optional<CampaignRewards> Campaign(std::string_view) const override { return std::nullopt; }
    std::optional<FloorRewards> LobbyDungeonFloor(std::string_view, int32_t) const override { return std::nullopt; }
    std::shared_ptr<const Card> CardObject(std::string_view code) const override { return Find(cards, code); }
    std::shared_ptr<const Relics> RelicObject(std::string_view code) const override { return Find(relics, code); }
    std::shared_ptr<const profile::Currency> CurrencyObject(std::string_view code) const override { return Find(currencies, code); }

    std::map<std::string, std::shared_ptr<const Card>> cards;
    std::map<std::string, std::shared_ptr<const Relics>> relics;
    std::map<std::string, std::shared_ptr<const profile::Currency>> currencies;

private:
    template <class Map>
    static typename Map::mapped_type Find(const Map& map, std::string_view code) {
        // The map is keyed by std::string and has no lookup by view, so the code is copied first.
        // An unknown code gives null.
        const auto it = map.find(std::string(code));
        return it == map.end() ? nullptr : it->second;
    }
};

// A hand whose only zone is the mana zone: base mana = starting mana + mana from stats.
class ManaHands final : public IHands, public IManaZone {
public:
    IHandZone* HandsSort() override { return nullptr; }
    // Hands and mana zone are one object, so a test sets initMana and statMana directly and the
    // code under test sees them here.
    IManaZone* HandsMana() override { return this; }
    ICemeteryZone* HandsCemetery() override { return nullptr; }
    IDeckZone* HandsDeck() override { return nullptr; }
    const std::vector<Card*>& CurrentTurnUseCards() const override { return none_; }
    const std::vector<Card*>& PreviousTurnUseCards() const override { return none_; }
    void FillUseCardsOf(const Creature*, bool, std::vector<Card*>&) const override {}
    int32_t UseCountOf(const Creature*) const override { return 0; }
    int32_t TurnZeroCostUseCount() const override { return 0; }
    Task<void> InsertCardsAsync(std::vector<Card*>, CardInsertTarget, CardInsertSource, CemeteryReason, bool, CancellationToken) override {
        return Task<void>::CompletedTask();
    }
    int32_t CurrentMana() const override { return BaseMana(); }
    // With a starting mana of 2 and 1 from stats the base is 3; raising the starting mana to 4
    // makes it 5.
    int32_t BaseMana() const override { return initMana + statMana; }
    int32_t InitMana() const override { return initMana; }
    void SetInitMana(int32_t value) override { initMana = value; }
    int32_t UsedMana() const override { return 0; }
    // Adding or using mana has no effect here, so only a change of the starting mana becomes
    // visible to a test.
    void AddMana(int32_t) override {}
    bool UseMana(int32_t) override { return false; }

    int32_t initMana = 3;
    int32_t statMana = 0;

private:
    std::vector<Card*> none_;
};

// The pointers are borrowed and null until set. Tests set one back to null to reach the branch
// where that part of the run is absent.
class RewardContext final : public IBattleContext {
public:
    Creature* Player() const override { return player; }
    IRunData* GameUserData() const override { return run; }
    ::cb::domain::DungeonRandom* DungeonRandom() const override { return random; }
    ICardPicker* Picker() const override { return picker; }
    IRewardFx* RewardFx() const override { return fx; }
    const IRewardTables* RewardTables() const override { return tables; }
    IHands* UICardHands() const override { return hands; }

    Creature* player = nullptr;
    IRunData* run = nullptr;
    ::cb::domain::DungeonRandom* random = nullptr;
    ICardPicker* picker = nullptr;
    IRewardFx* fx = nullptr;
    const IRewardTables* tables = nullptr;
    IHands* hands = nullptr;
};

// One run with every double wired in.
struct RunDoubles {
    FakeRunData run;
    RecordingFx fx;
    ScriptedPicker picker;
    FakeTables tables;
    ManaHands hands;
    RewardContext context;
    // The context holds addresses of its sibling members, so the whole struct must be used where
    // it was built. The player and the random streams are not wired and stay null unless a test
    // sets them.
    RunDoubles() {
        context.run = &run;
        context.fx = &fx;
        context.picker = &picker;
        context.tables = &tables;
        context.hands = &hands;
    }
};

}  // namespace cb::domain::testing
