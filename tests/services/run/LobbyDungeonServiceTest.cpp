// Lobby dungeons: the ticket of each attempt, one payment at a time per dungeon, floor clears
// and failures with their rewards, the boss sweep and its give-back when its grant is refused,
// and leaving the active dungeon.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserDungeonData.h"
#include "player/user/UserDungeonProgressData.h"
#include "player/user/UserLobbyDungeonData.h"
#include "services/run/LobbyDungeonService.h"
#include "tests/fixtures/services/CountingHost.h"
#include "tests/fixtures/services/RecordingPorts.h"
#include "tests/fixtures/services/RunTablesFixture.h"

namespace cb::services {
namespace {

using testing::Await;
using testing::ExpectError;
using testing::HeldLedger;

// Runs a LobbyDungeonService over player records held in memory and checks its answers together
// with what it leaves behind: ledger calls, saves, signals and stored state. Ticket spends and
// reward grants go from the service through `held` to `ledger`, which notes the call and changes
// `currency`, so a test can pause, refuse or count a payment. The base SetUp has to run first,
// because the service is built from the reward helper and tables it creates. A test that needs a
// run in progress calls Enter, which costs no ticket; every test starts with three keys.
class LobbyDungeonServiceTest : public testing::RunTablesTest {
protected:
    void SetUp() override {
        RunTablesTest::SetUp();
        // The service is given `held` and not `ledger`, so that a test can stop it in the middle
        // of a payment.
        service.emplace(host, signals, LobbyDungeonRecords{lobby, progress, dungeon, currency}, held, Rewards(),
                        RewardTables());
        SetKeys(3);
    }
    void SetKeys(int32_t n) { currency.Internal_SetCurrency(CurrencyOf("Key"), n); }
    int32_t Count(const std::string& code) { return currency.GetCurrencyCount(CurrencyOf(code)); }
    // Puts the player inside the next uncleared floor by writing the records directly, so no key
    // is spent and no signal or ledger call is noted. The dungeon must still have such a floor
    // with a graph code, since the lookup result is dereferenced unchecked.
    void Enter(const std::string& code) {
        lobby.Internal_SetActive(code);
        // With nothing cleared in "Tower" this is floor 0 + 1 and graph T1; after one clear it is
        // floor 2 and T2.
        const std::vector<std::string> graphs{*Lookup().LobbyDungeonGraphCode(code, lobby.GetClearedFloor(code) + 1)};
        progress.Internal_EntryRun(RunSourceKind::Lobby, code, &graphs, 1);
        // A recognisable blob lets a test tell a kept save ("saved" after a failed floor) from a
        // dropped one (empty after Abandon).
        progress.Internal_SaveBlob("saved");
    }

    testing::CountingHost host;
    testing::RecordingRunSignals signals;
    player::UserLobbyDungeonData lobby;
    player::UserDungeonProgressData progress;
    player::UserDungeonData dungeon;
    player::UserCurrencyData currency;
    // `ledger` refers to `currency` and `held` to `ledger`, so each is declared after the one it
    // uses.
    testing::RecordLedger ledger{currency};
    HeldLedger held{ledger};
    // Declared last and so destroyed first, while the records and ledgers handed to it still
    // exist.
    std::optional<LobbyDungeonService> service;
};

TEST_F(LobbyDungeonServiceTest, RefusalsComeBeforeAnyTicketIsSpent) {
    struct Case {
        const char* Name;
        // Stored as a function so that the request runs inside the loop below, one case after
        // another, and not while the array is being built.
        std::function<ServiceResponse()> Call;
        const char* Error;
        std::string Message;
    };
    auto& s = *service;
    const auto balanceOf = [](const auto& r) { return r.TicketBalance; };
    const Case cases[] = {
        {"info unknown", [&] { return ServiceResponse(Await(s.GetInfo({"Nope"}))); }, "NOT_FOUND",
         "LobbyDungeon not found: Nope"},
        {"stage on a boss", [&] { return ServiceResponse(Await(s.BeginStage({"Boss", 1}))); }, "INVALID_REQUEST",
         "BeginStage는 Tower 전용"},
        {"floor on a tower", [&] { return ServiceResponse(Await(s.BeginFloor({"Tower"}))); }, "INVALID_REQUEST",
         "BeginFloor는 Boss 전용"},
        {"sweep a tower", [&] { return ServiceResponse(Await(s.SweepFloor({"Tower"}))); }, "INVALID_REQUEST",
         "SweepFloor는 Boss 전용"},
        {"stage without floors", [&] { return ServiceResponse(Await(s.BeginStage({"Bare", 1}))); }, "INVALID_REQUEST",
         "최고층 도달 — 더 진행할 수 없습니다"},
        {"clear without floors", [&] { return ServiceResponse(Await(s.ClearFloor({"Bare"}))); }, "INVALID_REQUEST",
         "최고층 도달 — 더 진행할 수 없습니다"},
        {"fail unknown", [&] { return ServiceResponse(Await(s.FailFloor({"Nope"}))); }, "NOT_FOUND",
         "LobbyDungeon not found: Nope"},
        {"keyless floor", [&] {
             // The ticket of "Keyless" names no known currency, so the balance is reported as 0
             // although the player holds three keys.
             const auto r = Await(s.BeginFloor({"Keyless"}));
             EXPECT_EQ(balanceOf(r), 0);
             return ServiceResponse(r);
         }, "INSUFFICIENT_CURRENCY", "입장권 부족"},
        {"sweep before a clear", [&] {
             // Three keys are at hand, so only the missing clear can refuse this sweep, and the
             // answer still carries the untouched balance.
             const auto r = Await(s.SweepFloor({"Boss"}));
             EXPECT_EQ(balanceOf(r), 3);
             return ServiceResponse(r);
         }, "INVALID_REQUEST", "클리어한 층 없음 — 소탕 불가"},
    };
    for (const auto& c : cases) ExpectError(c.Call(), c.Error, c.Message, c.Name);
    // Checked once after all the cases: a single refusal that spent, saved or signalled would show
    // here.
    EXPECT_TRUE(ledger.Calls.empty());
    EXPECT_EQ(host.Saves, 0);
    EXPECT_TRUE(signals.Events.empty());
    EXPECT_EQ(Count("Key"), 3);
}

TEST_F(LobbyDungeonServiceTest, EveryAttemptPaysOneTicket) {
    // Stage 3 is accepted although "Tower" has two floors, so the stage number is not held to the
    // floor count; it feeds EverPaidStage.
    auto first = Await(service->BeginStage({"Tower", 3}));
    ASSERT_TRUE(first.Success);
    EXPECT_TRUE(first.Charged);
    EXPECT_EQ(first.TicketBalance, 2);
    // A lower stage that was already paid past still costs a key: the balance goes from 2 to 1,
    // and the boss below takes the last one.
    ASSERT_TRUE(Await(service->BeginStage({"Tower", 2})).Success);
    EXPECT_EQ(lobby.GetEverPaidStage("Tower"), 3);  // never lowered
    const auto boss = Await(service->BeginFloor({"Boss"}));
    ASSERT_TRUE(boss.Success);
    EXPECT_EQ(boss.TicketBalance, 0);
    EXPECT_EQ(ledger.Calls, (std::vector<std::string>{"Use Key 1 dungeon_start 1", "Use Key 1 dungeon_start 1",
                                                      "Use Key 1 dungeon_start 1"}));
    EXPECT_EQ(signals.Events, (std::vector<std::string>(3, "te_play_count")));
    EXPECT_EQ(host.Saves, 3);

    // With no key left, the higher stage 5 must not be recorded as paid: EverPaidStage stays 3 and
    // the save count stays where the three paid entries left it.
    const auto refused = Await(service->BeginStage({"Tower", 5}));
    ExpectError(refused, "INSUFFICIENT_CURRENCY", "입장권 부족", "no key");
    EXPECT_EQ(refused.TicketBalance, 0);
    EXPECT_EQ(lobby.GetEverPaidStage("Tower"), 3);
    EXPECT_EQ(host.Saves, 3);

    // Paying for an entry clears nothing, so after two paid stages the tower still stands at
    // cleared floor 0 and current floor 1.
    const auto info = Await(service->GetInfo({"Tower"}));
    EXPECT_EQ(info.ClearedFloor, 0);
    EXPECT_EQ(info.CurrentFloor, 1);
    EXPECT_EQ(info.MaxFloor, 2);
    EXPECT_FALSE(info.IsComplete);
    EXPECT_EQ(info.TicketCode, "Key");
    EXPECT_EQ(info.EverPaidStage, 3);
}

// The entry claim is kept per dungeon code and lasts as long as the payment. Without it, two quick
// requests could both spend a key for the same entry.
TEST_F(LobbyDungeonServiceTest, OnePaymentAtATimePerDungeon) {
    // The first spend stops at the gate before it reaches the ledger, which leaves its request
    // pending and its claim on "Tower" in place.
    held.Hold = true;
    auto first = service->BeginStage({"Tower", 1});
    ASSERT_FALSE(first.IsCompleted());
    ExpectError(Await(service->BeginStage({"Tower", 1})), "INVALID_REQUEST", "입장 처리 중", "second");
    // Affects later calls only. The first request has already passed the check of Hold and goes on
    // waiting until Release.
    held.Hold = false;
    EXPECT_TRUE(Await(service->BeginFloor({"Boss"})).Success);  // another dungeon is not held up
    held.Release();
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_TRUE(first.Result().Success);
    // Of three keys, the boss entry and the released stage took one each; the refused second
    // request took none.
    EXPECT_EQ(Count("Key"), 1);
    EXPECT_TRUE(Await(service->BeginStage({"Tower", 1})).Success);  // the claim ended with the payment
}

TEST_F(LobbyDungeonServiceTest, ClearFloorAdvancesOnlyOnceItsRewardsStand) {
    Enter("Tower");
    // A value above zero, so that the reset to 0 on a successful clear can be seen.
    lobby.Internal_SetEverPaidStage("Tower", 2);
    ledger.Refuse = true;
    log::LogCapture capture;
    ExpectError(Await(service->ClearFloor({"Tower"})), "GRANT_FAILED", "층 클리어 보상 지급 실패", "refused");
    EXPECT_EQ(capture.Count(log::Level::Error, "층 클리어 보상 적립 실패 — dungeon=Tower, floor=1, items=1"), 1);
    // The refused grant leaves floor, active dungeon and pending result as they were, which is
    // what lets the same request succeed when it is sent again below.
    EXPECT_EQ(lobby.GetClearedFloor("Tower"), 0);
    EXPECT_EQ(lobby.ActiveCode(), "Tower");
    EXPECT_FALSE(progress.Data().AwaitingResult);
    EXPECT_EQ(host.Saves, 0);

    ledger.Refuse = false;
    const auto cleared = Await(service->ClearFloor({"Tower"}));
    ASSERT_TRUE(cleared.Success);
    EXPECT_EQ(cleared.ClearedFloor, 1);
    EXPECT_EQ(cleared.CurrentFloor, 2);
    EXPECT_FALSE(cleared.IsComplete);
    ASSERT_TRUE(cleared.Rewards);
    ASSERT_EQ(cleared.Rewards->size(), 1u);
    // Floor 1 of "Tower" pays three gems. Only the last call is compared, because the ledger also
    // notes refused calls.
    EXPECT_EQ(ledger.Calls.back(), "Apply Gem 3 reward_dungeon 1");
    EXPECT_EQ(signals.DungeonRewards.size(), 1u);
    // The clear resets the paid stage and leaves the dungeon, but keeps the result pending in the
    // progress record with its rewards.
    EXPECT_EQ(lobby.GetEverPaidStage("Tower"), 0);
    EXPECT_TRUE(lobby.ActiveCode().empty());
    EXPECT_EQ(dungeon.GetHighestStage("T1"), 1);
    EXPECT_TRUE(progress.Data().AwaitingResult);
    EXPECT_TRUE(progress.Data().ResultIsSuccess);
    EXPECT_EQ(progress.Data().ResultRewards.size(), 1u);
    EXPECT_EQ(signals.Events, (std::vector<std::string>{"ReportLobbyDungeon Tower"}));

    // The clear emptied the active code, so the second floor has to be entered anew, this time
    // with graph T2.
    Enter("Tower");
    const auto last = Await(service->ClearFloor({"Tower"}));
    EXPECT_TRUE(last.IsComplete);
    // The current floor is the cleared floor plus one even at the top: 2 + 1 = 3, one past the
    // last floor.
    EXPECT_EQ(last.CurrentFloor, 3);
    ExpectError(Await(service->ClearFloor({"Tower"})), "INVALID_REQUEST", "최고층 도달 — 더 진행할 수 없습니다",
                "complete");
}

TEST_F(LobbyDungeonServiceTest, FailFloorGrantsTheFailRewardsAndKeepsTheFloor) {
    Enter("Boss");
    const auto failed = Await(service->FailFloor({"Boss"}));
    ASSERT_TRUE(failed.Success);
    ASSERT_TRUE(failed.Rewards);
    EXPECT_EQ(failed.Rewards->size(), 1u);
    EXPECT_EQ(ledger.Calls, (std::vector<std::string>{"Apply Coin 2 reward_dungeon 1"}));
    EXPECT_TRUE(lobby.ActiveCode().empty());
    EXPECT_EQ(lobby.GetClearedFloor("Boss"), 0);
    EXPECT_EQ(progress.Data().SaveBlob, "saved");
    // Rewards of a failed floor reach the ledger but are not reported as dungeon rewards, unlike
    // those of a clear.
    EXPECT_TRUE(signals.DungeonRewards.empty());

    // A failed grant is logged and answered with no rewards.
    ledger.Refuse = true;
    log::LogCapture capture;
    // The first failure already emptied the active code, so this also shows that FailFloor works
    // from the cleared floor (0 + 1 = 1) and needs no active dungeon.
    const auto refused = Await(service->FailFloor({"Boss"}));
    EXPECT_TRUE(refused.Success);
    EXPECT_TRUE(refused.Rewards->empty());
    EXPECT_EQ(capture.Count(log::Level::Error, "층 실패 보상 적립 실패 — dungeon=Boss, floor=1, items=1"), 1);

    // A complete dungeon fails on the floor past its last, which has no rewards.
    ledger.Calls.clear();
    // Two steps bring "Boss" to its last floor, so the failed floor works out as 3. Refuse is
    // still set, and the empty call list shows that no grant was even tried.
    lobby.Internal_AdvanceFloor("Boss");
    lobby.Internal_AdvanceFloor("Boss");
    const auto past = Await(service->FailFloor({"Boss"}));
    EXPECT_TRUE(past.Success);
    EXPECT_TRUE(past.Rewards->empty());
    EXPECT_TRUE(ledger.Calls.empty());
}

TEST_F(LobbyDungeonServiceTest, SweepRollsTheHighestClearedFloorAndGivesTheTicketBackOnARefusedGrant) {
    lobby.Internal_AdvanceFloor("Boss");
    const auto swept = Await(service->SweepFloor({"Boss"}));
    ASSERT_TRUE(swept.Success);
    EXPECT_EQ(swept.Floor, 1);
    // The key is paid before the grant: 3 - 1 = 2. A sweep repeats the cleared floor, so the floor
    // count stays at 1 and no dungeon reward is signalled.
    EXPECT_EQ(swept.TicketBalance, 2);
    ASSERT_EQ(swept.Rewards->size(), 1u);
    EXPECT_EQ(ledger.Calls, (std::vector<std::string>{"Use Key 1 sweep_start 1", "Apply Gem 7 reward_sweep 1"}));
    EXPECT_TRUE(signals.DungeonRewards.empty());
    EXPECT_EQ(lobby.GetClearedFloor("Boss"), 1);

    ledger.Calls.clear();
    // Counted from zero: call 0 is the spend, call 1 the grant and call 2 the give-back, which
    // therefore goes through.
    ledger.RefuseCall = 1;  // the grant
    log::LogCapture capture;
    const auto refused = Await(service->SweepFloor({"Boss"}));
    ExpectError(refused, "GRANT_FAILED", "소탕 보상 지급 실패", "grant refused");
    EXPECT_EQ(ledger.Calls, (std::vector<std::string>{"Use Key 1 sweep_start 1", "Apply Gem 7 reward_sweep 1",
                                                      "Add Key 1 sweep_refund 1"}));
    // The balance is read after the give-back: 2 keys, 1 after the spend, 2 again.
    EXPECT_EQ(refused.TicketBalance, 2);
    EXPECT_EQ(Count("Key"), 2);
    EXPECT_EQ(capture.Count(log::Level::Error, "소탕 보상 적립 실패 — dungeon=Boss, floor=1, items=1"), 1);

    SetKeys(0);
    const auto empty = Await(service->SweepFloor({"Boss"}));
    ExpectError(empty, "INSUFFICIENT_CURRENCY", "입장권 부족", "no key");
    EXPECT_EQ(empty.TicketBalance, 0);
    // Gives "Keyless" a cleared floor, so that the missing ticket and not the missing clear is the
    // reason for the refusal.
    lobby.Internal_AdvanceFloor("Keyless");
    ExpectError(Await(service->SweepFloor({"Keyless"})), "INSUFFICIENT_CURRENCY", "입장권 부족", "keyless");
}

// The code in the request does not choose what is left: "Other" is asked for while "Tower" is
// active, and "Tower" is dropped.
TEST_F(LobbyDungeonServiceTest, AbandonClearsWhateverIsActive) {
    Enter("Tower");
    progress.Internal_SetPendingResult(true, nullptr, "x");
    EXPECT_TRUE(Await(service->Abandon({"Other"})).Success);
    EXPECT_TRUE(lobby.ActiveCode().empty());
    EXPECT_TRUE(progress.Data().SaveBlob.empty());
    EXPECT_FALSE(progress.Data().AwaitingResult);
    // Only the save blob and the pending result are wiped; the graph codes of the entered run stay
    // in the record.
    EXPECT_EQ(progress.Data().GraphCodes, (std::vector<std::string>{"T1"}));
    EXPECT_EQ(host.Saves, 1);
}

}  // namespace
}  // namespace cb::services
