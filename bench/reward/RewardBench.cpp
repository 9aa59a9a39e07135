// Run reward rolls: a card offer over a pool of 300 cards in each of its three modes (filtered,
// weighted route buckets, one route per slot), a relic offer over 60 relics, and token rolls
// through three nested pools. Each reports the time of one call.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "domain/relic/reward/CardRewardPicker.h"
#include "domain/relic/reward/DungeonRewardHelper.h"
#include "domain/relic/reward/RelicRewardPicker.h"

namespace {

using namespace cb::domain;
using cb::tables::CardCategory;
using cb::tables::CardRoute;

// Cards and relics index this with i % 4, so a new entry changes every route split below and the
// divisor has to change with it.
constexpr CardRoute kRoutes[] = {CardRoute::None, CardRoute::Power, CardRoute::Dagger, CardRoute::Pain};

// The Hero test runs first, so card 20 is a Hero although 20 % 4 is 0. The 300 cards come to 30
// Hero, 60 Rare and 210 Normal. Category and route both follow from i: Power and Pain cards have
// odd numbers and so are all Normal, while each Rare card has the route None.
std::shared_ptr<const Card> MakeCard(int i) {
    cb::tables::CardRow row;
    row.CardCode = "Card_" + std::to_string(i);
    row.CardCategory = i % 10 == 0 ? CardCategory::Hero : (i % 4 == 0 ? CardCategory::Rare : CardCategory::Normal);
    row.Route = kRoutes[i % 4];
    row.IsCollectible = true;
    row.IsTheme = i % 7 == 0;
    return std::make_shared<const Card>(row);
}

struct CardFixture {
    CardPool Pool;
    std::unique_ptr<DeckConfig> Deck;
    CardPool ShortDeck;   // no active route
    CardPool PowerDeck;   // Power is active
    // These values are positional, so their order has to match CardOdds.
    CardOdds Odds{0.22f, 0.08f, 0.6f, 0.4f, 0.03f, 0.35f, -0.15f, 9, 9, 2, 5.0f};
    cb::profile::CampaignPityState Pity;
    // Both codes exist in Pool: card 3 is on Pain and card 17 on Power.
    std::vector<std::string> Hints{"Card_3", "Card_17"};

    CardFixture() {
        for (int i = 0; i < 300; ++i) Pool.push_back(MakeCard(i));
        std::map<CardRoute, CardPool> byRoute;
        // Cards without a route stay in Pool but get no DeckRoute, which leaves three routes of 75
        // cards each.
        for (const auto& c : Pool) {
            if (c->Row().Route != CardRoute::None) byRoute[c->Row().Route].push_back(c);
        }
        std::vector<DeckRoute> routes;
        for (auto& [route, cards] : byRoute) routes.emplace_back(route, cards);
        Deck = std::make_unique<DeckConfig>(Pool, CardPool{}, std::move(routes));
        // One Power card and one Dagger card.
        ShortDeck = {Pool[1], Pool[2]};
        // Nine pointers to the same Power card, not nine different cards.
        for (int i = 0; i < 9; ++i) PowerDeck.push_back(Pool[1]);
    }
};

// The fixture is static, so the three card benchmarks share one build of it. It is also const, so
// the request sees the pity state through a pointer to const and each offer starts from the same
// pity. The request holds raw pointers, so the fixture and the generator must outlive the loop.
// The generator is seeded once per call and not per iteration, so successive offers draw on from
// where the last one stopped.
void Offer(benchmark::State& state, bool excludeCommon, bool activeRoute) {
    static const CardFixture f;
    DungeonRandom random(12345);
    CardRewardPicker::Request r;
    r.Deck = f.Deck.get();
    r.UserCards = activeRoute ? &f.PowerDeck : &f.ShortDeck;
    r.AllowedCards = &f.Pool;
    r.PityState = &f.Pity;
    r.Config = &f.Odds;
    r.Random = &random;
    r.ExcludeCommon = excludeCommon;
    r.EnforceGradeGate = true;
    r.HintCardCodes = &f.Hints;
    r.HintGuaranteePool = &f.Pool;
    for (auto _ : state) benchmark::DoNotOptimize(CardRewardPicker::Pick(r));
}
void BM_CardOfferFiltered(benchmark::State& state) { Offer(state, false, true); }
void BM_CardOfferWeightedBuckets(benchmark::State& state) { Offer(state, true, true); }
void BM_CardOfferRoutePerSlot(benchmark::State& state) { Offer(state, true, false); }
BENCHMARK(BM_CardOfferFiltered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CardOfferWeightedBuckets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CardOfferRoutePerSlot)->Unit(benchmark::kMicrosecond);

void BM_RelicOffer(benchmark::State& state) {
    std::vector<RelicPtr> pool;
    for (int i = 0; i < 60; ++i) {
        cb::tables::RelicsRow row;
        row.CodeName = "Relic_" + std::to_string(i);
        row.Route = kRoutes[i % 4];
        pool.push_back(std::make_shared<const Relics>(row));
    }
    // The owned relics are the pool's own objects, one with the route None and one with Power.
    const std::vector<RelicPtr> owned{pool[0], pool[5]};
    // Built before the timed loop; only its deck and PowerDeck are used here.
    const CardFixture f;
    DungeonRandom random(7);
    for (auto _ : state) {
        benchmark::DoNotOptimize(RelicRewardPicker::Pick(&pool, &owned, f.Deck.get(), &f.PowerDeck, 3, &random));
    }
}
BENCHMARK(BM_RelicOffer)->Unit(benchmark::kMicrosecond);

// Three levels of pools, each with five entries, two of which roll the next level twice.
class Tables final : public IRewardTables {
public:
    Tables() {
        for (int level = 1; level <= 3; ++level) {
            cb::tables::RandomRewardRow row;
            row.CodeName = "L" + std::to_string(level);
            std::vector<std::string> entries{"Currency,Coin,10|20|30,5", "Currency,Gem,1,2", "Equip,Sword,B,1"};
            // The last level gets no Random entries, so L3 holds three entries and the nesting
            // ends there. L1 names L2, and L2 names L3.
            if (level < 3) {
                entries.push_back("Random,L" + std::to_string(level + 1) + ",2,3");
                entries.push_back("Random,L" + std::to_string(level + 1) + ",1|2,3");
            }
            row.Rewards = entries;
            pools_[row.CodeName.str()] = std::make_shared<const RandomReward>(row);
        }
    }
    // The map's default comparison needs a std::string key, so each lookup builds one from the
    // view. An unknown code gives null.
    std::shared_ptr<const RandomReward> RandomRewardObject(std::string_view code) const override {
        const auto it = pools_.find(std::string(code));
        return it == pools_.end() ? nullptr : it->second;
    }
    bool IsCardExcluded(std::string_view) const override { return false; }
    // Covers the two currency codes used by the pools and the benchmark's tokens; a new one has to
    // be added here too.
    bool IsCurrency(std::string_view code) const override { return code == "Coin" || code == "Gem"; }
    std::optional<cb::text::ObtainableItem> ParseObtainItem(std::string_view token) const override {
        return cb::text::ObtainableItem::ParseReward(token);
    }
    std::optional<CampaignRewards> Campaign(std::string_view) const override { return std::nullopt; }
    std::optional<FloorRewards> LobbyDungeonFloor(std::string_view, int32_t) const override { return std::nullopt; }

private:
    std::map<std::string, std::shared_ptr<const RandomReward>> pools_;
};

// A fixed-step source, so every run rolls the same way.
class StepRandom final : public cb::core::IRandomSource {
public:
    // From 0.1 the draws run 0.27, 0.389, 0.4723 and close in on 2/3, so they stay within 0 and 1
    // and later draws barely differ.
    double NextDouble() override {
        x_ = x_ * 0.7 + 0.2;
        if (x_ >= 1.0) x_ -= 1.0;
        return x_;
    }

private:
    double x_ = 0.1;
};

// The tables and the random source are declared before the helper, so they outlive it. The source
// carries on across iterations.
void BM_NestedTokenRolls(benchmark::State& state) {
    const Tables tables;
    StepRandom random;
    DungeonRewardHelper helper(tables, random);
    const std::vector<std::string> tokens{"Random,L1,3", "Currency,Coin,100"};
    for (auto _ : state) {
        // A new list each time keeps rewards from piling up over the iterations; its allocations
        // are part of the measured time.
        std::vector<cb::text::ObtainableItem> rewards;
        helper.ExecuteRollTokens(rewards, tokens);
        benchmark::DoNotOptimize(rewards.data());
    }
}
BENCHMARK(BM_NestedTokenRolls)->Unit(benchmark::kMicrosecond);

}  // namespace
