// The in-run grants, card choices and deck edits against doubles of the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "core/helpers/IRandomSource.h"
#include "domain/card/CardAbility.h"
#include "domain/card/CardBehavior.h"
#include "domain/card/CardBehaviorRegistration.h"
#include "domain/creature/BattleRandom.h"
#include "domain/relic/reward/BootyBehaviorTakeCurrency.h"
#include "domain/relic/reward/DeckEdit.h"
#include "domain/relic/reward/RunRewards.h"
#include "tables/behavior/BehaviorClassBuilder.h"
#include "tests/domain/relic/reward/RewardFixture.h"
#include "tests/fixtures/RunFixture.h"
#include "tests/fixtures/CreatureFixture.h"

namespace cb::domain {
namespace {

using namespace cb::domain::testing;
using tables::CardCategory;
using tables::CardRoute;
using Strings = std::vector<std::string>;

// A card behaviour that raises its own card's level (what keeps a card out of enhance offers).
class CardBhRewardTestRamp final : public CardBehavior {
    CB_BEHAVIOR_CLASS()
public:
    bool EnhancesSelf() const override { return true; }
};
const tables::BehaviorClassInfo& CardBhRewardTestRamp::StaticClass() {
    // The name given here is the one LeveledCard writes as $type; the two have to agree for the
    // cell to resolve.
    static const tables::BehaviorClassInfo info =
        tables::BehaviorClassBuilder<CardBhRewardTestRamp>("CardBhRewardTestRamp").Root(CardBehavior::StaticRoot()).Build();
    return info;
}

// Filled once, on the first call. It is static because cards are built with its address and must
// find it there later.
tables::BehaviorTypeRegistry& RampRegistry() {
    static tables::BehaviorTypeRegistry registry;
    static const bool filled = [] {
        RegisterCardBehaviors(registry);
        return registry.Register(CardBhRewardTestRamp::StaticClass());
    }();
    (void)filled;
    return registry;
}

// A card with levels abilities (level 0 the base); ramp: its base ability raises its own level.
std::shared_ptr<const Card> LeveledCard(const std::string& code, int32_t levels, bool ramp = false) {
    tables::CardRow row;
    row.CardCode = code;
    // Three abilities carry the levels 0, 1 and 2, so such a card can be enhanced twice; with one
    // ability it is at its top from the start. At least one is needed when ramp is set, since the
    // first is written to below.
    std::vector<CardAbility> abilities(static_cast<size_t>(levels));
    for (int32_t i = 0; i < levels; ++i) abilities[static_cast<size_t>(i)].Level = i;
    if (ramp) abilities[0].BehaviorJson[static_cast<size_t>(CardTiming::Execute)] = R"([{"$type":"CardBhRewardTestRamp"}])";
    return std::make_shared<const Card>(row, std::move(abilities), TextResolver{}, &RampRegistry());
}

// Rolls given one by one (then 0).
class ListedRolls final : public core::IRandomSource {
public:
    std::deque<double> rolls;
    double NextDouble() override {
        // Running out is not an error, so a test may list fewer rolls than the code draws.
        if (rolls.empty()) return 0.0;
        const double r = rolls.front();
        rolls.pop_front();
        return r;
    }
};


// ---- currencies ----

TEST(RunRewardsCurrency, GuardsChangeNothingAndShowNothing) {
    const auto gold = MakeCurrency("Gold");
    struct Case {
        const char* Name;
        bool WithContext;
        bool WithRun;
        bool WithCurrency;
        int32_t Amount;
    };
    // Each case breaks exactly one precondition and keeps the others valid, so a missing guard
    // shows up under its own name.
    const Case cases[] = {
        {"zero amount", true, true, true, 0},   {"negative amount", true, true, true, -5}, {"no currency", true, true, false, 10},
        {"no run data", true, false, true, 10}, {"no context", false, true, true, 10},
    };
    for (const auto& c : cases) {
        RunDoubles d;
        // The run double still exists but can't be reached through the context, so its maps must
        // stay empty as well.
        if (!c.WithRun) d.context.run = nullptr;
        IBattleContext* context = c.WithContext ? &d.context : nullptr;
        const profile::Currency* currency = c.WithCurrency ? gold.get() : nullptr;
        auto run = RunRewards::GrantCurrency(context, currency, c.Amount);
        auto outgame = RunRewards::GrantOutgameCurrency(context, currency, c.Amount, false);
        EXPECT_TRUE(run.IsCompletedSuccessfully()) << c.Name;
        EXPECT_TRUE(outgame.IsCompletedSuccessfully()) << c.Name;
        // An empty map is stricter than a total of 0, because even a grant of 0 would have created
        // an entry.
        EXPECT_TRUE(d.run.currencies.empty()) << c.Name;
        EXPECT_TRUE(d.run.outgame.empty()) << c.Name;
        EXPECT_TRUE(d.fx.calls.empty()) << c.Name;
    }
}

TEST(RunRewardsCurrency, AddsToTheRunAndEndsWithThePresentation) {
    RunDoubles d;
    d.fx.gate = std::make_unique<CompletionSource<void>>();
    const auto gold = MakeCurrency("Gold");
    auto task = RunRewards::GrantCurrency(&d.context, gold.get(), 15);
    // The amount is already booked while the presentation is held open, so nothing is lost if the
    // presentation never ends.
    EXPECT_EQ(d.run.currencies["Gold"], 15);
    EXPECT_EQ(d.fx.calls, (Strings{"CurrencyGain Gold 15"}));
    EXPECT_FALSE(task.IsCompleted());  // the presentation is still running
    d.fx.gate->SetResult();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
}

TEST(RunRewardsCurrency, OutgameGainsWaitForTheResultOrAreCreditedAtOnce) {
    const auto gem = MakeCurrency("Gem");
    {
        RunDoubles d;
        (void)RunRewards::GrantOutgameCurrency(&d.context, gem.get(), 4, false);
        // Without immediate credit the gain is only noted in the run's outgame map.
        EXPECT_EQ(d.run.outgame["Gem"], 4);
        EXPECT_EQ(d.fx.calls, (Strings{"OutgameCurrencyGain Gem 4"}));
    }
    {
        RunDoubles d;
        (void)RunRewards::GrantOutgameCurrency(&d.context, gem.get(), 4, true);
        EXPECT_TRUE(d.run.outgame.empty());
        // The credit goes out before the presentation. The run's map stays empty, as otherwise the
        // same gain would be counted twice.
        EXPECT_EQ(d.fx.calls, (Strings{"CreditOutgameImmediately Gem 4", "OutgameCurrencyGain Gem 4"}));
    }
    {
        // Nothing on screen that could credit the account: the gain is kept for the result.
        RunDoubles d;
        d.context.fx = nullptr;
        auto task = RunRewards::GrantOutgameCurrency(&d.context, gem.get(), 4, true);
        EXPECT_TRUE(task.IsCompletedSuccessfully());
        EXPECT_EQ(d.run.outgame["Gem"], 4);
    }
}

// ---- mana and hand size ----

TEST(RunRewardsMana, RaisesTheStartingManaAndPresentsTheBaseManaBeforeAndAfter) {
    RunDoubles d;
    // The grant raises only the starting mana, from 2 to 4. The presentation shows the base mana,
    // which includes the 1 from stats, hence 3 to 5.
    d.hands.initMana = 2;
    d.hands.statMana = 1;  // base mana 3
    (void)RunRewards::GrantMana(&d.context, 2);
    EXPECT_EQ(d.hands.initMana, 4);
    EXPECT_EQ(d.fx.calls, (Strings{"ManaGain 3 5"}));

    // Counts of 0 and below are refused, so unlike the hand size below, the starting mana cannot
    // be lowered this way.
    for (int32_t count : {0, -1}) {
        RunDoubles none;
        EXPECT_TRUE(RunRewards::GrantMana(&none.context, count).IsCompletedSuccessfully());
        // 3 is the starting value of the double, so the mana was not touched.
        EXPECT_EQ(none.hands.initMana, 3);
        EXPECT_TRUE(none.fx.calls.empty());
    }
    RunDoubles noHands;
    noHands.context.hands = nullptr;
    EXPECT_TRUE(RunRewards::GrantMana(&noHands.context, 2).IsCompletedSuccessfully());
    EXPECT_TRUE(noHands.fx.calls.empty());
}

TEST(RunRewardsHands, ChangesTheHandSizeDefaultEvenDownwards) {
    test::CombatBindings bindings;
    auto player = test::MakeCreature("Player");
    RunDoubles d;
    d.context.player = player.get();
    // The default is read and not assumed, so the test does not depend on how the creature is set
    // up. The two grants of -1 and 2 then add up to 1 above it.
    const float before = player->GetStats()->GetDefaultValue("Hands");
    RunRewards::GrantHandsCount(&d.context, -1);
    EXPECT_EQ(player->GetStats()->GetDefaultValue("Hands"), before - 1);
    RunRewards::GrantHandsCount(&d.context, 2);
    EXPECT_EQ(player->GetStats()->GetDefaultValue("Hands"), before + 1);
    d.context.player = nullptr;
    RunRewards::GrantHandsCount(&d.context, 2);  // no player: nothing to change, no crash
    // The creature still exists and keeps its value, since the context no longer leads to it.
    EXPECT_EQ(player->GetStats()->GetDefaultValue("Hands"), before + 1);
}

// ---- relics and cards ----

TEST(RunRewardsGrants, ARelicJoinsAsTheRunsCopyWhoseGameStartRuns) {
    RunDoubles d;
    const auto lamp = MakeRunRelic("Lamp");
    (void)RunRewards::GrantRelic(&d.context, lamp.get(), {});
    // The relic passed in is a plain Relics object that writes no journal, so the GameStart line
    // can only come from the run's copy. The order shows that it had joined the run before its
    // hook ran.
    EXPECT_EQ(d.run.journal, (Strings{"AddRelics Lamp", "GameStart Lamp"}));
    EXPECT_EQ(d.fx.calls, (Strings{"RelicObtain Lamp"}));
    (void)RunRewards::GrantRelic(&d.context, nullptr, {});
    // The null grant in between added nothing.
    EXPECT_EQ(d.run.relics.size(), 1u);
}

TEST(RunRewardsGrants, ACardJoinsAsANewCopyEachTime) {
    RunDoubles d;
    const auto strike = MakeCard({"Strike"});
    (void)RunRewards::GrantCard(&d.context, strike.get());
    (void)RunRewards::GrantCard(&d.context, strike.get());
    ASSERT_EQ(d.run.deck.size(), 2u);
    // Compared by address, since both copies have the same code. The offered card itself must not
    // end up in the deck, or later changes to the run's card would reach the source as well.
    EXPECT_NE(d.run.deck[0].get(), d.run.deck[1].get());
    EXPECT_NE(d.run.deck[0].get(), strike.get());
    EXPECT_EQ(d.run.journal, (Strings{"AddCard Strike", "AddCard Strike"}));
    EXPECT_EQ(d.fx.calls, (Strings{"CardObtain Strike", "CardObtain Strike"}));
    EXPECT_TRUE(RunRewards::GrantCard(&d.context, nullptr).IsCompletedSuccessfully());
    EXPECT_EQ(d.run.deck.size(), 2u);
}

// ---- card choices ----

TEST(RunRewardsChoices, ThreePicksWithTwoBuddiesAddThreeCardsThenShowSixBuddyCards) {
    RunDoubles d;
    // Each pick draws one card for each buddy, so 3 picks with 2 buddies make 6 draws.
    d.run.livingBuddies = 2;
    d.picker.offer = MakeCards({{"A"}, {"B"}, {"C"}});
    std::vector<Card*> granted;
    CardPickOptions options;
    options.ExcludeCommon = true;
    auto task = RunRewards::SelectAndGrantCardsWithBuddyDraws(&d.context, 3, options, [&](Card& added) {
        granted.push_back(&added);
        // Writing into the run's journal puts the callback in one order with the deck changes.
        d.run.journal.push_back("granted " + added.CodeName().str());
    }, {});
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    // One choice of three cards, not three choices of one.
    EXPECT_EQ(d.picker.selectCounts, (std::vector<int32_t>{3}));
    EXPECT_TRUE(d.picker.lastOptions.ExcludeCommon);
    // A pick is finished as a whole before the next begins: the card joins, the callback hears of
    // it, then the buddies draw.
    EXPECT_EQ(d.run.journal, (Strings{"AddCard A", "granted A", "DrawBuddyRewardCards", "AddCard B", "granted B",
                                      "DrawBuddyRewardCards", "AddCard C", "granted C", "DrawBuddyRewardCards"}));
    // onGranted sees the run's copies, never the offered cards.
    ASSERT_EQ(granted.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(granted[i], d.run.deck[i].get());
        EXPECT_NE(granted[i], d.picker.offer[i].get());
    }
    // The draws of all picks are gathered and shown once at the end. The list is exact, so the
    // picked cards get no presentation of their own here.
    EXPECT_EQ(d.fx.calls, (Strings{"BuddyCardsObtain 6"}));
}

TEST(RunRewardsChoices, WithoutBuddiesNothingIsShownAndTheFixedChoiceOffersTheGivenCards) {
    RunDoubles d;
    const auto fixed = MakeCards({{"X"}, {"Y"}});
    // An empty callback is allowed. The picker double takes the first fixed card, so X joins the
    // deck and Y does not.
    auto task = RunRewards::SelectAndGrantFixedCardsWithBuddyDraws(&d.context, fixed, true, {}, {});
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(d.picker.fixedCalls, (Strings{"SelectFixed cancelable X Y"}));
    ASSERT_EQ(d.run.deck.size(), 1u);
    EXPECT_EQ(d.run.deck[0]->CodeName(), "X");
    // With no living buddy there is no draw to show, and the presentation is left out instead of
    // being called with an empty list.
    EXPECT_TRUE(d.fx.calls.empty());
}

TEST(RunRewardsChoices, TheChoiceEndsOnlyWhenTheBuddyPresentationIsOver) {
    RunDoubles d;
    d.run.livingBuddies = 1;
    d.picker.offer = MakeCards({{"A"}});
    // The picker double finishes at once, so only the gated buddy presentation can keep the task
    // open.
    d.fx.gate = std::make_unique<CompletionSource<void>>();
    auto task = RunRewards::SelectAndGrantCardsWithBuddyDraws(&d.context, 1, {}, {}, {});
    EXPECT_FALSE(task.IsCompleted());
    d.fx.gate->SetResult();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
}

TEST(RunRewardsChoices, NoPickerOrContextEndsAtOnce) {
    RunDoubles d;
    d.context.picker = nullptr;
    // The context is present and lacks only the picker; the next call has no context at all. Both
    // end successfully and not with an error.
    EXPECT_TRUE(RunRewards::SelectAndGrantCardsWithBuddyDraws(&d.context, 2, {}, {}, {}).IsCompletedSuccessfully());
    EXPECT_TRUE(RunRewards::SelectAndGrantCards(nullptr, 2, {}, {}, {}).IsCompletedSuccessfully());
    EXPECT_TRUE(d.run.deck.empty());
}

// ---- deck edits ----

TEST(DeckEditEnhance, CandidatesAreTheCardsThatCanStillRiseAndDoNotRaiseThemselves) {
    RunDoubles d;
    // A single level leaves no room to rise. Ramp has room but raises itself, and Top already
    // stands at 2, the highest of its three levels. Halfway at 1 can still gain one, so it stays a
    // candidate next to Fresh.
    d.run.Hold(LeveledCard("Maxed", 1));
    d.run.Hold(LeveledCard("Fresh", 3));
    d.run.Hold(LeveledCard("Ramp", 3, true));
    Card* halfway = d.run.Hold(LeveledCard("Halfway", 3));
    halfway->SetEnhance(1);
    Card* top = d.run.Hold(LeveledCard("Top", 3));
    top->SetEnhance(2);
    Strings codes;
    for (Card* c : DeckEdit::EnhanceCandidates(&d.context)) codes.push_back(c->CodeName().str());
    EXPECT_EQ(codes, (Strings{"Fresh", "Halfway"}));
    EXPECT_TRUE(DeckEdit::EnhanceCandidates(nullptr).empty());
}

TEST(DeckEditEnhance, NothingToEnhanceStillOpensThePickerWithAnEmptyList) {
    RunDoubles d;
    d.run.Hold(LeveledCard("Maxed", 1));
    auto task = DeckEdit::ChooseEnhance(&d.context, {});
    // No answer is scripted, so the picker reports that the player backed out. The result can be
    // read right away because the double answers within the call.
    EXPECT_EQ(task.Result(), nullptr);
    ASSERT_EQ(d.picker.deckChoices.size(), 1u);
    EXPECT_EQ(d.picker.deckChoices[0].first, "Enhance");
    EXPECT_TRUE(d.picker.deckChoices[0].second.empty());
}

TEST(DeckEditRemove, OffersTheWholeRunDeckAndYieldsTheChosenCard) {
    RunDoubles d;
    d.run.Hold(MakeCard({"A"}));
    Card* b = d.run.Hold(MakeCard({"B"}));
    // Index 1 selects the second candidate, B.
    d.picker.answer = 1;
    auto task = DeckEdit::ChooseRemove(&d.context, {});
    // Compared by address: the result is the run's own copy, which is what a removal from the deck
    // needs.
    EXPECT_EQ(task.Result(), b);
    EXPECT_EQ(d.picker.deckChoices[0].second, (Strings{"A", "B"}));
    d.context.picker = nullptr;
    // Without a picker the outcome looks the same as a player who backs out.
    EXPECT_EQ(DeckEdit::ChooseRemove(&d.context, {}).Result(), nullptr);
}

// Allowed becomes the deck config and Deck the cards held by the run. A code may stand in Deck
// more than once, which is how a case brings a card to its limit.
struct ReplacementCase {
    const char* Name;
    std::vector<CardSpec> Allowed;
    Strings Deck;
    Strings Locked;
    std::set<std::string> Expected;  // every card the swap may offer
};

TEST(DeckEditReplacement, OffersOnlyUnlockedCardsPreferringNewOnesAndRespectingLimits) {
    const ReplacementCase cases[] = {
        {"cards the deck lacks come first", {{"A"}, {"B"}, {"C"}}, {"A", "B"}, {}, {"C"}},
        {"locked cards are never offered", {{"A"}, {"B"}, {"C"}}, {}, {"A", "C"}, {"B"}},
        {"the deck holds every card: any of them", {{"A"}, {"B"}}, {"A", "B", "B"}, {}, {"A", "B"}},
        {"a card at its limit is left out",
         {{"Capped", CardCategory::Normal, CardRoute::None, 1, 1}, {"Free"}},
         {"Capped", "Capped", "Free"},
         {},
         {"Free"}},
        {"every card at its limit: the unlocked cards still serve",
         {{"Capped", CardCategory::Normal, CardRoute::None, 1, 0}, {"Other", CardCategory::Normal, CardRoute::None, 1, 0}},
         {"Capped", "Other"},
         {},
         {"Capped", "Other"}},
    };
    for (const auto& c : cases) {
        const auto allowed = MakeCards(c.Allowed);
        const DeckConfig deck(allowed, {}, {});
        std::set<std::string> seen;
        // One roll value drives a whole draw, and the four values are spread over the range from 0
        // to 1 so that different cards can come up.
        for (double roll : {0.0, 0.3, 0.6, 0.99}) {
            ListedRolls rolls;
            // Eight equal rolls are lined up for the draw; any beyond that would be 0.
            for (int i = 0; i < 8; ++i) rolls.rolls.push_back(roll);
            // Built after the rolls and so destroyed before them, because the context keeps their
            // address.
            RunDoubles d;
            d.context.battleRandom.Inject(BattleRoll::Reward, &rolls);
            d.run.deckConfig = &deck;
            for (const auto& locked : c.Locked) d.run.locked.insert(locked);
            for (const auto& code : c.Deck)
                for (const auto& card : allowed)
                    if (card->CodeName() == code) d.run.Hold(card);
            const auto offered = DeckEdit::PickReplacement(&d.context);
            ASSERT_NE(offered, nullptr) << c.Name;
            seen.insert(offered->CodeName().str());
        }
        // Whatever was seen must be expected, but not every expected card has to turn up within
        // four draws.
        for (const auto& code : seen) EXPECT_EQ(c.Expected.count(code), 1u) << c.Name << ": offered " << code;
        // With two possible cards at least two different ones must appear, which a pick that
        // ignored the rolls would miss. A single candidate has nothing to vary.
        if (c.Expected.size() > 1) {
            EXPECT_GT(seen.size(), 1u) << c.Name << ": the shuffle decides among them";
        }
    }
    RunDoubles noDeck;
    // Without a deck config there are no cards to offer from, and the result is null.
    EXPECT_EQ(DeckEdit::PickReplacement(&noDeck.context), nullptr);
}

// Room reward amounts drawn without the run's streams, in a battle of the seed.
std::vector<int32_t> RewardAmounts(uint64_t seed) {
    RunDoubles d;
    // The run's streams are left null in these doubles, so the amounts come from the battle random
    // that is seeded here.
    d.context.battleRandom.Seed(seed);
    std::vector<int32_t> amounts;
    for (int i = 0; i < 24; ++i) amounts.push_back(BootyBehaviorTakeCurrency::DrawAmount(&d.context, 10, 1000, "Test"));
    return amounts;
}

TEST(RewardRolls, ARewardRollReplaysFromTheBattleSeedAndFailsWithoutOne) {
    // The lower bound can be drawn and the upper one cannot, as the two checks in the loop show.
    const auto first = RewardAmounts(3);
    for (int32_t amount : first) {
        EXPECT_GE(amount, 10);
        EXPECT_LT(amount, 1000);
    }
    // The same seed has to give the same 24 amounts, while another seed must change at least one
    // of them.
    EXPECT_EQ(first, RewardAmounts(3));
    EXPECT_NE(first, RewardAmounts(4));
    ::cb::domain::test::NullBattleContext unseeded(std::nullopt);
    // A battle without a seed fails loudly instead of drawing an amount that could not be
    // replayed. Having no context at all counts as the same error.
    EXPECT_THROW((void)BootyBehaviorTakeCurrency::DrawAmount(&unseeded, 10, 1000, "Test"), UnseededBattleRandom);
    EXPECT_THROW((void)BootyBehaviorTakeCurrency::DrawAmount(nullptr, 10, 1000, "Test"), UnseededBattleRandom)
        << "a reward roll outside any battle";
}

TEST(DeckEditSwap, GivesTheChosenCardAwayQuietlyAndClearsItsBattleState) {
    const auto allowed = MakeCards({{"New"}});
    const DeckConfig deck(allowed, {}, {});
    RunDoubles d;
    d.run.deckConfig = &deck;
    d.run.Hold(MakeCard({"Keep"}));
    Card* ramp = d.run.Hold(LeveledCard("Ramp", 3, true));
    // Raised to 2 so that the drop back to 0 can be seen further down.
    ramp->SetEnhance(2);
    // Takes the second candidate, Ramp.
    d.picker.answer = 1;
    auto task = DeckEdit::SwapRandom(&d.context, {});
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), ramp);
    // The replacement is chosen before the picker opens and is passed to it together with the
    // candidates.
    EXPECT_EQ(d.picker.replacements.at(0)->CodeName(), "New");
    EXPECT_EQ(d.picker.deckChoices.at(0).second, (Strings{"Keep", "Ramp"}));
    // Neither change is an acquisition or a removal.
    EXPECT_EQ(d.run.journal, (Strings{"RemoveCard(quiet) Ramp", "AddCard(quiet) New"}));
    // The card has left the deck but can still be read, because the run double keeps removed cards
    // alive.
    EXPECT_EQ(ramp->Enhance(), 0);  // a card that raises itself drops back when its battle state is cleared
    Strings codes;
    for (Card* c : d.run.Cards()) codes.push_back(c->CodeName().str());
    EXPECT_EQ(codes, (Strings{"Keep", "New"}));
}

TEST(DeckEditSwap, CancelledOrWithoutReplacementChangesNothing) {
    const auto allowed = MakeCards({{"New"}});
    const DeckConfig deck(allowed, {}, {});
    RunDoubles d;
    d.run.deckConfig = &deck;
    d.run.Hold(MakeCard({"Keep"}));
    EXPECT_EQ(DeckEdit::SwapRandom(&d.context, {}).Result(), nullptr);  // the player backs out
    EXPECT_TRUE(d.run.journal.empty());
    d.run.deckConfig = nullptr;
    // This answer would take Keep, so the missing replacement is the only thing that stops the
    // swap.
    d.picker.answer = 0;
    EXPECT_EQ(DeckEdit::SwapRandom(&d.context, {}).Result(), nullptr);
    // The one entry comes from the declined choice above; the second swap added none.
    EXPECT_EQ(d.picker.deckChoices.size(), 1u);  // no replacement: the picker is not opened
    EXPECT_TRUE(d.run.journal.empty());
}

TEST(DeckEditSwap, AFailedChoiceFailsTheSwap) {
    const auto allowed = MakeCards({{"New"}});
    const DeckConfig deck(allowed, {}, {});
    RunDoubles d;
    d.run.deckConfig = &deck;
    d.run.Hold(MakeCard({"Keep"}));
    d.picker.fail = true;
    // The failure reaches the caller as a faulted task, whereas the relic behaviour that offers
    // the same swap logs it and lets the acquisition end.
    auto task = DeckEdit::SwapRandom(&d.context, {});
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_NE(task.Exception(), nullptr);
    // The deck is touched only after a choice has succeeded, so there is nothing to undo.
    EXPECT_TRUE(d.run.journal.empty());
}

}  // namespace
}  // namespace cb::domain
