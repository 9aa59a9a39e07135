// Coupon redemption over a scripted coupon client behind the server call gate: refusals answer
// the server's error type with the text of its key, a lost answer the network text, and a
// success lists the currencies that rose across the balance re-read.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/session/GateRecorders.h"
#include "platform/base/Log.h"
#include "player/user/UserCurrencyData.h"
#include "services/economy/CouponService.h"
#include "tests/fixtures/UserFixture.h"
#include "tests/services/economy/EconomyFakes.h"
#include "tests/services/economy/ServerMailFakes.h"

namespace cb::services {
namespace {

using namespace cb::services::testing;

// Drives the coupon service through a scripted client and ledger and checks the response, the
// codes sent, the balance re-reads and the reported rewards. A redemption goes from Redeem through
// the service to the client, and on success to the ledger's resync, where a test's hooks can move
// balances. The service is built on references to the fixture's members, so what a test scripts
// after SetUp still reaches it.
class CouponServiceTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        UseTables(GemAndCoinTables());
        service_ = std::make_unique<CouponService>(client_, ledger_, currency_, reporter_, [this] { return online_; });
    }
    void TearDown() override {
        // The service goes first, while the base fixture it was set up under is still in place.
        service_.reset();
        RecordTest::TearDown();
    }
    // Changes the currency record directly and not through the ledger, so a test can move a
    // balance behind the service's back. A negative amount is turned into a spend: -30 uses 30.
    void Grant(const std::string& code, int32_t amount) {
        auto currency = Lookup().CurrencyObject(code);
        if (amount >= 0) {
            currency_.Internal_AddCurrency(currency.get(), amount);
        } else {
            currency_.Internal_UseCurrency(currency.get(), -amount);
        }
    }
    CouponRedeemResponse Redeem(std::string code) { return pump_.Run(service_->RedeemAsync({std::move(code)})); }

    log::LogCapture logs_;
    testsession::FramePump pump_;
    testsession::GateRecorders gate_;
    ScriptedCouponClient client_;
    player::UserCurrencyData currency_;
    ScriptedLedger ledger_{currency_};
    ObtainRecorder reporter_;
    // The service asks for this through a lambda at call time, so a test can go offline after the
    // service exists.
    bool online_ = true;
    std::unique_ptr<CouponService> service_;
};

TEST_F(CouponServiceTest, RefusalsKeepTheServerTypeAndItsText) {
    struct Case {
        net::ApiResult Answer;
        std::string Code;
        std::string Message;
    };
    const std::vector<Case> cases = {
        {Refused(404, "COUPON_NOT_FOUND"), "COUPON_NOT_FOUND", "Code.Coupon.NotFound"},
        {Refused(409, "COUPON_ALREADY_USED"), "COUPON_ALREADY_USED", "Code.Coupon.AlreadyUsed"},
        {Refused(409, "COUPON_EXPIRED"), "COUPON_EXPIRED", "Code.Coupon.Expired"},
        {Refused(409, "COUPON_NOT_ACTIVE"), "COUPON_NOT_ACTIVE", "Code.Coupon.NotYet"},
        {Refused(409, "COUPON_DELETED"), "COUPON_DELETED", "Code.Coupon.Unusable"},
        {Refused(409, "COUPON_NOT_AVAILABLE"), "COUPON_NOT_AVAILABLE", "Code.Coupon.Unusable"},
        {Refused(409, "COUPON_REWARDS_MALFORMED"), "COUPON_REWARDS_MALFORMED", "Code.Coupon.Unusable"},
        {Refused(409, "SOMETHING_ELSE"), "SOMETHING_ELSE", "Code.Coupon.Failed"},
        {Refused(409, ""), "DefinitiveReject", "Code.Coupon.Failed"},
        // A lost answer is a network matter whatever type it carries.
        {Refused(500, "COUPON_EXPIRED"), "COUPON_EXPIRED", "Code.Common.NetworkCheck"},
        {Refused(500, ""), "Unknown", "Code.Common.NetworkCheck"},
    };
    // Each round scripts one answer. The last expected text joins type and status, as in
    // "COUPON_EXPIRED 409"; where the server sent no type, the fallback name stands in, as in
    // "DefinitiveReject 409".
    for (const auto& c : cases) {
        client_.Answers = {c.Answer};
        ExpectError(Redeem("SPRING"), c.Code, c.Message, c.Code + " " + std::to_string(c.Answer.StatusCode));
    }
    // No refusal, not even a lost answer, re-reads the balance or reports a gain.
    EXPECT_EQ(ledger_.Resyncs, 0);
    EXPECT_TRUE(reporter_.Lines.empty());
}

TEST_F(CouponServiceTest, EmptyCodeAndOfflineSendNothing) {
    ExpectError(Redeem(""), ServiceError::INVALID_REQUEST, "Code.Coupon.Empty", "empty");
    // The first call was made online, so its refusal came from the empty code alone. This one has
    // a code and fails only for the connection.
    online_ = false;
    ExpectError(Redeem("SPRING"), CouponService::Offline, "Code.Common.NetworkRequired", "offline");
    EXPECT_TRUE(client_.Codes.empty());
}

TEST_F(CouponServiceTest, SuccessListsTheRisesBetweenBeforeAndAfter) {
    Grant("Gem", 50);
    client_.Answers = {Accepted()};
    client_.OnApply = [this] { Grant("Coin", 40); };  // another operation's grant in between
    ledger_.OnResync = [this] {
        Grant("Gem", 100);   // what the coupon brought
        Grant("Coin", -30);  // and a spend of another operation
    };
    // Before the call there are 50 Gem and 0 Coin. The apply hook brings Coin to 40, then the
    // resync leaves 150 Gem and 10 Coin, so the rises are 100 and 10. A first reading taken after
    // the apply would see Coin fall from 40 to 10 and leave it out.
    const auto response = Redeem("SPRING");
    ASSERT_TRUE(response.Success);
    EXPECT_EQ(client_.Codes, std::vector<std::string>{"SPRING"});
    ASSERT_TRUE(response.Rewards);
    ASSERT_EQ(response.Rewards->size(), 2u);
    EXPECT_EQ(response.Rewards->at(0).Code(), "Gem");
    EXPECT_EQ(response.Rewards->at(0).Value(), 100);
    EXPECT_EQ(response.Rewards->at(1).Code(), "Coin");
    EXPECT_EQ(response.Rewards->at(1).Value(), 10);
    EXPECT_EQ(reporter_.Lines, std::vector<std::string>{"reward_coupon  Gemx100 Coinx10"});
    EXPECT_EQ(ledger_.Resyncs, 1);

    // A coupon of cards only: no currency rose.
    ledger_.OnResync = nullptr;
    // With both hooks gone no balance moves, and the list must still be present, only empty.
    client_.OnApply = nullptr;
    const auto cards = Redeem("CARDS");
    ASSERT_TRUE(cards.Success);
    EXPECT_TRUE(cards.Rewards->empty());
}

}  // namespace
}  // namespace cb::services
