// The offer service over small offer tables: events turned into instances and consumed, the
// first unshown offer answered, the marks, expiry on the game clock, and saves only when the
// record changed (the marks always save).

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "fixtures/services/CountingHost.h"
#include "player/offer/UserAlramData.h"
#include "player/user/UserCampaignData.h"
#include "services/economy/MockAlramService.h"
#include "text/tokens/ObtainableItem.h"
#include "tests/fixtures/UserFixture.h"

namespace cb::services {
namespace {

using namespace cb::services::testing;
using namespace std::chrono_literals;

// Each test drives service_ through Record, Evaluate and the marks, then looks at the two objects
// the service was built over: record_ for the events and instances left, and host_.Saves for the
// saves asked for. The service keeps hold of host_, record_ and campaign_, so it is declared after
// them and destroyed before them.
class MockAlramServiceTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        tables::SpecRowSet rows;
        // MaxMinute is 60 for each offer, which the expiry test relies on. A requireId of 0 leaves
        // the offer without a prerequisite.
        auto offer = [&](int32_t id, std::string trigger, int32_t priority, int32_t requireId = 0) {
            tables::ShopProd_AlramRow row;
            row.Id = id;
            row.Trigger = std::move(trigger);
            row.MaxMinute = 60;
            row.Priority = priority;
            row.RequireId = requireId;
            rows.ShopProd_Alram.push_back(row);
        };
        offer(1, "CardUnlock,C1", 1);
        offer(2, "CardUnlock,C2", 5);
        offer(3, "CardUnlock,C3", 0, 1);  // only after offer 1 was bought
        // Ids come from the rows already present: SP1 gets 1 and N1 gets 2. The draw test also
        // uses a code, GONE, that has no row here.
        for (const auto& [code, category] : {std::pair{"SP1", tables::CardCategory::Special},
                                             std::pair{"N1", tables::CardCategory::Normal}}) {
            tables::CardRow card;
            card.Id = static_cast<int32_t>(rows.Card.size()) + 1;
            card.CardCode = code;
            card.CardCategory = category;
            rows.Card.push_back(card);
        }
        // The draw test passes this name as the place of the obtain; "shop" and the empty text
        // name no row in this table.
        tables::GachaRow draw;
        draw.Id = 1;
        draw.CodeName = "Gacha_Card";
        rows.Gacha.push_back(draw);
        UseTables(std::move(rows));
    }
    // Reads through Item, so each offer passed in must have its product set. The order is kept,
    // which lets the tests compare priority order directly.
    std::vector<int32_t> Ids(const std::vector<player::AlramOffer>& offers) {
        std::vector<int32_t> ids;
        for (const auto& offer : offers) ids.push_back(offer.Item->Id());
        return ids;
    }
    // Runs one evaluation to its end; an empty result means there is nothing to show.
    std::vector<int32_t> Evaluate() { return Ids(Await(service_.Evaluate())); }

    CountingHost host_;
    player::UserAlramData record_;
    player::UserCampaignData campaign_;
    MockAlramService service_{host_, record_, campaign_};
};

TEST_F(MockAlramServiceTest, EventsOpenOffersShownOneAtATimeInPriorityOrder) {
    EXPECT_TRUE(Evaluate().empty());
    EXPECT_EQ(host_.Saves, 0);  // nothing recorded, nothing to save

    service_.Record("CardUnlock", "C1", 0);
    service_.Record("CardUnlock", "C2", 0);
    service_.Record("CardUnlock", "C9", 0);  // matches no offer: dropped
    EXPECT_EQ(host_.Saves, 0);
    // C1 was recorded first, but offer 2 has priority 5 against 1 and is answered alone. Both
    // instances are opened by this one evaluation, as the list of active offers shows.
    EXPECT_EQ(Evaluate(), std::vector<int32_t>{2});
    EXPECT_EQ(host_.Saves, 1);
    EXPECT_TRUE(record_.Events().empty());
    EXPECT_EQ(Ids(service_.ActiveOffers()), (std::vector<int32_t>{2, 1}));

    // Still unshown: answered again without a save.
    EXPECT_EQ(Evaluate(), std::vector<int32_t>{2});
    EXPECT_EQ(host_.Saves, 1);
    Await(service_.MarkPopped(service_.ActiveOffers().front()));
    EXPECT_EQ(host_.Saves, 2);
    EXPECT_EQ(Evaluate(), std::vector<int32_t>{1});
    // Offer 1 is last in the list because of its lower priority. With both offers marked as shown,
    // the next evaluation finds nothing to answer.
    Await(service_.MarkPopped(service_.ActiveOffers().back()));
    EXPECT_TRUE(Evaluate().empty());
}

TEST_F(MockAlramServiceTest, AGatedEventWaitsUntilItsPrerequisiteIsBought) {
    // C3 is recorded ahead of C1 on purpose: its offer has RequireId 1, so being first does not
    // help it.
    service_.Record("CardUnlock", "C3", 0);
    service_.Record("CardUnlock", "C1", 0);
    EXPECT_EQ(Evaluate(), std::vector<int32_t>{1});
    ASSERT_EQ(record_.Events().size(), 1u);  // the C3 event is kept
    // The purchase does two things: offer 1 leaves the active list, and the kept C3 event can open
    // offer 3 at the next evaluation without being recorded again.
    Await(service_.MarkPurchased(service_.ActiveOffers().front()));
    EXPECT_TRUE(service_.ActiveOffers().empty());
    EXPECT_EQ(Evaluate(), std::vector<int32_t>{3});
    EXPECT_TRUE(record_.Events().empty());
}

TEST_F(MockAlramServiceTest, OffersExpireOnTheClockAndForeignOffersChangeNothing) {
    service_.Record("CardUnlock", "C1", 0);
    EXPECT_EQ(Evaluate(), std::vector<int32_t>{1});
    SetNow(Now() + 59min);
    EXPECT_EQ(Ids(service_.ActiveOffers()), std::vector<int32_t>{1});
    // Now() already includes the 59 minutes, so this reaches exactly 60. The offer is gone at that
    // moment, so its end is exclusive.
    SetNow(Now() + 1min);
    EXPECT_TRUE(service_.ActiveOffers().empty());
    EXPECT_TRUE(Evaluate().empty());
    EXPECT_EQ(record_.Instances().size(), 1u);  // an expired instance stays in the record

    // An offer whose instance is not the record's: nothing marked, the save still runs.
    player::AlramInstance stranger;
    // The foreign offer names the same product as the real one, so a matching product is not
    // enough for a mark. It points at this local, which has to live until both marks have run.
    stranger.Id = 1;
    player::AlramOffer foreign{Lookup().ShopProdObject(profile::ShopProdKind::Alram, 1), &stranger};
    const int saves = host_.Saves;
    Await(service_.MarkPurchased(foreign));
    Await(service_.MarkPopped(foreign));
    EXPECT_EQ(host_.Saves, saves + 2);
    EXPECT_FALSE(record_.Instances().front()->Purchased);
    EXPECT_FALSE(record_.Instances().front()->Popped);
}

TEST_F(MockAlramServiceTest, OnlySpecialCardsFromADrawAreRecorded) {
    const std::vector<text::ObtainableItem> items = {text::ObtainableItem::FromCard("SP1"),
                                                     text::ObtainableItem::FromCard("N1"),
                                                     text::ObtainableItem::FromCard("GONE")};
    const struct {
        std::string At;
        bool WithService;
        size_t Events;
    } rows[] = {
        {"Gacha_Card", true, 1},
        {"shop", true, 0},
        {"", true, 0},
        {"Gacha_Card", false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.At);
        // A new record for each row keeps the events of one case out of the next count.
        player::UserAlramData record;
        MockAlramService service{host_, record, campaign_};
        AlramObtainRecorder::Report(items, row.At, row.WithService ? &service : nullptr);
        // Must stop the test on a mismatch, because front() below needs an event. In the first row
        // three items leave one event: N1 is a Normal card and GONE has no card row.
        ASSERT_EQ(record.Events().size(), row.Events);
        if (row.Events == 1) {
            EXPECT_EQ(record.Events().front()->Kind, "CardObtain");
            EXPECT_EQ(record.Events().front()->Payload, "SP1");
            EXPECT_EQ(record.Events().front()->Arg, 2);
        }
    }
}

}  // namespace
}  // namespace cb::services
