// The in-run shop's rules as the bot and the screen drive them: prices, offers, purchases,
// refusals and rerolls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/card/Card.h"
#include "domain/card/CardAbility.h"
#include "domain/dungeon/DungeonRandom.h"
#include "domain/relic/CardOdds.h"
#include "domain/relic/DeckConfig.h"
#include "domain/relic/Relics.h"
#include "platform/base/Log.h"
#include "run/rooms/ShopSession.h"
#include "tests/fixtures/NullBattleContext.h"

namespace cb::run {
namespace {

using tables::CardCategory;

// A discount is a percentage taken off the origin price. None, zero and negative discounts leave
// the price alone, so a discount cannot raise it, and a discount of 100 or more, infinity
// included, gives 0.
TEST(ShopPrices, TheDiscountRoundsHalvesToEvenAndNeverGoesBelowZero) {
    struct Case {
        std::optional<float> Discount;
        int32_t Origin;
        int32_t Expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The half cases fix the rounding: 15 % off 50 is 42.5 and gives 42, while 25 % off 50 is 37.5
    // and gives 38, both the even neighbour. 10 % off 63 is 56.7 and simply rounds to 57. A
    // negative origin price ends at 0, not at a negative price.
    const Case cases[] = {
        {std::nullopt, 50, 50}, {0.0f, 50, 50},    {-5.0f, 63, 63},   {10.0f, 50, 45},  {10.0f, 63, 57},
        {15.0f, 50, 42},        {25.0f, 50, 38},   {100.0f, 50, 0},   {150.0f, 77, 0},  {inf, 50, 0},
        {-inf, 50, 50},         {50.0f, 0, 0},     {10.0f, -50, 0},   {0.0f, 1, 1},     {25.0f, 100, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "discount " << (c.Discount ? std::to_string(*c.Discount) : "none") << " of "
                                        << c.Origin);
        EXPECT_EQ(ShopDiscountedPrice(c.Discount, c.Origin), c.Expected);
    }
}

TEST(ShopPrices, TheCardBasePriceIsTheJitteredTablePriceAndAtLeastOne) {
    struct Case {
        int32_t Table;
        int32_t Jitter;
        int32_t Expected;
    };
    // The jitter is a percentage added to the table price: 60 at -15 is 51 and at 15 is 69. The
    // halves land on the even number, 50.5 on 50 and 154.5 on 154. A table price of 0 still costs
    // 1, whatever the jitter.
    const Case cases[] = {
        {60, -15, 51}, {60, 5, 63}, {60, 15, 69}, {100, 0, 100}, {100, -15, 85}, {100, 15, 115},
        {0, 0, 1},     {0, 15, 1},  {1, -15, 1},  {1, 15, 1},    {50, 1, 50},    {150, 3, 154},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Table << " moved by " << c.Jitter << " %");
        EXPECT_EQ(ShopCardBasePrice(c.Table, c.Jitter), c.Expected);
    }
}

// The run as the shop reads it: gold that purchases spend as the run data does (all of a price or
// none of it), the cards and relics it was given, and a relic offer rotating over its candidates.
class ShopRun final : public domain::IRunData {
public:
    std::span<domain::IRelicHooks* const> Relics() const override { return {}; }
    // Only the code "Gold" has a balance; another currency code reads as 0, so a shop that asked
    // for the wrong one would find nothing to spend.
    int64_t GetCurrencyCount(std::string_view code) const override { return code == "Gold" ? gold : 0; }
    bool UseCurrency(std::string_view code, int64_t value) override {
        // Counted before the checks, so a refused or free payment counts as a try too. A count of
        // 0 therefore proves that no payment was even attempted.
        ++spendTries;
        if (code != "Gold") return false;
        // A price below 1 succeeds without touching the gold, which lets a fully discounted offer
        // be bought with an empty purse.
        if (value < 1) return true;
        if (gold < value) return false;
        gold -= value;
        return true;
    }
    domain::Card* AddCard(const domain::Card& card, bool acquired) override {
        // A bought card must arrive flagged as acquired; a purchase that passes false fails the
        // test here.
        EXPECT_TRUE(acquired);
        addedCards.push_back(card.CodeName().str());
        return nullptr;
    }
    domain::IRelicHooks* AddRelics(const domain::Relics& relic) override {
        addedRelics.push_back(relic.CodeName().str());
        return nullptr;
    }
    RelicList GetAvailableRelics(const RelicList* pool, int32_t count, domain::DungeonRandom*) override {
        // The pool must be given but empty. A null pool or a filled one fails the expectation.
        EXPECT_TRUE(pool && pool->empty()) << "the shop asks for the random relic pool";
        RelicList offered;
        // The offer is a window over the candidates that starts one further on each call. With R0
        // to R3 and a count of 3 the first call gives R0 R1 R2, the second R1 R2 R3 and the fourth
        // R3 R0 R1. Stopping at the number of candidates keeps a relic from appearing twice in one
        // offer, and with no candidates the modulo is not reached.
        for (int32_t i = 0; i < count && i < static_cast<int32_t>(candidates.size()); ++i)
            offered.push_back(candidates[(static_cast<size_t>(relicDraws) + static_cast<size_t>(i)) % candidates.size()]);
        ++relicDraws;
        return offered;
    }

    int64_t gold = 0;
    int32_t spendTries = 0;
    // The start of the next window. Setting it back to 0 makes the next shop open with the first
    // candidate again.
    int32_t relicDraws = 0;
    RelicList candidates;
    std::vector<std::string> addedCards;
    std::vector<std::string> addedRelics;
};

class SoundContext final : public domain::test::NullBattleContext {
public:
    // The id arrives as a view, so it is copied into an owned string that stays valid after the
    // call.
    void PlaySfx(std::string_view id) override { sounds.emplace_back(id); }
    std::vector<std::string> sounds;
};

// Builds a relic from a table row where only the code and the price are set; the other fields keep
// their zero values. The price is what RelicPrice later starts from.
std::shared_ptr<const domain::Relics> Relic(const char* code, int32_t price) {
    tables::RelicsRow row{};
    row.CodeName = code;
    row.GessoPrice = price;
    return std::make_shared<domain::Relics>(std::move(row));
}

// The sessions reach the deck, run, pity, random stream and sounds through pointers into this
// fixture, so each test keeps its sessions local and they end before these members do.
class ShopSessionTest : public ::testing::Test {
protected:
    ShopSessionTest() {
        domain::CardPool cards;
        for (int i = 0; i < 12; ++i) {
            tables::CardRow row;
            row.CardCode = "C" + std::to_string(i);
            // All twelve cards share one category, so the shop's offers consist of normal cards
            // whatever the odds roll.
            row.CardCategory = CardCategory::Normal;
            row.IsCollectible = true;
            // The table price of every card of this deck: 60.
            domain::CardTableLinks links;
            // One price for each category, so a card's base price differs from 60 only by the
            // jitter: 51 at the lowest, 69 at the highest.
            links.GradePrice = [](CardCategory) { return std::optional<int32_t>(60); };
            cards.push_back(std::make_shared<const domain::Card>(row, std::vector<domain::CardAbility>{}, domain::TextResolver{}, nullptr,
                                                                 std::move(links)));
        }
        deck_ = std::make_unique<domain::DeckConfig>(cards, domain::CardPool{}, std::vector<domain::DeckRoute>{});
        // One candidate more than a row holds, so consecutive draws differ. The prices differ too,
        // so a price tells which relic stands in a slot.
        run_.candidates = {Relic("R0", 120), Relic("R1", 150), Relic("R2", 90), Relic("R3", 200)};
    }

    // Makes fresh sources over the same shared state. Two sessions opened in one test continue the
    // same pity, gold, relic rotation and random stream unless the test resets or replaces them.
    ShopSources Sources() {
        ShopSources sources;
        sources.Offers.Deck = deck_.get();
        sources.Offers.RunCards = [] { return domain::CardPool{}; };
        sources.Offers.Pity = [this] { return &pity_; };
        // Applies the update to the same state that the Pity source hands out, so the next fill
        // reads the moved pity. The counter shows how many times a fill stored it.
        sources.Offers.StorePity = [this](const domain::PityUpdate& update) {
            ++pityStores_;
            update.ApplyTo(pity_);
        };
        sources.Offers.Odds = &odds_;
        sources.Offers.Random = &random_;
        sources.Run = &run_;
        // Read through a call instead of copied, so a test can change discount_ while a session is
        // open and see the new prices.
        sources.Discount = [this] { return discount_; };
        sources.Context = &context_;
        return sources;
    }

    std::unique_ptr<domain::DeckConfig> deck_;
    domain::CardOdds odds_{0.0f, 0.0f, 0.6f, 0.4f, 0.03f, 0.35f, -0.15f, 9, 9, 2, 5.0f};
    profile::CampaignPityState pity_;
    int32_t pityStores_ = 0;
    domain::DungeonRandom random_{11};
    ShopRun run_;
    SoundContext context_;
    std::optional<float> discount_;
};

TEST_F(ShopSessionTest, OpeningOffersThreeCardsAtJitteredPricesAndThreeRelicsAndStoresThePityOnce) {
    ShopSession shop(Sources());
    shop.Open();
    ASSERT_EQ(shop.Cards().size(), 3u);
    std::vector<std::string> codes;
    for (const ShopCardOffer& offer : shop.Cards()) {
        EXPECT_FALSE(offer.Bought);
        EXPECT_GE(offer.BasePrice, 51);
        EXPECT_LE(offer.BasePrice, 69);
        codes.push_back(offer.Card->CodeName().str());
    }
    // Sorting puts equal codes side by side, which is what adjacent_find needs to detect a
    // duplicate.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end()) << "one offer shows a card once";
    ASSERT_EQ(shop.Relics().size(), 3u);
    EXPECT_EQ(shop.Relics()[0].Relic->CodeName().str(), "R0");
    EXPECT_EQ(pityStores_, 1);
    EXPECT_NE(pity_, profile::CampaignPityState{}) << "an offer of normal cards moves the pity on";
    EXPECT_EQ(shop.Rerolls(), 0);
    EXPECT_EQ(shop.RerollPrice(), 50);
    EXPECT_EQ(run_.spendTries, 0) << "opening spends nothing";

    // The same streams give the same shop.
    domain::DungeonRandom again(11);
    ShopSources sources = Sources();
    // A second stream with the fixture's seed, because random_ has already been advanced by the
    // first shop. The relic rotation has advanced as well, so the twin's relics start at R1 and
    // only the cards and their prices are compared.
    sources.Offers.Random = &again;
    ShopSession twin(std::move(sources));
    twin.Open();
    ASSERT_EQ(twin.Cards().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(twin.Cards()[i].Card, shop.Cards()[i].Card);
        EXPECT_EQ(twin.Cards()[i].BasePrice, shop.Cards()[i].BasePrice);
    }
}

TEST_F(ShopSessionTest, PurchasesSpendThePriceOrAreRefusedWithNothingSpent) {
    struct Case {
        const char* Name;
        int64_t Gold;
        std::optional<float> Discount;
        bool Relic;
        size_t Index;
        // The purchase is repeated this many times and only the last answer is compared. Bought is
        // 0 or 1 in each case, so it also says whether one price left the purse.
        int32_t Times;
        ShopRefusal Last;
        int32_t Bought;
    };
    // The amounts sit on the limits: 20 gold is below the cheapest card at 51, 135 is exactly a
    // 150 relic at 10 % off, and 149 is one short of it. Index 3 is the first one past a row of
    // three.
    const Case cases[] = {
        {"a card paid", 500, std::nullopt, false, 0, 1, ShopRefusal::None, 1},
        {"a card bought twice", 500, std::nullopt, false, 1, 2, ShopRefusal::SoldOut, 1},
        {"a card without the gold", 20, std::nullopt, false, 2, 1, ShopRefusal::NotEnoughCurrency, 0},
        {"a card free at a full discount with no gold", 0, 100.0f, false, 0, 1, ShopRefusal::None, 1},
        {"a card past the row", 500, std::nullopt, false, 3, 1, ShopRefusal::NoSuchOffer, 0},
        {"a relic paid", 500, std::nullopt, true, 1, 1, ShopRefusal::None, 1},
        {"a relic at a discount", 135, 10.0f, true, 1, 1, ShopRefusal::None, 1},
        {"a relic one short", 149, std::nullopt, true, 1, 1, ShopRefusal::NotEnoughCurrency, 0},
        {"a relic bought twice", 500, std::nullopt, true, 0, 2, ShopRefusal::SoldOut, 1},
        {"a relic past the row", 500, std::nullopt, true, 7, 1, ShopRefusal::NoSuchOffer, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Assigning to the same object keeps the pointer in Sources() valid and clears the gold,
        // the purchases and the relic rotation, so R0 is first again. The random stream and the
        // pity run on, so card prices differ between cases.
        run_ = ShopRun{};
        run_.candidates = {Relic("R0", 120), Relic("R1", 150), Relic("R2", 90)};
        run_.gold = c.Gold;
        discount_ = c.Discount;
        context_.sounds.clear();
        ShopSession shop(Sources());
        shop.Open();
        // Read from the open shop before buying, since a card's jittered price cannot be written
        // in the table.
        const int32_t price = c.Relic ? shop.RelicPrice(c.Index) : shop.CardPrice(c.Index);
        ShopRefusal last = ShopRefusal::None;
        for (int32_t i = 0; i < c.Times; ++i) last = c.Relic ? shop.BuyRelic(c.Index) : shop.BuyCard(c.Index);
        EXPECT_EQ(last, c.Last) << ToString(last);
        EXPECT_EQ(run_.gold, c.Gold - (c.Bought ? price : 0));
        const auto& added = c.Relic ? run_.addedRelics : run_.addedCards;
        EXPECT_EQ(static_cast<int32_t>(added.size()), c.Bought);
        // One sound for each completed purchase, a free one included, and none for a refusal.
        EXPECT_EQ(static_cast<int32_t>(context_.sounds.size()), c.Bought);
        if (c.Bought) {
            EXPECT_EQ(context_.sounds[0], "sfx_use_currency");
            const std::string offered = c.Relic ? shop.Relics()[c.Index].Relic->CodeName().str() : shop.Cards()[c.Index].Card->CodeName().str();
            EXPECT_EQ(added[0], offered);
            EXPECT_TRUE(c.Relic ? shop.Relics()[c.Index].Bought : shop.Cards()[c.Index].Bought);
        } else if (c.Index < 3) {
            // An offer that exists but was refused must stay for sale; the cases with an index
            // past the row have no offer to look at.
            EXPECT_FALSE(c.Relic ? shop.Relics()[c.Index].Bought : shop.Cards()[c.Index].Bought);
        }
    }
}

TEST_F(ShopSessionTest, TheRelicPriceIsItsTablePriceAfterTheDiscount) {
    discount_ = 15.0f;
    ShopSession shop(Sources());
    shop.Open();
    ASSERT_EQ(shop.Relics().size(), 3u);
    EXPECT_EQ(shop.RelicPrice(0), 102);  // 120 at 15 % off
    EXPECT_EQ(shop.RelicPrice(1), 128);  // 127.5 rounds to the even 128
    EXPECT_EQ(shop.RelicPrice(2), 76);   // 76.5 rounds to the even 76
    // A slot past the row has the price 0 instead of failing.
    EXPECT_EQ(shop.RelicPrice(3), 0);
}

TEST_F(ShopSessionTest, EachRerollCostsOneMoreDiscountedBaseAndReplacesBothRowsWhole) {
    struct Case {
        std::optional<float> Discount;
        int32_t Prices[3];
    };
    // The base of 50 is discounted and rounded first and multiplied afterwards. At 25 % off it is
    // 38, so the second reroll costs 76 and not the 75 that rounding after the multiplication
    // would give; at 15 % off it is 42, then 84.
    const Case cases[] = {{std::nullopt, {50, 100, 150}}, {25.0f, {38, 76, 114}}, {15.0f, {42, 84, 126}}, {100.0f, {0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Discount ? std::to_string(*c.Discount) : "no discount");
        // Enough for the dearest path: a card at 69 at most, a relic at 120 and rerolls of 50, 100
        // and 150 come to 489.
        run_.gold = 1000;
        run_.relicDraws = 0;
        discount_ = c.Discount;
        pityStores_ = 0;
        ShopSession shop(Sources());
        shop.Open();
        // One offer of each row is bought first, so that the rerolls have sold slots to replace.
        ASSERT_EQ(shop.BuyCard(0), ShopRefusal::None);
        ASSERT_EQ(shop.BuyRelic(0), ShopRefusal::None);
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(shop.RerollPrice(), c.Prices[i]);
            // The balance is taken anew for each reroll, so each step is checked against its own
            // price.
            const int64_t before = run_.gold;
            ASSERT_EQ(shop.Reroll(), ShopRefusal::None);
            EXPECT_EQ(run_.gold, before - c.Prices[i]);
            EXPECT_EQ(shop.Rerolls(), i + 1);
        }
        // Bought offers are replaced as well; every fill moved the pity on.
        ASSERT_EQ(shop.Cards().size(), 3u);
        for (const ShopCardOffer& offer : shop.Cards()) EXPECT_FALSE(offer.Bought);
        for (const ShopRelicOffer& offer : shop.Relics()) EXPECT_FALSE(offer.Bought);
        EXPECT_EQ(shop.Relics()[0].Relic->CodeName().str(), "R3") << "the fourth relic draw";
        // One store for opening and one for each of the three rerolls.
        EXPECT_EQ(pityStores_, 4);
        EXPECT_EQ(shop.CardFills(), 4);
    }
}

TEST_F(ShopSessionTest, ARerollWithoutTheGoldChangesNothingAndANewVisitStartsFromTheBase) {
    // The first reroll costs 50 and leaves 99, one short of the 100 that the second one costs.
    run_.gold = 149;
    ShopSession shop(Sources());
    shop.Open();
    ASSERT_EQ(shop.Reroll(), ShopRefusal::None);
    ASSERT_EQ(run_.gold, 99);
    // A copy, not a reference, so the row from before the refused reroll can be compared with the
    // row after it.
    const std::vector<ShopCardOffer> cards = shop.Cards();
    const int32_t version = shop.Version();
    EXPECT_EQ(shop.Reroll(), ShopRefusal::NotEnoughCurrency);
    EXPECT_EQ(run_.gold, 99);
    EXPECT_EQ(shop.Rerolls(), 1);
    EXPECT_EQ(shop.RerollPrice(), 100);
    // Opening and the paid reroll stored the pity; the refused one must not move it.
    EXPECT_EQ(pityStores_, 2);
    EXPECT_EQ(shop.Version(), version);
    ASSERT_EQ(shop.Cards().size(), cards.size());
    for (size_t i = 0; i < cards.size(); ++i) EXPECT_EQ(shop.Cards()[i].Card, cards[i].Card);

    // The reroll count belongs to the session, so a new one over the same run starts at 50 again
    // although the first had reached 100.
    ShopSession next(Sources());
    next.Open();
    EXPECT_EQ(next.RerollPrice(), 50);
}

TEST_F(ShopSessionTest, ADiscountChangedDuringTheVisitRepricesEveryOfferAndTheReroll) {
    ShopSession shop(Sources());
    shop.Open();
    ASSERT_EQ(shop.Relics().size(), 3u);
    const int32_t base = shop.Cards()[0].BasePrice;
    EXPECT_EQ(shop.CardPrice(0), base);
    EXPECT_EQ(shop.RelicPrice(0), 120);
    discount_ = 25.0f;
    // The base is jittered, so the expected price is computed from it. The next check guards
    // against both sides being undiscounted: even the lowest base, 51, falls to 38.
    EXPECT_EQ(shop.CardPrice(0), ShopDiscountedPrice(25.0f, base));
    EXPECT_LT(shop.CardPrice(0), base);
    EXPECT_EQ(shop.RelicPrice(0), 90);
    EXPECT_EQ(shop.RerollPrice(), 38);
}

TEST_F(ShopSessionTest, AnEmptyCardPickIsLoggedAndTheRerollStillWorks) {
    // Replaced before Sources() is called, because the sources take the raw pointer to the deck at
    // that moment.
    deck_ = std::make_unique<domain::DeckConfig>(domain::CardPool{}, domain::CardPool{}, std::vector<domain::DeckRoute>{});
    run_.gold = 100;
    log::LogCapture capture;
    ShopSession shop(Sources());
    shop.Open();
    EXPECT_TRUE(shop.Cards().empty());
    // The error is written once for each fill that finds no card, so opening gives one and the
    // reroll below brings the count to two.
    EXPECT_EQ(capture.Count(log::Level::Error, "_shopCards에 카드가 없습니다."), 1);
    EXPECT_EQ(shop.BuyCard(0), ShopRefusal::NoSuchOffer);
    EXPECT_EQ(shop.Reroll(), ShopRefusal::None);
    EXPECT_EQ(run_.gold, 50);
    EXPECT_EQ(capture.Count(log::Level::Error, "_shopCards에 카드가 없습니다."), 2);
}

TEST_F(ShopSessionTest, LeavingEndsTheVisitOnceAndRefusesEveryLaterAction) {
    run_.gold = 1000;
    ShopSession shop(Sources());
    shop.Open();
    auto closed = shop.WaitClosedAsync();
    EXPECT_FALSE(closed.IsCompleted());
    shop.Leave();
    // Leaving twice must be harmless: the waiting task completes once and the shop stays closed.
    shop.Leave();
    EXPECT_TRUE(closed.IsCompleted());
    EXPECT_TRUE(shop.Closed());
    // The gold suffices and the slots exist, so closing is the only reason left for these
    // refusals.
    EXPECT_EQ(shop.BuyCard(0), ShopRefusal::Closed);
    EXPECT_EQ(shop.BuyRelic(0), ShopRefusal::Closed);
    EXPECT_EQ(shop.Reroll(), ShopRefusal::Closed);
    EXPECT_EQ(run_.gold, 1000);
    EXPECT_TRUE(run_.addedCards.empty());
}

}  // namespace
}  // namespace cb::run
