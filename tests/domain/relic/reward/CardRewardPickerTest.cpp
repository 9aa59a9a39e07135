/*
 * Exercises route detection, the rarity chances with their pity, and the reward offers built on
 * both, using small hand-made decks. Route tests count run-deck cards per route of a deck and
 * compare the result with a pointer into that deck's routes. Odds tests feed a pity state through
 * the resolver and write the computed update back, so one step's outcome sets the chances of the
 * next. Offer tests fill a request with pointers to local data, pick with a seeded generator, and
 * judge either single offers or shares over many seeds. An offer that depends on chance is
 * repeated over fixed seeds, which keeps each run repeatable.
 */
#include "domain/relic/reward/CardRewardPicker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "domain/relic/DeckRouteResolver.h"
#include "tests/domain/relic/reward/RewardFixture.h"
#include "tests/support/Sanitizers.h"

namespace cb::domain {
namespace {

using namespace cb::domain::testing;
using profile::CampaignPityState;
using tables::CardCategory;
using tables::CardRoute;

// ---- active route detection ----

TEST(DeckRouteResolver, DetectsTheRouteHoldingMostCardsOnceTheDeckIsLongEnough) {
    const auto power = MakeCard({"Power", CardCategory::Normal, CardRoute::Power});
    const auto dagger = MakeCard({"Dagger", CardCategory::Normal, CardRoute::Dagger});
    const auto plain = MakeCard({"Plain"});
    const DeckConfig deck = MakeDeck({power, dagger, plain});
    struct Case {
        const char* Name;
        int Power, Dagger, Plain;
        CardRoute Expected;  // None: no active route
    };
    // The threshold is seven cards: six Dagger cards give no route, while six plus one plain card
    // reach seven and make Dagger active. Above the threshold only route counts matter, so one
    // Power card among six plain ones is enough. Equal counts, as in 3 to 3, yield no route rather
    // than the first one listed.
    const Case cases[] = {
        {"six dagger cards are too few", 0, 6, 0, CardRoute::None},
        {"a seventh card of any route or none makes it active", 0, 6, 1, CardRoute::Dagger},
        {"routeless cards count towards the threshold only", 1, 0, 6, CardRoute::Power},
        {"a tie gives none", 3, 3, 1, CardRoute::None},
        {"the larger count wins", 3, 2, 2, CardRoute::Power},
        {"no card of a route gives none", 0, 0, 9, CardRoute::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CardPool runDeck;
        for (const auto& [card, n] : {std::pair{power, c.Power}, std::pair{dagger, c.Dagger}, std::pair{plain, c.Plain}}) {
            for (int i = 0; i < n; ++i) runDeck.push_back(card);
        }
        // The resolver returns null when no route is active, so the next line maps null to None
        // and lets one column of the table cover both outcomes.
        const DeckRoute* active = DeckRouteResolver(&deck, &runDeck).DetectActiveRoute();
        EXPECT_EQ(active != nullptr ? active->Route() : CardRoute::None, c.Expected);
    }
    // Missing inputs are valid: with neither deck nor run deck there is no active route, and
    // neither a routeless card nor a null card has a route.
    EXPECT_EQ(DeckRouteResolver(nullptr, nullptr).DetectActiveRoute(), nullptr);
    EXPECT_EQ(deck.GetRouteOf(plain.get()), nullptr);
    EXPECT_EQ(deck.GetRouteOf(nullptr), nullptr);
}

// A run card counts by its code, so a run copy counts as its table card; a code two routes list
// counts for the earlier one in the detection, while the card's own route is the later.
TEST(DeckRouteResolver, ARunCardCountsForTheFirstRouteListingItsCode) {
    const auto power = MakeCard({"Power", CardCategory::Normal, CardRoute::Power});
    const auto dagger = MakeCard({"Dagger", CardCategory::Normal, CardRoute::Dagger});
    const auto both = MakeCard({"Both", CardCategory::Normal, CardRoute::Power});
    // The shared card sits in both lists, with Dagger at index 0 and Power at index 1. Its own
    // spec also names Power, but the detection goes by the order of the lists here.
    const DeckConfig deck({power, dagger, both}, {},
                          {DeckRoute(CardRoute::Dagger, {dagger, both}), DeckRoute(CardRoute::Power, {power, both})});
    ASSERT_NE(deck.GetRouteOf(both.get()), nullptr);
    EXPECT_EQ(deck.GetRouteOf(both.get())->Route(), CardRoute::Power);
    struct Case {
        const char* Name;
        int Power, Both;
        CardRoute Expected;
    };
    // Three Power cards and four shared ones count as Dagger 4 against Power 3, because the shared
    // code goes to the earlier list only. With four of each the counts tie at 4 and nothing is
    // active. Five against two lets Power win. Each case holds at least seven real cards, so the
    // length threshold never decides the result.
    const Case cases[] = {
        {"the shared code counts for the earlier route", 3, 4, CardRoute::Dagger},
        {"and so can tie it with the later", 4, 4, CardRoute::None},
        {"the later wins on its own cards", 5, 2, CardRoute::Power},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CardPool runDeck;
        // A new card object is made for each entry, so the count can only succeed by comparing
        // codes; comparing addresses with the deck's cards would find nothing.
        for (int i = 0; i < c.Power; ++i) runDeck.push_back(MakeCard({"Power", CardCategory::Normal, CardRoute::Power}));
        for (int i = 0; i < c.Both; ++i) runDeck.push_back(MakeCard({"Both", CardCategory::Normal, CardRoute::Power}));
        // An empty entry must be passed over without being dereferenced and without changing the
        // counts.
        runDeck.push_back(nullptr);
        const DeckRoute* active = DeckRouteResolver(&deck, &runDeck).DetectActiveRoute();
        EXPECT_EQ(active != nullptr ? active->Route() : CardRoute::None, c.Expected);
    }
}

// Every entry is a card of its own, as run copies are; the order is the run deck's.
TEST(DeckRouteResolver, ACodeCountsAlikeWhereverItsCopiesSitInTheRunDeck) {
    const auto power = MakeCard({"Power", CardCategory::Normal, CardRoute::Power});
    const auto dagger = MakeCard({"Dagger", CardCategory::Normal, CardRoute::Dagger});
    const auto plain = MakeCard({"Plain"});
    const DeckConfig deck = MakeDeck({power, dagger, plain});
    struct Case {
        const char* Order;  // P power, D dagger, N routeless, - an empty entry
        CardRoute Expected;
    };
    // Each case has at least seven real cards, so only the counting can differ. In the third, the
    // empty entry splits the Dagger copies, yet they still add up to 3 against one Power. In the
    // fourth, the five plain cards must not be added to the Power card before them, which leaves a
    // tie of 1 to 1.
    const Case cases[] = {
        {"PDPDPDN", CardRoute::None},    // alternating copies tie
        {"PDPDPDP", CardRoute::Power},
        {"DD-DPNNN", CardRoute::Dagger}, // an empty entry between copies
        {"PNNNNND", CardRoute::None},    // routeless cards after a route card count for none
        {"NPNPNPN", CardRoute::Power},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Order);
        CardPool runDeck;
        for (const char* at = c.Order; *at != '\0'; ++at) {
            switch (*at) {
                case 'P': runDeck.push_back(MakeCard({"Power", CardCategory::Normal, CardRoute::Power})); break;
                case 'D': runDeck.push_back(MakeCard({"Dagger", CardCategory::Normal, CardRoute::Dagger})); break;
                case 'N': runDeck.push_back(MakeCard({"Plain"})); break;
                default: runDeck.push_back(nullptr); break;
            }
        }
        const DeckRoute* active = DeckRouteResolver(&deck, &runDeck).DetectActiveRoute();
        EXPECT_EQ(active != nullptr ? active->Route() : CardRoute::None, c.Expected);
    }
}

// All ten routes carry the same route value, so a detection that grouped by value instead of by
// route would merge them. This is why the results are compared by address with entries of the
// deck's own route list.
TEST(DeckRouteResolver, ADeckOfManyRoutesCountsEachOfThem) {
    CardPool cards;
    std::vector<DeckRoute> routes;
    for (int i = 0; i < 10; ++i) {
        cards.push_back(MakeCard({"R" + std::to_string(i), CardCategory::Normal, CardRoute::Power}));
        routes.emplace_back(CardRoute::Power, CardPool{cards.back()});
    }
    const DeckConfig deck(cards, {}, std::move(routes));
    // Four copies for route 9 and three for route 0 make exactly seven cards, so route 9 wins 4 to
    // 3. The next copy of card 0 ties them at 4 and gives null, and one more makes it 5 to 4 for
    // route 0. The order of these pushes carries the test.
    CardPool runDeck = Copies(cards[9], 4);
    runDeck.insert(runDeck.end(), 3, cards[0]);
    EXPECT_EQ(DeckRouteResolver(&deck, &runDeck).DetectActiveRoute(), &deck.Routes()[9]);
    runDeck.push_back(cards[0]);
    EXPECT_EQ(DeckRouteResolver(&deck, &runDeck).DetectActiveRoute(), nullptr);
    runDeck.push_back(cards[0]);
    EXPECT_EQ(DeckRouteResolver(&deck, &runDeck).DetectActiveRoute(), &deck.Routes()[0]);
}

// The deck's own cards and run copies of them (other objects, the same codes) find one route,
// and so does a copy of the deck, for its own routes.
TEST(DeckConfig, ADeckCardAndARunCopyOfItFindTheSameRoute) {
    const auto power = MakeCard({"Power", CardCategory::Normal, CardRoute::Power});
    const auto dagger = MakeCard({"Dagger", CardCategory::Normal, CardRoute::Dagger});
    const auto both = MakeCard({"Both", CardCategory::Normal, CardRoute::Power});
    const auto plain = MakeCard({"Plain"});
    const auto outside = MakeCard({"Outside", CardCategory::Normal, CardRoute::Dagger});  // in a route only
    // The Power card is listed twice among the cards and must still find its single route. The
    // outside card is missing from the card list altogether, so it can only be found through the
    // route that names it.
    const DeckConfig deck({power, dagger, both, plain, power}, {},
                          {DeckRoute(CardRoute::Dagger, {dagger, both, outside}), DeckRoute(CardRoute::Power, {power, both})});
    // The copy has to answer with pointers into its own route list. If it kept pointers into the
    // original's list, they would dangle as soon as the original was destroyed.
    const DeckConfig copied = deck;
    struct Case {
        std::shared_ptr<const Card> card;
        const char* code;
        int route;  // index into the deck's routes, -1: none
    };
    const Case cases[] = {{power, "Power", 1}, {dagger, "Dagger", 0}, {both, "Both", 1},
                          {plain, "Plain", -1}, {outside, "Outside", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Built from the code alone, without the route or rarity of the deck's card, so a match
        // proves that the lookup uses nothing but the code.
        const auto runCopy = MakeCard({c.code});
        for (const DeckConfig* d : {&deck, &copied}) {
            // The expected pointer is taken from the deck under test in this round, so an answer
            // that pointed into the other deck's routes fails even though its route value is the
            // same.
            const DeckRoute* expected = c.route < 0 ? nullptr : &d->Routes()[static_cast<size_t>(c.route)];
            EXPECT_EQ(d->GetRouteOf(c.card.get()), expected);
            EXPECT_EQ(d->GetRouteOf(runCopy.get()), expected);
        }
    }
}

// ---- rarity chances and pity ----

TEST(CardOddsResolver, ChancesFollowBasesPityAndNormalisation) {
    const CardOdds odds = DefaultOdds();
    struct Case {
        const char* Name;
        float RareAdjust, HeroAdjust;
        bool ExcludeNormal;
        float Rare, Hero;
    };
    // The adjustment is added to the base: 0.22 + 0.35 gives 0.57, and 0.22 - 0.5 is negative and
    // becomes 0. Without normal cards the two chances must fill the whole range, so 0.6 + 0.35 =
    // 0.95 and 0.4 are divided by their sum of 1.35, giving about 0.70 and 0.30. If both clamp to
    // zero there is no sum to divide by, and rare takes the full chance.
    const Case cases[] = {
        {"defaults", 0, 0, false, 0.22f, 0.08f},
        {"after one miss", 0.03f, 0, false, 0.25f, 0.08f},
        {"at the cap", 0.35f, 0, false, 0.57f, 0.08f},
        {"after a rare", -0.15f, 0, false, 0.07f, 0.08f},
        {"a penalty below zero clamps to zero", -0.5f, 0, false, 0.0f, 0.08f},
        {"elite and boss bases", 0, 0, true, 0.6f, 0.4f},
        {"elite and boss with the capped adjustment", 0.35f, 0, true, 0.95f / 1.35f, 0.4f / 1.35f},
        {"both clamped to zero with normals left out", -1.0f, -1.0f, true, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CampaignPityState pity;
        pity.RareAdjust = c.RareAdjust;
        pity.HeroAdjust = c.HeroAdjust;
        const auto chances = CardOddsResolver(&odds, &pity).ChancesFor(c.ExcludeNormal);
        EXPECT_NEAR(chances.Rare, c.Rare, 1e-6);
        EXPECT_NEAR(chances.Hero, c.Hero, 1e-6);
    }
    // Bases that add up to more than one are scaled down even with normal cards allowed: 0.9 and
    // 0.6 sum to 1.5, so rare becomes 0.6 and hero 0.4.
    const CardOdds high = DefaultOdds(0.9f, 0.6f);
    const CampaignPityState none;
    const auto normalised = CardOddsResolver(&high, &none).ChancesFor(false);
    EXPECT_NEAR(normalised.Rare + normalised.Hero, 1.0f, 1e-6);
    EXPECT_NEAR(normalised.Rare, 0.6f, 1e-6);
}

// Follows one pity state through thirteen offers. Each round computes an update from the current
// state and then applies it, so skipping the apply step would leave the next round working from
// old numbers.
TEST(CardOddsResolver, PityGrowsByTheIncrementUpToTheCapAndDropsAfterARare) {
    const CardOdds odds = DefaultOdds();
    const auto normal = MakeCard({"N"});
    const auto rare = MakeCard({"R", CardCategory::Rare});
    CampaignPityState pity;
    // Twelve misses are just enough to show the cap: twelve steps of 0.03 would be 0.36, and the
    // adjustment stops at 0.35. The null card in each offer stands for an empty slot and must
    // count neither as a rare nor as a reason to stop.
    for (int offer = 1; offer <= 12; ++offer) {
        const auto update = CardOddsResolver(&odds, &pity).ComputePityUpdate({normal, nullptr});
        EXPECT_FALSE(update.RareAppeared);
        update.ApplyTo(pity);
        EXPECT_EQ(pity.MissRareCount, offer);
    }
    EXPECT_NEAR(pity.RareAdjust, 0.35f, 1e-6);
    EXPECT_NEAR(CardOddsResolver(&odds, &pity).ChancesFor(false).Rare, 0.57f, 1e-6);
    const auto update = CardOddsResolver(&odds, &pity).ComputePityUpdate({rare});
    EXPECT_TRUE(update.RareAppeared);
    EXPECT_FALSE(update.HeroAppeared);
    update.ApplyTo(pity);
    EXPECT_EQ(pity.MissRareCount, 0);
    // A rare sets the adjustment to -0.15 instead of subtracting it from the grown value, which
    // would leave 0.20. The next rare chance is therefore 0.22 - 0.15 = 0.07, below the base.
    EXPECT_FLOAT_EQ(pity.RareAdjust, -0.15f);
    // Rare and hero misses are counted apart: the rare card ended the rare streak, but it was the
    // thirteenth offer in a row without a hero.
    EXPECT_EQ(pity.MissHeroCount, 13);
    EXPECT_NEAR(CardOddsResolver(&odds, &pity).ChancesFor(false).Rare, 0.07f, 1e-6);
}

// ---- offers ----

CardRewardPicker::Request BaseRequest(const DeckConfig& deck, const CardPool& runDeck, const CardPool& allowed,
                                      const CampaignPityState& pity, const CardOdds& odds, DungeonRandom& random) {
    // The request only borrows what it points to, so the caller's deck, lists, pity state, odds
    // and generator must outlive it; passing a temporary and keeping the request would leave a
    // dangling pointer. The slot count stays at its default, which is three, and tests that need
    // another number set it afterwards.
    CardRewardPicker::Request r;
    r.Deck = &deck;
    r.UserCards = &runDeck;
    r.AllowedCards = &allowed;
    r.PityState = &pity;
    r.Config = &odds;
    r.Random = &random;
    return r;
}

// A large routeless pool of each rarity, so every rolled rarity finds a card.
CardPool LargePool() {
    // Twenty cards of each rarity, added in turn as normal, rare, hero. The first entry is a
    // normal card, and the grade gate test relies on that when it fills its run deck with copies
    // of it.
    std::vector<CardSpec> specs;
    for (int i = 0; i < 20; ++i) {
        specs.push_back({"N" + std::to_string(i)});
        specs.push_back({"R" + std::to_string(i), CardCategory::Rare});
        specs.push_back({"H" + std::to_string(i), CardCategory::Hero});
    }
    return MakeCards(specs);
}

// A million offers per case (200,000 under the sanitizers, where 0.5 points is still five
// standard deviations).
TEST(CardRewardPicker, ObservedRarityRatesMatchTheOddsOverAMillionOffers) {
    const CardPool pool = LargePool();
    const DeckConfig deck = MakeDeck(pool);
    const CardPool runDeck;
    const CardOdds odds = DefaultOdds();
    struct Case {
        float RareAdjust;
        double Rare, Hero;
    };
    // A fresh state and the capped one; the state is not advanced, so every offer uses it.
    const Case cases[] = {{0.0f, 0.22, 0.08}, {0.35f, 0.57, 0.08}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.RareAdjust);
        CampaignPityState pity;
        pity.RareAdjust = c.RareAdjust;
        // One generator serves all offers of a case, so each offer continues the stream instead of
        // repeating the first draw. The fixed seed makes the observed shares the same on every
        // run.
        DungeonRandom random(20261226);
        std::map<CardCategory, int64_t> seen;
        const int kOffers = cb::testing::Rounds(1'000'000);
        auto request = BaseRequest(deck, runDeck, pool, pity, odds, random);
        // With one slot an offer is a single rarity roll, so the number of offers is also the
        // divisor for the shares below. At a million offers the share of 0.57 has a standard
        // deviation of about 0.0005, a tenth of the tolerance.
        request.SlotCount = 1;
        for (int i = 0; i < kOffers; ++i) {
            const auto result = CardRewardPicker::Pick(request);
            ASSERT_EQ(result.Cards.size(), 1u);
            ++seen[result.Cards[0]->CardCategory()];
        }
        EXPECT_NEAR(static_cast<double>(seen[CardCategory::Rare]) / kOffers, c.Rare, 0.005);
        EXPECT_NEAR(static_cast<double>(seen[CardCategory::Hero]) / kOffers, c.Hero, 0.005);
        EXPECT_NEAR(static_cast<double>(seen[CardCategory::Normal]) / kOffers, 1.0 - c.Rare - c.Hero, 0.005);
    }
}

TEST(CardRewardPicker, TheSameSeedAndStreamPositionGiveTheSameOffer) {
    const CardPool pool = LargePool();
    const DeckConfig deck = MakeDeck(pool);
    const CardPool runDeck;
    const CardOdds odds = DefaultOdds();
    const CampaignPityState pity;
    // Collects the codes of five offers in a row and leaves the generator advanced by them, so
    // calling it twice with the same generator gives two consecutive stretches of the stream, not
    // the same one.
    auto codes = [&](DungeonRandom& random) {
        std::vector<std::string> out;
        for (int offer = 0; offer < 5; ++offer) {
            for (const auto& c : CardRewardPicker::Pick(BaseRequest(deck, runDeck, pool, pity, odds, random)).Cards) {
                out.push_back(c->CodeName());
            }
        }
        return out;
    };
    DungeonRandom first(77);
    DungeonRandom second(77);
    EXPECT_EQ(codes(first), codes(second));
    // A run resumed from saved stream positions continues with the same offers.
    DungeonRandom resumed(77);
    // The positions must be taken here, after the first five offers and before the next five. The
    // comparison that follows then checks offers six to ten on both sides.
    ASSERT_TRUE(resumed.Restore(first.Positions()));
    EXPECT_EQ(codes(first), codes(resumed));
    // Other streams do not move the card stream.
    DungeonRandom other(77);
    other.Range(DungeonSeedType::RelicPool, 0, 100);
    DungeonRandom plain(77);
    EXPECT_EQ(codes(other), codes(plain));
}

TEST(CardRewardPicker, MissingInputsGiveAnEmptyOfferThatChangesNoPity) {
    const CardPool pool = LargePool();
    const DeckConfig deck = MakeDeck(pool);
    const CardPool runDeck;
    const CardPool empty;
    const CardOdds odds = DefaultOdds();
    CampaignPityState pity;
    // Values other than the defaults, so an update that reset the state instead of carrying it
    // over would not compare equal to the unchanged one.
    pity.RareAdjust = 0.12f;
    pity.MissRareCount = 4;
    DungeonRandom random(1);
    auto request = BaseRequest(deck, runDeck, empty, pity, odds, random);
    auto result = CardRewardPicker::Pick(request);
    EXPECT_TRUE(result.Cards.empty());
    EXPECT_EQ(result.PityUpdate, PityUpdate::Unchanged(&pity));
    // Each missing input is tried alone: the pool is put back before the slot count is set to
    // zero, and the slot count is put back before the deck is removed. Otherwise an earlier gap
    // could hide the one under test.
    request.AllowedCards = &pool;
    request.SlotCount = 0;
    EXPECT_TRUE(CardRewardPicker::Pick(request).Cards.empty());
    request.SlotCount = 3;
    request.Deck = nullptr;
    EXPECT_TRUE(CardRewardPicker::Pick(request).Cards.empty());
    // None of the picks above may draw from the card stream before finding that it has nothing to
    // offer; a draw would shift the offers that come later in the run.
    EXPECT_EQ(random.Positions()[static_cast<size_t>(DungeonSeedType::CardPool)], 0);
}

TEST(CardRewardPicker, APoolSmallerThanTheSlotsLeavesEmptySlots) {
    const CardPool pool = MakeCards({{"A"}, {"B"}});
    const DeckConfig deck = MakeDeck(pool);
    const CardPool runDeck;
    const CardOdds odds = DefaultOdds();
    const CampaignPityState pity;
    DungeonRandom random(5);
    auto request = BaseRequest(deck, runDeck, pool, pity, odds, random);
    request.SlotCount = 3;
    const auto result = CardRewardPicker::Pick(request);
    // The result keeps one entry per requested slot, with null where no card was left, so callers
    // must check an entry before using it. The two cards are not repeated to fill the third slot.
    ASSERT_EQ(result.Cards.size(), 3u);
    int filled = 0;
    for (const auto& c : result.Cards) filled += c ? 1 : 0;
    EXPECT_EQ(filled, 2);
    // The filled slots come first, which is why both codes can be read here without a null check.
    EXPECT_NE(result.Cards[0]->CodeName(), result.Cards[1]->CodeName());
    EXPECT_EQ(result.PityUpdate.NewMissRareCount, 1);  // empty slots are skipped, no rare appeared
}

TEST(CardRewardPicker, TheGradeGateKeepsRareAndHeroCardsOutOfAShortDeck) {
    const CardPool pool = LargePool();
    const DeckConfig deck = MakeDeck(pool);
    const CardPool runDeck = Copies(pool[0], 8);  // eight normal cards: below both thresholds
    const CardOdds odds = DefaultOdds(0.5f, 0.5f);  // every slot rolls rare or hero
    const CampaignPityState pity;
    DungeonRandom random(9);
    auto request = BaseRequest(deck, runDeck, pool, pity, odds, random);
    request.EnforceGradeGate = true;
    for (int offer = 0; offer < 50; ++offer) {
        for (const auto& c : CardRewardPicker::Pick(request).Cards) {
            ASSERT_TRUE(c);
            EXPECT_EQ(c->CardCategory(), CardCategory::Normal);
        }
    }
    // A gate that would empty the pool is skipped.
    const CardPool onlyRare = MakeCards({{"R", CardCategory::Rare}});
    // The run deck is still the short one, so the gate would remove the only card. The card is not
    // part of the deck either, which shows that candidates come from the allowed cards.
    request.AllowedCards = &onlyRare;
    request.SlotCount = 1;
    EXPECT_EQ(CardRewardPicker::Pick(request).Cards[0]->CodeName(), "R");
}

TEST(CardRewardPicker, TheLimitCountsTheRunDeckAgainstLimitPlusBeginningCopies) {
    // The last two numbers are the limit and the beginning copies. Together they allow 1 + 1 = 2
    // copies, so the card is still offered with one held and no longer with two.
    const auto limited = MakeCard({"Limited", CardCategory::Normal, CardRoute::None, 1, 1});
    const auto other = MakeCard({"Other"});
    const CardPool pool{limited, other};
    const DeckConfig deck = MakeDeck(pool);
    const CardOdds odds = DefaultOdds(0.0f, 0.0f);
    const CampaignPityState pity;
    for (int held : {1, 2}) {
        SCOPED_TRACE(held);
        const CardPool runDeck = Copies(limited, held);
        bool offered = false;
        // One offer may pick the other card by chance, so a single miss proves nothing. Forty
        // seeds give the limited card enough tries to appear whenever it is allowed.
        for (int seed = 0; seed < 40; ++seed) {
            DungeonRandom random(seed);
            auto request = BaseRequest(deck, runDeck, pool, pity, odds, random);
            request.SlotCount = 1;
            // Once the card has been seen, the remaining picks are skipped. That changes nothing
            // for later seeds, because each seed has a generator of its own.
            offered = offered || CardRewardPicker::Pick(request).Cards[0] == limited;
        }
        EXPECT_EQ(offered, held < 2);
    }
}

// The limit and the normal-card exclusion narrow the pool one after the other; each one that
// would leave nothing is skipped on its own, and the other still applies.
TEST(CardRewardPicker, EachNarrowingThatWouldEmptyThePoolIsSkippedOnItsOwn) {
    struct Case {
        const char* name;
        std::vector<CardSpec> pool;  // the first card is the one the run deck holds
        int held;
        bool excludeNormal;
        std::set<std::string> offered;
    };
    const CardSpec limitedNormal{"L", CardCategory::Normal, CardRoute::None, 1, 1};
    const CardSpec limitedRare{"LR", CardCategory::Rare, CardRoute::None, 1, 1};
    // The last two cases depend on the order. With LR and N in the pool and LR at its limit, the
    // limit leaves N, and dropping normals would then empty the pool, so N is offered. Were
    // normals dropped first, LR alone would remain, the limit would be skipped, and LR would be
    // offered instead.
    const std::vector<Case> cases = {
        {"the limit drops the held card", {limitedNormal, {"N"}}, 2, false, {"N"}},
        {"a limit that would empty the pool is skipped", {limitedNormal}, 2, false, {"L"}},
        {"below its limit the card stays", {limitedNormal, {"N"}}, 1, false, {"L", "N"}},
        {"without the exclusion both rarities are offered", {{"N"}, {"R", CardCategory::Rare}}, 0, false, {"N", "R"}},
        {"normal cards are left out when asked", {{"N"}, {"R", CardCategory::Rare}}, 0, true, {"R"}},
        {"leaving out normals that would empty the pool is skipped", {{"N"}}, 0, true, {"N"}},
        {"both narrowings apply in turn", {limitedRare, {"R", CardCategory::Rare}, {"N"}}, 2, true, {"R"}},
        {"after the limit, leaving out normals would empty the pool", {limitedRare, {"N"}}, 2, true, {"N"}},
    };
    // A rare chance of 0.3 lets both rarities turn up within sixty seeds; missing rare in all of
    // them has a chance of 0.7 to the power of 60. Heroes are switched off because no pool here
    // has one.
    const CardOdds odds = DefaultOdds(0.3f, 0.0f);
    const CampaignPityState pity;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CardPool pool = MakeCards(c.pool);
        const DeckConfig deck = MakeDeck(pool);
        const CardPool runDeck = Copies(pool[0], c.held);
        std::set<std::string> offered;
        for (int seed = 0; seed < 60; ++seed) {
            DungeonRandom random(seed);
            auto request = BaseRequest(deck, runDeck, pool, pity, odds, random);
            request.SlotCount = 1;
            request.ExcludeNormal = c.excludeNormal;
            const auto result = CardRewardPicker::Pick(request);
            ASSERT_EQ(result.Cards.size(), 1u);
            ASSERT_TRUE(result.Cards[0]);
            offered.insert(result.Cards[0]->CodeName().str());
        }
        // Comparing whole sets fails both when a dropped card is still offered and when an allowed
        // one never shows up.
        EXPECT_EQ(offered, c.offered);
    }
}

// The run deck's copies of a code are counted together wherever they sit among other codes.
TEST(CardRewardPicker, TheLimitCountsCopiesSpreadThroughAMixedRunDeck) {
    const auto limited = MakeCard({"Lim", CardCategory::Normal, CardRoute::None, 1, 1});
    const auto other = MakeCard({"Other"});
    const CardPool pool{limited, other};
    const DeckConfig deck = MakeDeck(pool);
    const CardOdds odds = DefaultOdds(0.0f, 0.0f);
    const CampaignPityState pity;
    // The codes around the limited one are shorter, longer, or begin with the same letters, so a
    // match by prefix or by length alone would count the wrong cards.
    const auto a = MakeCard({"Ab"});
    const auto z = MakeCard({"Zzzzzz"});
    const auto m = MakeCard({"Lim2"});
    // The same code from a definition of its own: its text lives elsewhere, it still counts.
    const auto twin = MakeCard({"Lim", CardCategory::Normal, CardRoute::None, 1, 1});
    struct Case {
        const char* name;
        CardPool runDeck;
        bool offered;
    };
    // Two copies reach the limit of 1 + 1. In the first case they are at positions two and six,
    // and in the fourth one copy comes from each definition, so both must be added into one count.
    // A lone copy of either definition leaves room for one more.
    const std::vector<Case> cases = {
        {"two copies apart", {z, limited, a, m, other, limited, a}, false},
        {"one copy among look-alikes", {m, z, limited, a, m, a}, true},
        {"no copy", {a, z, m, other}, true},
        {"a copy of another definition with the same code", {twin, a, z, limited, m}, false},
        {"that copy alone", {a, twin, m}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool offered = false;
        for (int seed = 0; seed < 40; ++seed) {
            DungeonRandom random(seed);
            auto request = BaseRequest(deck, c.runDeck, pool, pity, odds, random);
            request.SlotCount = 1;
            offered = offered || CardRewardPicker::Pick(request).Cards[0] == limited;
        }
        EXPECT_EQ(offered, c.offered);
    }
}

// The hint card is absent from the ordinary pool and present only in the guarantee pool, so seeing
// it in an offer means that the guarantee supplied it.
TEST(CardRewardPicker, TheHintGuaranteeNeedsARunDeckWithoutHintCards) {
    const CardPool pool = MakeCards({{"A"}, {"B"}, {"C"}, {"D"}, {"E"}, {"F"}});
    const auto hint = MakeCard({"Hint"});
    const CardPool guaranteePool{hint};
    const DeckConfig deck = MakeDeck(pool);
    const CardOdds odds = DefaultOdds(0.0f, 0.0f);
    const CampaignPityState pity;
    const std::vector<std::string> hints{"Hint"};
    auto offersHint = [&](const CardPool& runDeck, int seed) {
        DungeonRandom random(seed);
        auto request = BaseRequest(deck, runDeck, pool, pity, odds, random);
        request.HintCardCodes = &hints;
        request.HintGuaranteePool = &guaranteePool;
        for (const auto& c : CardRewardPicker::Pick(request).Cards) {
            if (c && c->CodeName() == "Hint") return true;
        }
        return false;
    };
    // With no hint card owned the guarantee must hold for each seed, not just on average. With one
    // owned, the weighting alone cannot bring in a card that the allowed pool does not contain.
    for (int seed = 0; seed < 10; ++seed) {
        EXPECT_TRUE(offersHint({}, seed));
        EXPECT_FALSE(offersHint(Copies(hint, 1), seed));  // one owned: weighting only
        EXPECT_FALSE(offersHint(Copies(hint, 2), seed));  // two owned: nothing
    }
}

TEST(CardRewardPicker, HintCodesMatchByTheWholeCodeAndAListedTwiceCodeCountsOnce) {
    // Per-slot routes with one routeless hint card: while the hints hold, a slot of its rarity
    // becomes the hint card in every offer; once off, it shows only when the routeless slot
    // draws it (one in five).
    const auto hint = MakeCard({"Hint"});
    // Five of the seven cards are routeless, the hint among them, which is where the one in five
    // comes from. All are normal and the odds below roll only normal, so there is always a slot
    // that the hint card can take.
    const CardPool pool{MakeCard({"P1", CardCategory::Normal, CardRoute::Power}),
                        MakeCard({"D1", CardCategory::Normal, CardRoute::Dagger}),
                        MakeCard({"C1"}),
                        MakeCard({"C2"}),
                        MakeCard({"C3"}),
                        MakeCard({"C4"}),
                        hint};
    const DeckConfig deck = MakeDeck(pool);
    const CardOdds odds = DefaultOdds(0.0f, 0.0f);
    const CampaignPityState pity;
    struct Case {
        std::vector<std::string> codes;
        int owned;
        bool always;
    };
    const Case cases[] = {
        {{"Hint", "Hint"}, 1, true},                // one copy owned, however often listed
        {{"LongerCode", "Hint", "A", "Zz"}, 1, true},  // found among codes of other lengths
        {{"Hint"}, 2, false},                       // two owned: the hints are off
        {{"Hint", "Zz", "Hint"}, 2, false},
        {{"Hin", "Hints", "hint"}, 0, false},       // no code is the card's
    };
    for (const Case& c : cases) {
        const CardPool runDeck = Copies(hint, c.owned);
        int offered = 0;
        constexpr int kOffers = 200;
        for (int seed = 0; seed < kOffers; ++seed) {
            DungeonRandom random(seed);
            auto request = BaseRequest(deck, runDeck, pool, pity, odds, random);
            // No guarantee pool is set, so whatever raises the hint card above its one-in-five
            // share comes from the hint codes themselves.
            request.ExcludeCommon = true;
            request.HintCardCodes = &c.codes;
            const auto cards = CardRewardPicker::Pick(request).Cards;
            offered += std::count(cards.begin(), cards.end(), hint) > 0 ? 1 : 0;
        }
        if (c.always) {
            EXPECT_EQ(offered, kOffers) << c.codes.size() << " codes, " << c.owned << " owned";
        } else {
            EXPECT_GT(offered, 0) << c.codes.size() << " codes, " << c.owned << " owned";
            // With the hints off about 40 of 200 offers hold the card. The bound of 100 sits well
            // between that and the 200 expected with the hints on, so the two behaviours cannot be
            // confused.
            EXPECT_LT(offered, kOffers / 2) << c.codes.size() << " codes, " << c.owned << " owned";
        }
    }
}

// A thread keeps an offer's working lists for its next offer: whatever the offers before it
// held (hints on or off, owned copies, routes), an offer draws as the first one of a new thread.
TEST(CardRewardPicker, AnOfferAfterOthersOnTheThreadDrawsAsTheFirstOfANewThread) {
    const auto limited = MakeCard({"Limited", CardCategory::Normal, CardRoute::None, 1});
    const auto hint = MakeCard({"Hint"});
    const CardPool pool{MakeCard({"P1", CardCategory::Normal, CardRoute::Power}),
                        MakeCard({"D1", CardCategory::Rare, CardRoute::Dagger}),
                        MakeCard({"C1"}),
                        MakeCard({"C2", CardCategory::Hero}),
                        limited,
                        hint};
    const DeckConfig deck = MakeDeck(pool);
    // Normal, rare and hero cards can all be rolled, so leftovers in the lists of any rarity have
    // a chance to show.
    const CardOdds odds = DefaultOdds(0.3f, 0.1f);
    const CampaignPityState pity;
    const std::vector<std::string> hints{"Hint", "C1"};
    struct Case {
        const char* name;
        CardPool runDeck;
        bool withHints;
        bool excludeCommon;
    };
    const Case cases[] = {
        {"hints on, routes per slot", Copies(hint, 1), true, true},
        {"limited card owned twice", Copies(limited, 2), false, false},
        {"empty run deck", {}, false, false},
        {"hints owned twice: off", Copies(hint, 2), true, false},
        {"hints, empty run deck", {}, true, true},
    };
    // The generator and the request are new for each call, so two calls with the same case and
    // seed can only differ through what the thread has kept. An empty slot is written as a dash,
    // which keeps its position part of the comparison.
    auto offer = [&](const Case& c, int seed) {
        DungeonRandom random(seed);
        auto request = BaseRequest(deck, c.runDeck, pool, pity, odds, random);
        request.SlotCount = 3;
        request.ExcludeCommon = c.excludeCommon;
        if (c.withHints) request.HintCardCodes = &hints;
        std::vector<std::string> codes;
        for (const auto& card : CardRewardPicker::Pick(request).Cards) codes.push_back(card ? std::string(card->CodeName().view()) : "-");
        return codes;
    };
    constexpr int kSeeds = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<std::string>> fresh;
        // Joining at once keeps the threads from touching the list at the same time and stores the
        // results in seed order, so the entry at index seed belongs to that seed.
        for (int seed = 0; seed < kSeeds; ++seed) {
            // Each reference offer is a new thread's first.
            std::thread([&] { fresh.push_back(offer(c, seed)); }).join();
        }
        for (int seed = 0; seed < kSeeds; ++seed) {
            // Every other case runs first on this thread, leaving its lists behind.
            for (const Case& other : cases) {
                // Cases are told apart by address, since both references point into the same
                // array. The other offers use a different seed and their codes are dropped; they
                // run only for what they leave on the thread.
                if (&other != &c) offer(other, seed + 1);
            }
            EXPECT_EQ(offer(c, seed), fresh[static_cast<size_t>(seed)]) << "seed " << seed;
        }
    }
}

TEST(CardRewardPicker, WeightedBucketsPreferTheActiveRouteOverRarity) {
    // A run deck of seven active-route cards makes Power active; every slot rolls Hero, but the
    // only hero is routeless: the active route's rare card is chosen first whenever the bucket
    // roll puts the active route first (three in four) and also when it falls back from the
    // empty other-route bucket.
    const auto powerNormal = MakeCard({"PowerNormal", CardCategory::Normal, CardRoute::Power});
    const auto powerRare = MakeCard({"PowerRare", CardCategory::Rare, CardRoute::Power});
    const auto hero = MakeCard({"Hero", CardCategory::Hero});
    const CardPool pool{powerNormal, powerRare, hero};
    const DeckConfig deck = MakeDeck(pool);
    const CardPool runDeck = Copies(powerNormal, 7);
    // A hero chance of one removes the rarity roll from the result, so the shares below measure
    // the choice between buckets alone.
    const CardOdds odds = DefaultOdds(0.0f, 1.0f);
    const CampaignPityState pity;
    int rare = 0;
    int heroes = 0;
    constexpr int kOffers = 4000;
    for (int seed = 0; seed < kOffers; ++seed) {
        DungeonRandom random(seed);
        auto request = BaseRequest(deck, runDeck, pool, pity, odds, random);
        request.SlotCount = 1;
        request.ExcludeCommon = true;
        const auto card = CardRewardPicker::Pick(request).Cards.at(0);
        rare += card == powerRare ? 1 : 0;
        heroes += card == hero ? 1 : 0;
    }
    // The 0.80 is the three in four offers where the active route comes first, 0.75, plus 0.05
    // that falls back from the empty other-route bucket. The remaining 0.20 goes to the routeless
    // hero. The normal Power card gets no share, because rare is tried before it. With 4000 offers
    // the standard deviation is about 0.006, well inside the tolerance.
    EXPECT_NEAR(static_cast<double>(rare) / kOffers, 0.80, 0.03);
    EXPECT_NEAR(static_cast<double>(heroes) / kOffers, 0.20, 0.03);
}

// Two routes and three slots: each route fills one slot, and the last slot goes to a routeless
// card. The two route slots change places between offers, while the routeless one stays third.
TEST(CardRewardPicker, RoutePerSlotGivesEachRouteOneSlotAndTheRestRouteless) {
    const CardPool pool = MakeCards({{"P1", CardCategory::Normal, CardRoute::Power},
                                     {"P2", CardCategory::Normal, CardRoute::Power},
                                     {"D1", CardCategory::Normal, CardRoute::Dagger},
                                     {"D2", CardCategory::Normal, CardRoute::Dagger},
                                     {"C1"},
                                     {"C2"}});
    const DeckConfig deck = MakeDeck(pool);
    const CardPool runDeck;  // too short for an active route
    const CardOdds odds = DefaultOdds(0.0f, 0.0f);
    const CampaignPityState pity;
    std::map<std::string, int> firstSlotRoute;
    for (int seed = 0; seed < 200; ++seed) {
        DungeonRandom random(seed);
        auto request = BaseRequest(deck, runDeck, pool, pity, odds, random);
        request.ExcludeCommon = true;
        const auto cards = CardRewardPicker::Pick(request).Cards;
        ASSERT_EQ(cards.size(), 3u);
        std::map<CardRoute, int> routes;
        // A card without a route gives null, which is counted under None so that one map covers
        // all three slots.
        for (const auto& c : cards) ++routes[deck.GetRouteOf(c.get()) ? deck.GetRouteOf(c.get())->Route() : CardRoute::None];
        EXPECT_EQ(routes[CardRoute::Power], 1);
        EXPECT_EQ(routes[CardRoute::Dagger], 1);
        EXPECT_EQ(routes[CardRoute::None], 1);
        EXPECT_EQ(deck.GetRouteOf(cards[2].get()), nullptr);
        // The first letter of the code tells the route, P for Power and D for Dagger, so counting
        // it shows which route came first.
        ++firstSlotRoute[std::string(cards[0]->CodeName().view()).substr(0, 1)];
    }
    // The shuffle gives either route the first slot.
    EXPECT_GT(firstSlotRoute["P"], 50);
    EXPECT_GT(firstSlotRoute["D"], 50);
}

TEST(CardAcquisitionFilter, NonCollectibleCardsAreExcluded) {
    EXPECT_TRUE(CardAcquisitionFilter::IsExcluded(MakeCard({"X", CardCategory::Normal, CardRoute::None, 0, 0, false}).get()));
    EXPECT_FALSE(CardAcquisitionFilter::IsExcluded(MakeCard({"Y"}).get()));
    // A null card is not reported as excluded, so a true result always concerns a real card, and
    // callers have to deal with null themselves.
    EXPECT_FALSE(CardAcquisitionFilter::IsExcluded(nullptr));
    const CardPool pool{MakeCard({"A"}), nullptr, MakeCard({"B"})};
    // The filter keeps the cards whose code the predicate accepts and drops the null entry without
    // asking about it.
    const auto kept = CardUnlockFilter::Filter(&pool, [](std::string_view code) { return code == "B"; });
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->CodeName(), "B");
    // Without a predicate all real cards pass, so the three entries shrink to two only because of
    // the null. A null pool gives an empty list.
    EXPECT_EQ(CardUnlockFilter::Filter(&pool, {}).size(), 2u);
    EXPECT_TRUE(CardUnlockFilter::Filter(nullptr, {}).empty());
}

}  // namespace
}  // namespace cb::domain
