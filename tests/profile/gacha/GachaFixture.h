/*
 * Builds a small row set in memory, turns it into a lookup and binds that lookup globally around
 * each test, so the tests draw from the same six tables. GachaRows is the source of the numbers
 * the tests expect: a changed cell there shifts totals, candidate lists and pick indexes. Tests
 * fetch a table by code and pass spec_ with it to resolve its cells. FixedPick replaces the random
 * picker and records the weights it was offered, which shows the candidate list behind a draw.
 */
#pragma once
// Small authored draw tables over a lookup bound in the table catalog: cards of every rank
// (one not collectible), a buddy, currencies and draw rows, read by the draw rules through the
// catalog-following source.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "profile/gacha/Gacha.h"
#include "profile/gacha/IGachaRandom.h"
#include "tables/schema/SpecRowSet.h"
#include "tables/schema/SpecTables.h"
#include "catalog/lookup/ISpecCatalogSource.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/parse/SpecGachaSource.h"

namespace cb::profile::testing {

inline cb::tables::CardRow MakeCard(int32_t id, std::string code, cb::tables::CardCategory category,
                                bool collectible = true) {
    cb::tables::CardRow row;
    row.Id = id;
    row.CardCode = std::move(code);
    row.CardCategory = category;
    row.IsCollectible = collectible;
    return row;
}

// The function hides the row type of the same name in this namespace, so the type must be written
// fully qualified.
inline cb::tables::GachaRow GachaRow(int32_t id, std::string code, std::vector<std::string> pool,
                                  std::vector<std::string> pities = {}) {
    cb::tables::GachaRow row;
    row.Id = id;
    row.CodeName = std::move(code);
    row.Pool = std::move(pool);
    row.Pities = std::move(pities);
    return row;
}

inline cb::tables::SpecRowSet GachaRows() {
    using cb::tables::CardCategory;
    cb::tables::SpecRowSet rows;
    for (const char* code : {"Dia", "Coin"}) {
        cb::tables::ServerItemRow item;
        // Ids follow the list position: Dia gets 1 and Coin gets 2.
        item.ItemId = static_cast<uint32_t>(rows.ServerItem.size() + 1);
        item.CodeName = code;
        rows.ServerItem.push_back(item);
    }
    rows.Card = {MakeCard(1, "C_N", CardCategory::Normal), MakeCard(2, "C_R", CardCategory::Rare),
                 MakeCard(3, "C_H", CardCategory::Hero),   MakeCard(4, "C_SP", CardCategory::Special),
                 MakeCard(5, "C_NC", CardCategory::Normal, false), MakeCard(6, "C_SP2", CardCategory::Special)};
    cb::tables::BuddyRow buddy;
    buddy.Id = 1;
    buddy.CodeName = "B1";
    buddy.Grade = cb::tables::Grade::S;
    rows.Buddy = {buddy};

    // Three pool cells are meant to drop out: the card that is not collectible, the broken cell
    // and the unknown code. C_SP is listed twice on purpose, so the total is 50 + 30 + 15 + 5 + 1
    // = 101. The last pity and the last price are malformed as well.
    auto main = GachaRow(1, "G_MAIN",
                         {"Card,C_N,50", "Card,C_R,30", "Card,C_H,15", "Card,C_SP,5", "Card,C_NC,10", "broken",
                          "Card,C_SP,1", "Card,C_UNKNOWN,5"},
                         {"Card,rare,10,Rare", "Card,hero,50,Hero", "Bogus,x,1,C"});
    main.Prices = {"Currency,Dia,100", "Currency,Coin,1", "Currency,Dia"};
    main.FixedRewardAt = 3;
    main.FixedReward = "Card,C_H,1";
    main.PickupSelectAt = 10;
    main.DailyAdCount = 2;
    main.DailyFreeCount = 1;
    // The weights add up to 100, so each one is also its percentage.
    auto odds = GachaRow(2, "G_ODDS", {"Card,C_N,50", "Card,C_R,30", "Card,C_H,15", "Card,C_SP,5"});
    auto zero = GachaRow(3, "G_ZERO", {"Card,C_N,0", "Card,C_R,0", "Card,C_H,0"});
    auto special = GachaRow(4, "G_SPECIAL", {"Card,C_SP,1", "Card,C_SP2,1"});
    // The only buddy has grade S, so the sss rule can come due without any candidate; the two twin
    // rules share a threshold to test ties.
    auto coins = GachaRow(5, "G_COINS", {"Currency,Coin,100,1", "Buddy,B1,1"},
                          {"Grade,sss,2,SSS", "Buddy,buddy,5,A", "Grade,twin,4,C", "Grade,twin2,4,C"});
    rows.Gacha = {main, odds, zero, special, coins, GachaRow(6, "G_EMPTY", {})};
    return rows;
}

class CatalogSource final : public cb::catalog::ISpecCatalogSource {
public:
    cb::tables::SpecDataManager* Spec() override { return nullptr; }
    cb::catalog::SpecLookup* Lookup() override { return &lookup; }
    bool IsLoaded() const override { return true; }
    cb::catalog::SpecLookup lookup;
};

// Binds a lookup over the rows in the catalog for the test's life.
class GachaTest : public ::testing::Test {
protected:
    // The lookup is filled before it is bound, so nothing can read an empty one through the
    // catalog.
    void SetUp() override {
        catalog_.lookup.Build(cb::tables::SpecTables::Build(GachaRows()));
        cb::catalog::SpecCatalog::Bind(&catalog_);
    }
    // Unbinding is needed because the catalog holds a raw pointer to a member that dies with the
    // fixture.
    void TearDown() override { cb::catalog::SpecCatalog::Bind(nullptr); }

    std::shared_ptr<const Gacha> Table(std::string_view code) { return catalog_.lookup.GachaObject(code); }

    CatalogSource catalog_;
    cb::catalog::SpecGachaSource spec_;
};

// Answers every pick with the same index (or -1).
class FixedPick final : public IGachaRandom {
public:
    explicit FixedPick(int32_t index) : index_(index) {}
    int32_t PickIndex(std::span<const int32_t> weights) override {
        // The span does not own its weights, so they are copied to be readable after the draw.
        lastWeights.assign(weights.begin(), weights.end());
        ++calls;
        return index_;
    }
    std::vector<int32_t> lastWeights;
    int32_t calls = 0;

private:
    int32_t index_;
};

}  // namespace cb::profile::testing
