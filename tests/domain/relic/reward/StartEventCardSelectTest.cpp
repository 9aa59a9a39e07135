// The card-select start event against doubles of the run, and the start events' behaviour JSON.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "domain/dungeon/StartEventFillUltimate.h"
#include "domain/relic/reward/RewardBehaviorRegistration.h"
#include "domain/relic/reward/StartEventCardSelect.h"
#include "platform/async/CancellationTokenSource.h"
#include "tables/behavior/BehaviorJsonContract.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tests/domain/relic/reward/RewardFixture.h"
#include "tests/fixtures/RunFixture.h"

namespace cb::domain {
namespace {

using namespace cb::domain::testing;
using Strings = std::vector<std::string>;

// The run as a start event sees it: the battle context of the run doubles, or none.
class StartRun final : public IStartEventContext {
public:
    // The battle pointer is borrowed and may be null, which stands for a run without a battle
    // context; the doubles it points into must outlive this object.
    explicit StartRun(IBattleContext* battle) : battle_(battle) {}
    // Completes at once, so whatever holds an event open in these tests is the gate of the doubles
    // and not this call.
    platform::async::Task<void> FillPlayerUltimateChargeAsync(platform::async::CancellationToken) override { return platform::async::Task<void>::CompletedTask(); }
    bool IsTutorialCompleted(std::string_view) const override { return false; }
    IBattleContext* Battle() const override { return battle_; }

private:
    IBattleContext* battle_;
};

// The default of 0 high-odds rounds equals the value the class takes when the JSON leaves the
// member out.
StartEventCardSelect Event(int32_t count, int32_t highOddsLastRounds = 0) {
    StartEventCardSelect event;
    event.Count = count;
    event.HighOddsLastRounds = highOddsLastRounds;
    return event;
}

// The picker double logs the count of each request, so {2} means one request for two cards rather
// than two requests for one. With the offer A, B, C, a count of 2 then puts A and B into the deck.
TEST(StartEventCardSelect, MakesCountPicksWithTheStartOffersOptionsAndNothingBelowOne) {
    struct Case {
        int32_t count;
        int32_t highOdds;
        std::vector<int32_t> selectCounts;
        Strings deck;
    };
    // Counts of -1 and 0 must end successfully without asking the picker; the row {0, 3} shows
    // that high-odds rounds alone do not cause a pick.
    const Case cases[] = {
        {-1, 0, {}, {}},
        {0, 3, {}, {}},
        {1, 0, {1}, {"A"}},
        {2, 1, {2}, {"A", "B"}},
    };
    for (const auto& c : cases) {
        // Fresh doubles for each case, because the logged counts and the deck would otherwise
        // carry over into the next row.
        RunDoubles d;
        d.picker.offer = MakeCards({{"A"}, {"B"}, {"C"}});
        StartRun run(&d.context);
        auto event = Event(c.count, c.highOdds);
        auto task = event.ExecuteAsync(run, {});
        EXPECT_TRUE(task.IsCompletedSuccessfully()) << c.count;
        EXPECT_EQ(d.picker.selectCounts, c.selectCounts) << c.count;
        Strings deck;
        for (const auto& card : d.run.deck) deck.push_back(card->CodeName().str());
        EXPECT_EQ(deck, c.deck) << c.count;
        // Without a request there are no options to look at, so the option checks apply to the
        // last two rows.
        if (c.selectCounts.empty()) continue;
        const CardPickOptions& options = d.picker.lastOptions;
        EXPECT_FALSE(options.ExcludeNormal);
        EXPECT_TRUE(options.ExcludeCommon);
        EXPECT_TRUE(options.EnforceGradeGate);
        EXPECT_FALSE(options.Cancelable);
        EXPECT_FALSE(options.ForcedRoute.has_value());
        // This option follows the event's own setting, while the guarantee round below stays 2 for
        // both counts.
        EXPECT_EQ(options.HighOddsLastRounds, c.highOdds);
        EXPECT_EQ(options.HintGuaranteeFromRound, 2);
    }
}

// Two picks with two living buddies make 2 x 2 = 4 buddy cards. The draws come straight after each
// added card, but the presentation is called a single time with the total.
TEST(StartEventCardSelect, EveryPickIsFollowedByTheBuddyDrawsShownOnceAtTheEnd) {
    RunDoubles d;
    d.run.livingBuddies = 2;
    d.picker.offer = MakeCards({{"A"}, {"B"}});
    StartRun run(&d.context);
    auto event = Event(2);
    auto task = event.ExecuteAsync(run, {});
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(d.run.journal, (Strings{"AddCard A", "DrawBuddyRewardCards", "AddCard B", "DrawBuddyRewardCards"}));
    EXPECT_EQ(d.fx.calls, (Strings{"BuddyCardsObtain 4"}));
}

// The offer does hold a card, so an empty deck here comes from the null battle and not from an
// empty offer.
TEST(StartEventCardSelect, WithoutABattleContextNothingIsPicked) {
    RunDoubles d;
    d.picker.offer = MakeCards({{"A"}});
    StartRun run(nullptr);
    auto event = Event(2);
    EXPECT_TRUE(event.ExecuteAsync(run, {}).IsCompletedSuccessfully());
    EXPECT_TRUE(d.picker.selectCounts.empty());
    EXPECT_TRUE(d.run.deck.empty());
}

TEST(StartEventCardSelect, ACancellationFromOutsideEndsTheWaitQuietly) {
    RunDoubles d;
    d.run.livingBuddies = 1;
    d.picker.offer = MakeCards({{"A"}});
    // The buddy presentation waits on the gate and never looks at the token.
    d.fx.gate = std::make_unique<platform::async::CompletionSource<void>>();
    StartRun run(&d.context);
    platform::async::CancellationTokenSource source;
    auto event = Event(1);
    // The pick is done by now and the task waits at the closed gate, which the pending state below
    // confirms.
    auto task = event.ExecuteAsync(run, source.Token());
    EXPECT_FALSE(task.IsCompleted());
    // The picker's token is still quiet here and reads as cancelled after the source is cancelled,
    // so the event must pass its cancellation on to the picker.
    EXPECT_FALSE(d.picker.lastToken.IsCancellationRequested());
    source.Cancel();
    // The gate is still shut at this point, so the event itself has to stop waiting; it ends as a
    // success, not as cancelled or faulted.
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_TRUE(d.picker.lastToken.IsCancellationRequested());
    // Opens the gate while the doubles still exist, so that the presentation left waiting can
    // finish.
    d.fx.gate->SetResult();
}

TEST(StartEventCardSelect, ACancelledPickEndsQuietlyButAFailurePassesOn) {
    struct Case {
        bool cancel;
        bool faulted;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        RunDoubles d;
        d.run.livingBuddies = 1;
        d.picker.offer = MakeCards({{"A"}});
        d.fx.gate = std::make_unique<platform::async::CompletionSource<void>>();
        StartRun run(&d.context);
        auto event = Event(1);
        auto task = event.ExecuteAsync(run, {});
        // The outcome below means something only if the event is really held at the gate, hence
        // the fatal check.
        ASSERT_FALSE(task.IsCompleted());
        // Here the awaited work is cancelled or fails by itself; no outside token is involved.
        // Cancellation becomes a plain success, whereas the runtime error must reach the caller as
        // a faulted task with its exception.
        if (c.cancel) {
            d.fx.gate->TrySetCanceled();
        } else {
            d.fx.gate->TrySetException(std::make_exception_ptr(std::runtime_error("no buddy art")));
        }
        EXPECT_TRUE(task.IsCompleted()) << c.cancel;
        EXPECT_EQ(task.IsFaulted(), c.faulted) << c.cancel;
        EXPECT_EQ(task.IsCompletedSuccessfully(), !c.faulted) << c.cancel;
        EXPECT_EQ(task.Exception() != nullptr, c.faulted) << c.cancel;
    }
}

TEST(StartEventBehaviors, ReadFromBehaviourJsonWithDefaultsForAbsentMembers) {
    tables::BehaviorTypeRegistry registry;
    // Registration comes first, because the reader picks the class for each "$type" through this
    // registry.
    ASSERT_TRUE(RegisterStartEventBehaviors(registry));
    const auto events = tables::BehaviorJsonContract::DeserializeList<StartEventBehavior>(
        R"([{"$type":"StartEventCardSelect","Count":3,"HighOddsLastRounds":1},{"$type":"StartEventCardSelect"},)"
        R"({"$type":"StartEventFillUltimate","SkipUntilTutorialCompleted":"Tutorial_Ult"}])",
        registry);
    ASSERT_EQ(events.size(), 3u);
    const auto* authored = dynamic_cast<const StartEventCardSelect*>(events[0].get());
    ASSERT_NE(authored, nullptr);
    EXPECT_EQ(authored->Count, 3);
    EXPECT_EQ(authored->HighOddsLastRounds, 1);
    // The second entry holds nothing but its type, so 1 pick and 0 high-odds rounds are the
    // defaults that content relies on when it omits them.
    const auto* defaults = dynamic_cast<const StartEventCardSelect*>(events[1].get());
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->Count, 1);
    EXPECT_EQ(defaults->HighOddsLastRounds, 0);
    const auto* fill = dynamic_cast<const StartEventFillUltimate*>(events[2].get());
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->SkipUntilTutorialCompleted, "Tutorial_Ult");
}

}  // namespace
}  // namespace cb::domain
