#pragma once
// What the run service tests share: run signals that record what they were told, a
// configuration database holding only the campaign entry cost, and a table set with campaigns,
// their chapter dungeons and lobby dungeons bound for one test.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalog/parse/SpecRewardTables.h"
#include "core/helpers/SplitMixRandomSource.h"
#include "platform/async/CompletionSource.h"
#include "domain/context/IIODatabaseService.h"
#include "domain/relic/reward/DungeonRewardHelper.h"
#include "player/content/DungeonEntryConfig.h"
#include "services/run/IRunSignals.h"
#include "tests/fixtures/services/RecordingPorts.h"
#include "tests/fixtures/LookupFixture.h"
#include "tests/fixtures/UserFixture.h"

namespace cb::services::testing {

// Most signals land in one list, so a test can compare their order as well as their content.
// Dungeon rewards are gathered apart and add no event.
class RecordingRunSignals final : public IRunSignals {
public:
    // Returned unchanged at each call until a test sets another value, so time does not move by
    // itself.
    int32_t Tick = 4242;
    std::vector<std::string> Events;
    std::vector<text::ObtainableItem> DungeonRewards;
    int32_t TickCount() override { return Tick; }
    void EnterDungeon(const std::string& code) override { Events.push_back("EnterDungeon " + code); }
    void ClearStage(const std::string& payload) override { Events.push_back("ClearStage " + payload); }
    void ReportCampaign() override { Events.push_back("ReportCampaign"); }
    void ReportLobbyDungeon(const std::string& code) override { Events.push_back("ReportLobbyDungeon " + code); }
    void SendPlayCount() override { Events.push_back("te_play_count"); }
    void AddDungeonRewards(const std::vector<text::ObtainableItem>& rewards) override {
        // Appends, so the rewards of several calls add up over a test.
        DungeonRewards.insert(DungeonRewards.end(), rewards.begin(), rewards.end());
    }
    void SendChapterFirstClear(int32_t order) override { Events.push_back("FirstClear " + std::to_string(order)); }
    // Pass "a" with a play time of 30 becomes "TUTORIAL_PASS a 30".
    void SendProgressPass(const std::string& passId, int32_t playTime) override {
        Events.push_back("TUTORIAL_PASS " + passId + " " + std::to_string(playTime));
    }
};

// The recording ledger whose spends and obtain grants wait for Release while Hold is set.
class HeldLedger final : public IInventoryGateway {
public:
    explicit HeldLedger(RecordLedger& inner) : inner_(inner) {}
    // Looked at once by each spend or obtain grant, before it is forwarded. Clearing it lets new
    // calls through but does not free one that is already waiting.
    bool Hold = false;
    // Opens the single gate for all waiting calls. Nothing closes it again, so later calls pass
    // even while Hold is set; a test that needs a second pause needs a new HeldLedger.
    void Release() { gate_.SetResult(); }

    // Not held, and neither are the deferred calls, settling, setting or syncing: these go
    // straight to the inner ledger whatever Hold says.
    platform::async::Task<bool> AddAsync(const profile::Currency* c, int32_t n, std::string at, std::string d) override {
        return inner_.AddAsync(c, n, std::move(at), std::move(d));
    }
    // The strings are taken by value, so the suspended coroutine owns them while it waits. The
    // currency is only a pointer and has to outlive the wait.
    platform::async::Task<bool> UseAsync(const profile::Currency* c, int32_t n, std::string at, std::string d) override {
        // The wait comes before the inner call, so a held spend has neither been recorded nor
        // changed the balance yet.
        if (Hold) co_await gate_.Task();
        co_return co_await inner_.UseAsync(c, n, std::move(at), std::move(d));
    }
    platform::async::Task<bool> AddDeferredAsync(const profile::Currency* c, int32_t n, std::string at, std::string d) override {
        return inner_.AddDeferredAsync(c, n, std::move(at), std::move(d));
    }
    platform::async::Task<bool> UseDeferredAsync(const profile::Currency* c, int32_t n, std::string at, std::string d) override {
        return inner_.UseDeferredAsync(c, n, std::move(at), std::move(d));
    }
    platform::async::Task<SettleOutcome> SettleAsync() override { return inner_.SettleAsync(); }
    platform::async::Task<void> SetAsync(const profile::Currency* c, int32_t n) override { return inner_.SetAsync(c, n); }
    platform::async::Task<bool> ApplyObtainablesAsync(std::vector<text::ObtainableItem> items, std::string at, std::string d,
                                            std::vector<std::string> details) override {
        // Same gate as for spends: one Release frees both kinds. The items and details were passed
        // by value and live on in the coroutine while it is suspended.
        if (Hold) co_await gate_.Task();
        co_return co_await inner_.ApplyObtainablesAsync(std::move(items), std::move(at), std::move(d),
                                                        std::move(details));
    }
    platform::async::Task<void> InitializeAsync() override { return inner_.InitializeAsync(); }
    platform::async::Task<void> ResyncAsync() override { return inner_.ResyncAsync(); }

private:
    // Borrowed, so the inner ledger must outlive this object; test classes declare it first.
    RecordLedger& inner_;
    platform::async::CompletionSource<void> gate_;
};

class EntryConfigDatabase final : public domain::IIODatabaseService {
public:
    // Starts with a default configuration. A test can change its fields, or reset it to make
    // DungeonEntryConfig() return null.
    std::optional<player::DungeonEntryConfig> Entry = player::DungeonEntryConfig{};
    std::shared_ptr<const domain::MysteryGraphDatabase> MysteryGraphDatabase() const override { return nullptr; }
    // Points into the optional, so the result is valid only while Entry keeps its value and this
    // object lives.
    const player::DungeonEntryConfig* DungeonEntryConfig() const override { return Entry ? &*Entry : nullptr; }
};

// The ticket is a currency code and is not checked here, which is how "Keyless" gets one that
// matches no currency.
inline tables::LobbyDungeonRow LobbyRow(int32_t id, std::string code, tables::LobbyDungeonType type,
                                        std::string ticket) {
    auto row = tables::testing::Coded<tables::LobbyDungeonRow>(id, std::move(code));
    row.DungeonType = type;
    row.Currency = std::move(ticket);
    return row;
}

// Rewards and fail rewards are lists of "kind,code,amount" texts such as "Currency,Gem,3". Left
// out, they stay empty and the floor grants nothing.
inline tables::LobbyDungeonFloorRow FloorRow(int32_t id, std::string lobby, int32_t floor, std::string dungeon,
                                             std::vector<std::string> rewards = {},
                                             std::vector<std::string> failRewards = {}) {
    tables::LobbyDungeonFloorRow row;
    row.Id = id;
    row.LobbyCode = std::move(lobby);
    row.Floor = floor;
    row.DungeonCode = std::move(dungeon);
    row.Rewards = std::move(rewards);
    row.RewardsFail = std::move(failRewards);
    return row;
}

// Campaigns C0 (order 0), C1 (D1 three floors high, D2 four; 100 coins on a clear; chests at
// floors 2, 5 and 7 = the boss of D2), C2 (40 coins and a gem on a clear) (D3) and C3 (D4), one with no
// resolvable chapter ("Ghost"); lobby dungeons "Tower" (two floors), "Top" (one floor, no graph
// code) and "Bare" (no floors), all towers paid with Key; the boss dungeons "Boss" (two floors)
// and "Keyless" (its ticket names no currency); the currencies Coin, Stamina, Gem, FreeTicket,
// PaidTicket and Key.
class RunTablesTest : public profile::testing::RecordTest {
protected:
    // Classes that override this must call it before using Rewards(), RewardTables() or the
    // tables.
    void SetUp() override {
        RecordTest::SetUp();
        using tables::testing::MakeCampaign;
        tables::SpecRowSet rows;
        rows.Campaign = {MakeCampaign(1, "C0", 0, "D1"), MakeCampaign(2, "C1", 1, "D1,D2"),
                         MakeCampaign(3, "C2", 2, "D3"), MakeCampaign(4, "C3", 3, "D4"),
                         MakeCampaign(5, "Ghost", 4, "Nowhere")};
        // Indexes are vector positions, one less than the row id: 1 is C1 and 2 is C2. Inserting a
        // campaign earlier in the list would move these rewards to another one.
        rows.Campaign[1].RewardCoin = 100;
        // The position in this list is the chest index, and the amounts 1, 2 and 3 differ so that
        // a ledger call shows which chest was paid.
        rows.Campaign[1].MilestoneRewards = {"Currency,Gem,1", "Currency,Gem,2", "Currency,Gem,3"};
        rows.Campaign[2].RewardCoin = 40;
        rows.Campaign[2].RewardsSuccess = {"Currency,Gem,1"};
        rows.ServerItem = {profile::testing::CurrencyRow(1, "Coin", tables::CurrencyUseType::None),
                           profile::testing::CurrencyRow(2, "Stamina", tables::CurrencyUseType::None),
                           profile::testing::CurrencyRow(3, "Gem", tables::CurrencyUseType::None),
                           profile::testing::CurrencyRow(4, "FreeTicket", tables::CurrencyUseType::None),
                           profile::testing::CurrencyRow(5, "PaidTicket", tables::CurrencyUseType::None),
                           profile::testing::CurrencyRow(6, "Key", tables::CurrencyUseType::None)};
        // "Nothing" is missing from the currencies above on purpose of the no-ticket cases; adding
        // a currency of that name would change their outcome.
        rows.LobbyDungeon = {LobbyRow(1, "Tower", tables::LobbyDungeonType::Tower, "Key"),
                             LobbyRow(2, "Top", tables::LobbyDungeonType::Tower, "Key"),
                             LobbyRow(3, "Bare", tables::LobbyDungeonType::Tower, "Key"),
                             LobbyRow(4, "Boss", tables::LobbyDungeonType::Boss, "Key"),
                             LobbyRow(5, "Keyless", tables::LobbyDungeonType::Boss, "Nothing")};
        // Floors count from 1. "Bare" has no row here, which makes it a dungeon without floors,
        // and only the first floor of "Boss" has fail rewards. The amounts differ from floor to
        // floor, so a granted reward points to its floor.
        rows.LobbyDungeonFloor = {FloorRow(1, "Tower", 1, "T1", {"Currency,Gem,3"}),
                                  FloorRow(2, "Tower", 2, "T2", {"Currency,Gem,5"}), FloorRow(3, "Top", 1, ""),
                                  FloorRow(4, "Boss", 1, "B1", {"Currency,Gem,7"}, {"Currency,Coin,2"}),
                                  FloorRow(5, "Boss", 2, "B2", {"Currency,Gem,9"}), FloorRow(6, "Keyless", 1, "B1")};
        // The last chance to add rows: the next line moves the whole set away.
        AddRows(rows);
        UseTables(std::move(rows));
        using tables::testing::ChainGraph;
        // The chain lengths set the chapter heights. D1 with 3 and D2 with 4 put the boss of C1 at
        // floor 7, so changing either number shifts the chest requirements.
        Lookup().PrimeGraphs(tables::testing::Graphs({{"D1", ChainGraph(3)},
                                                      {"D2", ChainGraph(4)},
                                                      {"D3", ChainGraph(2)},
                                                      {"D4", ChainGraph(2)},
                                                      {"T1", ChainGraph(2)},
                                                      {"T2", ChainGraph(2)},
                                                      {"B1", ChainGraph(2)},
                                                      {"B2", ChainGraph(2)}}));
        // Built only now, because it works from the lookup of the tables just bound, and the
        // helper in turn needs the finished reward tables.
        rewardTables_.emplace(Lookup());
        helper_.emplace(*rewardTables_, random_);
    }
    // Further rows of a test's own, before the tables are built.
    virtual void AddRows(tables::SpecRowSet&) {}
    // Valid only after SetUp; before that the optional is empty.
    domain::DungeonRewardHelper& Rewards() { return *helper_; }
    const catalog::SpecRewardTables& RewardTables() { return *rewardTables_; }
    // A borrowed pointer to the lookup's own currency object, to be used only while the tables of
    // this test are bound.
    const profile::Currency* CurrencyOf(const std::string& code) { return Lookup().CurrencyObject(code).get(); }

private:
    std::optional<catalog::SpecRewardTables> rewardTables_;
    // A fixed starting value, so reward rolls come out the same in every run.
    core::SplitMixRandomSource random_{7};
    // Declared after the reward tables and the random source it is built from, so it is destroyed
    // before them.
    std::optional<domain::DungeonRewardHelper> helper_;
};

}  // namespace cb::services::testing
