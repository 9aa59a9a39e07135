// The tutorial service: completion and object unlocks recorded once and saved, and the
// ultimate-card grant's checks in order, its ledger grant and what a refused grant leaves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/user/UserCardData.h"
#include "player/user/UserTutorialData.h"
#include "services/contracts/IAlramService.h"
#include "services/growth/IServiceHost.h"
#include "services/growth/TutorialService.h"
#include "services/ledger/IInventoryGateway.h"
#include "tests/fixtures/UserFixture.h"
#include "tests/fixtures/services/CountingHost.h"
#include "tests/fixtures/services/RecordingPorts.h"

namespace cb::services {
namespace {

using testing::Await;
using testing::CountingHost;
using testing::RecordingAlram;

// Gives the service doubles that write down what they are asked, and runs completions, object
// unlocks and card grants against them. RecordingSignals keeps its calls in order, while
// CardLedger logs each requested grant and, if it accepts, adds the cards to the record that the
// service also reads. That shared record is how a second grant request can see the result of the
// first. The tests then compare these logs with the saves and the card and tutorial records.
class RecordingSignals final : public ITutorialSignals {
public:
    std::vector<std::string> Lines;
    void TutorialCompleted(const std::string& id) override { Lines.push_back("trigger " + id); }
    void SendTutorialPass(const std::string& id) override { Lines.push_back("pass " + id); }
};

// A ledger that grants cards into the card record when it accepts.
class CardLedger final : public IInventoryGateway {
public:
    // Keeps a reference, so the card record must outlive the ledger.
    explicit CardLedger(player::UserCardData& cards) : cards_(cards) {}
    // Tests switch this between calls to have the same request refused and then granted.
    bool Accept = true;
    std::vector<std::string> Grants;
    // The currency calls answer false and change nothing, as a card grant is expected to go
    // through ApplyObtainablesAsync alone.
    Task<bool> AddAsync(const profile::Currency*, int32_t, std::string, std::string) override { co_return false; }
    Task<bool> UseAsync(const profile::Currency*, int32_t, std::string, std::string) override { co_return false; }
    Task<bool> AddDeferredAsync(const profile::Currency*, int32_t, std::string, std::string) override { co_return false; }
    Task<bool> UseDeferredAsync(const profile::Currency*, int32_t, std::string, std::string) override { co_return false; }
    Task<SettleOutcome> SettleAsync() override { co_return SettleOutcome::Settled; }
    Task<void> SetAsync(const profile::Currency*, int32_t) override { co_return; }
    Task<bool> ApplyObtainablesAsync(std::vector<text::ObtainableItem> items, std::string at, std::string atDetail,
                                     std::vector<std::string>) override {
        // Logged before the decision below, so refused grants appear in Grants too. One line reads
        // like "U1 x2 tutorial_grant U1": card, amount, reason and detail.
        for (const auto& item : items) Grants.push_back(item.Code() + " x" + std::to_string(item.Value()) + " " + at + " " + atDetail);
        // Leaves before the record is touched, so a refusal adds no card, not even the first of
        // several.
        if (!Accept) co_return false;
        for (const auto& item : items) cards_.Internal_AddCount(item.Code(), item.Value());
        co_return true;
    }
    Task<void> InitializeAsync() override { co_return; }
    Task<void> ResyncAsync() override { co_return; }

private:
    player::UserCardData& cards_;
};

class TutorialServiceTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        tables::SpecRowSet rows;
        // Two Special cards and an ordinary one, which lets a grant fail for its category alone.
        for (auto [id, code, category] : {std::tuple{1, "U1", tables::CardCategory::Special},
                                          std::tuple{2, "U2", tables::CardCategory::Special},
                                          std::tuple{3, "N1", tables::CardCategory::Normal}}) {
            tables::CardRow row;
            row.Id = id;
            row.CardCode = code;
            row.CardCategory = category;
            row.IsCollectible = true;
            row.IsLock = category == tables::CardCategory::Special;  // ultimate cards start locked
            rows.Card.push_back(row);
        }
        UseTables(std::move(rows));
    }

    CountingHost host_;
    RecordingSignals signals_;
    RecordingAlram alram_;
    player::UserTutorialData tutorial_;
    player::UserCardData cards_;
    // Built on the same cards_ that the service gets, and declared between the two because members
    // are constructed in order of declaration.
    CardLedger ledger_{cards_};
    TutorialService service_{host_, signals_, tutorial_, cards_, ledger_, alram_};
};

TEST_F(TutorialServiceTest, CompletesAndUnlocksOnceEach) {
    // The second round repeats both requests. They must succeed again but leave no further trace
    // in the logs below.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Await(service_.Complete({"T1"})).Success);
        EXPECT_TRUE(Await(service_.UnlockObject({"Lobby.Shop"})).Success);
    }
    EXPECT_TRUE(tutorial_.IsCompleted("T1"));
    EXPECT_TRUE(tutorial_.IsObjectUnlocked("Lobby.Shop"));
    // The completion signal goes out before the pass is sent, and both only in the first round.
    EXPECT_EQ(signals_.Lines, (std::vector<std::string>{"trigger T1", "pass T1"}));
    EXPECT_EQ(alram_.Records, std::vector<std::string>{"ContentOpen Lobby.Shop 0"});
    // One save for the completion and one for the object; the repeats save nothing.
    EXPECT_EQ(host_.Saves, 2);
    // Two rounds of two calls: unlike the save, the yield happens in the repeats as well.
    EXPECT_EQ(host_.Yields, 4);
}

TEST_F(TutorialServiceTest, GrantChecksInOrder) {
    // N1 is owned here, so its case shows that the category is checked before ownership. Otherwise
    // the answer would be the success without a grant that an already obtained card gets.
    cards_.Internal_AddCount("N1", 1);
    struct Case {
        const char* Name;
        TutorialGrantUltimateCardRequest Request;
        const char* Code;
        const char* Message;
    };
    // The bad values are repeated in the messages, such as the 0 of the count or the code X9, so
    // the texts are checked along with the error codes.
    const std::vector<Case> cases = {
        {"no code", {"", 1}, "INVALID_REQUEST", "지급할 궁극 카드 코드 없음"},
        {"count 0", {"U1", 0}, "INVALID_REQUEST", "잘못된 지급 수량: 0"},
        {"unknown", {"X9", 1}, "NOT_FOUND", "Card not found: X9"},
        {"not special though owned", {"N1", 1}, "INVALID_REQUEST", "궁극(Special) 카드가 아님: N1"},
    };
    for (const auto& c : cases) {
        const auto response = Await(service_.GrantUltimateCard(c.Request));
        EXPECT_FALSE(response.Success) << c.Name;
        // Stops the test here if there is no error, because the next lines read through it.
        ASSERT_TRUE(response.Error) << c.Name;
        EXPECT_EQ(response.Error->Code, c.Code) << c.Name;
        EXPECT_EQ(response.Error->Message, c.Message) << c.Name;
        EXPECT_FALSE(response.Granted) << c.Name;
    }
    // All four requests end before the ledger is asked.
    EXPECT_TRUE(ledger_.Grants.empty());
    EXPECT_EQ(host_.Saves, 0);
}

TEST_F(TutorialServiceTest, GrantsThroughTheLedgerOnceAndNotWhenRefused) {
    ledger_.Accept = false;
    auto refused = Await(service_.GrantUltimateCard({"U1", 2}));
    EXPECT_FALSE(refused.Success);
    EXPECT_EQ(refused.Error->Code, "GRANT_FAILED");
    EXPECT_EQ(refused.Error->Message, "궁극 카드 지급 실패: U1");
    // No copy of the locked card arrived, so it cannot be unlocked and the grant can be tried
    // again.
    EXPECT_FALSE(cards_.CanUnlock("U1"));
    EXPECT_EQ(host_.Saves, 0);

    ledger_.Accept = true;
    auto granted = Await(service_.GrantUltimateCard({"U1", 2}));
    ASSERT_TRUE(granted.Success);
    ASSERT_TRUE(granted.Granted);
    EXPECT_EQ(granted.Granted->Code(), "U1");
    EXPECT_EQ(granted.Granted->Value(), 2);
    // The two copies reached the record through the ledger double. The card is now ready to be
    // unlocked, though the test itself does not unlock it.
    EXPECT_TRUE(cards_.CanUnlock("U1"));
    EXPECT_EQ(host_.Saves, 1);

    // Already obtained: nothing more is granted.
    auto again = Await(service_.GrantUltimateCard({"U1", 1}));
    EXPECT_TRUE(again.Success);
    EXPECT_FALSE(again.Granted);
    // The first line is the refused attempt and the second the accepted one; the last request adds
    // none.
    EXPECT_EQ(ledger_.Grants, (std::vector<std::string>{"U1 x2 tutorial_grant U1", "U1 x2 tutorial_grant U1"}));
}

}  // namespace
}  // namespace cb::services
