// The relic behaviours that grant through the run use cases: the in-run currency grant and the
// card swap whose choice the awaited acquisition waits for.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "domain/card/CardBehaviorRegistration.h"
#include "domain/relic/RelicBehaviorRegistration.h"
#include "domain/relic/Relics.h"
#include "domain/relic/reward/RewardBehaviorRegistration.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorObject.h"
#include "tests/domain/relic/reward/RewardFixture.h"
#include "tests/fixtures/RunFixture.h"
#include "support/SourceTree.h"

namespace cb::domain {
namespace {

using namespace cb::domain::testing;
using Strings = std::vector<std::string>;

// The registry is static because relics are built with a pointer to it. The expectation runs on
// each call, so every test that builds a relic reports a failed registration.
const tables::BehaviorTypeRegistry& RunRelicRegistry() {
    static tables::BehaviorTypeRegistry registry;
    static const bool filled = [] {
        const bool cards = RegisterCardBehaviors(registry);
        const bool relics = RegisterRelicBehaviors(registry);
        // The two earlier results are already stored and this call stands first in the chain, so a
        // failure in one registration does not keep another from being tried.
        return RegisterRewardBehaviors(registry) && cards && relics;
    }();
    EXPECT_TRUE(filled);
    return registry;
}

// The first cell fires on acquisition and the second at rest. The registry is passed along so that
// the $type names in the cells can be resolved.
std::unique_ptr<Relics> RelicWith(const std::string& acquire, const std::string& rest = "") {
    tables::RelicsRow row;
    row.Id = 1;
    row.CodeName = "Run";
    row.AcquireBehaviors = acquire;
    row.RestBehaviors = rest;
    return std::make_unique<Relics>(row, TextResolver{}, &RunRelicRegistry());
}

TEST(RelicsBhCurrencyTest, GrantsTheAmountOfTheTablesCurrencyAndTellsWhichCurrencyItGrants) {
    struct Case {
        const char* Name;
        const char* Cell;
        bool TableHasGold;
        int64_t Gold;
        Strings Shown;
    } cases[] = {
        {"authored amount", R"([{"$type":"RelicsBhCurrency","currencyCode":"Gold","value":25}])", true, 25, {"CurrencyGain Gold 25"}},
        {"an amount of 0 grants nothing", R"([{"$type":"RelicsBhCurrency","currencyCode":"Gold"}])", true, 0, {}},
        {"a code the tables lack grants nothing", R"([{"$type":"RelicsBhCurrency","currencyCode":"Gold","value":5}])", false, 0, {}},
        {"two grants in one list", R"([{"$type":"RelicsBhCurrency","currencyCode":"Gold","value":5},{"$type":"RelicsBhCurrency","currencyCode":"Gold","value":7}])",
         true, 12, {"CurrencyGain Gold 5", "CurrencyGain Gold 7"}},
    };
    for (const auto& c : cases) {
        RunDoubles d;
        if (c.TableHasGold) d.tables.currencies["Gold"] = MakeCurrency("Gold");
        auto relic = RelicWith(c.Cell);
        auto task = relic->ExecuteAcquireAsync(&d.context);
        ASSERT_TRUE(task.IsCompletedSuccessfully()) << c.Name;
        // Reading a missing entry gives 0, so this also covers the cases where nothing was
        // granted.
        EXPECT_EQ(d.run.currencies["Gold"], c.Gold) << c.Name;
        // Grants are presented one by one and not summed: 5 and 7 give two lines, while the run
        // holds 12.
        EXPECT_EQ(d.fx.calls, c.Shown) << c.Name;
        // Holds even in the case where the tables lack the code and for an amount of 0, so the
        // answer follows the authored cell and not what was actually granted.
        EXPECT_TRUE(relic->GrantsCurrency("Gold")) << c.Name;
        EXPECT_FALSE(relic->GrantsCurrency("Dia")) << c.Name;
    }
}

TEST(RelicsBhCurrencyTest, TheGrantDoesNotWaitForItsPresentation) {
    RunDoubles d;
    d.tables.currencies["Gold"] = MakeCurrency("Gold");
    // The presentation now stays pending, so a rest that waited for it could not be completed
    // below.
    d.fx.gate = std::make_unique<CompletionSource<void>>();
    auto relic = RelicWith("", R"([{"$type":"RelicsBhCurrency","currencyCode":"Gold","value":10}])");
    auto rest = relic->ExecuteRest(&d.context);
    EXPECT_TRUE(rest.IsCompletedSuccessfully()) << "the rest trigger goes on while the gain is shown";
    EXPECT_EQ(d.run.currencies["Gold"], 10);
    d.fx.gate->TrySetResult();
    // The gate is still in place but already completed, so the second presentation ends at once.
    auto again = relic->ExecuteRest(&d.context);
    EXPECT_TRUE(again.IsCompletedSuccessfully());
    EXPECT_EQ(d.run.currencies["Gold"], 20) << "a grant is never taken back and fires at every rest";
}

TEST(RelicsBhCurrencyTest, AFailedPresentationIsLoggedWithTheMemberAndKeepsTheGrant) {
    RunDoubles d;
    d.tables.currencies["Gold"] = MakeCurrency("Gold");
    d.fx.gate = std::make_unique<CompletionSource<void>>();
    // The capture starts before the relic runs, so an error logged too early would be counted as
    // well.
    cb::log::LogCapture log;
    auto relic = RelicWith("", R"([{"$type":"RelicsBhCurrency","currencyCode":"Gold","value":10}])");
    auto rest = relic->ExecuteRest(&d.context);
    ASSERT_TRUE(rest.IsCompletedSuccessfully());
    // The rest task has already ended successfully, so the failure can no longer reach its caller
    // and the log is the one place where it shows.
    d.fx.gate->TrySetException(std::make_exception_ptr(std::runtime_error("gain view broke")));
    EXPECT_EQ(log.Count(cb::log::Level::Error, "RelicsBhCurrency.cpp"), 1);
    EXPECT_EQ(log.Count(cb::log::Level::Error, "(OnExecuteAsync)"), 1);
    EXPECT_EQ(log.Count(cb::log::Level::Error, "gain view broke"), 1);
    EXPECT_EQ(d.run.currencies["Gold"], 10) << "the currency is the run's before the presentation";
}

// The config is built from the allowed cards, so allowed has to be declared before it. The run
// then points at the config, so the struct must not be moved. "New" is the only allowed card,
// which makes the replacement the same whatever is rolled.
struct SwapRun {
    std::vector<std::shared_ptr<const Card>> allowed = MakeCards({{"New"}});
    DeckConfig deck{allowed, {}, {}};
    RunDoubles d;
    SwapRun() {
        d.run.deckConfig = &deck;
        d.run.Hold(MakeCard({"Keep"}));
        d.run.Hold(MakeCard({"Give"}));
        d.picker.pending = std::make_unique<CompletionSource<Card*>>();
    }
    Strings Deck() const {
        Strings codes;
        for (Card* c : d.run.Cards()) codes.push_back(c->CodeName().str());
        return codes;
    }
    // Gives the run's own copy, which is what a picker answers with. An index beyond the deck
    // throws.
    Card* DeckCard(size_t i) const { return d.run.Cards().at(i); }
};

constexpr const char* SwapCell = R"([{"$type":"RelicsBhCardSwap"}])";

TEST(RelicsBhCardSwapTest, TheAwaitedAcquisitionEndsOnlyAfterThePlayersChoice) {
    SwapRun s;
    auto relic = RelicWith(SwapCell);
    auto acquire = relic->ExecuteAcquireAsync(&s.d.context);
    ASSERT_EQ(s.d.picker.deckChoices.size(), 1u) << "the choice is open";
    EXPECT_EQ(s.d.picker.deckChoices[0].second, (Strings{"Keep", "Give"}));
    EXPECT_FALSE(acquire.IsCompleted()) << "the acquisition waits for the choice";
    // Index 1 is "Give". The swap runs on within this call, so the checks can follow directly. The
    // new card is appended at the end and does not take the old place.
    s.d.picker.pending->TrySetResult(s.DeckCard(1));
    EXPECT_TRUE(acquire.IsCompletedSuccessfully());
    EXPECT_EQ(s.Deck(), (Strings{"Keep", "New"}));
}

TEST(RelicsBhCardSwapTest, TheOtherAcquisitionEndsAtOnceAndTheChoiceFollows) {
    SwapRun s;
    auto relic = RelicWith(SwapCell);
    // Same cell and same trigger column as in the test above; only the entry point differs, and
    // this one does not wait for the choice.
    auto acquire = relic->ExecuteAcquire(&s.d.context);
    EXPECT_TRUE(acquire.IsCompletedSuccessfully());
    EXPECT_EQ(s.Deck(), (Strings{"Keep", "Give"})) << "nothing swapped yet";
    s.d.picker.pending->TrySetResult(s.DeckCard(0));
    EXPECT_EQ(s.Deck(), (Strings{"Give", "New"}));
}

TEST(RelicsBhCardSwapTest, AFailedCancelledOrDeclinedSwapStillReleasesTheAcquisition) {
    struct Case {
        const char* Name;
        int Outcome;  // 0 the player declines, 1 the picker fails, 2 the swap is cancelled
        int Errors;
    } cases[] = {{"declined", 0, 0}, {"the picker fails", 1, 1}, {"cancelled", 2, 0}};
    for (const auto& c : cases) {
        SwapRun s;
        cb::log::LogCapture log;
        auto relic = RelicWith(SwapCell);
        auto acquire = relic->ExecuteAcquireAsync(&s.d.context);
        ASSERT_FALSE(acquire.IsCompleted()) << c.Name;
        switch (c.Outcome) {
            case 0: s.d.picker.pending->TrySetResult(nullptr); break;
            case 1: s.d.picker.pending->TrySetException(std::make_exception_ptr(std::runtime_error("picker broke"))); break;
            default: s.d.picker.pending->TrySetCanceled(); break;
        }
        // Asks only that the task has ended, not how, because what matters is that the acquisition
        // does not hang.
        EXPECT_TRUE(acquire.IsCompleted()) << c.Name;
        EXPECT_EQ(s.Deck(), (Strings{"Keep", "Give"})) << c.Name;
        EXPECT_EQ(log.Count(cb::log::Level::Error, "[RelicsBhCardSwap]"), c.Errors) << c.Name;
        // The line before counts the errors with the swap's tag and this one counts them all.
        // Equal numbers mean that the tagged error is the only one, and that declining and
        // cancelling log none.
        EXPECT_EQ(log.Count(cb::log::Level::Error), c.Errors) << c.Name << ": nothing else is logged";
    }
}

TEST(RelicsBhCardSwapTest, EachFiringOffersItsOwnSwap) {
    SwapRun s;
    auto relic = RelicWith("", SwapCell);
    auto first = relic->ExecuteRest(&s.d.context);
    ASSERT_TRUE(first.IsCompletedSuccessfully());
    s.d.picker.pending->TrySetResult(s.DeckCard(0));
    // The first source is already completed with a card that has left the deck, so the second
    // choice needs a fresh one to stay open.
    s.d.picker.pending = std::make_unique<CompletionSource<Card*>>();
    auto second = relic->ExecuteRest(&s.d.context);
    ASSERT_TRUE(second.IsCompletedSuccessfully());
    ASSERT_EQ(s.d.picker.deckChoices.size(), 2u);
    EXPECT_EQ(s.d.picker.deckChoices[1].second, (Strings{"Give", "New"}));
    s.d.picker.pending->TrySetResult(s.DeckCard(0));
    // Traced through: Keep, Give becomes Give, New after the first swap, and giving away index 0
    // again leaves New, New.
    EXPECT_EQ(s.Deck(), (Strings{"New", "New"}));
}

TEST(SampleRelics, EveryRelicBehaviourClassHasASampleRelic) {
    std::ifstream in(cb::testsupport::SourceDir() + "/content/tables/Relics.json");
    ASSERT_TRUE(in.good());
    // Malformed JSON throws here and fails the test.
    const auto sheet = nlohmann::json::parse(in);
    std::set<std::string> authored;
    // Collects the type of each object that stands directly in an array cell. Types nested deeper
    // inside an element are not looked for.
    for (const auto& row : sheet)
        for (const auto& [column, cell] : row.items())
            if (cell.is_array())
                for (const auto& element : cell)
                    if (element.is_object() && element.contains("$type")) authored.insert(element["$type"].get<std::string>());
    std::vector<const tables::BehaviorClassInfo*> classes;
    for (const auto* info : RelicBehaviorClasses()) classes.push_back(info);
    for (const auto* info : RunRelicBehaviorClasses()) classes.push_back(info);
    // The set holds a name once, however many relics use it, so 1 means at least one sample. The
    // check goes one way: a type in the sheet without a class is not reported.
    for (const auto* info : classes) EXPECT_EQ(authored.count(info->Name), 1u) << info->Name << " has no sample relic";
}

}  // namespace
}  // namespace cb::domain
