// The acting order of a round from the formation and the buddies' death marks, and the queue
// distance the stage places allies by.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "domain/creature/AllyRoundOrder.h"
#include "domain/creature/BuddyHandsState.h"

namespace cb::domain {
namespace {

using Formation = std::vector<std::string>;

// "hero" for the hero's slot, else the buddy code.
std::vector<std::string> Names(const AllyRoundOrder::Order& order) {
    std::vector<std::string> names;
    // BuddyCode is an optional, so it is read only once IsPlayer has ruled out the hero.
    for (const auto& actor : order) names.push_back(actor.IsPlayer() ? "hero" : *actor.BuddyCode);
    return names;
}

// Buddies keep the order of their places, while the hero is in every expected order: where
// "@player" stands, or in front when it is absent. So even a missing formation gives one actor,
// and a round is not left without anyone to act.
TEST(AllyRoundOrder, FormationsToActingOrders) {
    struct Case {
        const char* Name;
        std::optional<Formation> Places;
        std::set<std::string> Dead;
        std::vector<std::string> Expected;
    } cases[] = {
        {"hero between two buddies", Formation{"A", "@player", "B"}, {}, {"A", "hero", "B"}},
        {"a dead buddy is left out", Formation{"A", "@player", "B"}, {"B"}, {"A", "hero"}},
        {"every buddy dead", Formation{"A", "@player", "B"}, {"A", "B"}, {"hero"}},
        {"no hero place: the hero acts first", Formation{"A", "B"}, {}, {"hero", "A", "B"}},
        {"hero first", Formation{"@player", "A", "@locked"}, {}, {"hero", "A"}},
        {"hero last, free and locked places skipped", Formation{"", "A", "@locked", "@player"}, {}, {"A", "hero"}},
        {"empty formation", Formation{}, {}, {"hero"}},
        {"no formation", std::nullopt, {}, {"hero"}},
    };
    for (const auto& c : cases) {
        // The code is copied into a std::string because this set's count does not take a
        // string_view.
        const auto alive = [&](std::string_view code) { return c.Dead.count(std::string(code)) == 0; };
        // nullopt is passed as a null pointer, which keeps "no formation" apart from an empty one,
        // though both give the hero alone.
        const auto order = AllyRoundOrder::Build(c.Places ? &*c.Places : nullptr, alive);
        EXPECT_EQ(Names(order), c.Expected) << c.Name;
    }
    const Formation withDead{"A", "@player", "B"};
    EXPECT_EQ(Names(AllyRoundOrder::Build(&withDead)), (std::vector<std::string>{"A", "hero", "B"}))
        << "without death marks every buddy counts as alive";
}

// An order written over another (the last round's) is the order built anew, whatever the old
// one held: longer or shorter, the hero elsewhere, other codes in its slots.
TEST(AllyRoundOrder, AnOrderBuiltOverAnotherEqualsANewOne) {
    struct Case {
        std::optional<Formation> Places;
        std::set<std::string> Dead;
    } cases[] = {
        {Formation{"A", "@player", "B"}, {}},
        {Formation{"A", "@player", "B"}, {"A"}},
        {Formation{"LongerBuddyCodeThanSmallStrings", "B", "C"}, {}},
        {Formation{"@player", "A", "@locked"}, {}},
        {Formation{"C", "B", "A", "@player"}, {"B"}},
        {Formation{}, {}},
        {std::nullopt, {}},
    };
    for (const auto& from : cases) {
        // Every case is written over every case, itself included, which makes 49 pairs and covers
        // growing, shrinking and equal lengths.
        for (const auto& to : cases) {
            const auto aliveFrom = [&](std::string_view code) { return from.Dead.count(std::string(code)) == 0; };
            const auto aliveTo = [&](std::string_view code) { return to.Dead.count(std::string(code)) == 0; };
            AllyRoundOrder::Order order = AllyRoundOrder::Build(from.Places ? &*from.Places : nullptr, aliveFrom);
            // Nothing of the old order may survive. For example C, A, hero overwritten from an
            // empty formation must become just the hero: the first slot loses its buddy code and
            // the other two go.
            AllyRoundOrder::BuildInto(order, to.Places ? &*to.Places : nullptr, aliveTo);
            const AllyRoundOrder::Order fresh = AllyRoundOrder::Build(to.Places ? &*to.Places : nullptr, aliveTo);
            EXPECT_EQ(order, fresh) << Names(fresh).size() << " slots over " << Names(AllyRoundOrder::Build(from.Places ? &*from.Places : nullptr, aliveFrom)).size();
        }
    }
}

TEST(AllyRoundOrder, IndexOfFindsBuddiesAndTheHero) {
    const Formation formation{"A", "@player", "B"};
    const auto order = AllyRoundOrder::Build(&formation);
    EXPECT_EQ(AllyRoundOrder::IndexOf(&order, std::string("B")), 2);
    // nullopt asks for the hero, who stands second here and so has index 1. Not found is -1, as is
    // a null order, so the result needs a check before it is used as an index.
    EXPECT_EQ(AllyRoundOrder::IndexOf(&order, std::nullopt), 1);
    EXPECT_EQ(AllyRoundOrder::IndexOf(&order, std::string("")), -1) << "an empty code is not the hero";
    EXPECT_EQ(AllyRoundOrder::IndexOf(&order, std::string("C")), -1);
    EXPECT_EQ(AllyRoundOrder::IndexOf(nullptr, std::nullopt), -1);
}

TEST(AllyRoundOrder, QueueDistanceWrapsAroundTheRound) {
    struct Case {
        // The distance is Actor minus Acting, wrapped into 0 to Count - 1: with 3 actors, 2 acting
        // and 0 asked for, -2 wraps to 1. An Acting beyond the round wraps too, so 5 in a round of
        // 2 counts as 1. A Count of 0 or less gives 0, as there is no round to wrap around.
        int32_t Count, Acting, Actor, Expected;
    } cases[] = {{3, 2, 0, 1}, {3, 0, 2, 2}, {3, 1, 1, 0}, {0, 2, 0, 0}, {-1, 0, 1, 0}, {2, 5, 0, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(AllyRoundOrder::QueueDistance(c.Count, c.Acting, c.Actor), c.Expected)
            << c.Count << " " << c.Acting << " " << c.Actor;
    }
}

TEST(BuddyHandsState, SeedsWithDefaultsAndSpendsNextTurnBonusesOnce) {
    // A base of 0 or less is replaced by the default before the bonus is added: 3 + 1 = 4 here,
    // and a mana of -1 becomes 2 below.
    EXPECT_EQ(BuddyHandsState::SeedHandCount(0, 1), 4) << "a row without a hand size draws 3";
    EXPECT_EQ(BuddyHandsState::SeedHandCount(5, 0), 5);
    EXPECT_EQ(BuddyHandsState::SeedMana(-1, 0), 2);
    EXPECT_EQ(BuddyHandsState::SeedMana(4, 2), 6);
    // Hand count comes first and mana second. Both are plain numbers, so swapping them would still
    // compile and show only in the budgets below.
    BuddyHandsState state(3, 2);
    EXPECT_TRUE(state.Deck.empty());
    state.PendingBonusMana = 2;
    state.PendingBonusHandCount = 1;
    // Taking the budget also uses up the pending bonuses: the first call gives mana 2 + 2 and draw
    // 3 + 1, the second falls back to 2 and 3. It is therefore not a plain read, and an extra call
    // in a turn would lose the bonus.
    const auto first = state.TakeTurnBudget();
    EXPECT_EQ(first.Mana, 4);
    EXPECT_EQ(first.Draw, 4);
    const auto second = state.TakeTurnBudget();
    EXPECT_EQ(second.Mana, 2);
    EXPECT_EQ(second.Draw, 3);
}

}  // namespace
}  // namespace cb::domain
