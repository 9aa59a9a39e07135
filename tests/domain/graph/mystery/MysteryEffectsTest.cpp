// The mystery effects and conditions against doubles of the run: deck choices (what the picker is
// offered, backing out), grants, removals by code, relics, currencies, hand size, mana, maximum
// HP, the follow-up event and the relic and card conditions; descriptions through the content's
// language table; the sample events in content/Common use every effect and condition.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "domain/card/CardKeywords.h"
#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "domain/graph/mystery/MysteryCardEffects.h"
#include "domain/graph/mystery/MysteryConditions.h"
#include "domain/graph/mystery/MysteryEffects.h"
#include "domain/graph/mystery/MysteryGraphRegistration.h"
#include "domain/graph/mystery/MysteryLookup.h"
#include "domain/graph/mystery/MysteryRelicEffects.h"
#include "domain/graph/mystery/MysteryRunEffects.h"
#include "domain/relic/DeckConfig.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tests/fixtures/CreatureFixture.h"
#include "tests/fixtures/LocalizationFixture.h"
#include "tests/fixtures/RunFixture.h"
#include "support/SourceTree.h"
#include "tests/domain/graph/mystery/MysteryWalkFixture.h"

namespace cb::domain {
namespace {

namespace rf = ::cb::domain::testing;
using Strings = std::vector<std::string>;

// Reads the whole file in one go. A file that cannot be opened gives an empty string and no
// failure here, so the trouble would first show in tests that compare descriptions.
std::string LanguageTable() {
    std::ifstream in(cb::testsupport::SourceDir() + "/content/text/language.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A card of that cost (variable: its cost is chosen when played) with a second level to enhance
// to.
std::shared_ptr<const Card> CostCard(const std::string& code, int32_t cost, bool variable = false) {
    // The display name differs from the code, so a description such as "Gain Blade card." shows
    // that the text is built from the display name and not from the code.
    tables::CardRow row;
    row.CardCode = code;
    row.DisplayName = code + " card";
    row.IsCollectible = true;
    std::vector<CardAbility> abilities(2);
    // Both levels have the same cost, so a test's expected cost does not depend on which level the
    // card is at.
    for (int32_t level = 0; level < 2; ++level) {
        abilities[static_cast<size_t>(level)].Level = level;
        abilities[static_cast<size_t>(level)].Cost = cost;
        abilities[static_cast<size_t>(level)].IsVariableCost = variable;
    }
    return std::make_shared<const Card>(row, std::move(abilities));
}

// The display name "the Amulet" for code "Amulet" makes the source of a text visible: "Gain the
// Amulet." can come from the display name alone.
std::shared_ptr<const Relics> NamedRelic(const std::string& code) {
    tables::RelicsRow row;
    row.CodeName = code;
    row.DisplayName = "the " + code;
    return std::make_shared<const Relics>(row);
}

// Keeps the order of the list and dereferences each entry, so the list must not hold null.
Strings CardCodes(const std::vector<Card*>& cards) {
    Strings out;
    for (const Card* c : cards) out.push_back(c->CodeName().str());
    return out;
}

// The content's texts, a hero on the fixture stats, and a run with every double served by the
// battle context the effects are given.
class MysteryRunTest : public text::testing::LocalizationTest {
protected:
    // The language table is loaded after the base class has set itself up, and before a test asks
    // for a description. The context gets a plain pointer to the hero; the fixture's unique_ptr
    // remains the owner.
    void SetUp() override {
        LocalizationTest::SetUp();
        Load(LanguageTable(), Language::English);
        hero = test::MakeCreature("Hero", &d.context);
        d.context.player = hero.get();
    }
    void TearDown() override {
        LocalizationTest::TearDown();
    }
    // Runs the effect in the fixture's battle to its end (presentations complete at once unless
    // gated).
    bool Execute(MREffectNode& effect) { return Execute(effect, &d.context); }
    // Result() is read only once the task has completed. A false return can therefore mean that
    // the effect backed out or that it did not finish, and the EXPECT tells the two apart. The
    // context may be null, which some tests use on purpose.
    static bool Execute(MREffectNode& effect, IBattleContext* context) {
        auto task = effect.ExecuteAsync(context, {});
        EXPECT_TRUE(task.IsCompleted());
        return task.IsCompleted() && task.Result();
    }
    // Files the card under its own code, the key by which an effect's code is looked up. A second
    // card with the same code replaces the first.
    void Table(const std::shared_ptr<const Card>& card) { d.tables.cards[card->CodeName().str()] = card; }
    void Table(const std::shared_ptr<const Relics>& relic) { d.tables.relics[relic->CodeName().str()] = relic; }
    Strings DeckCodes() const { return CardCodes(d.run.Cards()); }
    // The picker double records each opened choice as a pair: the kind of choice, then the codes
    // that were offered. This returns the kinds in the order they were opened.
    Strings PickerKinds() const {
        Strings out;
        for (const auto& choice : d.picker.deckChoices) out.push_back(choice.first);
        return out;
    }

    // Members are destroyed in reverse order, so the hero goes first, while the context in d that
    // it was made with still exists.
    test::CombatBindings bindings;
    rf::RunDoubles d;
    std::unique_ptr<Creature> hero;
};

// ---- deck choices

TEST_F(MysteryRunTest, CostChangeOffersOnlyCardsWhoseCostCanMoveThatWay) {
    // Zero cannot get cheaper, so a decrease leaves it out while an increase offers it. X is
    // missing from both lists because its cost is chosen on play, so there is no fixed cost to
    // move.
    for (const auto& c : {CostCard("Zero", 0), CostCard("One", 1), CostCard("X", 0, true), CostCard("Two", 2)}) d.run.Hold(c);
    struct Case {
        MRCardCostMode mode;
        int32_t amount;
        Strings offered;
        const char* kind;
    } cases[] = {
        {MRCardCostMode::Decrease, 1, {"One", "Two"}, "ChangeCost -1"},
        {MRCardCostMode::Increase, 2, {"Zero", "One", "Two"}, "ChangeCost +2"},
    };
    for (const auto& c : cases) {
        // The picker keeps its record over calls. Without clearing it, the second row would see
        // the choices of the first and the size check would fail.
        d.picker.deckChoices.clear();
        MREffCardChangeCostNode node;
        node.Mode = c.mode;
        node.Amount = c.amount;
        d.picker.answer = 0;
        EXPECT_TRUE(Execute(node));
        ASSERT_EQ(d.picker.deckChoices.size(), 1u);
        // The recorded kind carries the signed amount: a decrease by 1 reaches the picker as -1
        // and an increase by 2 as +2, although Amount itself is positive in both modes.
        EXPECT_EQ(d.picker.deckChoices[0].first, c.kind);
        EXPECT_EQ(d.picker.deckChoices[0].second, c.offered);
        d.picker.answer.reset();  // backs out
        EXPECT_FALSE(Execute(node));
    }
    EXPECT_TRUE(MREffCardChangeCostNode().IsCancelable());
}

// The variable card has cost 3 here, so it is the flag and not a cost of zero that rules it out.
// Mode stays at its default, under which a free card cannot be chosen. An amount of zero or less
// is refused even though the deck holds a card that could change.
TEST_F(MysteryRunTest, CostChangeWithNothingToChooseBacksOutWithoutOpeningThePicker) {
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<const Card>> deck;
        int32_t amount;
        bool bound;
    } cases[] = {
        {"only free and variable cards", {CostCard("Zero", 0), CostCard("X", 3, true)}, 1, true},
        {"empty deck", {}, 1, true},
        {"no amount", {CostCard("One", 1)}, 0, true},
        {"negative amount", {CostCard("One", 1)}, -2, true},
        {"no context", {CostCard("One", 1)}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        d.run.deck.clear();
        d.picker.deckChoices.clear();
        for (const auto& card : c.deck) d.run.Hold(card);
        MREffCardChangeCostNode node;
        node.Amount = c.amount;
        // An answer is ready, so a picker that did open would let the effect succeed. The false
        // below must then come from the effect itself.
        d.picker.answer = 0;
        EXPECT_FALSE(Execute(node, c.bound ? &d.context : nullptr));
        EXPECT_TRUE(d.picker.deckChoices.empty());
    }
}

// A card is judged by the one keyword asked for: Other carries Split, yet it is still offered when
// Volatile is to be added.
TEST_F(MysteryRunTest, KeywordChangeOffersCardsWithoutTheKeywordToAddAndWithItToRemove) {
    d.run.Hold(CostCard("Plain", 1));
    // Hold returns the card as it lies in the deck, so the keyword goes on that held card.
    // AddKeyword takes ownership of the keyword object.
    d.run.Hold(CostCard("Marked", 1))->AddKeyword(std::make_unique<CKeyVolatile>());
    d.run.Hold(CostCard("Other", 1))->AddKeyword(std::make_unique<CKeySplit>());
    struct Case {
        MRCardKeywordMode mode;
        MRKeywordKind kind;
        Strings offered;
        const char* call;
    } cases[] = {
        {MRCardKeywordMode::Add, MRKeywordKind::Volatile, {"Plain", "Other"}, "ChangeKeyword +CKeyVolatile"},
        {MRCardKeywordMode::Remove, MRKeywordKind::Volatile, {"Marked"}, "ChangeKeyword -CKeyVolatile"},
        {MRCardKeywordMode::Remove, MRKeywordKind::Split, {"Other"}, "ChangeKeyword -CKeySplit"},
    };
    for (const auto& c : cases) {
        d.picker.deckChoices.clear();
        MREffCardChangeKeywordNode node;
        node.Mode = c.mode;
        node.Keyword = c.kind;
        d.picker.answer = 0;
        EXPECT_TRUE(Execute(node));
        ASSERT_EQ(d.picker.deckChoices.size(), 1u);
        // The recorded kind is a sign for adding or removing, followed by the class name of the
        // keyword.
        EXPECT_EQ(d.picker.deckChoices[0].first, c.call);
        EXPECT_EQ(d.picker.deckChoices[0].second, c.offered);
        d.picker.answer.reset();
        EXPECT_FALSE(Execute(node));
    }
    // Nobody to take Dispose from, and a value that names no keyword: false without a choice.
    d.picker.deckChoices.clear();
    // The loop above ended with no answer set. Without a new one, both calls below would return
    // false merely because the picker backs out.
    d.picker.answer = 0;
    MREffCardChangeKeywordNode none;
    none.Mode = MRCardKeywordMode::Remove;
    none.Keyword = MRKeywordKind::Dispose;
    EXPECT_FALSE(Execute(none));
    none.Mode = MRCardKeywordMode::Add;
    // The cast gives a value that has no enumerator, as a number read from data could. The effect
    // has to refuse it and describe it with an empty text.
    none.Keyword = static_cast<MRKeywordKind>(7);
    EXPECT_FALSE(Execute(none));
    EXPECT_EQ(none.GetEffectDescription(&d.context), "");
    EXPECT_TRUE(d.picker.deckChoices.empty());
}

// A card owns the keywords added to it, so two calls for the same kind must not hand out the same
// object.
TEST(MysteryKeywordTest, EachKindMakesAFreshObjectOfItsClassAndGapsMakeNone) {
    const std::pair<MRKeywordKind, const char*> kinds[] = {
        {MRKeywordKind::Volatile, "CKeyVolatile"},       {MRKeywordKind::Vanguard, "CKeyVanguard"},
        {MRKeywordKind::Unavailable, "CKeyUnavailable"}, {MRKeywordKind::Split, "CKeySplit"},
        {MRKeywordKind::RoyalPalanquin, "CKeyRoyalPalanquin"}, {MRKeywordKind::Restrict, "CKeyRestrict"},
        {MRKeywordKind::Preservation, "CKeyPreservation"}, {MRKeywordKind::Extinction, "CKeyExtinction"},
        {MRKeywordKind::Dispose, "CKeyDispose"},
    };
    for (const auto& [kind, type] : kinds) {
        auto a = MREffCardChangeKeywordNode::CreateKeyword(kind);
        auto b = MREffCardChangeKeywordNode::CreateKeyword(kind);
        // Checked with ASSERT because the next line calls through the pointer.
        ASSERT_TRUE(a && b) << type;
        EXPECT_EQ(a->TypeName(), type);
        EXPECT_NE(a.get(), b.get());
    }
    // Numbers without a keyword give null, so a caller has to test the result before it uses it.
    for (int32_t gap : {7, 10, -1}) EXPECT_EQ(MREffCardChangeKeywordNode::CreateKeyword(static_cast<MRKeywordKind>(gap)), nullptr) << gap;
}

TEST_F(MysteryRunTest, PickerChoicesGoOnWithACardAndBackOutWithout) {
    const auto kept = CostCard("Kept", 1);
    d.run.Hold(CostCard("Old", 1));
    // The deck config supplies the replacement: Change swaps Old for Kept, the one card listed
    // here. The run keeps a plain pointer to it, so it has to outlive the Execute calls below.
    DeckConfig deck({kept}, {}, {});
    d.run.deckConfig = &deck;
    MREffCardChangeNode change;
    MREffCardEnhanceNode enhance;
    MREffCardRemoveNode remove;
    struct Case {
        MREffectNode* node;
        const char* kind;
    } cases[] = {{&change, "Change"}, {&enhance, "Enhance"}, {&remove, "Remove"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_TRUE(c.node->IsCancelable());
        // Each effect runs twice, first backing out and then choosing, which is why two choices
        // are recorded. The second one still offers Old, so backing out left the deck as it was.
        d.picker.deckChoices.clear();
        d.picker.answer.reset();
        EXPECT_FALSE(Execute(*c.node));
        d.picker.answer = 0;
        EXPECT_TRUE(Execute(*c.node));
        ASSERT_EQ(d.picker.deckChoices.size(), 2u);
        EXPECT_EQ(d.picker.deckChoices[0].first, c.kind);
        EXPECT_EQ(d.picker.deckChoices[1].second, Strings{"Old"});
        if (c.node == &change) {
            EXPECT_EQ(DeckCodes(), Strings{"Kept"});  // the swap happened
            // Change has really altered the deck. Unless Old is put back, Enhance and Remove would
            // be offered Kept and the check above would fail for them.
            d.run.deck.clear();
            d.run.Hold(CostCard("Old", 1));
        }
    }
    // Without a picker nothing can be chosen.
    d.context.picker = nullptr;
    d.picker.answer = 0;
    for (const auto& c : cases) EXPECT_FALSE(Execute(*c.node)) << c.kind;
}

// ---- grants and removals of cards

TEST_F(MysteryRunTest, CardObtainGrantsTheTablesCardAndShowsIt) {
    // The effect holds a code and finds the card through the tables, so the card has to be entered
    // there first. Running it puts the card into the deck and makes one CardObtain presentation.
    const auto blade = CostCard("Blade", 1);
    Table(blade);
    MREffCardObtainNode node;
    node.Card = "Blade";
    EXPECT_TRUE(Execute(node));
    EXPECT_EQ(DeckCodes(), Strings{"Blade"});
    EXPECT_EQ(d.fx.calls, Strings{"CardObtain Blade"});
    EXPECT_EQ(node.GetEffectDescription(&d.context), "Gain Blade card.");
    const auto extra = node.GetExtraDescriptions(&d.context);
    ASSERT_TRUE(extra && extra->size() == 1);
    // Compares pointers, not codes: the extra description shows the very card object that the
    // tables hold.
    EXPECT_EQ((*extra)[0].Card, blade);
    EXPECT_FALSE(node.IsCancelable());

    // A code that names no card grants nothing and still goes on.
    node.Card = "Missing";
    // True means that the walk goes on, not that something was granted. The unchanged deck on the
    // next line is what shows that the code was ignored.
    EXPECT_TRUE(Execute(node));
    EXPECT_EQ(DeckCodes(), Strings{"Blade"});
    EXPECT_EQ(node.GetEffectDescription(&d.context), "");
    EXPECT_FALSE(node.GetExtraDescriptions(&d.context));
}

// The tier decides two options, and in opposite directions: Normal keeps the grade gate and admits
// normal cards, while EliteBoss drops the gate and excludes them. The other options checked below
// are the same for both tiers.
TEST_F(MysteryRunTest, CardSelectOffersByTierAndCannotBeClosed) {
    d.picker.offer = {CostCard("Pick", 1)};
    struct Case {
        MRCardRewardTier tier;
        int32_t count;
        bool excludeNormal, enforceGradeGate;
        const char* text;
    } cases[] = {
        {MRCardRewardTier::Normal, 1, false, true, "Choose 1 of 3 cards."},
        {MRCardRewardTier::EliteBoss, 2, true, false, "Choose 1 of 3 rare cards."},
    };
    for (const auto& c : cases) {
        d.run.deck.clear();
        MREffCardSelectNode node;
        node.Tier = c.tier;
        node.Count = c.count;
        EXPECT_TRUE(Execute(node));
        EXPECT_EQ(d.picker.selectCounts.back(), c.count);
        const CardPickOptions& o = d.picker.lastOptions;
        EXPECT_EQ(o.ExcludeNormal, c.excludeNormal);
        EXPECT_TRUE(o.ExcludeCommon);
        EXPECT_EQ(o.EnforceGradeGate, c.enforceGradeGate);
        EXPECT_FALSE(o.Cancelable);
        EXPECT_FALSE(o.ForcedRoute);
        EXPECT_EQ(o.HighOddsLastRounds, 0);
        EXPECT_EQ(o.HintGuaranteeFromRound, 0);
        // Strings(n, "Pick") in parentheses means n copies of "Pick", so a count of 2 expects two
        // picked cards in the deck.
        EXPECT_EQ(DeckCodes(), Strings(static_cast<size_t>(c.count), "Pick"));
        EXPECT_EQ(node.GetEffectDescription(&d.context), c.text);
    }
}

// The starting deck is A, Curse, Curse, B, Curse. Taking one copy leaves A, Curse, B, Curse;
// taking them all leaves A, B. A code that no card has, and the empty code, leave the deck alone,
// and the effect still returns true.
TEST_F(MysteryRunTest, RemoveByCodeTakesTheFirstCopyOrEveryCopyInDeckOrder) {
    const auto curse = CostCard("Curse", 0);
    Table(curse);
    struct Case {
        const char* code;
        bool all;
        Strings left;
    } cases[] = {
        {"Curse", false, {"A", "Curse", "B", "Curse"}},
        {"Curse", true, {"A", "B"}},
        {"Nothing", true, {"A", "Curse", "Curse", "B", "Curse"}},
        {"", true, {"A", "Curse", "Curse", "B", "Curse"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.all ? " all" : " first"));
        d.run.deck.clear();
        d.run.removedCards.clear();
        d.run.journal.clear();
        // The three copies share one code, so codes alone cannot tell which was removed. The
        // pointer of the first copy is kept to compare with the removed card.
        Card* first = nullptr;
        for (const char* code : {"A", "Curse", "Curse", "B", "Curse"}) {
            // The comparison goes through std::string because code is a char pointer, and == on
            // two of those would compare addresses instead of text.
            Card* held = d.run.Hold(code == std::string("Curse") ? curse : CostCard(code, 1));
            if (!first && code == std::string("Curse")) first = held;
        }
        MREffRemoveCardNode node;
        node.Card = c.code;
        node.RemoveAllCopies = c.all;
        EXPECT_TRUE(Execute(node));
        EXPECT_EQ(DeckCodes(), c.left);
        if (!c.all) {
            ASSERT_EQ(d.run.removedCards.size(), 1u);
            EXPECT_EQ(d.run.removedCards[0].get(), first);  // the first in deck order
        }
        // Passes trivially when nothing was removed. For those rows the check of the deck codes
        // above carries the test.
        for (const auto& line : d.run.journal) EXPECT_EQ(line, "RemoveCard Curse");  // reported as removals
    }
    MREffRemoveCardNode node;
    node.Card = "Curse";
    EXPECT_EQ(node.GetEffectDescription(&d.context), "Remove Curse card from your deck.");
    node.Card = "Nothing";
    // A code without a table entry has no display name to show, so the description is empty.
    EXPECT_EQ(node.GetEffectDescription(&d.context), "");
}

// ---- relics

TEST_F(MysteryRunTest, RelicObtainGrantsOnlyARelicTheRunDoesNotHold) {
    Table(NamedRelic("Amulet"));
    MREffRelicObtainNode node;
    node.RelicCode = "Amulet";
    // The journal below fixes the order as well: the relic joins the run first and then gets its
    // game start call. The second Execute adds neither a journal line nor a presentation, yet
    // returns true.
    EXPECT_TRUE(Execute(node));
    EXPECT_TRUE(Execute(node));  // held now: nothing more
    EXPECT_EQ(d.run.journal, (Strings{"AddRelics Amulet", "GameStart Amulet"}));
    EXPECT_EQ(d.fx.calls, Strings{"RelicObtain Amulet"});
    const auto extra = node.GetExtraDescriptions(&d.context);
    ASSERT_TRUE(extra && extra->size() == 1);
    EXPECT_EQ((*extra)[0].Relic->CodeName().str(), "Amulet");
    EXPECT_EQ(node.GetEffectDescription(&d.context), "Gain the Amulet.");

    node.RelicCode = "Missing";
    EXPECT_TRUE(Execute(node));
    // Still one relic, the Amulet from before: an unknown code grants nothing and does not stop
    // the walk.
    EXPECT_EQ(d.run.relics.size(), 1u);
    EXPECT_EQ(node.GetEffectDescription(&d.context), "");
    EXPECT_FALSE(node.GetExtraDescriptions(&d.context));
}

TEST_F(MysteryRunTest, RandomRelicDrawsOnceFromTheKnownCodesOnTheRunsStreams) {
    for (const char* code : {"A", "B", "C"}) Table(rf::MakeRunRelic(code));
    DungeonRandom random(77);
    d.context.random = &random;
    // The fallback for an effect that lists no codes, used by the last row of the table.
    d.run.randomPool = {rf::MakeRunRelic("FromTable")};
    // The rows build on each other, as the run keeps its relics between them. Missing is dropped
    // because the tables do not know it, and the order of the other codes is kept. B stays in the
    // second row's pool although it is held, so leaving out held relics is up to the run's draw
    // and not to the effect.
    struct Case {
        Strings codes;
        Strings pool;
        const char* granted;
    } cases[] = {
        {{"Missing", "B", "A"}, {"B", "A"}, "B"},
        {{"B", "C"}, {"B", "C"}, "C"},  // B is held by now
        {{}, {}, "FromTable"},          // an empty pool draws from the table's random pool
    };
    for (const auto& c : cases) {
        MREffRelicObtainRandomNode node;
        node.RelicCodes = c.codes;
        EXPECT_TRUE(Execute(node));
        const auto& call = d.run.availabilityCalls.back();
        Strings pool;
        for (const auto& relic : call.Pool) pool.push_back(relic->CodeName().str());
        EXPECT_EQ(pool, c.pool);
        EXPECT_EQ(call.Count, 1);
        // The address is compared, so the effect has to pass on the run's own generator. Drawing
        // from another one would make the result independent of the run's seed.
        EXPECT_EQ(call.Random, &random);
        EXPECT_EQ(d.run.relics.back()->Code(), c.granted);
    }
    // B, C and FromTable, one from each row.
    EXPECT_EQ(d.run.relics.size(), 3u);
    // Nothing left to draw: nothing granted, the walk goes on.
    MREffRelicObtainRandomNode node;
    node.RelicCodes = {"A", "B", "C"};
    // With the fallback pool emptied, a relic can come from the listed codes alone. A is the last
    // one free, so the first call below grants it and the second finds nothing, which leaves the
    // count at four.
    d.run.randomPool.clear();
    EXPECT_TRUE(Execute(node));  // A is still free
    EXPECT_EQ(d.run.relics.back()->Code(), "A");
    EXPECT_TRUE(Execute(node));
    EXPECT_EQ(d.run.relics.size(), 4u);
}

TEST_F(MysteryRunTest, RelicRemovalTakesOnlyAHeldRelic) {
    Table(NamedRelic("Amulet"));
    Table(NamedRelic("Ring"));
    // The held relic is made separately from the one in the tables, so the two can be matched by
    // code but not by pointer. Adding it writes to the journal, which is why the journal is
    // cleared next.
    d.run.AddRelics(*rf::MakeRunRelic("Amulet"));
    d.run.journal.clear();
    struct Case {
        // The expected journals are cumulative, because it is not cleared between rows. The last
        // row still lists a single RemoveRelics: the second removal of the Amulet finds it gone
        // and does nothing.
        const char* code;
        Strings journal;
    } cases[] = {{"Ring", {}}, {"Missing", {}}, {"Amulet", {"RemoveRelics Amulet"}}, {"Amulet", {"RemoveRelics Amulet"}}};
    for (const auto& c : cases) {
        MREffRemoveRelicNode node;
        node.RelicCode = c.code;
        EXPECT_TRUE(Execute(node));
        EXPECT_EQ(d.run.journal, c.journal) << c.code;
    }
    EXPECT_TRUE(d.run.relics.empty());
    MREffRemoveRelicNode node;
    node.RelicCode = "Ring";
    // The text depends on the tables, not on what is held: Ring is described although the run does
    // not have it.
    EXPECT_EQ(node.GetEffectDescription(&d.context), "Lose the Ring.");
}

// ---- currencies

TEST_F(MysteryRunTest, CurrencyGainDoesNotWaitForItsPresentation) {
    d.tables.currencies["Gold"] = rf::MakeCurrency("Gold");
    // Keeps the presentation's task pending until SetResult. Execute expects a completed task, so
    // an effect that awaited its presentation would fail here.
    d.fx.gate = std::make_unique<platform::async::CompletionSource<void>>();
    MREffCurrencyNode node;
    node.CurrencyCode = "Gold";
    node.Amount = 30;
    EXPECT_TRUE(Execute(node));  // completed while the presentation still plays
    EXPECT_EQ(d.run.currencies["Gold"], 30);
    EXPECT_EQ(d.fx.calls, Strings{"CurrencyGain Gold 30"});
    // Lets the waiting presentation finish while the fixture's doubles still exist.
    d.fx.gate->SetResult();
    EXPECT_EQ(node.GetEffectDescription(&d.context), "Gain 30 Gold.");

    struct Case {
        const char* code;
        int32_t amount;
    } nothing[] = {{"Gold", 0}, {"Gold", -5}, {"Gems", 10}, {"", 10}};
    for (const auto& c : nothing) {
        MREffCurrencyNode none;
        none.CurrencyCode = c.code;
        none.Amount = c.amount;
        EXPECT_TRUE(Execute(none));
        EXPECT_EQ(none.GetEffectDescription(&d.context), "") << c.code << c.amount;
    }
    EXPECT_EQ(d.run.currencies["Gold"], 30);
    EXPECT_EQ(d.fx.calls.size(), 1u);
}

TEST_F(MysteryRunTest, AFailedCurrencyPresentationIsLoggedAndTheGainStands) {
    class FailingFx final : public IRewardFx {
    public:
        // Returns a task that has already failed, instead of throwing from the call. The effect
        // therefore meets the error through the task, as it would with a presentation that breaks
        // later. The other overrides are there just to make the class complete.
        platform::async::Task<void> CurrencyGain(const profile::Currency&, int32_t) override {
            return platform::async::Task<void>::FromException(std::make_exception_ptr(std::runtime_error("no coin art")));
        }
        platform::async::Task<void> OutgameCurrencyGain(const profile::Currency&, int32_t) override { return platform::async::Task<void>::CompletedTask(); }
        platform::async::Task<void> ManaGain(int32_t, int32_t) override { return platform::async::Task<void>::CompletedTask(); }
        platform::async::Task<void> RelicObtain(const Relics&) override { return platform::async::Task<void>::CompletedTask(); }
        platform::async::Task<void> CardObtain(const Card&) override { return platform::async::Task<void>::CompletedTask(); }
        platform::async::Task<void> CardsObtain(std::vector<std::shared_ptr<const Card>>, Ct) override { return platform::async::Task<void>::CompletedTask(); }
        platform::async::Task<void> BuddyCardsObtain(std::vector<BuddyCardDraw>, Ct) override { return platform::async::Task<void>::CompletedTask(); }
        void CreditOutgameImmediately(std::string_view, int32_t) override {}
    } failing;
    d.context.fx = &failing;
    d.tables.currencies["Gold"] = rf::MakeCurrency("Gold");
    // Must exist before the effect runs in order to catch its log line. The count at the end
    // demands exactly one error with the exception's text, so the failure is neither swallowed nor
    // reported twice.
    log::LogCapture capture;
    MREffCurrencyNode node;
    node.CurrencyCode = "Gold";
    node.Amount = 5;
    EXPECT_TRUE(Execute(node));
    EXPECT_EQ(d.run.currencies["Gold"], 5);
    EXPECT_EQ(capture.Count(log::Level::Error, "no coin art"), 1);
}

// The amount spent is the smaller of price and balance: 40 held against a price of 100 spends 40,
// and 150 held spends 100. With nothing to spend the run gets no UseCurrency call at all, rather
// than one for zero.
TEST_F(MysteryRunTest, CurrencyCostSpendsAtMostWhatTheRunHolds) {
    d.tables.currencies["Gold"] = rf::MakeCurrency("Gold");
    struct Case {
        int64_t held;
        int32_t amount;
        int64_t left;
        Strings journal;
    } cases[] = {
        {40, 100, 0, {"UseCurrency Gold 40"}},
        {150, 100, 50, {"UseCurrency Gold 100"}},
        {0, 100, 0, {}},
        {80, 0, 80, {}},
    };
    for (const auto& c : cases) {
        d.run.currencies["Gold"] = c.held;
        d.run.journal.clear();
        MREffCurrencyCostNode node;
        node.CurrencyCode = "Gold";
        node.Amount = c.amount;
        EXPECT_TRUE(Execute(node));
        EXPECT_EQ(d.run.currencies["Gold"], c.left) << c.held << " - " << c.amount;
        EXPECT_EQ(d.run.journal, c.journal);
    }
    MREffCurrencyCostNode node;
    node.CurrencyCode = "Gold";
    node.Amount = 100;
    // The text names the full price, although the run holds 80 after the last row and would pay
    // just that.
    EXPECT_EQ(node.GetEffectDescription(&d.context), "Pay 100 Gold.");
    node.CurrencyCode = "Gems";
    // A currency missing from the tables costs nothing and does not stop the walk.
    EXPECT_TRUE(Execute(node));
    EXPECT_EQ(node.GetEffectDescription(&d.context), "");
}

// ---- hand size, mana, maximum HP

TEST_F(MysteryRunTest, HandSizeMovesByTheAmountButNeverBelowZero) {
    // The effect moves the stat's default value itself, not a bonus on top of it, so that is what
    // the test sets and reads.
    core::Stat* hands = hero->GetStats()->handsStat;
    ASSERT_NE(hands, nullptr);
    struct Case {
        float before;
        int32_t amount;
        float after;
        const char* text;
    } cases[] = {
        {2, -3, 0, "Hand size -3."}, {5, 2, 7, "Hand size +2."}, {0, -1, 0, "Hand size -1."}, {4, 0, 4, ""}, {3.7f, 1, 4.7f, "Hand size +1."},
    };
    for (const auto& c : cases) {
        // The result is before plus amount, with zero as the floor: 2 - 3 ends at 0. The text
        // still shows the configured -3, not the change that took place. 3.7 + 1 gives 4.7, so the
        // fraction is not rounded away.
        hands->SetDefaultValue(c.before);
        MREffHandsNode node;
        node.Amount = c.amount;
        EXPECT_TRUE(Execute(node));
        EXPECT_FLOAT_EQ(hands->DefaultValue(), c.after) << c.before << " " << c.amount;
        EXPECT_EQ(node.GetEffectDescription(&d.context), c.text);
    }
}

// Mana has a floor of zero too: 3 - 5 gives 0. A rise is presented with the values before and
// after, so 3 + 2 is shown as "ManaGain 3 5". A fall and a zero amount play nothing, and the zero
// amount has no text either.
TEST_F(MysteryRunTest, ManaRisesWithItsPresentationAndFallsWithout) {
    struct Case {
        int32_t before;
        int32_t amount;
        int32_t after;
        Strings fx;
        const char* text;
    } cases[] = {
        {3, -5, 0, {}, "Starting mana -5."},
        {3, 2, 5, {"ManaGain 3 5"}, "Starting mana +2."},
        {0, -1, 0, {}, "Starting mana -1."},
        {4, 0, 4, {}, ""},
    };
    for (const auto& c : cases) {
        d.hands.initMana = c.before;
        d.fx.calls.clear();
        MREffManaNode node;
        node.Amount = c.amount;
        EXPECT_TRUE(Execute(node));
        EXPECT_EQ(d.hands.initMana, c.after) << c.before << " " << c.amount;
        EXPECT_EQ(d.fx.calls, c.fx);
        EXPECT_EQ(node.GetEffectDescription(&d.context), c.text);
    }
}

TEST(MysteryMaxHpTest, TheChangeIsAFloatShareRoundedHalfToEvenKeepingAtLeastOne) {
    struct Case {
        int32_t maxHp, percent, delta;
    } cases[] = {
        {70, 15, 10},    // 10.5 rounds to even
        {70, -150, -69}, // never below 1
        {100, 10, 10}, {100, 5, 5}, {5, 50, 2}, {3, 50, 2}, {70, 0, 0}, {1, -50, 0}, {1, -100, 0}, {200, -25, -50},
    };
    // The pairs 5 at 50 % and 3 at 50 % fix the rounding: 2.5 and 1.5 both become 2, while
    // rounding halves up would give 3 for the first. The lower limit turns -105 for a maximum of
    // 70 into -69, which leaves 1. A maximum of 1 therefore cannot fall further.
    for (const auto& c : cases) EXPECT_EQ(MREffMaxHpNode::ComputeDelta(c.maxHp, c.percent), c.delta) << c.maxHp << " " << c.percent;
}

TEST_F(MysteryRunTest, MaxHpChangesTheKeyedBonusAndTheRunsTotal) {
    core::Stat* hp = hero->GetStats()->hpStat;
    hp->SetDefaultValue(70);
    hero->SetCurrentHp(60);
    // Repeated changes add up under this one key, while the stat's default value of 70 stays as it
    // is.
    const core::StatKey key(MREffMaxHpNode::BonusKey);
    MREffMaxHpNode up;
    up.Amount = 15;
    EXPECT_TRUE(Execute(up));
    // 15 % of 70 is 10.5, which rounds to 10. The second run works from the new maximum of 80 and
    // adds 12, which makes the bonus 22 and the maximum 92.
    EXPECT_EQ(hp->GetBonusValue(key), 10);
    EXPECT_EQ(hero->MaxHp(), 80);
    EXPECT_EQ(hero->CurrentHp(), 70);  // a rise adds as much
    EXPECT_TRUE(Execute(up));          // 15 % of 80 on top of the bonus
    EXPECT_EQ(hp->GetBonusValue(key), 22);
    EXPECT_EQ(d.run.mysteryMaxHpDelta, 22);
    EXPECT_EQ(up.GetEffectDescription(&d.context), "Max HP +15%.");

    MREffMaxHpNode down;
    down.Amount = -150;
    EXPECT_TRUE(Execute(down));
    EXPECT_EQ(hero->MaxHp(), 1);
    EXPECT_EQ(hero->CurrentHp(), 1);  // a fall caps
    // 150 % of 92 would take 138, but at least 1 must remain, so 91 is taken. The bonus ends at
    // -69, and 70 - 69 is the maximum of 1 checked above. The run's total has to move by the same
    // amounts as the bonus.
    EXPECT_EQ(hp->GetBonusValue(key), 22 - 91);
    EXPECT_EQ(d.run.mysteryMaxHpDelta, 22 - 91);
    EXPECT_EQ(down.GetEffectDescription(&d.context), "Max HP -150%.");
    EXPECT_EQ(MREffMaxHpNode().GetEffectDescription(&d.context), "");
}

// ---- follow-up event

class SessionField final : public IEnemyField {
public:
    // The follow-up effect needs nothing but the map session from a field, so there are no enemies
    // here.
    std::vector<Creature*> AliveEnemies() const override { return {}; }
    std::vector<Creature*> ReserveAliveEnemies() const override { return {}; }
    ProceduralMapSession* Session() const override { return session; }
    // Not owned. Null stands for a field that has no map session.
    ProceduralMapSession* session = nullptr;
};

TEST_F(MysteryRunTest, FollowUpWaitsInTheMapSessionForTheNextChapter) {
    // The context starts without a field. The test then adds a field, and after that the session,
    // so each missing link is met once. The effect returns true in each of these states.
    ProceduralMapSession session(std::make_unique<DungeonMap>(1, 2), 0, std::make_shared<MysteryOddsState>());
    SessionField field;
    MREffSetMysteryRoomNode node;
    node.FollowUpRoom = "Hermit";
    EXPECT_TRUE(Execute(node));  // no map walker: nothing
    d.context.field = &field;
    EXPECT_TRUE(Execute(node));  // a walker without a session: nothing
    field.session = &session;
    EXPECT_TRUE(Execute(node));
    // An empty room name must not be queued: the session ends up with the single entry from the
    // call before.
    node.FollowUpRoom = "";
    EXPECT_TRUE(Execute(node));
    EXPECT_EQ(session.PendingFollowUps(), Strings{"Hermit"});
    EXPECT_EQ(node.GetEffectDescription(&d.context), "");
}

// ---- conditions

TEST_F(MysteryRunTest, HasRelicAndHasCardCompareWhatTheRunHoldsWithShouldHave) {
    d.run.AddRelics(*rf::MakeRunRelic("Amulet"));
    d.run.Hold(CostCard("Blade", 1));
    struct Case {
        const char* code;
        bool shouldHave;
        bool holds;
    } relicCases[] = {{"Amulet", true, true}, {"Amulet", false, false}, {"Ring", true, false}, {"Ring", false, true},
                      {"", true, false},      {"", false, false}},
      cardCases[] = {{"Blade", true, true}, {"Blade", false, false}, {"Shield", true, false}, {"Shield", false, true},
                     {"", true, false},     {"", false, false}};
    for (const auto& c : relicCases) {
        MRIfHasRelicNode gate;
        gate.RelicCode = c.code;
        gate.ShouldHave = c.shouldHave;
        EXPECT_EQ(gate.Evaluate(&d.context), c.holds) << "relic " << c.code << " " << c.shouldHave;
    }
    for (const auto& c : cardCases) {
        MRIfHasCardNode gate;
        gate.CardCode = c.code;
        gate.ShouldHave = c.shouldHave;
        EXPECT_EQ(gate.Evaluate(&d.context), c.holds) << "card " << c.code << " " << c.shouldHave;
    }
    // Without a run nothing holds, whichever way the gate asks.
    for (IBattleContext* context : {static_cast<IBattleContext*>(nullptr), static_cast<IBattleContext*>(&d.context)}) {
        if (context) d.context.run = nullptr;
        MRIfHasRelicNode relic;
        relic.RelicCode = "Ring";
        relic.ShouldHave = false;
        MRIfHasCardNode card;
        card.CardCode = "Shield";
        card.ShouldHave = false;
        EXPECT_FALSE(relic.Evaluate(context));
        EXPECT_FALSE(card.Evaluate(context));
    }
}

// ---- the sample events

std::string ReadSampleText(const std::filesystem::path& path) {
    // An unreadable file gives an empty string here. The callers that parse the text as JSON then
    // get a parse exception, so the problem does not pass unnoticed.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

::cb::tables::BehaviorTypeRegistry& SampleRegistry() {
    // Function-local statics: the registry is built and filled on the first call, and later calls
    // share it. It has to be declared before the flag, whose initializer fills it.
    static ::cb::tables::BehaviorTypeRegistry registry;
    static const bool registered = RegisterMysteryGraphNodes(registry);
    EXPECT_TRUE(registered);
    return registry;
}

// The definition can be null if the document did not load, so the loops over the events test it
// before use. RoomMode is kept beside it as the text found in the document's settings.
struct SampleEvent {
    std::string RoomMode;
    std::shared_ptr<MysteryDefinition> Definition;
};

// Every mystery graph of content/Common by code, read as the game reads it.
std::map<std::string, SampleEvent> SampleEvents() {
    std::map<std::string, SampleEvent> events;
    for (const auto& entry : std::filesystem::directory_iterator(cb::testsupport::SourceDir() + "/content/Common")) {
        if (entry.path().extension() != ".json") continue;
        const std::string text = ReadSampleText(entry.path());
        const auto doc = nlohmann::json::parse(text);
        // The directory holds other kinds of documents as well, which are passed over. A file
        // without a "graph" entry counts as one of those.
        if (doc.value("graph", "") != "MysteryGraph") continue;
        const std::string code = entry.path().stem().string();
        std::vector<std::string> errors;
        SampleEvent event;
        // A sample event needs a "settings" object: doc is const, so operator[] cannot add a
        // missing one. Within it RoomMode may be absent and then reads as "Default".
        event.RoomMode = doc["settings"].value("RoomMode", "Default");
        event.Definition = MysteryLookup::FromDocument(text, code, SampleRegistry(), errors);
        // A failed load is recorded, but the event still goes into the map with a null definition,
        // so one broken file does not hide the state of the others. ASSERT could not be used here,
        // since the function returns a value.
        EXPECT_NE(event.Definition, nullptr) << code << ": " << (errors.empty() ? "" : errors.front());
        events[code] = std::move(event);
    }
    return events;
}

TEST(SampleMysteryEffectsTest, TogetherTheSampleEventsUseEveryEffectAndCondition) {
    const auto events = SampleEvents();
    // Guards against a wrong or nearly empty directory. The events are keyed by file name in a
    // sorted map, so they are visited in the same order whatever order the directory gives.
    ASSERT_GE(events.size(), 5u);
    std::set<std::string> used;
    for (const auto& [code, event] : events) {
        if (!event.Definition) continue;
        for (const auto& node : event.Definition->Graph->Nodes)
            if (node) used.insert(node->ClassInfo().Name);
    }
    int32_t kinds = 0;
    for (const auto* info : SampleRegistry().AllConcrete()) {
        const std::string& name = ::cb::tables::BehaviorTypeRegistry::NameOf(*info);
        // rfind with position 0 tests for a prefix. Names that start with neither MREff nor MRIf
        // are not counted and need not appear in a sample event.
        if (name.rfind("MREff", 0) != 0 && name.rfind("MRIf", 0) != 0) continue;
        ++kinds;
        EXPECT_TRUE(used.count(name)) << name << " is used by no sample event";
    }
    // Adding an effect or condition class means changing this sum and also using the class in a
    // sample event, or the check in the loop fails.
    EXPECT_EQ(kinds, 20 + 4);  // every effect and condition class is registered
}

TEST(SampleMysteryEffectsTest, ACancelableComboAndAFollowUpToAnExclusiveEventAreAmongThem) {
    const auto events = SampleEvents();
    int32_t cancelableCombos = 0;
    std::vector<std::string> followUps;
    for (const auto& [code, event] : events) {
        if (!event.Definition) continue;
        for (const auto& node : event.Definition->Graph->Nodes) {
            if (const auto* combo = dynamic_cast<const MRComboNode*>(node.get())) {
                // One cancelable effect among its members is enough to make a combo count. Members
                // that are not effects are passed over by the cast.
                bool cancelable = false;
                for (const MRNode* member : combo->Members())
                    if (const auto* effect = dynamic_cast<const MREffectNode*>(member)) cancelable = cancelable || effect->IsCancelable();
                cancelableCombos += cancelable ? 1 : 0;
            }
            if (const auto* followUp = dynamic_cast<const MREffSetMysteryRoomNode*>(node.get())) followUps.push_back(followUp->FollowUpRoom);
        }
    }
    EXPECT_GE(cancelableCombos, 1);
    // Without a follow-up to look at, the loop below would pass without testing anything.
    ASSERT_FALSE(followUps.empty());
    for (const auto& code : followUps) {
        const auto it = events.find(code);
        ASSERT_NE(it, events.end()) << "the follow-up " << code << " is no sample event";
        // Reached only as a follow-up: never drawn from a pool.
        EXPECT_EQ(it->second.RoomMode, "Exclusive") << code;
    }
}

// The codes of a content table's rows (the column that keys them).
std::set<std::string> TableCodes(const std::string& sheet, const std::string& column) {
    // A set, because the tests just ask whether a code exists; repeated codes collapse into one
    // entry.
    std::set<std::string> codes;
    for (const auto& row : nlohmann::json::parse(ReadSampleText(std::string(CB_SOURCE_DIR) + "/content/tables/" + sheet + ".json")))
        codes.insert(row.value(column, ""));
    return codes;
}

TEST(SampleMysteryEffectsTest, EveryCardRelicAndCurrencyTheSampleEventsNameIsInTheContentTables) {
    const auto cards = TableCodes("Card", "CardCode");
    const auto relics = TableCodes("Relics", "CodeName");
    const auto currencies = TableCodes("ServerItem", "CodeName");
    int32_t named = 0;
    // The map returned here is a temporary, which the range-for keeps alive until the loop ends.
    for (const auto& [code, event] : SampleEvents()) {
        if (!event.Definition) continue;
        for (const auto& node : event.Definition->Graph->Nodes) {
            // Each cast picks out one class that names content by code, and a node of another
            // class adds nothing. A new effect or condition that names a card, relic or currency
            // needs its own line here, or its codes go unchecked.
            std::vector<std::string> cardCodes, relicCodes, currencyCodes;
            if (const auto* n = dynamic_cast<const MREffCurrencyNode*>(node.get())) currencyCodes.push_back(n->CurrencyCode);
            if (const auto* n = dynamic_cast<const MREffCurrencyCostNode*>(node.get())) currencyCodes.push_back(n->CurrencyCode);
            if (const auto* n = dynamic_cast<const MREffCardObtainNode*>(node.get())) cardCodes.push_back(n->Card);
            if (const auto* n = dynamic_cast<const MREffRemoveCardNode*>(node.get())) cardCodes.push_back(n->Card);
            if (const auto* n = dynamic_cast<const MRIfHasCardNode*>(node.get())) cardCodes.push_back(n->CardCode);
            if (const auto* n = dynamic_cast<const MREffRelicObtainNode*>(node.get())) relicCodes.push_back(n->RelicCode);
            if (const auto* n = dynamic_cast<const MREffRemoveRelicNode*>(node.get())) relicCodes.push_back(n->RelicCode);
            if (const auto* n = dynamic_cast<const MRIfHasRelicNode*>(node.get())) relicCodes.push_back(n->RelicCode);
            if (const auto* n = dynamic_cast<const MREffRelicObtainRandomNode*>(node.get()))
                relicCodes.insert(relicCodes.end(), n->RelicCodes.begin(), n->RelicCodes.end());
            for (const auto& c : cardCodes) EXPECT_TRUE(cards.count(c)) << code << " node " << node->NodeId() << ": no card " << c;
            for (const auto& r : relicCodes) EXPECT_TRUE(relics.count(r)) << code << " node " << node->NodeId() << ": no relic " << r;
            for (const auto& c : currencyCodes) EXPECT_TRUE(currencies.count(c)) << code << " node " << node->NodeId() << ": no currency " << c;
            named += static_cast<int32_t>(cardCodes.size() + relicCodes.size() + currencyCodes.size());
        }
    }
    // Makes sure that the casts above really found codes. If none matched, the loops would have
    // nothing to compare and the test would pass empty.
    EXPECT_GE(named, 13);
}

// ---- sample events played against the run

// The options' titles of one offer, "(gray)" after a gray one; hidden ones left out.
std::string Titles(const std::vector<MROption>& options) {
    // The separator goes in front of each title but the first shown one, so a hidden option leaves
    // no gap. A gray first option and an open second one read as "Pray(gray)|Offer blood".
    std::string out;
    for (const MROption& option : options) {
        if (option.State == MROptionState::Hidden) continue;
        out += (out.empty() ? "" : "|") + option.Script + (option.State == MROptionState::Gray ? "(gray)" : "");
    }
    return out;
}

// Plays a sample event from its content file with the run's doubles behind it. Play wraps the
// test's chooser so that the titles of each offer are recorded before the choice is made.
// Afterwards a test reads the offers, the view's events and the state of the run.
class SampleEventRunTest : public MysteryRunTest {
protected:
    // Plays the sample event; chooser gets each offer with its number (0 for the first).
    void Play(const std::string& code, std::function<int32_t(int32_t, const std::vector<MROption>&)> chooser) {
        std::vector<std::string> errors;
        auto definition = MysteryLookup::FromDocument(ReadSampleText(std::string(CB_SOURCE_DIR) + "/content/Common/" + code + ".json"), code,
                                                      SampleRegistry(), errors);
        ASSERT_NE(definition, nullptr) << (errors.empty() ? "" : errors.front());
        int32_t offer = 0;
        // Captures the chooser and the offer counter by reference. Both are local to this call, so
        // the walk has to be over before Play returns.
        view.Chooser = [&](const std::vector<MROption>& options) {
            offers.push_back(Titles(options));
            return chooser(offer++, options);
        };
        auto walking = MysteryWalker::RunAsync(definition, &view, 1, &d.context, {});
        // The doubles complete at once, so the walk should have run to its end by now. An open
        // task would mean that it still waits for something no one will deliver.
        ASSERT_TRUE(walking.IsCompleted());
        EXPECT_EQ(view.Ends, 1);
    }
    // The index counts hidden options too, because the walker is answered with a position in the
    // full list. Counting along the recorded titles would go wrong as soon as a hidden option
    // comes first. An unknown title fails the test and gives -1.
    static int32_t IndexOf(const std::vector<MROption>& options, const std::string& title) {
        for (size_t i = 0; i < options.size(); ++i)
            if (options[i].Script == title) return static_cast<int32_t>(i);
        ADD_FAILURE() << "no option " << title;
        return -1;
    }
    walktest::RecordingMysteryView view;
    Strings offers;
};

TEST_F(SampleEventRunTest, TheBlacksmithsTemperingAsksFirstSoABackOutCostsNoGold) {
    d.tables.currencies["Gold"] = rf::MakeCurrency("Gold");
    d.run.currencies["Gold"] = 60;
    d.run.Hold(CostCard("Blade", 1));
    std::vector<int64_t> goldAtOffer;
    Play("Blacksmith", [&](int32_t offer, const std::vector<MROption>& options) {
        // Taken at the moment of each offer. Two readings of 60 show that nothing had been paid
        // when the card choice was backed out of, and that the same options were then offered
        // again.
        goldAtOffer.push_back(d.run.currencies["Gold"]);
        if (offer == 0) d.picker.answer.reset();  // backs out of the card choice
        else d.picker.answer = 0;
        return IndexOf(options, "Temper a weapon");
    });
    // No Burden in the deck: that option stays hidden; the gold gate holds with 60.
    EXPECT_EQ(offers, (Strings{"Temper a weapon|Look at the bench", "Temper a weapon|Look at the bench"}));
    EXPECT_EQ(goldAtOffer, (std::vector<int64_t>{60, 60}));
    EXPECT_EQ(PickerKinds(), (Strings{"Enhance", "Enhance"}));
    // The second time a card is chosen, and only then the price of 50 is paid: 60 - 50 leaves 10.
    EXPECT_EQ(d.run.currencies["Gold"], 10);
    EXPECT_EQ(view.Events.back(), "end");
    // The last event is the end itself, so the line spoken after the successful tempering stands
    // just before it.
    EXPECT_EQ(view.Events[view.Events.size() - 2], "line:That's fine work now.@3");
}

TEST_F(SampleEventRunTest, TheBlacksmithMeltsOneBurdenForGoldWhenTheDeckHoldsOne) {
    d.tables.currencies["Gold"] = rf::MakeCurrency("Gold");
    // Two copies around another card: the expected Blade, Burden shows that one copy went and that
    // it was the first. No gold is set, so the balance starts at zero and ends at the 20 received.
    for (const char* code : {"Burden", "Blade", "Burden"}) d.run.Hold(CostCard(code, 1));
    Play("Blacksmith", [&](int32_t, const std::vector<MROption>& options) { return IndexOf(options, "Melt down the burden"); });
    // Without gold the tempering is gray.
    EXPECT_EQ(offers, Strings{"Temper a weapon(gray)|Melt down the burden|Look at the bench"});
    EXPECT_EQ(DeckCodes(), (Strings{"Blade", "Burden"}));
    EXPECT_EQ(d.run.currencies["Gold"], 20);
}

TEST_F(SampleEventRunTest, TheShrinesBloodOfferingCostsMaxHpGivesManaAndSendsTheHermitAhead) {
    ProceduralMapSession session(std::make_unique<DungeonMap>(1, 2), 0, std::make_shared<MysteryOddsState>());
    SessionField field;
    field.session = &session;
    // Without a field that has a session, the follow-up would be dropped and there would be no
    // pending Hermit to check.
    d.context.field = &field;
    for (const char* code : {"HexedCoin", "Sanctuary"}) Table(NamedRelic(code));
    // Holding Sanctuary is what turns the prayer gray. HexedCoin is entered in the tables but not
    // held, which hides its option altogether.
    d.run.AddRelics(*NamedRelic("Sanctuary"));
    // Read before playing, since the check below compares against it. The maximum HP effect takes
    // a percentage, so the expected loss of 10 goes with the fixture's hero and may change with
    // its stats.
    const float maxBefore = hero->MaxHp();
    Play("Shrine", [&](int32_t, const std::vector<MROption>& options) { return IndexOf(options, "Offer blood"); });
    // No hexed coin: hidden; Sanctuary held: the prayer is gray.
    EXPECT_EQ(offers, Strings{"Pray(gray)|Offer blood"});
    EXPECT_EQ(hero->MaxHp(), maxBefore - 10);
    EXPECT_EQ(d.hands.initMana, 4);
    EXPECT_EQ(session.PendingFollowUps(), Strings{"Hermit"});
    EXPECT_EQ(view.Events[view.Events.size() - 2], "line:A hermit's hut appears before your eyes.@0");
}

}  // namespace
}  // namespace cb::domain
