// The campaign to play next: the first one in order the campaign record leaves incomplete, the
// last one once all are complete, nothing without tables, and a change notice on every refresh.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "domain/dungeon/Campaign.h"
#include "lobby/campaign/CampaignHandler.h"
#include "player/user/UserCampaignData.h"
#include "profile/records/UserDataCatalog.h"
#include "profile/records/UserDataRegistry.h"
#include "tests/fixtures/LookupFixture.h"
#include "tests/fixtures/UserFixture.h"

namespace cb::lobby {
namespace {

// Gives each test an empty campaign record, reachable through the global catalog from which the
// handler gets it. The registry owns the record; the campaign pointer is a way to complete
// campaigns directly.
class CampaignHandlerTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        campaign = &records.Add(std::make_unique<player::UserCampaignData>());
        profile::UserDataCatalog::Bind(&records);
    }
    void TearDown() override {
        // The catalog is global and the registry belongs to this fixture, so it has to be unbound
        // here, or the catalog would point at a registry that is gone once the test ends.
        profile::UserDataCatalog::Bind(nullptr);
        RecordTest::TearDown();
    }
    // Campaigns listed out of order, one of order 0 (never listed), so the list order is the
    // campaigns' order and not the rows'.
    void UseCampaigns() {
        using tables::testing::MakeCampaign;
        tables::SpecRowSet rows;
        // The third argument is the campaign's order. Sorted by it, and without the hidden one,
        // the list is First, Second, Third, at indices 0, 1 and 2.
        rows.Campaign = {MakeCampaign(3, "Third", 3, "D3"), MakeCampaign(1, "First", 1, "D1"),
                         MakeCampaign(9, "Hidden", 0, "D9"), MakeCampaign(2, "Second", 2, "D2")};
        UseTables(std::move(rows));
    }

    profile::UserDataRegistry records;
    player::UserCampaignData* campaign = nullptr;
};

TEST_F(CampaignHandlerTest, TheFirstIncompleteCampaignInOrderIsCurrent) {
    struct Case {
        const char* Name;
        std::vector<std::string> Completed;
        const char* Current;
        int32_t Index;
    };
    const std::vector<Case> cases = {
        {"none completed", {}, "First", 0},
        {"first two completed", {"First", "Second"}, "Third", 2},
        {"all completed: the last, not none", {"First", "Second", "Third"}, "Third", 2},
        {"a later one completed before an earlier", {"Second"}, "First", 0},
        {"the first and third completed", {"First", "Third"}, "Second", 1},
        {"a completed code no table lists", {"Hidden", "Elsewhere"}, "First", 0},
    };
    UseCampaigns();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Completions add up in the record, so it is emptied before each case. Otherwise the case
        // that completes just "Second" would still find all three done from the case before it.
        records.Get(profile::UserDataKind::Campaign)->LoadFromJson("{}");
        for (const auto& code : c.Completed) campaign->Internal_Complete(code);
        // Built after the record is filled: the constructor already picks the current campaign,
        // and no Refresh is called here.
        const CampaignHandler handler;
        ASSERT_NE(handler.CurrentCampaign(), nullptr);
        EXPECT_EQ(handler.CurrentCampaign()->CodeName(), c.Current);
        EXPECT_EQ(handler.CurrentCampaignIndex(), c.Index);
        EXPECT_EQ(handler.AllCampaignCodes(), (std::vector<std::string>{"First", "Second", "Third"}));
    }
}

TEST_F(CampaignHandlerTest, RefreshReadsTheRecordNowAndAlwaysRaisesTheChange) {
    UseCampaigns();
    CampaignHandler handler;
    int32_t changes = 0;
    // Subscribed after construction, so the count starts with the first explicit Refresh. The
    // subscription is held in a variable for as long as changes are to be counted.
    const auto subscription = handler.OnChanged.Subscribe([&] { ++changes; });
    handler.Refresh();
    EXPECT_EQ(changes, 1);  // nothing changed, still raised
    EXPECT_EQ(handler.CurrentCampaign()->CodeName(), "First");

    campaign->Internal_Complete("First");
    EXPECT_EQ(handler.CurrentCampaign()->CodeName(), "First");  // only a refresh picks it up
    handler.Refresh();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(handler.CurrentCampaign()->CodeName(), "Second");
    EXPECT_EQ(handler.CurrentCampaignIndex(), 1);
}

TEST_F(CampaignHandlerTest, WithoutTablesOrCampaignsThereIsNoCampaign) {
    struct Case {
        const char* Name;
        bool Tables;
    };
    // The case without tables has to run first, as the tables loaded by the second one would still
    // be there afterwards.
    for (const Case c : {Case{"tables not loaded", false}, Case{"no campaign of order 1 or more", true}}) {
        SCOPED_TRACE(c.Name);
        if (c.Tables) {
            tables::SpecRowSet rows;
            rows.Campaign = {tables::testing::MakeCampaign(9, "Hidden", 0, "D9")};
            UseTables(std::move(rows));
        }
        CampaignHandler handler;
        // Starts from an index that no list here can hold, so the 0 expected below shows that
        // Refresh puts it back and not merely that it was never set.
        handler.SetCurrentCampaignIndex(5);
        int32_t changes = 0;
        const auto subscription = handler.OnChanged.Subscribe([&] { ++changes; });
        handler.Refresh();
        EXPECT_EQ(handler.CurrentCampaign(), nullptr);
        EXPECT_EQ(handler.CurrentCampaignIndex(), 0);
        EXPECT_TRUE(handler.AllCampaignCodes().empty());
        EXPECT_EQ(changes, 1);
    }
}

TEST_F(CampaignHandlerTest, WithoutACampaignRecordTheFirstCampaignIsCurrent) {
    UseCampaigns();
    campaign->Internal_Complete("First");
    // The record still says that First is complete, but the handler can no longer reach it through
    // the catalog. It then treats nothing as completed and stays on the first campaign instead of
    // returning none.
    profile::UserDataCatalog::Bind(nullptr);
    const CampaignHandler handler;
    ASSERT_NE(handler.CurrentCampaign(), nullptr);
    EXPECT_EQ(handler.CurrentCampaign()->CodeName(), "First");
}

}  // namespace
}  // namespace cb::lobby
