// Campaign progress and claimed milestones, dungeon entries with their day and week counts,
// the run progress with its pending result, and lobby dungeons.

#include <gtest/gtest.h>

#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/CampaignRewardEntry.h"
#include "domain/relic/reward/CardRewardPicker.h"
#include "platform/base/Log.h"
#include "profile/records/UserDataCatalog.h"
#include "profile/records/UserDataRegistry.h"
#include "player/user/PendingRewardItem.h"
#include "player/user/UserCampaignData.h"
#include "player/user/UserDungeonData.h"
#include "player/user/UserDungeonProgressData.h"
#include "player/user/UserLobbyDungeonData.h"
#include "tests/player/user/UserFixture.h"

namespace cb::player {
namespace {

using namespace cb::profile::testing;
using cb::domain::CampaignRewardEntry;

// The dungeons are one comma-separated text, and each code in it counts as one chapter: "D6,D7"
// makes two chapters and an empty text none.
cb::tables::CampaignRow MakeCampaign(int32_t id, std::string code, int32_t order, std::string dungeons) {
    cb::tables::CampaignRow row;
    row.Id = id;
    row.CampaignCodeName = std::move(code);
    row.Order = order;
    row.DungeonCodes = std::move(dungeons);
    return row;
}

class CampaignDungeonTest : public RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        cb::tables::SpecRowSet rows;
        // The campaigns have 5, 2, 1 and 0 chapters. The chapter counts and the migration of
        // "Empty" in the tests depend on these lengths.
        rows.Campaign = {MakeCampaign(1, "C1", 1, "D1,D2,D3,D4,D5"), MakeCampaign(2, "C2", 2, "D6,D7"),
                         MakeCampaign(3, "C3", 3, "D8"), MakeCampaign(4, "Empty", 4, "")};
        UseTables(std::move(rows));
    }
    // The tests bind the catalog to a registry that is a local variable of the test body. It is
    // destroyed before this runs, so the pointer has to be dropped here or the next test would
    // start with a dangling one.
    void TearDown() override {
        profile::UserDataCatalog::Bind(nullptr);
        RecordTest::TearDown();
    }
};

TEST_F(CampaignDungeonTest, RowsOfOlderRecordsAreMigratedOnce) {
    UserCampaignData data;
    // Records in this form carry only the highest chapter and no rows per chapter. The second one
    // claims chapter 2 in a campaign that has no chapters at all.
    ASSERT_TRUE(data.LoadFromJson(R"({"Records":[{"CampaignCode":"C1","HighestChapter":2,"IsCompleted":false},)"
                                  R"({"CampaignCode":"Empty","HighestChapter":2}]})"));
    // A highest chapter of 2 means chapters 0 and 1 were passed, so each of them gets row 1.
    // Chapter 2 itself has no known progress and stays at 0.
    EXPECT_EQ(data.GetHighestRow("C1", 0), 1);
    EXPECT_EQ(data.GetHighestRow("C1", 1), 1);
    EXPECT_EQ(data.GetHighestRow("C1", 2), 0);
    // The test has only loaded and read the record, yet filling in the rows marks it so that they
    // get saved.
    EXPECT_TRUE(data.IsDirty());
    // One entry for each passed chapter. Asking for chapter 2 did not add a third.
    EXPECT_EQ(data.Records()[0].ChapterRows.size(), 2u);
    // A campaign without chapters has nothing to migrate and is not re-saved on every read.
    data.ClearDirty();
    EXPECT_EQ(data.GetHighestRow("Empty", 0), 0);
    EXPECT_EQ(data.GetHighestRow("Empty", 0), 0);
    EXPECT_FALSE(data.IsDirty());
    EXPECT_EQ(data.GetHighestRow("None", 0), 0);
}

TEST_F(CampaignDungeonTest, ProgressEventsUnlocksAndTheClearedChapterCount) {
    UserCampaignData data;
    std::vector<std::string> events;
    // All three subscriptions write into one list, so the comparisons below check the order across
    // the kinds of event as well as their content.
    auto s1 = data.SubscribeHighestRowChanged(
        [&](const std::string& c, int32_t ch, int32_t row) { events.push_back(c + ":" + std::to_string(ch) + "=" + std::to_string(row)); });
    auto s2 = data.SubscribeCampaignCompletedChanged([&](const std::string& c) { events.push_back("done " + c); });
    auto s3 = data.SubscribeCampaignReset([&](const std::string& c) { events.push_back("reset " + c); });
    data.Internal_UpdateHighestRow("C1", 0, 4);
    // A row below the stored 4 is ignored and raises no event.
    data.Internal_UpdateHighestRow("C1", 0, 3);
    data.Internal_Complete("C2");
    data.ClearDirty();
    data.Internal_Complete("C2");
    // Completing a campaign again still marks the record dirty, although the list below shows no
    // second event for it.
    EXPECT_TRUE(data.IsDirty());
    EXPECT_EQ(events, (std::vector<std::string>{"C1:0=4", "done C2"}));

    const auto all = Lookup().AllCampaigns();
    // A campaign opens when the one directly before it in order is completed. C1 has none before
    // it, C2 waits for C1, and C3 is open because C2 is done even though C1 is not.
    EXPECT_TRUE(data.IsUnlocked("C1", all.get()));
    EXPECT_FALSE(data.IsUnlocked("C2", all.get()));
    EXPECT_TRUE(data.IsUnlocked("C3", all.get()));
    EXPECT_FALSE(data.IsUnlocked("Nope", all.get()));
    // Without the list of campaigns even the first one counts as locked.
    EXPECT_FALSE(data.IsUnlocked("C1", nullptr));
    // C2 is the only completed campaign, and its order is 2.
    EXPECT_EQ(data.GetMaxClearedOrderIndex(), 2);

    // Chapters passed count over every campaign, each up to its number of chapters.
    data.Internal_UpdateHighestChapter("C1", 3);
    data.Internal_UpdateHighestChapter("C1", 1);
    data.Internal_UpdateHighestChapter("C2", 2);
    data.Internal_UpdateHighestChapter("C3", 9);
    EXPECT_EQ(data.GetHighestChapter("C1"), 3);
    // C1 gives 3 of its 5 chapters, C2 both of its 2, and the 9 stored for C3 is held to its
    // single chapter: 3 + 2 + 1 = 6. The lower update of C1 to 1 changed nothing.
    EXPECT_EQ(data.GetClearedChapterCount(), 6);

    profile::UserDataRegistry registry;
    // The registry takes ownership of the record and hands back a reference, which is valid only
    // while the registry lives.
    auto& campaigns = registry.Add(std::make_unique<UserCampaignData>());
    auto& dungeons = registry.Add(std::make_unique<UserDungeonData>());
    EXPECT_EQ(dungeons.GetClearedChapterCount(), 0);  // nothing bound
    profile::UserDataCatalog::Bind(&registry);
    EXPECT_EQ(dungeons.GetClearedChapterCount(), 0);
    campaigns.Internal_UpdateHighestChapter("C1", 2);
    // The dungeon record takes this number from the campaign record of the bound registry. The
    // separate "data" record, with its 6 chapters, is not in that registry and has no part in it.
    EXPECT_EQ(dungeons.GetClearedChapterCount(), 2);

    events.clear();
    data.Internal_ResetCampaignProgress("C2");
    data.Internal_ResetCampaignProgress("Nope");
    // Taking back a completion also raises the completed-changed event, and it comes before the
    // reset event. A listener therefore has to read IsCompleted and must not take the event itself
    // as a completion. The unknown campaign raises nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"done C2", "reset C2"}));
    EXPECT_FALSE(data.IsCompleted("C2"));

    UserCampaignData loaded;
    ASSERT_TRUE(loaded.LoadFromJson(data.ToJson()));
    // Comparing the two texts covers every stored field at once, without naming them one by one.
    EXPECT_EQ(loaded.ToJson(), data.ToJson());
}

TEST_F(CampaignDungeonTest, MilestoneRequirementsAndClaims) {
    profile::UserDataRegistry registry;
    auto& campaigns = registry.Add(std::make_unique<UserCampaignData>());
    auto& rewards = registry.Add(std::make_unique<UserCampaignRewardData>());
    CampaignRewardEntry milestone;
    milestone.CampaignCode = "C1";
    milestone.ChapterIndex = 1;
    milestone.LocalClearFloor = 4;
    // The boss entry is a copy with the same campaign, chapter and floor, so any different answer
    // below comes from the boss flag.
    CampaignRewardEntry boss = milestone;
    boss.IsChapterBoss = true;

    EXPECT_FALSE(UserCampaignData::IsRequirementMet(&milestone));  // nothing bound
    profile::UserDataCatalog::Bind(&registry);
    campaigns.Internal_UpdateHighestChapter("C1", 1);
    campaigns.Internal_UpdateHighestRow("C1", 1, 3);
    // The chapter has been reached, but row 3 is still below the required floor 4.
    EXPECT_FALSE(UserCampaignData::IsRequirementMet(&milestone));
    campaigns.Internal_UpdateHighestRow("C1", 1, 4);
    EXPECT_TRUE(UserCampaignData::IsRequirementMet(&milestone));
    // For a boss entry the row is not enough. The chapter has to be passed, so the highest chapter
    // must go beyond chapter index 1, which happens with the update to 2.
    EXPECT_FALSE(UserCampaignData::IsRequirementMet(&boss));
    campaigns.Internal_UpdateHighestChapter("C1", 2);
    EXPECT_TRUE(UserCampaignData::IsRequirementMet(&boss));
    EXPECT_FALSE(UserCampaignData::IsRequirementMet(nullptr));

    rewards.Internal_Claim("C1", 0);
    rewards.Internal_Claim("C1", 0);
    // Claiming twice stores one key, made of the campaign code, an underscore and the index.
    EXPECT_EQ(rewards.ToJson(), R"({"ClaimedKeys":["C1_0"]})");
    EXPECT_TRUE(rewards.IsClaimed("C1", 0));
    EXPECT_FALSE(rewards.IsClaimed("C1", 1));
    rewards.ClearDirty();
    rewards.Internal_Unclaim("C1", 5);
    // Index 5 was never claimed, and taking it back still marks the record.
    EXPECT_TRUE(rewards.IsDirty());
    EXPECT_FALSE(rewards.HasCampaignClaimable());  // the test campaigns carry no milestones
}

TEST_F(CampaignDungeonTest, EntryCountsByDayAndWeek) {
    UserDungeonData data;
    SetNow(At(2026, 3, 4, 10));  // Wednesday
    data.Internal_Entry("D1");
    data.Internal_Entry("D1");
    EXPECT_EQ(data.GetTodayEntryCount("D1"), 2);
    // Exactly midnight already belongs to the new day, while Wednesday and Thursday share a week,
    // so only the day's count reads 0.
    SetNow(At(2026, 3, 5, 0, 0, 0));
    EXPECT_EQ(data.GetTodayEntryCount("D1"), 0);
    EXPECT_EQ(data.GetWeekEntryCount("D1"), 2);
    // Taking back today an entry of yesterday lowers only the total and the week.
    data.Internal_Undo("D1");
    // The stored day count is still yesterday's 2. The getter answers 0 because the date differs,
    // and the stored number is replaced only when the next entry is made.
    EXPECT_EQ(data.Get("D1")->Counts().TodayCount, 2);
    EXPECT_EQ(data.GetTotalEntryCount("D1"), 1);
    EXPECT_EQ(data.GetWeekEntryCount("D1"), 1);
    data.Internal_Entry("D1");
    // The first entry of the new day starts the count again at 1 instead of adding to the old 2,
    // while the week goes from 1 to 2.
    EXPECT_EQ(data.GetTodayEntryCount("D1"), 1);
    EXPECT_EQ(data.GetWeekEntryCount("D1"), 2);
    SetNow(At(2026, 3, 9, 0, 0, 0));  // Monday
    data.Internal_Entry("D1");
    // Monday at midnight starts a new week, so this entry is its first. The total carries on: 1
    // after the undo, then two more entries make 3.
    EXPECT_EQ(data.GetWeekEntryCount("D1"), 1);
    EXPECT_EQ(data.GetTotalEntryCount("D1"), 3);

    UserDungeonData clean;
    clean.Internal_Undo("Never");
    clean.Internal_Entry("");
    // Taking back an entry of an unknown dungeon and entering an empty code both leave the record
    // untouched, without creating an item.
    EXPECT_FALSE(clean.IsDirty());
    EXPECT_TRUE(clean.Datas().empty());

    std::vector<int32_t> stages;
    auto sub = data.SubscribeHighestStageChanged([&](const std::string&, int32_t s) { stages.push_back(s); });
    data.Internal_UpdateHighestStage("D1", 5);
    data.Internal_UpdateHighestStage("D1", 2);
    // The lower stage 2 does not replace the 5, but the event is raised again and carries the kept
    // value.
    EXPECT_EQ(stages, (std::vector<int32_t>{5, 5}));

    UserDungeonData loaded;
    ASSERT_TRUE(loaded.LoadFromJson(data.ToJson()));
    EXPECT_EQ(loaded.ToJson(), data.ToJson());
}

TEST_F(CampaignDungeonTest, DungeonTextsCurrentAndOlderForms) {
    UserDungeonData data;
    // This form is told apart by its "Items" list. Both entries name D1, and only the first one
    // has entry counts.
    ASSERT_TRUE(data.LoadFromJson(
        R"({"Items":[{"_dungeonCodeName":"D1","_entryCountData":{"_totalCount":4,"_todayCount":1,"_weekCount":2,"_lastDate":""},"_highestStage":3},)"
        R"({"_dungeonCodeName":"D1","_highestStage":7}],"HasPlayed":true,"PrologueSeen":true})"));
    EXPECT_FALSE(data.HasPlayed());  // the older form has no played flag
    EXPECT_TRUE(data.PrologueSeen());
    // The duplicate stays in the list; it is only the lookup by code that settles on one of them.
    EXPECT_EQ(data.Datas().size(), 2u);
    EXPECT_EQ(data.GetHighestStage("D1"), 7);  // the later of two entries is indexed
    // Lookup finds the second entry, which has no counts, so the 1 in the first entry does not
    // show.
    EXPECT_EQ(data.GetTodayEntryCount("D1"), 0);

    ASSERT_TRUE(data.LoadFromJson(R"({"HasPlayed":true,"PrologueSeen":false,"Dungeons":[]})"));
    EXPECT_TRUE(data.HasPlayed());
    data.ClearDirty();
    data.Internal_MarkPlayed();
    // The flag was already set by the loaded text, so marking it again is no change.
    EXPECT_FALSE(data.IsDirty());
    cb::log::LogCapture log;
    // The counts have to be an object; an array in their place refuses the load.
    EXPECT_FALSE(data.LoadFromJson(R"({"Dungeons":[{"_entryCountData":[]}]})"));
}

TEST_F(CampaignDungeonTest, RunProgressFromEntryToResult) {
    UserDungeonProgressData data;
    // Before any run there is no list of graphs and so no current dungeon code.
    EXPECT_FALSE(data.Data().DungeonCode());
    EXPECT_FALSE(data.IsCampaign());
    const std::vector<std::string> graphs{"D1", "D2"};
    profile::CampaignPityState pity{2, 1, 0.5f, 0.25f};
    data.Internal_SetPityState(&pity);
    data.Internal_EntryRun(RunSourceKind::Lobby, "L1", &graphs, 42);
    EXPECT_EQ(data.Data().PityState, pity);  // a lobby run keeps the pity
    EXPECT_EQ(data.Data().LobbyCode(), "L1");
    data.Internal_EntryRun(RunSourceKind::Campaign, "C1", &graphs, 42);
    // A campaign run starts with a fresh pity state, unlike the lobby run before it.
    EXPECT_EQ(data.Data().PityState, profile::CampaignPityState{});
    EXPECT_TRUE(data.IsCampaign());
    EXPECT_EQ(data.Data().DungeonCode(), "D1");
    cb::domain::PityUpdate update;
    update.RareAppeared = true;
    update.NewRareAdjust = 0.75f;
    update.NewMissHeroCount = 3;
    data.Internal_UpdatePityState(update);
    // The campaign entry left this state at its defaults, so the 3 and the 0.75 come from the
    // update alone.
    EXPECT_EQ(data.Data().PityState, (profile::CampaignPityState{0, 3, 0.75f, 0.0f}));
    data.Internal_AdvanceGraph("save1");
    EXPECT_EQ(data.Data().DungeonCode(), "D2");
    data.Internal_AdvanceGraph("save2");
    // With two graphs, the first advance moves from D1 to D2 and the second goes past the end.
    // That leaves no dungeon code rather than repeating the last one.
    EXPECT_FALSE(data.Data().DungeonCode());

    data.Internal_SetFreshRestart(true);
    data.Internal_SetPendingResult(true, nullptr, "detail");
    EXPECT_TRUE(data.Data().AwaitingResult);
    // A null reward list is accepted and stored as an empty one.
    EXPECT_TRUE(data.Data().ResultRewards.empty());
    const std::vector<PendingRewardItem> rewards{{cb::text::ObtainableItemType::Equip, "E1", 1, cb::text::Grade::S, 2}};
    // The second result replaces the first. It gives the round trip below a filled reward entry to
    // carry.
    data.Internal_SetPendingResult(false, &rewards, "");
    UserDungeonProgressData loaded;
    ASSERT_TRUE(loaded.LoadFromJson(data.ToJson()));
    EXPECT_EQ(loaded.ToJson(), data.ToJson());
    EXPECT_EQ(loaded.Data().ResultRewards, rewards);
    data.Internal_ClearBlob();
    EXPECT_FALSE(data.Data().AwaitingResult);
    EXPECT_TRUE(data.Data().SaveBlob.empty());
    // Clearing the blob also ends the wait for a result, but the restart flag set earlier survives
    // it.
    EXPECT_TRUE(data.Data().FreshRestart);

    cb::log::LogCapture log;
    // The first two texts hold enum numbers outside the known kinds. The third is a valid JSON
    // number, but 1e60 is beyond the range of a float, and it is refused rather than turned into
    // infinity.
    for (const char* bad : {R"({"SourceKind":7})", R"({"ResultRewards":[{"Type":9}]})",
                            R"({"PityState":{"RareAdjust":1e60}})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(loaded.LoadFromJson(bad));
    }
}

TEST(PendingRewardItem, SnapshotsSkipRandomRewards) {
    cb::log::LogCapture log;
    const std::vector<cb::text::ObtainableItem> items{cb::text::CurrencyObtain("Coin", 5),
                                                      cb::text::ObtainableItem::FromRandom("R1"),
                                                      cb::text::ObtainableItem::FromCard("C1", 2)};
    const auto snapshots = PendingRewardItem::FromList(items);
    // The random reward in the middle is dropped with one logged error. The list closes up, so
    // snapshot 1 corresponds to item 2 of the source list.
    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(snapshots[1].Type, cb::text::ObtainableItemType::Card);
    EXPECT_EQ(log.Count(cb::log::Level::Error, "[PendingRewardItem]"), 1);
    EXPECT_EQ(PendingRewardItem::ToList(snapshots)[1], items[2]);
    PendingRewardItem odd{cb::text::ObtainableItemType::Random, "X", 3};
    // A snapshot of the random kind can still be built by hand. It turns into a currency with the
    // same code and amount.
    EXPECT_EQ(odd.ToObtainable(), cb::text::ObtainableItem(cb::text::CurrencyObtain("X", 3)));
    EXPECT_EQ(PendingRewardItem::ResolveCode(&items[1]), std::nullopt);
}

TEST(UserLobbyDungeonData, FloorsAndPaidStages) {
    UserLobbyDungeonData data;
    data.Internal_SetEverPaidStage("L1", 3);
    data.Internal_SetEverPaidStage("L1", 2);
    // The paid stage only rises here; the later 2 does not lower the 3.
    EXPECT_EQ(data.GetEverPaidStage("L1"), 3);
    data.ClearDirty();
    data.Internal_SetEverPaidStage("L2", 0);  // creates without marking
    EXPECT_FALSE(data.IsDirty());
    EXPECT_NE(data.Get("L2"), nullptr);
    std::vector<std::string> changed;
    auto sub = data.SubscribeChanged([&](const std::string& c) { changed.push_back(c); });
    data.Internal_AdvanceFloor("L1");
    data.Internal_AdvanceFloor("");
    EXPECT_EQ(data.GetClearedFloor("L1"), 1);
    // Clearing a floor puts the paid stage back to 0, so the 3 belonged to the previous floor
    // only.
    EXPECT_EQ(data.GetEverPaidStage("L1"), 0);
    // The empty code changes nothing and notifies nobody.
    EXPECT_EQ(changed, std::vector<std::string>{"L1"});
    data.Internal_SetActive("L1");
    UserLobbyDungeonData loaded;
    ASSERT_TRUE(loaded.LoadFromJson(data.ToJson()));
    EXPECT_EQ(loaded.ToJson(), data.ToJson());
    ASSERT_TRUE(loaded.LoadFromJson(R"({"ActiveCode":"L9"})"));
    EXPECT_EQ(loaded.ActiveCode(), "L9");
    // Loading replaces the whole record, so the floor of L1 from the earlier text is gone.
    EXPECT_EQ(loaded.GetClearedFloor("L1"), 0);
}

}  // namespace
}  // namespace cb::player
