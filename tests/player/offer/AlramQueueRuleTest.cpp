/*
 * Plays recorded player events through the offer queue rules. A test records events in
 * UserAlramData, and Evaluate lets the rule plan which offers to create and which events to keep,
 * then applies both to the record. The resulting instances are judged by phase, priority and popup
 * order against a clock that the fixture moves by hand. Planning itself is separate from applying,
 * so the order of steps in Evaluate matters to what the next call sees.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/clock/GameClock.h"
#include "player/offer/AlramQueueRule.h"
#include "player/offer/UserAlramData.h"
#include "tables/schema/SpecRowSet.h"
#include "tables/schema/SpecTables.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::player {
namespace {

using namespace std::chrono;
namespace K = AlramEventKind;
using Rule = AlramQueueRule;

// Builds a product from a table row. The trigger text starts with the event kind, followed by its
// arguments; by default the offer lasts 60 minutes and has neither a prerequisite nor a campaign
// gate.
std::shared_ptr<const profile::ShopProdItem> Offer(int32_t id, std::string trigger, int32_t maxMinute = 60, int32_t priority = 0,
                                          int32_t requireId = 0, std::string requireCampaign = {}, int32_t eff = 0) {
    cb::tables::ShopProd_AlramRow row;
    row.Id = id;
    row.Trigger = trigger;
    row.MaxMinute = maxMinute;
    row.Priority = priority;
    row.RequireId = requireId;
    row.RequireCampaign = requireCampaign;
    row.Eff = eff;
    return std::make_shared<const profile::ShopProdItem>(profile::ShopProdItem::From(row));
}

// Campaign CPn has order n, for n from 1 to 6, so chapter ranges and gates in the tests can be
// read from the names.
class AlramQueueRuleTest : public ::testing::Test {
protected:
    AlramQueueRuleTest() {
        At(sys_days{2026y / December / 24} + 10h);
        cb::tables::SpecRowSet rows;
        for (int32_t order = 1; order <= 6; ++order) {
            cb::tables::CampaignRow row;
            row.Id = order;
            row.CampaignCodeName = "CP" + std::to_string(order);
            row.Order = order;
            rows.Campaign.push_back(row);
        }
        lookup.Build(cb::tables::SpecTables::Build(std::move(rows)));
    }
    // The bound clock captures this fixture, so it has to be released before the fixture is gone.
    ~AlramQueueRuleTest() override { cb::core::GameClock::ResetStatics(); }
    void At(system_clock::time_point now) {
        now_ = now;
        // The callback reads the member at each call, and a repeated binding replaces the former
        // one with the same source.
        cb::core::GameClock::Bind([this] { return now_; }, {});
    }
    // Plans, creates and keeps as the offer service does; returns the created payloads.
    std::vector<std::string> Evaluate(const Rule::Products& products, int32_t highestClearedOrder = 99) {
        std::vector<Rule::Creation> create;
        IReadOnlyUserAlramData::EventList keep;
        // Plan only fills the two lists; the record changes when the loop and the call below apply
        // them.
        Rule::Plan(products, &data, highestClearedOrder, &lookup, &create, &keep);
        std::vector<std::string> made;
        for (const auto& [product, payload] : create) {
            data.Internal_AddInstance(product->Id(), payload);
            made.push_back(std::to_string(product->Id()) + ":" + payload);
        }
        // The kept list replaces the events as a whole, so an event that the plan left out is
        // dropped here.
        data.Internal_SetEvents(std::move(keep));
        return made;
    }

    system_clock::time_point now_;
    cb::catalog::SpecLookup lookup;
    UserAlramData data;
};

TEST_F(AlramQueueRuleTest, TwoMatchingEventsMakeOneInstanceAndAreBothDropped) {
    const Rule::Products products{Offer(1, "CardLevel,C1,5")};
    // Levels 5 and 6 both reach the wanted 5 and share the payload C1, hence one instance. The C2
    // event fits no offer and is dropped as well.
    data.Internal_Record(K::CardLevel, "C1", 5);
    data.Internal_Record(K::CardLevel, "C1", 6);
    data.Internal_Record(K::CardLevel, "C2", 9);
    EXPECT_EQ(Evaluate(products), std::vector<std::string>{"1:C1"});
    EXPECT_TRUE(data.Events().empty());
    data.Internal_Record(K::CardLevel, "C1", 7);
    EXPECT_TRUE(Evaluate(products).empty());  // fires once per payload
}

TEST_F(AlramQueueRuleTest, DefeatInAChapterRangeGivesTheOrderAsPayload) {
    const Rule::Products products{Offer(2, "Defeat,3,5")};
    // CP4 has order 4, which lies within 3 to 5, and that order becomes the payload.
    data.Internal_Record(K::CampaignResult, "CP4", K::CampaignResultDefeat);
    EXPECT_EQ(Evaluate(products), std::vector<std::string>{"2:4"});
    // Each event fails for its own reason: order 4 already has its instance, order 6 is out of
    // range, a success and a quit are no defeat, and CP_GONE has no row to take an order from.
    data.Internal_Record(K::CampaignResult, "CP4", K::CampaignResultDefeat);
    data.Internal_Record(K::CampaignResult, "CP6", K::CampaignResultDefeat);
    data.Internal_Record(K::CampaignResult, "CP3", K::CampaignResultSuccess);
    data.Internal_Record(K::CampaignResult, "CP5", K::CampaignResultQuit);
    data.Internal_Record(K::CampaignResult, "CP_GONE", K::CampaignResultDefeat);
    EXPECT_TRUE(Evaluate(products).empty());
    EXPECT_TRUE(data.Events().empty());
}

TEST_F(AlramQueueRuleTest, AContentOpenOfferWaitsForACampaignRunAfterTheEvent) {
    const Rule::Products products{Offer(3, "ContentOpen,Tab_Shop,1")};
    data.Internal_Record(K::ContentOpen, "Tab_Shop", 0);
    EXPECT_TRUE(Evaluate(products).empty());
    EXPECT_EQ(data.Events().size(), 1u);
    // Moving the clock gives the campaign result a later time than the opening event, which has
    // been waiting in the record.
    At(now_ + 5min);
    data.Internal_Record(K::CampaignResult, "CP1", K::CampaignResultSuccess);
    EXPECT_EQ(Evaluate(products), std::vector<std::string>{"3:"});
    EXPECT_TRUE(data.Events().empty());
}

TEST_F(AlramQueueRuleTest, AFollowUpOfferWaitsForItsPrerequisiteToBeBought) {
    const Rule::Products products{Offer(10, "CardUnlock,C1"), Offer(11, "CardUnlock,C2", 60, 0, 10)};
    data.Internal_Record(K::CardUnlock, "C1", 0);
    data.Internal_Record(K::CardUnlock, "C2", 0);
    // The blocked C2 event stays in the queue. That offer 10 now exists is not enough; its
    // instance has to be marked as purchased before offer 11 can follow.
    EXPECT_EQ(Evaluate(products), std::vector<std::string>{"10:C1"});
    ASSERT_EQ(data.Events().size(), 1u);
    EXPECT_EQ(data.Events()[0]->Payload, "C2");
    data.Internal_MarkPurchased(const_cast<AlramInstance*>(data.Find(10, "C1")));
    EXPECT_EQ(Evaluate(products), std::vector<std::string>{"11:C2"});
}

TEST_F(AlramQueueRuleTest, BlockedEventsDoNotPileUp) {
    const Rule::Products products{Offer(20, "BuddyUnlock,B1", 60, 0, 99)};  // its prerequisite never comes
    for (int i = 0; i < 1000; ++i) data.Internal_Record(K::BuddyUnlock, "B1", 0);
    // The cap holds while recording, before any planning; the evaluation then folds the equal
    // waiting events into one.
    EXPECT_LE(data.Events().size(), UserAlramData::MaxEvents);
    EXPECT_TRUE(Evaluate(products).empty());
    ASSERT_EQ(data.Events().size(), 1u);  // one waiting copy is kept
    for (int i = 0; i < 50; ++i) {
        data.Internal_Record(K::BuddyUnlock, "B1", 0);
        Evaluate(products);
    }
    EXPECT_EQ(data.Events().size(), 1u);
    UserAlramData loaded;
    // The waiting event must survive saving, and comparing the texts covers the whole record at
    // once.
    ASSERT_TRUE(loaded.LoadFromJson(data.ToJson()));
    EXPECT_EQ(loaded.ToJson(), data.ToJson());
}

TEST_F(AlramQueueRuleTest, AClosedCampaignGateDropsTheEvent) {
    const Rule::Products products{Offer(30, "CardUnlock,C1", 60, 0, 0, "CP3")};
    data.Internal_Record(K::CardUnlock, "C1", 0);
    // With order 2 as the highest cleared, the gate at CP3 is shut. Unlike a missing prerequisite,
    // a shut gate does not make the event wait.
    EXPECT_TRUE(Evaluate(products, 2).empty());
    EXPECT_TRUE(data.Events().empty());
    // An empty code means no gate and needs no lookup. A code that cannot be resolved keeps the
    // gate shut, however high the cleared order is.
    EXPECT_TRUE(Rule::ChapterGateOpen("", 0, nullptr));
    EXPECT_FALSE(Rule::ChapterGateOpen("CP3", 99, nullptr));
    EXPECT_FALSE(Rule::ChapterGateOpen("CP_NONE", 99, &lookup));
    EXPECT_TRUE(Rule::ChapterGateOpen("CP3", 3, &lookup));
}

TEST_F(AlramQueueRuleTest, PhasesOrderAndOnePopupAtATime) {
    const Rule::Products products{Offer(40, "CardObtain,Special", 0), Offer(41, "EquipGrade,E1,S", 30, 5),
                                  Offer(42, "Purchased,Reset:1", 30, 10)};
    data.Internal_Record(K::CardObtain, "C9", static_cast<int32_t>(cb::tables::CardCategory::Special));
    data.Internal_Record(K::EquipGrade, "E1", 4);  // SS reaches S
    data.Internal_Record(K::Purchased, "Reset:1", 0);
    // Instances are made in product order; priority only matters later, when active offers are
    // sorted.
    EXPECT_EQ(Evaluate(products), (std::vector<std::string>{"40:", "41:E1", "42:"}));
    EXPECT_EQ(Rule::Phase(products[0].get(), data.Find(40, "")), AlramPhase::Expired);  // MaxMinute 0
    // Offer 40 has already expired, and 42 with priority 10 comes before 41 with priority 5.
    const auto active = Rule::ActiveOrdered(products, &data);
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[0].Item->Id(), 42);
    auto popups = Rule::PendingPopups(products, &data);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].Item->Id(), 42);
    // Marking the shown popup as popped lets the next one in line through.
    data.Internal_MarkPopped(const_cast<AlramInstance*>(popups[0].Instance));
    popups = Rule::PendingPopups(products, &data);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].Item->Id(), 41);
    At(now_ + 10min);
    EXPECT_NEAR(Rule::RemainingMinutes(&popups[0]), 20.0, 1e-6);
    // The clock already stands 10 minutes on, so this makes 40 minutes since creation, past the 30
    // allowed to both offers.
    At(now_ + 30min);
    EXPECT_EQ(Rule::Phase(products[1].get(), data.Find(41, "E1")), AlramPhase::Expired);
    EXPECT_TRUE(Rule::PendingPopups(products, &data).empty());
    // A purchase outranks expiry: offer 42 has run out by now but reads as purchased.
    data.Internal_MarkPurchased(const_cast<AlramInstance*>(data.Find(42, "")));
    EXPECT_EQ(Rule::Phase(products[2].get(), data.Find(42, "")), AlramPhase::Purchased);
}

TEST_F(AlramQueueRuleTest, RecordOperationsChangeOnlyWhatIsNew) {
    int changed = 0;
    auto sub = data.SubscribeOnChanged([&] { ++changed; });
    AlramInstance& a = data.Internal_AddInstance(1, "x");
    // The same id and payload give back the existing instance, so addresses are compared, and
    // listeners hear of one change only.
    EXPECT_EQ(&data.Internal_AddInstance(1, "x"), &a);
    EXPECT_EQ(changed, 1);
    data.Internal_MarkPopped(&a);
    data.Internal_MarkPopped(&a);
    data.Internal_MarkPopped(nullptr);
    // One addition and one first popup make 2; the repeated popup and the null instance notify
    // nobody.
    EXPECT_EQ(changed, 2);
    // Setting an equal event list is no change either.
    data.Internal_SetEvents(data.Events());
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(data.Find(1, "y"), nullptr);
}

}  // namespace
}  // namespace cb::player
