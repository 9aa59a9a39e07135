/*
 * Checks how relic offers and reward tokens are rolled, with chance either fixed or measured. The
 * relic tests drive the picker with seeded DungeonRandom objects and look at the picks, the draw
 * count and the long-run shares. The token tests build a helper over FakeTables, which answers
 * table lookups from memory, and ScriptedRandom, which replays chosen draws, so a result can be
 * traced by hand. Pools and exclusions are set up before the roll that reads them. Warning texts
 * are asserted too, so rewording a log message breaks these tests.
 */
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "domain/relic/reward/DungeonRewardHelper.h"
#include "domain/relic/reward/RelicRewardPicker.h"
#include "platform/base/Log.h"
#include "tests/domain/relic/reward/RewardFixture.h"

namespace cb::domain {
namespace {

using namespace cb::domain::testing;
using cb::log::Level;
using tables::CardCategory;
using tables::CardRoute;
using text::ObtainableItem;

// ---- relic offers ----

RelicPtr MakeRelic(const std::string& code, CardRoute route = CardRoute::None) {
    tables::RelicsRow row;
    row.CodeName = code;
    row.Route = route;
    return std::make_shared<const Relics>(row);
}

// With B owned and one null entry in the pool, only A and C remain, so asking for 3 yields 2. The
// codes are compared as a set because the order depends on the seed.
TEST(RelicRewardPicker, NeverOffersAnOwnedRelicAndStopsWhenThePoolRunsOut) {
    const std::vector<RelicPtr> pool{MakeRelic("A"), nullptr, MakeRelic("B"), MakeRelic("C")};
    const std::vector<RelicPtr> owned{MakeRelic("B")};
    DungeonRandom random(3);
    const auto picked = RelicRewardPicker::Pick(&pool, &owned, nullptr, nullptr, 3, &random);
    ASSERT_EQ(picked.size(), 2u);
    std::set<std::string> codes;
    for (const auto& r : picked) codes.insert(r->CodeName());
    EXPECT_EQ(codes, (std::set<std::string>{"A", "C"}));
    // Two draws per relic on the relic stream: the bucket roll, then the choice.
    EXPECT_EQ(random.Positions()[static_cast<size_t>(DungeonSeedType::RelicPool)], 4);
    // A count of zero and a null pool both give an empty offer; the null owned list, deck and run
    // deck used elsewhere are accepted as well.
    EXPECT_TRUE(RelicRewardPicker::Pick(&pool, &owned, nullptr, nullptr, 0, &random).empty());
    EXPECT_TRUE(RelicRewardPicker::Pick(nullptr, &owned, nullptr, nullptr, 2, &random).empty());
}

TEST(RelicRewardPicker, BucketsLeanTowardsTheActiveRouteOrTheRoutelessRelics) {
    const auto powerCard = MakeCard({"PowerCard", CardCategory::Normal, CardRoute::Power});
    const std::vector<std::shared_ptr<const Card>> cards{powerCard};
    const DeckConfig deck = MakeDeck(cards);
    // Seven copies of a Power card are what make Power the active route when the deck definition
    // is passed along with them.
    const auto runDeck = Copies(powerCard, 7);
    const std::vector<RelicPtr> pool{MakeRelic("Power", CardRoute::Power), MakeRelic("Common"),
                                     MakeRelic("Dagger", CardRoute::Dagger)};
    struct Case {
        const char* Name;
        bool WithRoute;
        std::map<std::string, double> Expected;  // share of first picks
    };
    // With Power active, its own relics take 75%, routeless ones 20% and other routes 5%. Without
    // an active route, the routeless bucket takes 75% and the other 25% is shared by Power and
    // Dagger, 12.5% each.
    const Case cases[] = {
        {"active route: 75 / 20 / 5", true, {{"Power", 0.75}, {"Common", 0.20}, {"Dagger", 0.05}}},
        {"no active route: routeless three in four", false, {{"Power", 0.125}, {"Common", 0.75}, {"Dagger", 0.125}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::map<std::string, int> firsts;
        constexpr int kOffers = 20000;
        // One fresh generator per seed makes 20000 separate first picks, and the fixed seed range
        // keeps the sample the same from run to run.
        for (int seed = 0; seed < kOffers; ++seed) {
            DungeonRandom random(seed);
            const auto picked = RelicRewardPicker::Pick(&pool, nullptr, c.WithRoute ? &deck : nullptr,
                                                        c.WithRoute ? &runDeck : nullptr, 1, &random);
            ++firsts[std::string(picked.at(0)->CodeName().view())];
        }
        for (const auto& [code, share] : c.Expected) {
            // For a share of 0.75 the standard deviation over 20000 picks is about 0.003, so 0.015
            // leaves room for sampling noise yet still separates the buckets. A code that was not
            // picked reads as 0 here.
            EXPECT_NEAR(static_cast<double>(firsts[code]) / kOffers, share, 0.015) << code;
        }
    }
}

// ---- reward tokens ----

// A random source that answers from a script, then the last value again.
class ScriptedRandom final : public core::IRandomSource {
public:
    explicit ScriptedRandom(std::deque<double> values) : values_(std::move(values)) {}
    double NextDouble() override {
        // The last value is kept rather than popped, so a one-value script answers every draw
        // alike and a test need not count the draws exactly. An empty script answers 0.0.
        if (values_.size() > 1) {
            const double v = values_.front();
            values_.pop_front();
            return v;
        }
        return values_.empty() ? 0.0 : values_.front();
    }

private:
    std::deque<double> values_;
};

class FakeTables final : public IRewardTables {
public:
    // Entries carry their weight as a last field, as in "Currency,Coin,7,1" for 7 Coin at weight
    // 1. Adding a code again replaces its pool.
    void AddPool(const std::string& code, std::vector<std::string> entries) {
        tables::RandomRewardRow row;
        row.CodeName = code;
        row.Rewards = entries;
        pools_[code] = std::make_shared<const RandomReward>(row);
    }
    std::shared_ptr<const RandomReward> RandomRewardObject(std::string_view code) const override {
        // The map is keyed by std::string with the default comparison, so the view has to be
        // copied into a string for the lookup.
        const auto it = pools_.find(std::string(code));
        return it == pools_.end() ? nullptr : it->second;
    }
    bool IsCardExcluded(std::string_view code) const override { return excludedCards.count(std::string(code)) != 0; }
    // Only these two codes count as currencies, which lets a token such as "Currency,Nothing,4"
    // parse and still be turned down.
    bool IsCurrency(std::string_view code) const override { return code == "Coin" || code == "Gem"; }
    std::optional<ObtainableItem> ParseObtainItem(std::string_view token) const override {
        return ObtainableItem::ParseReward(token);
    }
    std::optional<CampaignRewards> Campaign(std::string_view code) const override {
        if (code != "C1") return std::nullopt;
        return campaign;
    }
    std::optional<FloorRewards> LobbyDungeonFloor(std::string_view code, int32_t floor) const override {
        if (code != "Tower" || floor != 1) return std::nullopt;
        // Each of the two lists holds a single token, so a roll of either gives one item.
        return FloorRewards{{"Currency,Gem,5"}, {"Currency,Gem,1"}};
    }

    std::set<std::string> excludedCards;
    CampaignRewards campaign;

private:
    std::map<std::string, std::shared_ptr<const RandomReward>> pools_;
};

std::vector<std::string> Tokens(std::initializer_list<const char*> tokens) { return {tokens.begin(), tokens.end()}; }

TEST(DungeonRewardHelper, ACandidateListGrantsOneOfItsAmounts) {
    FakeTables tables;
    // The draws fall in the first, middle and last third of the range, and so select the first,
    // second and third amount.
    for (const auto& [draw, expected] : std::vector<std::pair<double, int>>{{0.1, 100}, {0.5, 200}, {0.9, 300}}) {
        ScriptedRandom random({draw});
        DungeonRewardHelper helper(tables, random);
        std::vector<ObtainableItem> rewards;
        helper.ExecuteRollTokens(rewards, Tokens({"Currency,Coin,100|200|300"}));
        ASSERT_EQ(rewards.size(), 1u);
        EXPECT_EQ(rewards[0], ObtainableItem::FromCurrency(text::CurrencyValue("Coin", expected)));
    }
}

TEST(DungeonRewardHelper, CurrenciesOfOneRollAreSummedAfterTheOtherItems) {
    FakeTables tables;
    ScriptedRandom random({0.0});
    DungeonRewardHelper helper(tables, random);
    std::vector<ObtainableItem> rewards;
    log::LogCapture log;
    // The two Coin tokens merge into 10 + 5 = 15, and the currencies follow the sword although a
    // Coin token comes first.
    helper.ExecuteRollTokens(rewards, Tokens({"Currency,Coin,10", "Equip,Sword,A", "Currency,Gem,3", "Currency,Coin,5",
                                              "", "Bogus,1", "Currency,Nothing,4"}));
    const std::vector<ObtainableItem> expected{ObtainableItem::FromEquip("Sword", text::Grade::A),
                                               ObtainableItem::FromCurrency(text::CurrencyValue("Coin", 15)),
                                               ObtainableItem::FromCurrency(text::CurrencyValue("Gem", 3))};
    EXPECT_EQ(rewards, expected);
    EXPECT_EQ(log.Count(Level::Warning, "rollReward 토큰 파싱 실패: 'Bogus,1'"), 1);  // the blank token is quiet
    EXPECT_EQ(log.Count(Level::Warning, "Currency 없음: Nothing"), 1);
}

TEST(DungeonRewardHelper, PoolsRollByWeightAndSkipBadAndExcludedEntries) {
    FakeTables tables;
    // Locked has weight 50 on purpose: were it counted, the total would be 54 and a draw of 0.3
    // would land on it instead of Open.
    tables.AddPool("P", {"Currency,Coin,7,1", "Card,Locked,1,50", "Card,Open,1,3", "Oops", "Buddy,B1,2,0"});
    tables.excludedCards = {"Locked"};
    // Weights left: Coin 1, Open 3 (total 4); r = 1 + floor(x * 4).
    struct Case {
        double Draw;
        ObtainableItem Expected;
    };
    // Draw 0.0 gives r = 1, which is Coin; 0.3 gives r = 1 + floor(1.2) = 2 and 0.99 gives r = 1 +
    // floor(3.96) = 4, both within Open's 2 to 4.
    const Case cases[] = {{0.0, ObtainableItem::FromCurrency(text::CurrencyValue("Coin", 7))},
                          {0.3, ObtainableItem::FromCard("Open", 1)},
                          {0.99, ObtainableItem::FromCard("Open", 1)}};
    for (const auto& c : cases) {
        ScriptedRandom random({c.Draw});
        DungeonRewardHelper helper(tables, random);
        log::LogCapture log;
        std::vector<ObtainableItem> rewards;
        helper.ExecuteRollTokens(rewards, Tokens({"Random,P,1"}));
        ASSERT_EQ(rewards.size(), 1u);
        EXPECT_EQ(rewards[0], c.Expected);
        // The excluded card adds nothing to this count: it is dropped without a parse warning.
        EXPECT_EQ(log.Count(Level::Warning, "randomPool 토큰 파싱 실패/Weight 오류"), 2);  // "Oops" and weight 0
    }
    tables.AddPool("AllLocked", {"Card,Locked,1,5"});
    ScriptedRandom random({0.0});
    DungeonRewardHelper helper(tables, random);
    log::LogCapture log;
    std::vector<ObtainableItem> rewards;
    // A pool whose candidates are all excluded and a pool that does not exist both grant nothing,
    // but each has its own warning.
    helper.ExecuteRollTokens(rewards, Tokens({"Random,AllLocked,1", "Random,Missing,1"}));
    EXPECT_TRUE(rewards.empty());
    EXPECT_EQ(log.Count(Level::Warning, "randomPool 유효 후보 없음: pool=AllLocked"), 1);
    EXPECT_EQ(log.Count(Level::Warning, "RandomReward 풀 없음/비어있음: 'Random,Missing,1'"), 1);
}

TEST(DungeonRewardHelper, AFourthLevelOfPoolsIsRefusedAndTheLevelsAboveStand) {
    FakeTables tables;
    tables.AddPool("A", {"Equip,E_A,C,1", "Random,B,2,1"});
    tables.AddPool("B", {"Equip,E_B,C,1", "Random,C,2,1"});
    tables.AddPool("C", {"Equip,E_C,C,1", "Random,D,2,1"});
    tables.AddPool("D", {"Equip,E_D,C,1"});
    // Each pool rolls twice: its equipment entry (a draw below one half), then its pool entry;
    // the draws between pick the single count candidate.
    ScriptedRandom random({0.0, 0.0, 0.9, 0.0, 0.0, 0.9, 0.0, 0.0, 0.9, 0.0});
    DungeonRewardHelper helper(tables, random);
    log::LogCapture log;
    std::vector<ObtainableItem> rewards;
    helper.ExecuteRollTokens(rewards, Tokens({"Random,A,2"}));
    const std::vector<ObtainableItem> expected{ObtainableItem::FromEquip("E_A", text::Grade::C),
                                               ObtainableItem::FromEquip("E_B", text::Grade::C),
                                               ObtainableItem::FromEquip("E_C", text::Grade::C)};
    // Only D's part is lost; equipment already granted by A, B and C stays in the result,
    // outermost pool first.
    EXPECT_EQ(rewards, expected);
    EXPECT_EQ(log.Count(Level::Warning, "rollReward 중첩 깊이 초과(3): 'Random,D,2,1'"), 1);

    // A pool that rolls itself stops at the depth limit, and the content check names it.
    tables.AddPool("Self", {"Random,Self,1,1"});
    // A second capture keeps the refusal of D out of the count below.
    log::LogCapture selfLog;
    std::vector<ObtainableItem> none;
    helper.ExecuteRollTokens(none, Tokens({"Random,Self,1"}));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(selfLog.Count(Level::Warning, "rollReward 중첩 깊이 초과(3)"), 1);
    const std::vector<std::string> codes{"A", "B", "C", "D", "Self"};
    // A to D form a chain that never returns to itself, so being too deep is not reported as a
    // cycle; only Self is.
    const auto cycles = DungeonRewardHelper::FindPoolCycles(tables, codes);
    ASSERT_EQ(cycles.size(), 1u);
    EXPECT_NE(cycles[0].find("'Self' rolls itself: Self -> Self"), std::string::npos);
}

TEST(DungeonRewardHelper, ResolveRandomsReplacesPoolItemsAndKeepsTheRest) {
    FakeTables tables;
    tables.AddPool("P", {"Currency,Gem,2,1"});
    ScriptedRandom random({0.0});
    DungeonRewardHelper helper(tables, random);
    const std::vector<ObtainableItem> plain{ObtainableItem::FromCard("X", 1)};
    EXPECT_EQ(helper.ResolveRandoms(plain), plain);
    // Three rolls of P at 2 Gem each sum to 6, and the item with count 0 adds nothing.
    const std::vector<ObtainableItem> mixed{ObtainableItem::FromCard("X", 1), ObtainableItem::FromRandom("P", 3),
                                            ObtainableItem::FromRandom("P", 0)};
    const std::vector<ObtainableItem> expected{ObtainableItem::FromCard("X", 1),
                                               ObtainableItem::FromCurrency(text::CurrencyValue("Gem", 6))};
    EXPECT_EQ(helper.ResolveRandoms(mixed), expected);
}

TEST(DungeonRewardHelper, CampaignSettlementPaysAllCoinsOrTheShareReached) {
    struct Case {
        const char* Name;
        bool Success;
        int32_t LastChapter, ClearedRooms;
        int32_t Coins;
    };
    // The boss heights add up to 30. One chapter plus 4 rooms is (10 + 4) / 30 of 100 coins,
    // 46.67, which becomes 47; with -1 rooms it is 10 / 30, 33.33, which becomes 33. Together they
    // show rounding to nearest. The success row has no progress at all and still pays 100.
    const Case cases[] = {
        {"success pays the whole reward", true, 0, 0, 100},
        {"one chapter of 10 and 4 rooms of 30: 46.67 gives 47", false, 1, 4, 47},
        {"nothing reached", false, 0, 0, 0},
        {"past the last chapter is capped at the total", false, 5, 50, 100},
        {"negative rooms count nothing", false, 1, -1, 33},
    };
    FakeTables tables;
    tables.campaign.RewardCoin = 100;
    tables.campaign.ChapterBossHeights = {10, 20};
    tables.campaign.RewardsSuccess = {"Currency,Gem,1"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ScriptedRandom random({0.0});
        DungeonRewardHelper helper(tables, random);
        const auto rewards = helper.RollCampaignSettlement("C1", c.Success, c.LastChapter, c.ClearedRooms);
        int32_t coins = 0;
        for (const auto& item : rewards) {
            // The Gem reward for success is also a currency, so the code is checked before the
            // amount is taken. If no Coin item is present, coins stays 0.
            if (const auto* currency = item.As<text::CurrencyObtain>(); currency && currency->Code == "Coin") {
                coins = currency->Amount;
            }
        }
        EXPECT_EQ(coins, c.Coins);
    }
    ScriptedRandom random({0.0});
    DungeonRewardHelper helper(tables, random);
    EXPECT_TRUE(helper.RollCampaignSettlement("Unknown", true, 0, 0).empty());
    // With no boss heights the total is zero, so there is no share to work out and the result is
    // 0.
    EXPECT_EQ(DungeonRewardHelper::PartialCoin(std::vector<int32_t>{}, 100, 1, 1), 0);
}

TEST(LobbyDungeonRewardRoller, AFloorWithoutARowGivesNothing) {
    FakeTables tables;
    ScriptedRandom random({0.0});
    DungeonRewardHelper helper(tables, random);
    log::LogCapture log;
    EXPECT_EQ(LobbyDungeonRewardRoller::Roll(helper, tables, "Tower", 1).size(), 1u);
    EXPECT_EQ(LobbyDungeonRewardRoller::RollFail(helper, tables, "Tower", 1).size(), 1u);
    EXPECT_TRUE(LobbyDungeonRewardRoller::Roll(helper, tables, "Tower", 2).empty());
    EXPECT_EQ(log.Count(Level::Warning, "LobbyDungeonFloor 행 없음: Tower 2층"), 1);
    EXPECT_TRUE(LobbyDungeonRewardRoller::RollFail(helper, tables, "Tower", 2).empty());
    // The count is still 1 after both calls for floor 2: Roll warns about the absent row, while
    // RollFail returns empty without a warning.
    EXPECT_EQ(log.Count(Level::Warning, "LobbyDungeonFloor"), 1);
}

}  // namespace
}  // namespace cb::domain
