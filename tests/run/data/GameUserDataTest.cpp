/*
 * Checks the run data (GameUserData) and its runtime, the player records read through
 * UserDataRunRecords and the in-run currency source against a small set of tables built in memory.
 * The fixture builds the lookup, connects the run data to a real observer hub and hands it
 * services made of fixture members. A test fills in the records, calls Start to make a runtime,
 * changes something and then compares returned values, raised events, hub recordings and reported
 * texts. The order matters: a change such as AddCurrency throws before Initialize, and
 * subscriptions made on the runtime end with it, while those on the run data's own events live
 * through later starts.
 */
#include "run/data/GameUserData.h"

#include <gtest/gtest.h>

#include <map>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/stage/CardManager.h"
#include "catalog/lookup/ISpecCatalogSource.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/card/Card.h"
#include "domain/card/CardEnums.h"
#include "domain/context/IEnemyField.h"
#include "domain/creature/IBattleContext.h"
#include "domain/dungeon/DungeonRandom.h"
#include "domain/relic/Relics.h"
#include "managers/behaviors/GameBehaviors.h"
#include "managers/userdata/UserDataManager.h"
#include "managers/observer/ObserverManager.h"
#include "platform/base/Log.h"
#include "profile/records/UserDataKeys.h"
#include "profile/records/UserDataRegistry.h"
#include "run/data/InGameCurrencyChangeSource.h"
#include "run/data/SeededRandomSource.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SpecTables.h"
#include "tests/fixtures/NullBattleContext.h"

namespace cb::run {
namespace {

using domain::Card;

// The Level rows of one code decide how far a card can be enhanced. Strike gets levels 0, 1 and 2,
// so an asked level of 3 or 5 ends at 2; Nova gets 0 and 1 and ends at 1. ExecuteBehaviors is an
// empty JSON array, so the row parses but carries no behaviour.
tables::Card_AbilityRow Ability(int32_t id, const std::string& code, int32_t level) {
    tables::Card_AbilityRow row{};
    row.Id = id;
    row.CardCode = code;
    row.Level = level;
    row.ExecuteBehaviors = "[]";
    return row;
}

// The category decides where the run keeps the card: Normal rows go to the deck, Special rows to
// the special cards, which the deck never lists.
tables::CardRow CardOf(int32_t id, const std::string& code, tables::CardCategory category = tables::CardCategory::Normal) {
    tables::CardRow row{};
    row.Id = id;
    row.CardCode = code;
    row.CardCategory = category;
    return row;
}

// randomPool decides whether the relic can turn up when GetAvailableRelics is called with a null
// pool. gameStart takes behaviour JSON and is by default left empty, which makes a relic that
// hears no hook.
tables::RelicsRow RelicOf(int32_t id, const std::string& code, bool randomPool, std::string gameStart = {}) {
    tables::RelicsRow row{};
    row.Id = id;
    row.CodeName = code;
    row.IsRandomPool = randomPool;
    row.GameStartBehaviors = std::move(gameStart);
    return row;
}

// Each entry of cards starts with a card code followed by two numbers. A code without a card row
// is accepted here and is dropped with a warning when the buddy draws.
tables::BuddyRow BuddyOf(int32_t id, const std::string& code, std::vector<std::string> cards) {
    tables::BuddyRow row{};
    row.Id = id;
    row.CodeName = code;
    row.Cards = std::move(cards);
    return row;
}

// The player's records as the run reads them.
class Records final : public IRunPlayerRecords {
public:
    // The getters return copies of public fields as they are at the call. A test can therefore
    // change a field between two calls on the run data and see whether the run reads the records
    // again or works from what it took before.
    std::vector<profile::UserCardEnhance> GetDefCardEnhance() const override { return defEnhance; }
    std::vector<std::shared_ptr<const Card>> GetCards() const override { return cards; }
    std::vector<std::shared_ptr<const domain::Relics>> GetRelics() const override { return relics; }
    std::vector<std::string> Formation() const override { return formation; }
    // An empty optional means the buddy is not owned, which differs from owning it at tier 0. The
    // buddy tests rely on this: B1 to B4 are owned at tier 0, while B9 is left out of tiers and
    // gives no draw.
    std::optional<int32_t> OwnedBuddyTier(std::string_view code) const override {
        for (const auto& [owned, tier] : tiers)
            if (owned == code) return tier;
        return std::nullopt;
    }
    // Answers the same level for every code and leaves the capping to the caller, so a test can
    // set 5 and watch it cut down to a card's top level.
    int32_t CardEnhance(std::string_view) const override { return cardEnhance; }

    std::vector<profile::UserCardEnhance> defEnhance;
    std::vector<std::shared_ptr<const Card>> cards;
    std::vector<std::shared_ptr<const domain::Relics>> relics;
    std::vector<std::string> formation;
    std::vector<std::pair<std::string, int32_t>> tiers;
    int32_t cardEnhance = 0;
};

// A field without enemies whose one adjustable answer is whether the run uses gold. Clearing
// usesGold makes the relic offers drop relics that grant gold.
class Field final : public domain::IEnemyField {
public:
    std::vector<domain::Creature*> AliveEnemies() const override { return {}; }
    std::vector<domain::Creature*> ReserveAliveEnemies() const override { return {}; }
    bool RunUsesGold() const override { return usesGold; }
    bool usesGold = true;
};

// Supplies the run with its enemy field and leaves the rest to the null context. The pointer is
// not owned; the fixture sets it to its own Field.
class Scene final : public domain::test::NullBattleContext {
public:
    domain::IEnemyField* GameProceduralMapHandler() const override { return field; }
    domain::IEnemyField* field = nullptr;
};

// The real hub, with what it carried recorded.
class RunObserver {
public:
    // Both handlers capture this, so the object must stay where it was built. Relics are recorded
    // by address, which lets a test check the instance and not just the code.
    RunObserver() {
        countSub = hub.OnDynamicCountChangedObs([this](domain::CardBhCountType type) { counts.push_back(type); });
        relicSub = hub.OnRelicsChangedObs([this](const domain::Relics* relic) { relics.push_back(relic); });
    }
    // The hub and the lists come before the subscriptions because members are destroyed in reverse
    // order: the handles go first, while what they refer to still exists.
    managers::ObserverManager hub;
    std::vector<domain::CardBhCountType> counts;
    std::vector<const domain::Relics*> relics;
    Subscription countSub, relicSub;
};

class RunDataTest : public ::testing::Test {
protected:
    RunDataTest() {
        // The lookup reads its relics with the shared registry.
        EXPECT_TRUE(managers::GameBehaviors::Register(tables::BehaviorTypeRegistry::Shared()));
        tables::SpecRowSet rows;
        // Ult and Nova are the special cards. Strike, Bolt and Fire can enter the deck.
        rows.Card = {CardOf(1, "Strike"), CardOf(2, "Ult", tables::CardCategory::Special), CardOf(3, "Bolt"), CardOf(4, "Fire"),
                     CardOf(5, "Nova", tables::CardCategory::Special)};
        // The top levels follow from these rows: Strike 2, Nova 1, and 0 for Ult, Bolt and Fire.
        rows.Card_Ability = {Ability(1, "Strike", 0), Ability(2, "Strike", 1), Ability(3, "Strike", 2),
                             Ability(4, "Ult", 0),    Ability(5, "Bolt", 0),   Ability(6, "Fire", 0),
                             Ability(7, "Nova", 0),   Ability(8, "Nova", 1)};
        const std::string goldGrant = R"([{"$type":"RelicsBhCurrency","currencyCode":"Gold","value":5}])";
        // Ring, Purse and Amulet form the random pool and Crown stays outside it. Purse is the one
        // relic here that grants gold, so it is the one missing from offers in a run without gold.
        rows.Relics = {RelicOf(1, "Ring", true), RelicOf(2, "Purse", true, goldGrant), RelicOf(3, "Amulet", true),
                       RelicOf(4, "Crown", false)};
        tables::ServerItemRow gold{}, gem{};
        gold.ItemId = 1;
        gold.CodeName = "Gold";
        gem.ItemId = 2;
        gem.CodeName = "Gem";
        // Gold and Gem are the known currencies. Codes such as "Nope" and "Ghost" have no row,
        // which the restore and subscription tests use as unknown codes.
        rows.ServerItem = {gold, gem};
        // Each buddy covers one draw case: B1 has two candidates, B2 names a card that has no row,
        // B3 has no candidates at all and B4 has a single valid one.
        rows.Buddy = {BuddyOf(1, "B1", {"Bolt,0,0", "Fire,0,0"}), BuddyOf(2, "B2", {"Strike,0,0", "Ghost,0,0"}),
                      BuddyOf(3, "B3", {}), BuddyOf(4, "B4", {"Bolt,0,0"})};
        lookup.Build(tables::SpecTables::Build(std::move(rows)));
        scene.field = &field;
        data.SetObserver(&observer.hub);
    }

    // Each call makes a new random source, so the buddy draws begin again from the given seed. The
    // services hold only a raw pointer to it and the fixture is the owner; the source lives until
    // the next call replaces it, which is why a call here is followed by an Initialize that takes
    // the new services.
    RunDataServices Services(int32_t seed = 7) {
        RunDataServices services;
        services.InstanceCard = [this](const Card& card) { return cards.InstanceCard(card); };
        services.Context = &scene;
        services.Lookup = &lookup;
        services.Records = &records;
        random = std::make_unique<SeededRandomSource>(seed);
        services.BuddyRandom = random.get();
        // The two reports share one list, so their relative order and the absence of a report can
        // be checked with a single comparison.
        services.ReportCardAcquired = [this](const Card& card) { reports.push_back("acquired " + std::string(card.CodeName().view())); };
        services.ReportCardRemoved = [this](const Card& card) { reports.push_back("removed " + std::string(card.CodeName().view())); };
        return services;
    }
    // Skips the player's records by default, so a started run has an empty deck and no relics
    // unless the test adds them. Calling it again replaces the runtime.
    void Start(bool skipUserData = true) { data.Initialize(nullptr, Services(), skipUserData); }
    // Returns the catalog's shared object. Tests compare its address with the run's card to prove
    // that the run made its own instance, and must Clone it before changing its level.
    std::shared_ptr<const Card> Template(const std::string& code) { return lookup.CardObject(code); }
    std::shared_ptr<const domain::Relics> Relic(const std::string& code) { return lookup.RelicsObject(code); }
    static std::vector<std::string> Codes(const std::vector<std::shared_ptr<const domain::Relics>>& relics) {
        std::vector<std::string> codes;
        for (const auto& relic : relics) codes.emplace_back(relic->RelicCodeName());
        return codes;
    }

    // The order of these members matters. data comes last and is therefore destroyed first, while
    // the hub, the random source, the scene, the card factory and the lookup it points to are
    // still alive.
    catalog::SpecLookup lookup;
    battle::CardManager cards;
    Records records;
    Field field;
    Scene scene;
    RunObserver observer;
    std::unique_ptr<SeededRandomSource> random;
    std::vector<std::string> reports;
    // These are the codes InitRelics works through in order. "Missing" has no relic row, so that
    // call adds two relics and not three.
    GameUserData data{{"Crown", "Missing", "Ring"}};
};

// Without a runtime the plain reads answer zero, false or empty, and subscribing still gives back
// a handle, but a change has nowhere to go and throws.
TEST_F(RunDataTest, BeforeInitializeOnlyTheDefaultReadsAnswer) {
    EXPECT_FALSE(data.IsInitialized());
    EXPECT_EQ(data.GetCurrencyCount("Gold"), 0);
    EXPECT_EQ(data.GetDefEnhance("Strike"), 0);
    EXPECT_EQ(data.HpBarReferenceMax(), 0.0f);
    EXPECT_TRUE(data.Relics().empty());
    EXPECT_FALSE(data.IsBuddyDead("B1"));
    // Starts at a value other than zero so the check below proves that a failed take overwrites
    // the output with 0 instead of leaving it alone.
    float hp = 3.0f;
    EXPECT_FALSE(data.TryTakeBuddyHp("B1", hp));
    EXPECT_EQ(hp, 0.0f);
    EXPECT_TRUE(data.DrawBuddyRewardCards().empty());
    Subscription ignored = data.SubscribeCardsChanged([] {});
    EXPECT_THROW(data.AddCurrency("Gold", 1), std::logic_error);
}

TEST_F(RunDataTest, AddCardMakesTheRunsOwnInstanceWithTheDefaultEnhanceCapped) {
    // The two Strike entries add up to 2 + 1 = 3, one more than Strike's top level, so both the
    // summing and the cap show. Bolt's entry of 0 must leave its card at 0.
    records.defEnhance = {{Template("Strike"), 2}, {Template("Strike"), 1}, {Template("Bolt"), 0}};
    Start();
    // Start skipped the records, so the default levels have to be taken in here, without dealing
    // any of the player's cards.
    data.LoadUserStatsOnly();
    EXPECT_EQ(data.GetDefEnhance("Strike"), 3);  // contributions for one code add up
    int changes = 0;
    Subscription sub = data.SubscribeCardsChanged([&] { ++changes; });
    Card* strike = data.AddCard(*Template("Strike"), true);
    ASSERT_NE(strike, nullptr);
    EXPECT_NE(strike, Template("Strike").get());
    EXPECT_EQ(strike->Enhance(), 2);  // 3 capped at the card's maximum
    // Works on a clone because the template is shared by the whole lookup; setting the level on it
    // directly would change what later Template calls return.
    auto boltTemplate = Template("Bolt")->Clone();
    boltTemplate->SetEnhance(0);
    Card* bolt = data.AddCard(*boltTemplate, false);
    EXPECT_EQ(bolt->Enhance(), 0);
    EXPECT_EQ(data.Cards(), (std::vector<Card*>{strike, bolt}));
    EXPECT_EQ(changes, 2);
    // Both cards raised the deck change, but Bolt was added with the report flag false and leaves
    // no text.
    EXPECT_EQ(reports, (std::vector<std::string>{"acquired Strike"}));
    EXPECT_EQ(cards.Cards(), (std::vector<Card*>{strike, bolt}));  // made by the card factory
}

// With no default levels at all a card keeps the level its template carries, and a level given
// to one code leaves every other code's cards where their templates are.
TEST_F(RunDataTest, AddCardKeepsTheTemplatesLevelWhereNoDefaultEnhanceNamesItsCode) {
    // Level 1 lies between the template's 0 and the top level 2, so neither a reset to 0 nor a
    // wrongly applied cap could pass for a kept level.
    auto raised = Template("Strike")->Clone();
    raised->SetEnhance(1);
    // Runs once with no default levels and once with a level for Bolt only. A missing entry for
    // Strike must not be taken as "set it to 0", even when the table of defaults is not empty.
    for (const bool withOther : {false, true}) {
        SCOPED_TRACE(withOther ? "another code has a default level" : "no default levels");
        records.defEnhance.clear();
        if (withOther) records.defEnhance = {{Template("Bolt"), 1}};
        Start();
        data.LoadUserStatsOnly();
        EXPECT_EQ(data.GetDefEnhance("Strike"), 0);
        EXPECT_EQ(data.GetDefEnhance("Bolt"), withOther ? 1 : 0);
        Card* strike = data.AddCard(*raised, false);
        ASSERT_NE(strike, nullptr);
        EXPECT_NE(strike, raised.get());
        EXPECT_EQ(strike->Enhance(), 1);
    }
}

// A special card takes the same AddCard call but a different way through it: it raises
// OnSpecialCardAdded instead of the deck change, while the acquisition report is made either way.
TEST_F(RunDataTest, ASpecialCardGoesToTheSpecialCardsAndIsStillReported) {
    Start();
    int changes = 0;
    std::vector<Card*> specials;
    Subscription sub = data.SubscribeCardsChanged([&] { ++changes; });
    Subscription added = data.OnSpecialCardAdded.Subscribe([&](Card* card) { specials.push_back(card); });
    Card* ult = data.AddCard(*Template("Ult"), true);
    ASSERT_NE(ult, nullptr);
    EXPECT_TRUE(ult->IsSpecial());
    EXPECT_TRUE(data.Cards().empty());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(specials, (std::vector<Card*>{ult}));
    EXPECT_EQ(data.Runtime().SpecialCards(), (std::vector<Card*>{ult}));
    EXPECT_EQ(reports, (std::vector<std::string>{"acquired Ult"}));
}

// A buddy's special cards are held per owner and card code, at the buddy's enhance level; the
// charge fills the run counts are per owner and only for an owner holding a special card.
TEST_F(RunDataTest, BuddiesSpecialCardsAndChargeFillsAreHeldPerOwner) {
    records.cardEnhance = 5;  // capped at Nova's top level, 1
    Start();
    GameUserRuntime& runtime = data.Runtime();
    std::vector<std::pair<std::string, Card*>> raised;
    // The owner arrives as a string_view and is copied into a string, so the recorded pair does
    // not depend on how long the viewed text lives.
    Subscription added = runtime.OnBuddySpecialCardAdded.Subscribe(
        [&](std::string_view owner, Card* card) { raised.emplace_back(std::string(owner), card); });
    struct Case {
        const char* name;
        std::string owner;
        std::string code;
        bool added;       // an instance comes back
        bool newOne;      // ...made for this call (the event raised)
        std::string sameAs;  // the case whose instance comes back again
    };
    // The cases run in this order on one runtime and build on each other: sameAs names an earlier
    // case, so that case has to stay ahead of the one that refers to it.
    const Case cases[] = {
        {"the hero's go through AddSpecialCard", "", "Nova", false, false, ""},
        {"not a special card", "B1", "Strike", false, false, ""},
        {"a buddy's ultimate", "B1", "Nova", true, true, ""},
        {"the same again", "B1", "Nova", true, false, "a buddy's ultimate"},
        {"another buddy's", "B2", "Nova", true, true, ""},
        {"a second code of the first buddy", "B1", "Ult", true, true, ""},
    };
    std::map<std::string, Card*> made;
    size_t events = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Card* card = runtime.AddBuddySpecialCard(*Template(c.code), c.owner);
        EXPECT_EQ(card != nullptr, c.added);
        // Counts the events expected so far. A refused card and a repeated one leave the count as
        // it is, which shows that getting the existing instance back raises nothing.
        if (c.newOne) ++events;
        EXPECT_EQ(raised.size(), events);
        if (!card) continue;
        EXPECT_NE(card, Template(c.code).get());
        if (!c.sameAs.empty()) {
            // The second Nova for B1 must be the very instance made first; a new card here would
            // give one owner two copies of the same code.
            EXPECT_EQ(card, made[c.sameAs]);
        }
        if (c.newOne) {
            EXPECT_EQ(raised.back(), std::make_pair(c.owner, card));
        }
        made[c.name] = card;
    }
    Card* nova = made["a buddy's ultimate"];
    // The records answer 5 and Nova's top level is 1, so the instance is held at 1.
    EXPECT_EQ(nova->Enhance(), 1);
    EXPECT_EQ(runtime.SpecialCardsOf("B1"), (std::vector<Card*>{nova, made["a second code of the first buddy"]}));
    EXPECT_EQ(runtime.SpecialCardsOf("B2"), (std::vector<Card*>{made["another buddy's"]}));
    // The empty owner stands for the hero. Cards added for buddies must show up neither under that
    // key nor in SpecialCards.
    EXPECT_TRUE(runtime.SpecialCardsOf("").empty());
    EXPECT_TRUE(runtime.SpecialCards().empty());
    EXPECT_TRUE(data.Cards().empty()) << "no special card joins the deck";

    // Fills per owner: only an owner holding a special card counts one.
    std::vector<std::pair<std::string, int32_t>> fills;
    Subscription filled = runtime.OnSpecialChargeFilled.Subscribe(
        [&](std::string_view owner, int32_t count) { fills.emplace_back(std::string(owner), count); });
    struct Fill {
        std::string owner;
        bool counted;
    };
    // B3 and the empty owner hold no special card at this point, so their fills are refused and
    // raise no event. B1 is filled twice with another owner in between to show that its count
    // carries on from 1 to 2.
    for (const Fill& f : {Fill{"B1", true}, Fill{"B3", false}, Fill{"", false}, Fill{"B1", true}, Fill{"B2", true}})
        EXPECT_EQ(runtime.FillSpecialCharge(f.owner), f.counted) << f.owner;
    EXPECT_EQ(fills, (std::vector<std::pair<std::string, int32_t>>{{"B1", 1}, {"B1", 2}, {"B2", 1}}));
    EXPECT_EQ(runtime.SpecialChargeFills("B1"), 2);
    EXPECT_EQ(runtime.SpecialChargeFills("B2"), 1);
    EXPECT_EQ(runtime.SpecialChargeFills("B3"), 0);
    EXPECT_EQ(runtime.SpecialChargeFills(""), 0);
    // Once the hero holds a special card, the same fill that was refused above is counted, and it
    // starts at 1 whatever the buddies have reached.
    ASSERT_NE(runtime.AddSpecialCard(*Template("Ult")), nullptr);
    EXPECT_TRUE(runtime.FillSpecialCharge(""));
    EXPECT_EQ(runtime.SpecialChargeFills(""), 1);
    EXPECT_EQ(runtime.SpecialChargeFills("B1"), 2) << "the hero's fill is the hero's";
}

TEST_F(RunDataTest, RemoveCardTakesOnlyThatInstance) {
    Start();
    Card* strike = data.AddCard(*Template("Strike"), false);
    Card* ult = data.AddCard(*Template("Ult"), false);
    // Made by the card factory but never added to the run: same code and level as the deck's
    // Strike, yet a different instance.
    Card* other = cards.InstanceCard(*Template("Strike"));
    int changes = 0;
    Subscription sub = data.SubscribeCardsChanged([&] { ++changes; });
    // Three ways of not being in the deck: the catalog's template, a stray instance of the same
    // code, and a special card the run does hold but outside the deck. Removal goes by address, so
    // all three return false without an event or a report. The const_cast only fits the template
    // to the parameter type.
    for (Card* absent : {const_cast<Card*>(Template("Strike").get()), other, ult}) EXPECT_FALSE(data.RemoveCard(absent, true));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(data.RemoveCard(strike, true));
    EXPECT_EQ(reports, (std::vector<std::string>{"removed Strike"}));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(data.Cards().empty());
}

TEST_F(RunDataTest, CurrencyTable) {
    struct Case {
        const char* name;
        // An empty optional leaves the currency without an entry, which the size check at the end
        // tells apart from an entry whose balance is 0.
        std::optional<int64_t> balance;  // none: no entry
        int64_t use;
        bool used;
        int64_t after;
        int events;
    };
    // Using 0 or a negative amount succeeds without an entry, but creates none and raises nothing.
    // Using 5 of 5 succeeds and leaves 0, whereas 6 of 5 fails and leaves the 5 untouched.
    const Case cases[] = {
        {"no entry, zero", std::nullopt, 0, true, 0, 0},   {"no entry, one", std::nullopt, 1, false, 0, 0},
        {"exactly the balance", 5, 5, true, 0, 1},          {"more than the balance", 5, 6, false, 5, 0},
        {"negative on nothing", std::nullopt, -2, true, 0, 0},
    };
    for (const Case& c : cases) {
        // A new start for each case drops the balance of the case before it.
        Start();
        // Happens before the subscription below, so the event of this setup step is not counted.
        if (c.balance) data.AddCurrency("Gem", *c.balance);
        int events = 0;
        Subscription sub = data.OnCurrencyChanged.Subscribe([&](std::string_view, int64_t) { ++events; });
        EXPECT_EQ(data.UseCurrency("Gem", c.use), c.used) << c.name;
        EXPECT_EQ(data.GetCurrencyCount("Gem"), c.after) << c.name;
        EXPECT_EQ(events, c.events) << c.name;
        // Spending the whole balance keeps its entry at 0, and a failed or empty use does not add
        // one.
        EXPECT_EQ(data.Runtime().CurrencyValues().size(), c.balance ? 1u : 0u) << c.name;
    }
}

TEST_F(RunDataTest, AddCurrencyIsUnclampedAndOnlyGoldRefreshesTheDungeonGoldCount) {
    Start();
    std::vector<int64_t> balances;
    Subscription sub = data.OnCurrencyChanged.Subscribe([&](std::string_view, int64_t balance) { balances.push_back(balance); });
    data.AddCurrency("Gem", 2);
    data.AddCurrency("Gem", -3);
    data.AddCurrency("Gem", 0);
    // The running balance is 2, then 2 - 3 = -1, then -1 + 0 = -1. Going below zero is allowed
    // here, unlike in UseCurrency, and adding 0 still raises an event.
    EXPECT_EQ(balances, (std::vector<int64_t>{2, -1, -1}));
    EXPECT_TRUE(observer.counts.empty());
    data.AddCurrency("Gold", 10);
    // Gold tells the hub to refresh the dungeon gold count; the three Gem changes above told it
    // nothing.
    EXPECT_EQ(observer.counts, (std::vector<domain::CardBhCountType>{domain::CardBhCountType::DungeonGold}));
    EXPECT_TRUE(data.UseCurrency("Gold", 4));
    EXPECT_EQ(observer.counts.size(), 2u);
    // A restore overwrites without an event; a code without a currency row is ignored.
    data.Runtime().RestoreCurrency("Gold", 99);
    data.Runtime().RestoreCurrency("Nope", 5);
    EXPECT_EQ(data.GetCurrencyCount("Gold"), 99);
    EXPECT_EQ(data.GetCurrencyCount("Nope"), 0);
    // Three Gem changes and two Gold changes make five; neither restore added one.
    EXPECT_EQ(balances.size(), 5u);
}

// A run deck's storage outlives its run data for the next deck, but none of its cards do: each
// new start's deck holds only the cards dealt to it, in the order dealt, however large the last.
TEST_F(RunDataTest, ANewStartsDeckHoldsOnlyTheCardsDealtToIt) {
    // The sizes go down, to zero and up again, so a card left over from a larger deck or a wrong
    // size after an empty one would show.
    for (const size_t dealt : {20u, 3u, 0u, 17u, 1u}) {
        Start();
        std::vector<Card*> expected;
        // Even positions are Strike and odd ones Bolt, which makes a change of order visible even
        // apart from the addresses.
        for (size_t i = 0; i < dealt; ++i) expected.push_back(data.AddCard(*Template(i % 2 ? "Bolt" : "Strike"), false));
        EXPECT_EQ(data.Cards(), expected) << dealt << " dealt";
        EXPECT_EQ(data.CardCount(), dealt);
    }
}

// The run data passes on its runtime's changes through four relays; a second start makes a new
// runtime, and each relay then passes each of its changes on once, from the new runtime only.
TEST_F(RunDataTest, AfterEveryStartEachRelayPassesEachChangeOnOnce) {
    int currency = 0, specials = 0, added = 0, removed = 0;
    // These four subscribe before the first start, on the run data itself. They have to outlast
    // every runtime, which a subscription on a runtime does not.
    Subscription a = data.OnCurrencyChanged.Subscribe([&](std::string_view, int64_t) { ++currency; });
    Subscription b = data.OnSpecialCardAdded.Subscribe([&](Card*) { ++specials; });
    Subscription c = data.OnRelicAdded.Subscribe([&](domain::Relics*) { ++added; });
    Subscription d = data.OnRelicRemoved.Subscribe([&](domain::Relics*) { ++removed; });
    for (int start = 1; start <= 3; ++start) {
        Start();
        data.AddCurrency("Gem", 1);
        ASSERT_NE(data.AddCard(*Template("Ult"), false), nullptr);
        ASSERT_NE(data.AddRelics(*Relic("Ring")), nullptr);
        // The catalog's Ring is passed although the run owns a clone; relics are matched by code.
        data.RemoveRelics(*Relic("Ring"));
        // After start n each counter must be exactly n. A relay still tied to an older runtime, or
        // connected twice, would push it higher.
        EXPECT_EQ(currency, start);
        EXPECT_EQ(specials, start);
        EXPECT_EQ(added, start);
        EXPECT_EQ(removed, start);
    }
    // Three starts, each with one relic added and one removed, give six.
    EXPECT_EQ(observer.relics.size(), 6u) << "the hub hears each relic change once";
}

// Started over, the run data answers as a new one until its next start: the runtime and its
// relays are gone, so its own events hear nothing of the old runtime and, after the next start,
// each change once; what the old runtime was subscribed for hears nothing more.
TEST_F(RunDataTest, AStartedOverRunDataAnswersAsANewOne) {
    int currency = 0;
    Subscription heard = data.OnCurrencyChanged.Subscribe([&](std::string_view, int64_t) { ++currency; });
    Start();
    data.AddCurrency("Gold", 4);
    ASSERT_NE(data.AddRelics(*Relic("Ring")), nullptr);
    ASSERT_NE(data.AddCard(*Template("Strike"), false), nullptr);
    int oldChanges = 0;
    // Goes through to the current runtime's deck, unlike the currency subscription above, which
    // sits on the run data's own event. The two therefore fare differently after StartOver.
    Subscription old = data.SubscribeCardsChanged([&] { ++oldChanges; });

    data.StartOver();
    EXPECT_FALSE(data.IsInitialized());
    EXPECT_EQ(data.GetCurrencyCount("Gold"), 0);
    EXPECT_TRUE(data.Relics().empty());
    EXPECT_FALSE(data.IsHaveRelics("Ring"));
    // Cards needs a runtime and throws without one, while Relics answers with an empty list.
    EXPECT_THROW((void)data.Cards(), std::logic_error);
    // Gold went from 4 back to 0 by dropping the runtime, which is not a currency change, so the
    // count stays at the one AddCurrency.
    EXPECT_EQ(currency, 1);

    Start();
    EXPECT_TRUE(data.Cards().empty());
    EXPECT_EQ(data.GetCurrencyCount("Gold"), 0);
    data.AddCurrency("Gold", 2);
    EXPECT_EQ(data.GetCurrencyCount("Gold"), 2);
    EXPECT_EQ(currency, 2);
    ASSERT_NE(data.AddCard(*Template("Bolt"), false), nullptr);
    EXPECT_EQ(oldChanges, 0);
    data.StartOver();
    data.StartOver();  // a second start-over finds nothing to end
    EXPECT_FALSE(data.IsInitialized());
}

// The run data hears each runtime change ahead of every handler of the runtime's own events,
// also one subscribed before the run data's own handlers, and a UseCurrency that fails or a
// relic removal that finds nothing tells nobody.
TEST_F(RunDataTest, TheRunDataPassesEachRuntimeChangeOnAheadOfTheRuntimesOwnHandlers) {
    std::vector<std::string> heard;
    Start();
    GameUserRuntime& runtime = data.Runtime();
    // The runtime's handlers are subscribed first on purpose. If order of subscription decided,
    // they would be heard first; the expected list shows the run data's handlers ahead of them all
    // the same.
    Subscription r1 = runtime.OnCurrencyChanged.Subscribe([&](std::string_view code, int64_t v) {
        heard.push_back("runtime currency " + std::string(code) + " " + std::to_string(v));
    });
    Subscription r2 = runtime.OnSpecialCardAdded.Subscribe([&](Card*) { heard.push_back("runtime special"); });
    Subscription r3 = runtime.OnRelicAdded.Subscribe([&](domain::Relics*) { heard.push_back("runtime relic added"); });
    Subscription r4 = runtime.OnRelicRemoved.Subscribe([&](domain::Relics*) { heard.push_back("runtime relic removed"); });
    Subscription d1 = data.OnCurrencyChanged.Subscribe([&](std::string_view code, int64_t v) {
        // Writes down how many refreshes the hub has had at this moment. The first gold change
        // reads 0 and the second 1, so the hub is told only after the run data's handlers have
        // run.
        heard.push_back("data currency " + std::string(code) + " " + std::to_string(v) + " hub " + std::to_string(observer.counts.size()));
    });
    Subscription d2 = data.OnSpecialCardAdded.Subscribe([&](Card*) { heard.push_back("data special"); });
    Subscription d3 = data.OnRelicAdded.Subscribe([&](domain::Relics*) { heard.push_back("data relic added"); });
    Subscription d4 = data.OnRelicRemoved.Subscribe([&](domain::Relics*) { heard.push_back("data relic removed"); });

    data.AddCurrency("Gold", 3);
    EXPECT_TRUE(data.UseCurrency("Gold", 2));
    // The balance is 3 - 2 = 1 here, so using 5 fails. It must leave no line in heard, and neither
    // must the removal of the Amulet, which was never added.
    EXPECT_FALSE(data.UseCurrency("Gold", 5));
    ASSERT_NE(data.AddCard(*Template("Ult"), false), nullptr);
    ASSERT_NE(data.AddRelics(*Relic("Ring")), nullptr);
    data.RemoveRelics(*Relic("Amulet"));
    data.RemoveRelics(*Relic("Ring"));
    const std::vector<std::string> expected{
        "data currency Gold 3 hub 0", "runtime currency Gold 3", "data currency Gold 1 hub 1", "runtime currency Gold 1",
        "data special",               "runtime special",         "data relic added",           "runtime relic added",
        "data relic removed",         "runtime relic removed"};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(observer.counts.size(), 2u) << "each gold change refreshes the dungeon-gold counts once, after the run data's handlers";
    EXPECT_EQ(observer.relics.size(), 2u);
}

// The hooks the run's relics hear follow the relics as they come and go: a hook no relic hears
// is answered "none", one that some relic hears is answered "some" until that relic leaves.
TEST_F(RunDataTest, TheRelicsHeardHooksFollowTheOwnedRelics) {
    using domain::RelicHook;
    EXPECT_FALSE(data.AnyRelicHears(RelicHook::PlayerBuffTake));  // not started: no relic
    Start();
    const std::string grant = R"([{"$type":"RelicsBhCurrency","currencyCode":"Gold","value":1}])";
    // These two relics are built straight from rows and are not in the lookup. Their behaviours
    // sit under different hooks, so each can be seen coming and going alone.
    tables::RelicsRow takeRow = RelicOf(11, "Thorn", false);
    takeRow.PlayerBuffTakeBehaviors = grant;
    tables::RelicsRow hitRow = RelicOf(12, "Spur", false);
    hitRow.CriticalHitBehaviors = grant;
    const domain::Relics take(takeRow);
    const domain::Relics hit(hitRow);
    // heard() collects hooks in the order of this array, so the expected lists name PlayerBuffTake
    // before CriticalHit whatever order the relics were added in.
    const RelicHook every[] = {RelicHook::ApplyDamage,    RelicHook::TakeDamage,    RelicHook::ChangedHp,
                               RelicHook::PlayerBuffApply, RelicHook::EnemyBuffApply, RelicHook::PlayerBuffTake,
                               RelicHook::EnemyBuffTake,  RelicHook::CriticalHit,   RelicHook::Evasion};
    const auto heard = [&] {
        std::vector<RelicHook> hooks;
        for (const RelicHook hook : every)
            if (data.AnyRelicHears(hook)) hooks.push_back(hook);
        return hooks;
    };
    ASSERT_NE(data.AddRelics(*Relic("Ring")), nullptr);  // a relic with no behaviour hears nothing
    EXPECT_TRUE(heard().empty());
    ASSERT_NE(data.AddRelics(take), nullptr);
    EXPECT_EQ(heard(), (std::vector<RelicHook>{RelicHook::PlayerBuffTake}));
    ASSERT_NE(data.AddRelics(hit), nullptr);
    EXPECT_EQ(heard(), (std::vector<RelicHook>{RelicHook::PlayerBuffTake, RelicHook::CriticalHit}));
    // Removing one relic must clear its own hook and leave the other's answered, so the answer has
    // to follow the relics that remain.
    data.RemoveRelics(take);
    EXPECT_EQ(heard(), (std::vector<RelicHook>{RelicHook::CriticalHit}));
    data.RemoveRelics(hit);
    EXPECT_TRUE(heard().empty());
}

TEST_F(RunDataTest, RelicsAreOwnedClonesRemovedByCodeWithTheHubTold) {
    Start();
    std::vector<domain::Relics*> added, removed;
    Subscription a = data.OnRelicAdded.Subscribe([&](domain::Relics* r) { added.push_back(r); });
    Subscription b = data.OnRelicRemoved.Subscribe([&](domain::Relics* r) { removed.push_back(r); });
    // Goes through the codes data was built with and adds a clone for each one the lookup knows.
    data.InitRelics();  // Crown, (Missing skipped), Ring
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0]->RelicCodeName(), "Crown");
    EXPECT_EQ(added[1]->RelicCodeName(), "Ring");
    EXPECT_NE(added[0], Relic("Crown").get());
    domain::IRelicHooks* second = data.AddRelics(*Relic("Ring"));  // a second instance is owned too
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(data.Relics().size(), 3u);
    EXPECT_TRUE(data.IsHaveRelics("Ring"));
    // The run owns Crown, Ring and a second Ring. Removal takes the first match by code, so the
    // earlier Ring leaves and the later one moves up to the end of the list.
    data.RemoveRelics(*Relic("Ring"));  // another instance of the code: the first owned leaves
    ASSERT_EQ(removed.size(), 1u);
    // Compares addresses only; nothing is read through the pointer of a relic that has left.
    EXPECT_EQ(removed[0], added[1]);
    EXPECT_EQ(data.Relics().back(), second);
    data.RemoveRelics(*Relic("Amulet"));  // not owned: nothing
    EXPECT_EQ(removed.size(), 1u);
    // The hub heard every change: three relics added, one removed.
    EXPECT_EQ(observer.relics, (std::vector<const domain::Relics*>{added[0], added[1], added[2], removed[0]}));
}

TEST_F(RunDataTest, OffersNeverHoldOwnedRelicsAndDropGoldRelicsInARunWithoutGold) {
    Start();
    data.AddRelics(*Relic("Ring"));
    domain::DungeonRandom streams(11);
    // The picks are random, so several rounds are made. Each asks for 3, but the pool of Ring,
    // Purse and Amulet less the owned Ring holds 2, and the offer is simply shorter.
    for (int round = 0; round < 5; ++round) {
        auto offered = data.GetAvailableRelics(nullptr, 3, &streams);  // the random pool
        auto codes = Codes(offered);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), "Ring"), 0);
        EXPECT_EQ(codes.size(), 2u);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), "Crown"), 0);  // not in the random pool
    }
    // The run reads this through the scene at each offer, so the change counts without a new
    // start. Purse drops out and Amulet is all that is left.
    field.usesGold = false;
    for (int round = 0; round < 5; ++round) {
        auto codes = Codes(data.GetAvailableRelics(nullptr, 3, &streams));
        EXPECT_EQ(codes, (std::vector<std::string>{"Amulet"}));
    }
    // Purse goes because it grants gold and the null entry goes with it, leaving Crown. A pool
    // given by the caller may hold relics from outside the random pool.
    const GameUserRuntime::RelicList pool{Relic("Purse"), nullptr, Relic("Crown")};
    EXPECT_EQ(Codes(*GameUserRuntime::WithoutGoldRelics(&pool)), (std::vector<std::string>{"Crown"}));
    // A null pool gives no list at all, which stays distinct from a pool that was filtered down to
    // nothing.
    EXPECT_FALSE(GameUserRuntime::WithoutGoldRelics(nullptr).has_value());
    EXPECT_TRUE(data.GetAvailableRelics(&pool, 0, &streams).empty());
}

TEST_F(RunDataTest, OutgameGains) {
    Start();
    data.AddOutgameGained("Gem", 5);
    data.AddOutgameGained("Gem", 7);
    // A zero amount and an empty code are both dropped. The two Gem gains merge into one entry of
    // 5 + 7 = 12, and Coin is kept although it has no currency row.
    data.AddOutgameGained("Gem", 0);
    data.AddOutgameGained("", 3);
    data.AddOutgameGained("Coin", 1);
    // Held by reference, so the later checks see what SetOutgameGained put there.
    const auto& gains = data.Runtime().OutgameGained();
    ASSERT_EQ(gains.size(), 2u);
    EXPECT_EQ(gains[0].Amount, 12);
    EXPECT_EQ(gains[1].Code, "Coin");
    const std::vector<std::string> codes{"A", "B", "A"};
    const std::vector<int64_t> values{1, 2, 3, 4};
    // Codes and values are paired by position and the fourth value has no code, so it is ignored.
    // A is first 1 and then 3 and ends at 3, where AddOutgameGained would have summed them.
    data.Runtime().SetOutgameGained(&codes, &values);
    ASSERT_EQ(gains.size(), 2u);
    EXPECT_EQ(gains[0].Amount, 3);  // a repeated code keeps the last value
    // Without codes there is nothing to pair, so the stored gains are cleared.
    data.Runtime().SetOutgameGained(nullptr, &values);
    EXPECT_TRUE(gains.empty());
}

TEST_F(RunDataTest, BuddyState) {
    Start();
    GameUserRuntime& run = data.Runtime();
    const std::vector<std::string> dead{"a", "", "a", "b"};
    // Restoring the dead drops the empty code and the second "a" and keeps the order of first
    // appearance.
    run.SetDeadBuddyCodes(&dead);
    EXPECT_EQ(run.DeadBuddyCodes(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(data.UnmarkBuddyDead("a"));
    EXPECT_FALSE(data.UnmarkBuddyDead("a"));
    EXPECT_FALSE(data.UnmarkBuddyDead(""));

    const std::vector<std::string> hpCodes{"a", "b", "c"};
    const std::vector<float> hps{10.0f, 20.0f};
    // There are three codes but two HP values, so "c" gets no entry and the take below fails for
    // it.
    run.SetBuddyHpSnapshot(&hpCodes, &hps);
    float hp = 0.0f;
    // Taking hands the HP over once: the entry is gone afterwards, so a second take returns false
    // and sets the output to 0.
    EXPECT_TRUE(data.TryTakeBuddyHp("b", hp));
    EXPECT_EQ(hp, 20.0f);
    EXPECT_FALSE(data.TryTakeBuddyHp("b", hp));
    EXPECT_EQ(hp, 0.0f);
    EXPECT_FALSE(data.TryTakeBuddyHp("c", hp));
    // The pending HP as "code=hp" texts, in order.
    const auto pending = [&run] {
        std::vector<std::string> out;
        for (const auto& [code, value] : run.PendingBuddyHp()) out.push_back(code + "=" + std::to_string(static_cast<int32_t>(value)));
        return out;
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(pending(), (Texts{"a=10"})) << "what is not taken stays pending";
    // A new snapshot replaces the old; a code given twice keeps its first place and the later HP.
    const std::vector<std::string> againCodes{"c", "a", "", "c"};
    const std::vector<float> againHp{1.0f, 2.0f, 3.0f, 4.0f};
    // "c" is first 1 and later 4, the empty code is skipped, and the "b" and "a" of the old
    // snapshot do not carry over.
    run.SetBuddyHpSnapshot(&againCodes, &againHp);
    EXPECT_EQ(pending(), (Texts{"c=4", "a=2"}));
    // Setting a known code changes its value in place; a new code goes to the end.
    run.SetBuddyHp("a", 9.0f);
    run.SetBuddyHp("d", 5.0f);
    EXPECT_EQ(pending(), (Texts{"c=4", "a=9", "d=5"}));
    run.SetBuddyHpSnapshot(nullptr, nullptr);
    EXPECT_TRUE(pending().empty());

    run.AddBuddyAcquiredCard("a", "x");
    run.AddBuddyAcquiredCard("b", "z");
    run.AddBuddyAcquiredCard("a", "y");
    run.AddBuddyAcquiredCard("", "q");
    std::vector<std::string> buddies, cardCodes;
    // Writes two lists of equal length, one buddy code per card. Cards are grouped by buddy in the
    // order the buddies first came up, so "y" moves ahead of "z" although it was added later. The
    // card without a buddy is left out.
    run.CaptureBuddyAcquiredCards(buddies, cardCodes);
    EXPECT_EQ(buddies, (std::vector<std::string>{"a", "a", "b"}));
    EXPECT_EQ(cardCodes, (std::vector<std::string>{"x", "y", "z"}));
    // Feeds the captured lists back in and captures again; equal lists show that a save and
    // restore loses neither cards nor order.
    run.SetBuddyAcquiredCards(&buddies, &cardCodes);
    std::vector<std::string> again, againCards;
    run.CaptureBuddyAcquiredCards(again, againCards);
    EXPECT_EQ(again, buddies);
    EXPECT_EQ(againCards, cardCodes);
    EXPECT_TRUE(data.GetBuddyAcquiredCards("nobody").empty());
}

TEST_F(RunDataTest, BuddyDrawsGiveOneCardPerLivingOwnedBuddyInFormationOrder) {
    // Must exist before the draws, since it counts the warnings logged while it is alive.
    log::LogCapture capture;
    // Just B2 and B1 can give a card. The marker entries and the empty one are no buddies, B3 has
    // no candidates, B4 is marked dead below and B9 is not owned.
    records.formation = {"B2", "@player", "B1", "@locked", "", "B3", "B4", "B9"};
    records.tiers = {{"B1", 0}, {"B2", 0}, {"B3", 0}, {"B4", 0}};  // B9 is not owned
    records.cardEnhance = 5;
    Start();
    data.Runtime().MarkBuddyDead("B4");
    const auto draws = data.DrawBuddyRewardCards();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].Buddy->CodeName().view(), "B2");
    // With Ghost out, Strike is the one candidate left, so this check does not depend on the seed.
    EXPECT_EQ(draws[0].Card->CodeName().view(), "Strike");  // Ghost has no card row
    EXPECT_EQ(draws[0].Enhance, 2);                         // the player's 5, capped at the card's maximum
    EXPECT_EQ(draws[1].Buddy->CodeName().view(), "B1");
    // The warnings are matched by their wording, so a changed log text has to be changed here as
    // well.
    EXPECT_EQ(capture.Count(log::Level::Warning, "TierUnlocks 카드 미존재 — 후보 제외. Buddy=B2 Card=Ghost"), 1);
    EXPECT_EQ(capture.Count(log::Level::Warning, "버디 랜덤 풀(TierUnlocks의 카드 항목) 미저작 — 획득 스킵. Buddy=B3"), 1);
    EXPECT_EQ(std::vector<std::string>(data.GetBuddyAcquiredCards("B2").begin(), data.GetBuddyAcquiredCards("B2").end()),
              (std::vector<std::string>{"Strike"}));
    (void)data.DrawBuddyRewardCards();
    EXPECT_EQ(data.GetBuddyAcquiredCards("B2").size(), 2u);  // the same card twice is listed twice
    // Every draw tells of the missing card again, not only the first.
    EXPECT_EQ(capture.Count(log::Level::Warning, "TierUnlocks 카드 미존재 — 후보 제외. Buddy=B2 Card=Ghost"), 2);
}

// Each draw reads the formation as it is then: one that grew, shrank or emptied since the last
// draw gives the draws of its own members only.
TEST_F(RunDataTest, EveryBuddyDrawFollowsTheFormationOfItsMoment) {
    records.tiers = {{"B1", 0}, {"B2", 0}};
    records.formation = {"B1", "@player"};
    Start();
    const auto buddiesOf = [](const std::vector<domain::BuddyCardDraw>& draws) {
        std::vector<std::string> codes;
        for (const auto& draw : draws) codes.emplace_back(draw.Buddy->CodeName().view());
        return codes;
    };
    EXPECT_EQ(buddiesOf(data.DrawBuddyRewardCards()), (std::vector<std::string>{"B1"}));
    // The formation is replaced without a new start. B2 now stands ahead of B1, and the draws
    // follow that order.
    records.formation = {"B2", "@player", "B1"};
    EXPECT_EQ(buddiesOf(data.DrawBuddyRewardCards()), (std::vector<std::string>{"B2", "B1"}));
    records.formation = {"@player"};
    EXPECT_TRUE(data.DrawBuddyRewardCards().empty());
    records.formation = {"B2"};
    EXPECT_EQ(buddiesOf(data.DrawBuddyRewardCards()), (std::vector<std::string>{"B2"}));
}

TEST_F(RunDataTest, EqualSeedsGiveEqualBuddyDraws) {
    records.formation = {"B1", "@player"};
    records.tiers = {{"B1", 0}};
    auto drawSequence = [&](int32_t seed) {
        // Initializes directly so that the seed can be chosen; each sequence gets a new runtime
        // and a new random source, and nothing of the sequence before reaches it.
        data.Initialize(nullptr, Services(seed), true);
        std::vector<std::string> drawn;
        // Uses at() so that an empty draw fails with an exception instead of reading past the end.
        for (int i = 0; i < 16; ++i) drawn.emplace_back(data.DrawBuddyRewardCards().at(0).Card->CodeName().view());
        return drawn;
    };
    const auto first = drawSequence(42);
    EXPECT_EQ(drawSequence(42), first);
    EXPECT_NE(drawSequence(43), first);  // 16 draws among two cards: another seed differs
    // Both of B1's cards must turn up, otherwise equal sequences could simply mean that one
    // candidate is always picked.
    EXPECT_NE(std::count(first.begin(), first.end(), "Bolt"), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), "Fire"), 0);
}

TEST_F(RunDataTest, InitializeLoadsTheRecordsUnlessSkippedAndDropsOldSubscriptions) {
    records.cards = {Template("Strike"), Template("Ult")};
    records.relics = {Relic("Amulet")};
    // Passing false loads the records: Strike goes to the deck and Ult to the special cards, just
    // as AddCard would sort them, but without a report.
    data.Initialize(nullptr, Services(), false);
    EXPECT_EQ(data.Cards().size(), 1u);
    EXPECT_EQ(data.Runtime().SpecialCards().size(), 1u);
    EXPECT_TRUE(data.IsHaveRelics("Amulet"));
    EXPECT_TRUE(reports.empty());  // the starting cards are no acquisition
    int changes = 0;
    Subscription sub = data.SubscribeCardsChanged([&] { ++changes; });
    data.Initialize(nullptr, Services(), true);
    // The records still hold Strike and Ult; the deck is empty because this start skipped them.
    EXPECT_TRUE(data.Cards().empty());
    data.AddCard(*Template("Bolt"), false);
    EXPECT_EQ(changes, 0);  // the subscription belonged to the old runtime
}

// A player record of a category that contributes the given cards and relics.
class ContributingRecord final : public profile::IUserData {
public:
    // The kind sets the category under which the registry files the record. The rest of the
    // interface has fixed answers, as only the contributed cards and relics matter here.
    ContributingRecord(profile::UserDataKind kind, std::vector<std::shared_ptr<const Card>> cards,
                       std::vector<std::shared_ptr<const domain::Relics>> relics = {})
        : kind_(kind), cards_(std::move(cards)), relics_(std::move(relics)) {}
    std::string_view Category() const override { return profile::CategoryKeyOf(kind_); }
    bool IsDirty() const override { return false; }
    std::string ToJson() const override { return "{}"; }
    bool LoadFromJson(std::string_view) override { return true; }
    void ClearDirty() override {}
    bool IsLoadFailed() const override { return false; }
    std::vector<std::shared_ptr<const Card>> GetCards() const override { return cards_; }
    std::vector<std::shared_ptr<const domain::Relics>> GetRelics() const override { return relics_; }

private:
    profile::UserDataKind kind_;
    std::vector<std::shared_ptr<const Card>> cards_;
    std::vector<std::shared_ptr<const domain::Relics>> relics_;
};

TEST_F(RunDataTest, TheRecordsTellTheEquippedUltimateAndTheEquipmentsCardsAndRelicsApart) {
    managers::UserDataManager userData;
    // Made while the registry is still empty and kept through the registrations below, so the
    // later answers show that it looks into the registry at each call.
    UserDataRunRecords served(userData);
    EXPECT_EQ(served.EquippedUltimateCard(), nullptr);
    EXPECT_TRUE(served.EquipmentCards().empty());
    EXPECT_TRUE(served.EquipmentRelics().empty());

    profile::UserDataRegistry& registry = userData.Registry();
    // Bolt and Crown belong to the Card category. They must not turn up among the equipment's
    // cards and relics, though Bolt does count among the starting cards.
    registry.Add(std::make_unique<ContributingRecord>(profile::UserDataKind::Card, std::vector{Template("Bolt")},
                                                      std::vector{Relic("Crown")}));
    registry.Add(std::make_unique<ContributingRecord>(profile::UserDataKind::Ultimate, std::vector{Template("Ult")}));
    registry.Add(std::make_unique<ContributingRecord>(profile::UserDataKind::Equip, std::vector{Template("Fire"), Template("Strike")},
                                                      std::vector{Relic("Ring")}));
    ASSERT_NE(served.EquippedUltimateCard(), nullptr);
    EXPECT_EQ(served.EquippedUltimateCard()->CodeName().view(), "Ult");
    std::vector<std::string> equipmentCards;
    for (const auto& card : served.EquipmentCards()) equipmentCards.emplace_back(card->CodeName().view());
    EXPECT_EQ(equipmentCards, (std::vector<std::string>{"Fire", "Strike"}));
    EXPECT_EQ(Codes(served.EquipmentRelics()), std::vector<std::string>{"Ring"});
    // A run's starting cards are every record's together.
    EXPECT_EQ(served.GetCards().size(), 4u);
}

// ---- the currency counters' source inside a run ----

class CatalogOf final : public catalog::ISpecCatalogSource {
public:
    // Holds the lookup without owning it and counts as loaded when there is one. Spec answers
    // null, so the tests using this source have the lookup alone to work with.
    explicit CatalogOf(catalog::SpecLookup* lookup) : lookup_(lookup) {}
    tables::SpecDataManager* Spec() override { return nullptr; }
    catalog::SpecLookup* Lookup() override { return lookup_; }
    bool IsLoaded() const override { return lookup_ != nullptr; }

private:
    catalog::SpecLookup* lookup_;
};

class InGameCurrencyTest : public RunDataTest {
protected:
    // The binding is global to the process. It is made once catalogSource exists and taken back in
    // the destructor before the members go, so no later test meets a pointer to a destroyed
    // source.
    InGameCurrencyTest() { catalog::SpecCatalog::Bind(&catalogSource); }
    ~InGameCurrencyTest() override { catalog::SpecCatalog::Bind(nullptr); }
    // A handler that writes "code=amount" into calls.
    profile::ICurrencyChangeSource::Handler Record(std::string who = {}) {
        // who is captured by value, since the handler is stored and called long after the argument
        // is gone. The prefix tells several subscribers of one code apart.
        return [this, who](const std::string& code, int32_t amount) { calls.push_back(who + code + "=" + std::to_string(amount)); };
    }
    CatalogOf catalogSource{&lookup};
    std::vector<std::string> calls;
};

TEST_F(InGameCurrencyTest, AKnownCurrencyIsAnsweredAtOnceWithTheRunsAmountAnUnknownOneOnlyByChanges) {
    InGameCurrencyChangeSource early(&data);
    // Gold has a row, so it is answered at once, with 0 because no runtime exists yet. The same
    // subscription later hears the 7 from the runtime made afterwards.
    Subscription before = early.Subscribe("Gold", Record("early "));  // no runtime yet: 0
    Start();
    data.AddCurrency("Gold", 7);
    InGameCurrencyChangeSource source(&data);
    Subscription gold = source.Subscribe("Gold", Record());
    // Ghost has no currency row and gets no first answer, but the subscription is held and its
    // code is listed.
    Subscription ghost = source.Subscribe("Ghost", Record());
    EXPECT_EQ(calls, (std::vector<std::string>{"early Gold=0", "early Gold=7", "Gold=7"}));
    EXPECT_EQ(source.SubscribedCodes(), (std::vector<std::string>{"Gold", "Ghost"}));
    // Inside a run a currency answers -1 both for its maximum and for its reset charge.
    EXPECT_EQ(source.GetEffectiveMax(*lookup.CurrencyObject("Gold")), -1);
    EXPECT_EQ(source.GetEffectiveResetCharge(*lookup.CurrencyObject("Gold")), -1);

    // Ignored subscriptions hold nothing.
    Subscription empty = source.Subscribe("", Record());
    // An empty code or a missing handler is turned away: a handle comes back, but neither code is
    // added to the list.
    Subscription none = source.Subscribe("Gem", nullptr);
    EXPECT_EQ(source.SubscribedCodes(), (std::vector<std::string>{"Gold", "Ghost"}));
}

TEST_F(InGameCurrencyTest, ChangesReachOnlyTheirCodesSubscribersUntilTheLastHandleIsDropped) {
    Start();
    InGameCurrencyChangeSource source(&data);
    // Held in an optional so that reset() can drop the handle in the middle of the test.
    std::optional<Subscription> first = source.Subscribe("Gold", Record("a "));
    std::optional<Subscription> second = source.Subscribe("Gold", Record("b "));
    Subscription gem = source.Subscribe("Gem", Record());
    // Each Subscribe has already sent a first amount; clearing leaves just what the changes send.
    calls.clear();
    data.AddCurrency("Gold", 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a Gold=3", "b Gold=3"}));

    calls.clear();
    first.reset();
    data.AddCurrency("Gold", 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"b Gold=4"}));

    calls.clear();
    second.reset();
    // Gold leaves the list with its second handle, not its first, since the remaining subscriber
    // still needed the changes.
    EXPECT_EQ(source.SubscribedCodes(), (std::vector<std::string>{"Gem"}));
    data.AddCurrency("Gold", 1);
    EXPECT_TRUE(calls.empty());

    // Disposed: the run's changes reach nobody, and a handle dropped later is harmless.
    source.Dispose();
    // The Gem handle is still held here and is dropped after Dispose, at the end of the test.
    data.AddCurrency("Gem", 2);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(source.SubscribedCodes().empty());
}

TEST_F(InGameCurrencyTest, ReplaySendsEveryKnownCodeInSubscriptionOrderWhileHandlersUnsubscribe) {
    Start();
    data.AddCurrency("Gem", 2);
    data.AddCurrency("Gold", 5);
    InGameCurrencyChangeSource source(&data);
    bool replaying = false;
    // Declared ahead of the handler that captures them by reference, because that handler resets
    // both.
    std::optional<Subscription> self, other;
    Subscription gem = source.Subscribe("Gem", Record());
    // During a replay this handler drops its own handle and the next handler's of its code.
    self = source.Subscribe("Gold", [&](const std::string& code, int32_t amount) {
        calls.push_back("self " + code + "=" + std::to_string(amount));
        // Subscribe calls the handler at once, when self has not been assigned yet. The flag keeps
        // the handler from dropping handles until the replay starts.
        if (!replaying) return;
        // Drops the subscription whose handler is running at this moment. ReplayAll has to work
        // from its own copy of the subscribers, or it would lose the handler it is in.
        self.reset();
        other.reset();
    });
    other = source.Subscribe("Gold", Record("other "));
    Subscription ghost = source.Subscribe("Ghost", Record());
    calls.clear();
    replaying = true;
    source.ReplayAll();
    // The replay sends what was subscribed when it began.
    EXPECT_EQ(calls, (std::vector<std::string>{"Gem=2", "self Gold=5", "other Gold=5"}));
    // Both Gold handles are gone and so is the code; Ghost stays listed although no replay sends
    // it.
    EXPECT_EQ(source.SubscribedCodes(), (std::vector<std::string>{"Gem", "Ghost"}));
    calls.clear();
    source.ReplayAll();
    EXPECT_EQ(calls, (std::vector<std::string>{"Gem=2"}));

    // Without loaded tables nothing is replayed.
    catalog::SpecCatalog::Bind(nullptr);
    calls.clear();
    source.ReplayAll();
    EXPECT_TRUE(calls.empty());
}

// One 0 comes from subscribing and one from the replay. Gold is still a known code, because that
// is decided by the bound catalog and not by the run data.
TEST_F(InGameCurrencyTest, WithoutRunDataEveryAmountIsZero) {
    InGameCurrencyChangeSource source(nullptr);
    Subscription gold = source.Subscribe("Gold", Record());
    source.ReplayAll();
    EXPECT_EQ(calls, (std::vector<std::string>{"Gold=0", "Gold=0"}));
}

}  // namespace
}  // namespace cb::run
