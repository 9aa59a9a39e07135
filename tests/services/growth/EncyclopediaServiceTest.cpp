// The encyclopedia service over three ultimate cards and one ordinary card, and milestones at 1
// (a stat and a coin reward), 3 (a relic) and 5: milestone states, the claim's checks, its
// rewards and what a refused grant leaves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/user/UserCardData.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserEncyclopediaData.h"
#include "player/user/UserRelicsData.h"
#include "services/growth/EncyclopediaService.h"
#include "tests/fixtures/UserFixture.h"
#include "tests/fixtures/services/CountingHost.h"
#include "tests/fixtures/services/RecordingPorts.h"

namespace cb::services {
namespace {

using State = EncyclopediaMilestoneState;
using testing::Await;
using testing::ExpectError;

// Builds small tables and drives the service over player records that the tests also read and
// change directly. Unlock writes to the card record, the service turns the number of unlocked
// Special cards into milestone states, and Claim pays through the ledger and the relic record
// before the states are read again. The recording doubles log saves, signals, event keys and
// ledger calls, so a test can tell a refused claim from a paid one. Tables must be in place before
// cards are unlocked or the service is asked anything.
class EncyclopediaServiceTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        tables::SpecRowSet rows;
        int32_t id = 0;
        // Ids run from 1 in list order. N1 differs from the others only in its category, so a
        // count that includes it must be ignoring the category.
        for (auto [code, category] : {std::pair{"U1", tables::CardCategory::Special}, {"U2", tables::CardCategory::Special},
                                      {"U3", tables::CardCategory::Special}, {"N1", tables::CardCategory::Normal}}) {
            tables::CardRow row;
            row.Id = ++id;
            row.CardCode = code;
            row.CardCategory = category;
            row.IsCollectible = true;
            row.IsLock = true;
            rows.Card.push_back(row);
        }
        // Captures rows by reference, so it may only be called before rows is moved into UseTables
        // below.
        const auto milestone = [&rows](int32_t rowId, const char* code, int32_t required,
                                       std::vector<std::string> rewards) {
            tables::Card_Special_EncyRow row;
            row.Id = rowId;
            row.CodeName = code;
            row.Step = rowId;
            row.RequiredCount = required;
            row.Rewards = std::move(rewards);
            rows.Card_Special_Ency.push_back(row);
        };
        // Added out of order on purpose: a list that merely kept table order would put M5 first
        // and fail the check on views[0].
        milestone(3, "M5", 5, {});
        // Four kinds of outcome in one milestone: a stat, two currencies the table knows and one
        // it does not.
        milestone(1, "M1", 1, {"Stat,Atk,5", "Currency,Coin,100", "Currency,Gold,7", "Currency,Nope,1"});
        // These rewards are written in brackets while those of M1 are not, so both spellings are
        // read. The relic code Missing has no row, yet the claim of M3 still has to succeed.
        milestone(2, "M3", 3, {"[Relic,R1]", "[Relic,Missing]"});
        tables::RelicsRow relic;
        relic.Id = 1;
        relic.CodeName = "R1";
        rows.Relics = {relic};
        rows.ServerItem = {profile::testing::CurrencyRow(1, "Coin", tables::CurrencyUseType::None),
                           profile::testing::CurrencyRow(2, "Gold", tables::CurrencyUseType::None)};
        UseTables(std::move(rows));
    }
    void Unlock(std::initializer_list<const char*> codes) {
        for (const char* code : codes) {
            // The copy comes first, because a locked card can be unlocked only once the record
            // holds one.
            cards.Internal_AddCount(code, 1);
            cards.Internal_Unlock(code);
        }
    }
    // Reads the states afresh on each call, in the order of GetMilestones, so calls before and
    // after a claim can be compared.
    std::vector<State> States() {
        std::vector<State> states;
        for (const auto& view : service.GetMilestones()) states.push_back(view.State);
        return states;
    }

    testing::CountingHost host;
    testing::RecordingGrowthSignals signals;
    testing::EventKeys events;
    player::UserCurrencyData currency;
    player::UserCardData cards;
    player::UserEncyclopediaData ency;
    player::UserRelicsData relics;
    testing::RecordLedger ledger{currency};
    // Constructed with the fixture, before SetUp installs the tables, so the service has to look
    // rows up when it is called. It is declared after everything it is given and is therefore
    // destroyed first.
    EncyclopediaService service{host, signals, cards, ency, relics, ledger};
};

TEST_F(EncyclopediaServiceTest, MilestonesFollowTheUnlockedUltimateCards) {
    // An unlocked ordinary card must leave the count at 0, which keeps even M1, needing 1, out of
    // reach.
    Unlock({"N1"});
    EXPECT_EQ(service.GetAchievementCount(), 0);
    EXPECT_FALSE(service.HasClaimable());
    Unlock({"U1", "U2", "U3"});
    EXPECT_EQ(service.GetAchievementCount(), 3);
    const auto views = service.GetMilestones();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0].CodeName, "M1");  // lowest requirement first
    EXPECT_EQ(views[0].Rewards.size(), 4u);
    // Three unlocked cards meet the requirements 1 and 3 but not 5.
    EXPECT_EQ(States(), (std::vector<State>{State::Claimable, State::Claimable, State::Locked}));
    EXPECT_TRUE(service.IsClaimable("M3"));
    EXPECT_FALSE(service.IsClaimable("M5"));
    EXPECT_FALSE(service.IsClaimable("Typo"));
    ASSERT_TRUE(Await(service.Claim({"M1"})).Success);
    EXPECT_EQ(States(), (std::vector<State>{State::Claimed, State::Claimable, State::Locked}));
}

TEST_F(EncyclopediaServiceTest, ClaimChecksRewardsAndRefusedGrant) {
    Unlock({"U1", "U2", "U3"});
    struct Case {
        const char* Code;
        const char* Error;
        const char* Message;
    };
    // M5 exists but needs 5 cards against the 3 unlocked, and its message carries the required
    // number from the row.
    const Case cases[] = {
        {"", "INVALID_REQUEST", "마일스톤 코드 없음"},
        {"M9", "NOT_FOUND", "마일스톤 없음"},
        {"M5", "REQUIREMENT_NOT_MET", "달성 부족 (5개 필요)"},
    };
    for (const auto& c : cases) ExpectError(Await(service.Claim({c.Code})), c.Error, c.Message, c.Code);

    // The ledger double logs a call even when it refuses it, so this attempt shows up in the Calls
    // list checked below.
    ledger.Refuse = true;
    ExpectError(Await(service.Claim({"M1"})), "GRANT_FAILED", "마일스톤 보상 지급 실패", "refused");
    // The milestone stays unclaimed with no stats update and no save, so the same claim can be
    // repeated once the ledger accepts.
    EXPECT_FALSE(ency.IsClaimed("M1"));
    EXPECT_EQ(signals.StatsUpdates, 0);
    EXPECT_EQ(host.Saves, 0);
    ledger.Refuse = false;
    ASSERT_TRUE(Await(service.Claim({"M1"})).Success);
    // Both known currencies in one change; the unknown one is skipped.
    EXPECT_EQ(ledger.Calls, (std::vector<std::string>{"Apply Coin 100 reward_encyclopedia M1", "Apply Gold 7 reward_encyclopedia M1",
                                                       "Apply Coin 100 reward_encyclopedia M1", "Apply Gold 7 reward_encyclopedia M1"}));
    // The update comes from the stat reward of M1, and only from the accepted claim.
    EXPECT_EQ(signals.StatsUpdates, 1);
    ExpectError(Await(service.Claim({"M1"})), "ALREADY_CLAIMED", "이미 수령됨", "twice");

    // Remembered so that the next check sees only what the claim of M3 adds to the log.
    const size_t calls = ledger.Calls.size();
    ASSERT_TRUE(Await(service.Claim({"M3"})).Success);
    EXPECT_EQ(ledger.Calls.size(), calls);  // a relic only: no ledger change, no stats hook
    EXPECT_EQ(signals.StatsUpdates, 1);
    EXPECT_TRUE(relics.IsHave(Lookup().RelicsObject("R1").get()));
    // One key for M1 and one for M3: the refused, invalid and repeated claims report nothing, and
    // the save count below follows the same pattern.
    EXPECT_EQ(events.Keys, (std::vector<std::string>{"Encyclopedia.Claim 1", "Encyclopedia.Claim 1"}));
    EXPECT_EQ(host.Saves, 2);
}

}  // namespace
}  // namespace cb::services
