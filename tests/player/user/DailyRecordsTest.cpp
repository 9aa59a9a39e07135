// Attendance, daily missions and the account record: the day and week resets on the game
// clock around 00:00 UTC and Monday, and the stored texts.

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "player/user/UserAccountData.h"
#include "player/user/UserAttendanceData.h"
#include "player/user/UserDailyMissionData.h"
#include "tests/player/user/UserFixture.h"

namespace cb::player {
namespace {

using namespace cb::profile::testing;
using cb::tables::ResetDateType;

class DailyRecordsTest : public RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        cb::tables::SpecRowSet rows;
        cb::tables::DailyMissionRow m1;
        m1.Id = 1;
        m1.CodeName = "M1";
        m1.TargetValue = 5;
        m1.Score = 10;
        // Copied from M1, so both missions share the target of 5 and differ in score, 10 against
        // 30.
        cb::tables::DailyMissionRow m2 = m1;
        m2.Id = 2;
        m2.CodeName = "M2";
        m2.Score = 30;
        rows.DailyMission = {m1, m2};
        cb::tables::DailyMission_MilestoneRow day;
        day.Id = 1;
        day.ResetDateType = ResetDateType::Day;
        day.Step = 1;
        day.RequiredScore = 20;
        // The weekly row keeps step 1 of the daily one. A claim therefore has to be told apart by
        // its reset type as well as its step.
        cb::tables::DailyMission_MilestoneRow week = day;
        week.Id = 2;
        week.ResetDateType = ResetDateType::Week;
        week.RequiredScore = 40;
        rows.DailyMission_Milestone = {day, week};
        UseTables(std::move(rows));
    }
};

TEST_F(DailyRecordsTest, AttendanceCycleAroundMidnight) {
    UserAttendanceData data;
    EXPECT_TRUE(data.ShouldShowPopup());
    EXPECT_EQ(data.GetClaimedCount(), 0);
    SetNow(At(2026, 3, 4, 23, 59, 59));
    // Six claims within the same second all count. The method itself does not refuse a second
    // claim on one day; a caller has to ask IsClaimedToday first.
    for (int day = 1; day <= 6; ++day) data.Internal_Claim();
    EXPECT_EQ(data.GetCurrentDay(), 7);
    EXPECT_EQ(data.GetClaimedCount(), 6);
    data.Internal_Claim();  // day 7 wraps the cycle
    EXPECT_EQ(data.GetCurrentDay(), 1);
    // The stored day is back at 1, which alone would read as nothing claimed. Because the last
    // claim was today, it means a finished cycle of 7.
    EXPECT_EQ(data.GetClaimedCount(), 7);
    EXPECT_FALSE(data.ShouldShowPopup());
    SetNow(At(2026, 3, 5, 0, 0, 0));
    // One second later it is a new day, and the same stored day 1 now means a new cycle with no
    // claims.
    EXPECT_EQ(data.GetClaimedCount(), 0);
    EXPECT_TRUE(data.ShouldShowPopup());
    // A clock stepped back over midnight still counts the claim as today's.
    data.Internal_Claim();
    SetNow(At(2026, 3, 4, 23, 59, 58));
    EXPECT_TRUE(data.IsClaimedToday());

    data.Internal_SetCurrentDay(0);
    // Days are held to the range 1 to 7: 0 becomes 1 and 9 becomes 7.
    EXPECT_EQ(data.GetCurrentDay(), 1);
    data.Internal_SetCurrentDay(9);
    EXPECT_EQ(data.GetCurrentDay(), 7);
    data.Internal_ResetClaim();
    EXPECT_FALSE(data.IsClaimedToday());
    // Resetting the claim also returns the cycle from day 7 to day 1.
    EXPECT_EQ(data.GetCurrentDay(), 1);
}

TEST_F(DailyRecordsTest, AttendanceTexts) {
    UserAttendanceData data;
    SetNow(At(2026, 3, 4, 12));
    data.Internal_SetCurrentDay(3);
    data.Internal_Claim();
    // The claim time is written as text holding Unix seconds: 1772625600 is 2026-03-04 12:00 UTC.
    // The day is already 4 because the claim moved it on from 3.
    EXPECT_EQ(data.ToJson(), R"({"CurrentDay":4,"LastClaimDate":"1772625600"})");
    UserAttendanceData loaded;
    ASSERT_TRUE(loaded.LoadFromJson(data.ToJson()));
    EXPECT_TRUE(loaded.IsClaimedToday());
    EXPECT_EQ(loaded.GetCurrentDay(), 4);
    // The older text date forms still read; a day outside the cycle is held to it.
    ASSERT_TRUE(loaded.LoadFromJson(R"({"CurrentDay":12,"LastClaimDate":"2026-03-04"})"));
    EXPECT_EQ(loaded.GetCurrentDay(), 7);
    ASSERT_TRUE(loaded.LoadFromJson(R"({"LastClaimDate":"garbage"})"));
    // An unreadable date does not refuse the load; it counts as never claimed. The missing day
    // falls back to 1 and does not keep the 7 from the previous text.
    EXPECT_FALSE(loaded.IsClaimedToday());
    EXPECT_EQ(loaded.GetCurrentDay(), 1);
}

TEST_F(DailyRecordsTest, MissionProgressAndClaims) {
    UserDailyMissionData data;
    data.Internal_AddProgress("M1", 3, 5);
    data.Internal_AddProgress("M1", 4, 5);
    // 3 + 4 would be 7, but progress stops at the target of 5.
    EXPECT_EQ(data.GetProgress("M1"), 5);
    EXPECT_TRUE(data.IsCompleted("M1"));
    data.Internal_AddProgress("M1", 4, 5);
    EXPECT_EQ(data.GetProgress("M1"), 5);
    data.Internal_AddProgress("Free", 7, 0);
    data.Internal_AddProgress("Free", 7, 0);
    // A target of 0 sets no upper limit, so 7 + 7 stays 14. "Free" has no mission row and does not
    // become completed however far it gets.
    EXPECT_EQ(data.GetProgress("Free"), 14);
    EXPECT_FALSE(data.IsCompleted("Free"));

    EXPECT_TRUE(data.HasMissionClaimable());
    data.Internal_ClaimMission("M1", 10);
    data.Internal_ClaimMission("M1", 10);
    data.Internal_ClaimMission("Free", 99);  // not completed
    // Three claims were tried and only the first one paid: the second repeats it, and the third is
    // for a mission that is not completed.
    EXPECT_EQ(data.GetWeeklyScore(), 10);
    EXPECT_EQ(data.GetDailyScore(), 10);
    EXPECT_FALSE(data.HasMissionClaimable());
    // A score of 10 is below both the daily 20 and the weekly 40.
    EXPECT_FALSE(data.HasMilestoneClaimable());
    data.Internal_AddProgress("M2", 5, 5);
    data.Internal_ClaimMission("M2", 30);
    EXPECT_EQ(data.GetDailyScore(), 40);
    // 10 + 30 = 40 reaches the daily step and, exactly, the weekly one, so two milestones are open
    // at once.
    EXPECT_TRUE(data.HasMilestoneClaimable());
    data.Internal_ClaimMilestone(ResetDateType::Day, 1);
    EXPECT_TRUE(data.IsMilestoneClaimed(ResetDateType::Day, 1));
    EXPECT_FALSE(data.IsMilestoneClaimed(ResetDateType::Week, 1));
    EXPECT_TRUE(data.HasMilestoneClaimable());  // the week's step 1 at 40
    data.Internal_ClaimMilestone(ResetDateType::Week, 1);
    EXPECT_FALSE(data.HasClaimable());
}

// One row of the reset table: the moment the record is read again and which parts must have been
// cleared by then.
struct ResetCase {
    const char* Name;
    TimePoint Later;
    bool DayReset;
    bool WeekReset;
};

TEST_F(DailyRecordsTest, MissionResetsTableAroundMidnightAndMonday) {
    // Progress made on Sunday 2026-03-08 at 12:00.
    const ResetCase cases[] = {
        {"same day", At(2026, 3, 8, 23, 59, 59), false, false},
        {"Monday 00:00", At(2026, 3, 9, 0, 0, 0), true, true},
        {"Tuesday", At(2026, 3, 10, 8), true, true},
        {"clock stepped back to Saturday night", At(2026, 3, 7, 23, 59), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SetNow(At(2026, 3, 8, 12));
        // Each case gets its own record, filled on Sunday noon, so a reset in one case cannot
        // carry over into the next.
        UserDailyMissionData data;
        data.Internal_AddProgress("M1", 5, 5);
        data.Internal_ClaimMission("M1", 10);
        // Step 2 has no weekly row in the tables. The claim is recorded by type and step all the
        // same.
        data.Internal_ClaimMilestone(ResetDateType::Week, 2);
        // Cleared before the clock moves, so the dirty check at the end of the loop sees only what
        // the reads caused.
        data.ClearDirty();
        SetNow(c.Later);
        EXPECT_EQ(data.IsMissionClaimed("M1"), !c.DayReset);
        EXPECT_EQ(data.GetWeeklyScore(), c.WeekReset ? 0 : 10);
        EXPECT_EQ(data.IsMilestoneClaimed(ResetDateType::Week, 2), !c.WeekReset);
        // The reads themselves carry out the reset and mark the record. When nothing was reset,
        // reading leaves it clean, also with the clock set back.
        EXPECT_EQ(data.IsDirty(), c.DayReset || c.WeekReset);
    }
    // A day change inside the week keeps the weekly part.
    SetNow(At(2026, 3, 10, 12));
    // From a Sunday the next day is also the next week, so the table cannot show a day change
    // alone. Tuesday to Wednesday does.
    UserDailyMissionData data;
    data.Internal_AddProgress("M1", 5, 5);
    data.Internal_ClaimMission("M1", 10);
    SetNow(At(2026, 3, 11, 0, 0, 1));
    EXPECT_FALSE(data.IsMissionClaimed("M1"));
    EXPECT_EQ(data.GetWeeklyScore(), 10);
}

TEST_F(DailyRecordsTest, MissionTextRoundTripsAndNewStateResetsAtFirstUse) {
    UserDailyMissionData data;
    data.Internal_AddProgress("M1", 2, 5);
    data.Internal_ClaimMilestone(ResetDateType::Day, 3);
    UserDailyMissionData loaded;
    ASSERT_TRUE(loaded.LoadFromJson(data.ToJson()));
    EXPECT_EQ(loaded.ToJson(), data.ToJson());
    EXPECT_EQ(loaded.GetProgress("M1"), 2);
    // The stored reset dates are still current, so neither loading nor reading the progress had
    // anything to reset.
    EXPECT_FALSE(loaded.IsDirty());

    UserDailyMissionData fresh;
    int changed = 0;
    auto sub = fresh.OnChanged.Subscribe([&] { ++changed; });
    fresh.EnsureFresh();
    EXPECT_TRUE(fresh.IsDirty());
    // A new record has no reset date yet. Its first use sets one and marks the record for saving,
    // but does not notify subscribers.
    EXPECT_EQ(changed, 0);
    cb::log::LogCapture log;
    // Both texts are valid JSON of the wrong shape: a number as the code name, then a bare string
    // in place of a mission object.
    EXPECT_FALSE(fresh.LoadFromJson(R"({"Missions":[{"CodeName":1}]})"));
    EXPECT_FALSE(fresh.LoadFromJson(R"({"Missions":["M1"]})"));
}

TEST_F(DailyRecordsTest, AccountRecordIsIndentedAndClaimsOnce) {
    UserAccountData data;
    // The exact text matters here: this record is written over several lines with four spaces of
    // indent, unlike the compact records.
    EXPECT_EQ(data.ToJson(), "{\n    \"LinkRewardClaimed\": false\n}");
    data.Internal_MarkLinkRewardClaimed();
    EXPECT_TRUE(data.IsDirty());
    data.ClearDirty();
    data.Internal_MarkLinkRewardClaimed();
    EXPECT_FALSE(data.IsDirty());
    UserAccountData loaded;
    ASSERT_TRUE(loaded.LoadFromJson(data.ToJson()));
    EXPECT_TRUE(loaded.LinkRewardClaimed());
    ASSERT_TRUE(loaded.LoadFromJson(R"({"LinkRewardClaimed":true})"));  // compact older form
    EXPECT_TRUE(loaded.LinkRewardClaimed());
    cb::log::LogCapture log;
    EXPECT_FALSE(loaded.LoadFromJson("{oops"));
    // The flag was true before. A refused load puts it back to its default and leaves the failure
    // readable through IsLoadFailed.
    EXPECT_FALSE(loaded.LinkRewardClaimed());
    EXPECT_TRUE(loaded.IsLoadFailed());
}

}  // namespace
}  // namespace cb::player
