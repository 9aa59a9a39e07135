// The result screen's rules: the merged rewards, the doubling offer by the player's progress and
// the pending result, the single doubling and the single exit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/rooms/ResultSession.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::run {
namespace {

using text::ObtainableItem;

ObtainableItem Coins(const char* code, int32_t amount) { return ObtainableItem(text::CurrencyObtain(code, amount)); }

// Joins code and amount into one string per reward, so a single vector comparison checks codes,
// amounts and order together and a failure prints readable text.
std::vector<std::string> Describe(const std::vector<ObtainableItem>& items) {
    std::vector<std::string> out;
    for (const ObtainableItem& item : items) out.push_back(item.Code() + ":" + std::to_string(item.Value()));
    return out;
}

TEST(ResultSessionRewards, CurrenciesMergePerCodeInFirstOrderAndOtherRewardsStay) {
    // The second Gem entry must be added to the first one's place: 100 + 50 gives Gem:150 at the
    // front, ahead of Gold. The two C1 cards share a code as well, yet they stay two entries
    // because only currencies merge.
    const std::vector<ObtainableItem> given{Coins("Gem", 100), ObtainableItem::FromCard("C1"), Coins("Gold", 7), Coins("Gem", 50),
                                            ObtainableItem::FromCard("C1")};
    const std::vector<ObtainableItem> merged = ResultSession::MergeRewards(given);
    EXPECT_EQ(Describe(merged), (std::vector<std::string>{"Gem:150", "C1:1", "Gold:7", "C1:1"}));
    // Merging works on copies; adding the 50 straight into the caller's first entry would show up
    // here as 150.
    EXPECT_EQ(given[0].Value(), 100) << "the given rewards stay unchanged";
    EXPECT_EQ(Describe(ResultSession::MergeRewards({Coins("Gem", 5)})), (std::vector<std::string>{"Gem:5"}));
    EXPECT_TRUE(ResultSession::MergeRewards({}).empty());
    // A sum beyond the 32-bit range stops at its limit.
    EXPECT_EQ(ResultSession::MergeRewards({Coins("Gem", 2147483000), Coins("Gem", 2000)})[0].Value(), 2147483647);
}

TEST(ResultSessionRewards, OnlyTheTargetsAreDoubled) {
    // The third argument picks the rewards that may be doubled. Stamina is turned down by it but
    // must still be listed among the plain rewards.
    const ResultSession session({Coins("Stamina", 5), Coins("Gem", 10), ObtainableItem::FromCard("C1")}, {},
                                [](const ObtainableItem& item) { return item.Code() != "Stamina"; });
    EXPECT_EQ(Describe(session.Rewards()), (std::vector<std::string>{"Stamina:5", "Gem:10", "C1:1"}));
    // The list holds the amount to be paid on top, not the new total, so Gem stays at 10 rather
    // than 20.
    EXPECT_EQ(Describe(session.DoubleRewards()), (std::vector<std::string>{"Gem:10", "C1:1"}));
}

struct OfferCase {
    const char* name;
    // The facts are filled by position: button present, doubling already taken, the player's
    // progress, the key it must reach, ad removal. A key of 0 lets every player through.
    ResultOfferFacts facts;
    bool withRewards;
    // Shown needs the button and enough progress (2 of 3 hides it, 3 of 3 shows it). Clickable
    // needs something to double and no doubling taken yet. Offered is both together, and the exit
    // is hidden only when ad removal meets a real offer, so a player always has one way on.
    bool shown, clickable, offered, exitShown;
};

TEST(ResultSessionOffer, TheOfferFollowsButtonProgressPendingResultAndAdRemoval) {
    const OfferCase cases[] = {
        {"no key: every player", {true, false, 0, 0, false}, true, true, true, true, true},
        {"progress short of the key", {true, false, 2, 3, false}, true, false, true, false, true},
        {"progress at the key", {true, false, 3, 3, false}, true, true, true, true, true},
        {"doubling already taken", {true, true, 5, 0, false}, true, true, false, false, true},
        {"nothing to double", {true, false, 0, 0, false}, false, true, false, false, true},
        {"no button", {false, false, 9, 0, false}, true, false, true, false, true},
        {"ad removal with an offer hides the exit", {true, false, 0, 0, true}, true, true, true, true, false},
        {"ad removal without anything to double", {true, false, 0, 0, true}, false, true, false, false, true},
    };
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ObtainableItem> rewards;
        if (c.withRewards) rewards.push_back(Coins("Gem", 10));
        // No target filter is passed, so the Gem reward counts as something to double.
        const ResultSession session(rewards, c.facts);
        EXPECT_EQ(session.AdButtonShown(), c.shown);
        EXPECT_EQ(session.AdButtonClickable(), c.clickable);
        EXPECT_EQ(session.Offered(), c.offered);
        EXPECT_EQ(session.ExitShown(), c.exitShown);
    }
}

struct AdCase {
    AdWatch watch;
    AdDoubleStep step;
    bool doubled;
};

TEST(ResultSessionDoubling, EachAdAnswerLeadsOnAndTheDoublingIsTakenOnce) {
    const AdCase cases[] = {
        {AdWatch::Rewarded, AdDoubleStep::Credit, true},
        {AdWatch::Skipped, AdDoubleStep::Retry, false},
        {AdWatch::Unavailable, AdDoubleStep::Retry, false},
    };
    for (const AdCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.watch));
        // A fresh session per row, because a rewarded ad uses up the doubling for good. Default
        // facts must still give an offer, or the first BeginAdDouble would refuse.
        ResultSession session({Coins("Gem", 10)}, {});
        ASSERT_TRUE(session.BeginAdDouble());
        EXPECT_FALSE(session.BeginAdDouble()) << "no second ad while one plays";
        EXPECT_EQ(session.EndAdDouble(c.watch), c.step);
        EXPECT_EQ(session.Doubled(), c.doubled);
        // After a rewarded ad the doubling is gone; after a skipped or missing one it is offered again.
        EXPECT_EQ(session.Offered(), !c.doubled);
        EXPECT_EQ(session.BeginAdDouble(), !c.doubled);
    }
}

TEST(ResultSessionDoubling, TheCreditCountsOnlyWhenTheLedgerTakesItAndOnlyOnce) {
    ResultSession refused({Coins("Gem", 10)}, {});
    ASSERT_TRUE(refused.BeginAdDouble());
    // A rewarded ad only leads to the Credit step. The rewards count as credited after
    // CreditAnswered reports that they were taken, so a refusal leaves the list empty.
    ASSERT_EQ(refused.EndAdDouble(AdWatch::Rewarded), AdDoubleStep::Credit);
    refused.CreditAnswered(false);
    EXPECT_TRUE(refused.Credited().empty());

    ResultSession taken({Coins("Gem", 10), Coins("Gem", 5)}, {});
    ASSERT_TRUE(taken.BeginAdDouble());
    ASSERT_EQ(taken.EndAdDouble(AdWatch::Rewarded), AdDoubleStep::Credit);
    taken.CreditAnswered(true);
    // The repeated answer must change nothing: the two Gem rewards merge to 10 + 5 = 15, and
    // counting them again would give 30.
    taken.CreditAnswered(true);
    EXPECT_EQ(Describe(taken.Credited()), (std::vector<std::string>{"Gem:15"}));
}

TEST(ResultSessionExit, TheExitIsSingleAndDropsALateAdAnswer) {
    ResultSession session({Coins("Gem", 10)}, {});
    ASSERT_TRUE(session.BeginAdDouble());
    // Leaving is allowed while the ad is still playing, and from then on the ad's answer has no
    // effect, even a rewarded one.
    EXPECT_TRUE(session.BeginExit());
    EXPECT_FALSE(session.BeginExit());
    EXPECT_EQ(session.EndAdDouble(AdWatch::Rewarded), AdDoubleStep::Dropped);
    EXPECT_FALSE(session.Doubled());
    EXPECT_FALSE(session.BeginAdDouble()) << "nothing starts once the exit has";

    // A rewarded ad with nothing to double (a taken-rewards list emptied by the targets) exits.
    ResultSession nothing({Coins("Stamina", 3)}, {}, [](const ObtainableItem&) { return false; });
    EXPECT_FALSE(nothing.BeginAdDouble()) << "nothing to double is not offered";
    EXPECT_EQ(nothing.EndAdDouble(AdWatch::Rewarded), AdDoubleStep::Dropped) << "an answer without an ad asked is dropped";
}

TEST(DeadRoomEnemyChoice, NoListOrNoEnemyGivesTheFallback) {
    // A null list and an empty one are tried separately, since the first must not be read at all.
    EXPECT_EQ(DeadRoomEnemy::SelectEnemyCode(nullptr), "");
    const std::vector<domain::Creature*> none;
    EXPECT_EQ(DeadRoomEnemy::SelectEnemyCode(&none), "");
    EXPECT_TRUE(DeadRoomEnemy::ShouldShowFallback("", false));
    // A true flag forces the fallback even though a code is present.
    EXPECT_TRUE(DeadRoomEnemy::ShouldShowFallback("E1", true));
    EXPECT_FALSE(DeadRoomEnemy::ShouldShowFallback("E1", false));
}

}  // namespace
}  // namespace cb::run
