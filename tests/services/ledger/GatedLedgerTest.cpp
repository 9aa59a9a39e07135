// The ledger over the real server call gate and the local backend's inventory routes in
// process: faults the backend produces (a 5xx before apply, a held answer, a connection closed
// mid-answer, a duplicate, a lost session healed by a new login, answers the client cannot
// read, a refusal) on a spend and on a settlement of pending deltas. Afterwards the balances are
// the server's plus the pending amounts, no request id was applied twice and no journal is left.

#include <gtest/gtest.h>

#include "fixtures/session/GateBackendWorld.h"
#include "net/api/clients/InventoryClient.h"
#include "services/ledger/GatedInventoryTransport.h"
#include "services/ledger/InventoryClientCalls.h"
#include "tests/services/ledger/LedgerFixture.h"

namespace cb::services::testing {
namespace {

using testsession::GateBackendWorld;

struct GateRow {
    const char* Name;
    const char* Fault;  // the backend's fault kind on the first diff, or empty
    bool Spend;         // a spend of 10 coins, else a settlement of +5 Dia and -3 coins
    bool Ok;            // what the operation answers
    bool Stands;        // whether its change reached the server in the end
    bool Refused = false;  // refused by the server: carried pending spends are given back
};

class GatedLedgerTest : public LedgerTest, public ::testing::WithParamInterface<GateRow> {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        world_ = std::make_unique<GateBackendWorld>();
        // The backend's item table: the two currencies the rows move.
        for (const auto& [id, code] : {std::pair{kCoin, "Coin"}, std::pair{kGem, "Gem"}}) {
            backend::ServerItemInfo item;
            item.ItemId = id;
            item.CodeName = code;
            world_->host.content.Items[id] = item;
        }
        world_->Boot();
        client_ = std::make_unique<net::api::InventoryClient>(*world_->manager.InternalConfig());
        calls_ = std::make_unique<InventoryClientCalls>(*client_);
        gated_ = std::make_unique<GatedInventoryTransport>(*calls_, [] { return true; });
        transport = gated_.get();
        Build();
    }
    void TearDown() override {
        ledger_.reset();
        gated_.reset();
        calls_.reset();
        client_.reset();
        world_.reset();
        LedgerTest::TearDown();
    }
    std::map<int32_t, int64_t> ServerCounts() {
        std::map<int32_t, int64_t> counts;
        auto page = world_->Run(calls_->ListAsync(0, 100));
        if (page.Value) {
            for (const auto& item : page.Value->Items) counts[item.ItemId] = item.Count;
        }
        return counts;
    }

    std::unique_ptr<GateBackendWorld> world_;
    std::unique_ptr<net::api::InventoryClient> client_;
    std::unique_ptr<InventoryClientCalls> calls_;
    std::unique_ptr<GatedInventoryTransport> gated_;
};

TEST_P(GatedLedgerTest, ConservesOverTheBackendsFaults) {
    const GateRow row = GetParam();
    // A starting balance the server knows.
    ASSERT_TRUE(world_->Run(ledger_->AddAsync(C(kCoin), 100, "", "")));
    ASSERT_TRUE(world_->Run(ledger_->AddAsync(C(kGem), 20, "", "")));
    const auto before = ServerCounts();
    if (!row.Spend) {
        Await(ledger_->AddDeferredAsync(C(kGem), 5, "x", ""));
        Await(ledger_->UseDeferredAsync(C(kCoin), 3, "x", ""));
    }
    if (*row.Fault) world_->Arm("/api/inventory/diff", row.Fault);

    const bool ok = row.Spend ? world_->Run(ledger_->UseAsync(C(kCoin), 10, "x", ""))
                              : world_->Run(ledger_->SettleAsync()) == SettleOutcome::Settled;
    EXPECT_EQ(ok, row.Ok);
    world_->RunFor(30);  // let a reconnect loop end

    // Whatever is still pending goes with one more settlement, after a fresh boot of the ledger.
    Build(currency_->ToJson());
    world_->Run(ledger_->InitializeAsync());
    EXPECT_EQ(world_->Run(ledger_->SettleAsync()), SettleOutcome::Settled);
    EXPECT_FALSE(JournalExists());
    const auto after = ServerCounts();
    for (int32_t id : {kCoin, kGem}) EXPECT_EQ(Count(id), after.at(id) + Unsettled(id)) << "item " << id;
    EXPECT_EQ(Unsettled(kCoin), 0);

    const int64_t coinDelta = row.Spend ? (row.Stands ? -10 : 0) : (row.Refused ? 0 : -3);
    const int64_t gemDelta = row.Spend ? 0 : 5;
    EXPECT_EQ(after.at(kCoin), before.at(kCoin) + coinDelta);
    EXPECT_EQ(after.at(kGem), before.at(kGem) + gemDelta);
    for (const auto& [id, times] : world_->AppliedByRequestId()) EXPECT_LE(times, 1) << id;
    // Every diff and refund went out under an id the ledger gave it.
    for (const auto& id : world_->RequestIds["/api/inventory/diff"]) EXPECT_EQ(id.rfind('r', 0), 0u) << id;
    for (const auto& entry : world_->logs.Entries()) {
        for (const auto& session : world_->SessionIds) {
            if (!session.empty()) {
                EXPECT_EQ(entry.Message.find(session), std::string::npos) << entry.Message;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Backend, GatedLedgerTest,
    ::testing::Values(GateRow{"spend", "", true, true, true}, GateRow{"settle", "", false, true, true},
                      GateRow{"spend_500", "500", true, false, false}, GateRow{"settle_500", "500", false, false, true},
                      GateRow{"spend_hold", "hold", true, false, false}, GateRow{"settle_hold", "hold", false, false, true},
                      GateRow{"spend_close", "close", true, false, false},
                      GateRow{"spend_duplicate", "duplicate", true, true, true},
                      GateRow{"spend_401", "401", true, true, true}, GateRow{"settle_401", "401", false, true, true},
                      GateRow{"spend_malformed", "malformed", true, false, false},
                      GateRow{"spend_wrongtype", "wrongtype", true, false, false},
                      GateRow{"spend_400", "400", true, false, false}, GateRow{"settle_400", "400", false, false, true, true}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace cb::services::testing
