// The day- and week-gated rules on the server-synchronised clock, over one table of server times:
// before, at and after 00:00 UTC (on a Monday), the clock stepping back, the device clock set a
// day ahead, a server clock offset and a restart before the first answer. Attendance walks day 7
// to day 1, daily and weekly mission scores reset, the subscription day reward, the free and ad
// draws and a fund claim pay at most once per day (the fund once at all).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog/parse/SpecGachaSource.h"
#include "catalog/parse/SpecRewardTables.h"
#include "catalog/parse/SpecShopSource.h"
#include "core/clock/GameClock.h"
#include "core/clock/ServerClock.h"
#include "core/jobs/EventBus.h"
#include "domain/relic/reward/DungeonRewardHelper.h"
#include "platform/base/MemoryPreferences.h"
#include "player/user/UserAttendanceData.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserDailyMissionData.h"
#include "player/user/UserDungeonProgressData.h"
#include "player/user/UserTutorialData.h"
#include "profile/gacha/UserGachaData.h"
#include "profile/shop/UserFundData.h"
#include "profile/shop/UserSubscribeData.h"
#include "services/economy/AttendanceService.h"
#include "services/economy/DailyMissionService.h"
#include "services/economy/FundService.h"
#include "services/economy/GachaManager.h"
#include "services/economy/GachaService.h"
#include "services/economy/SubscribeService.h"
#include "support/ManualDeviceClock.h"
#include "tests/fixtures/UserFixture.h"
#include "tests/services/economy/EconomyFakes.h"

namespace cb::services {
namespace {

using namespace cb::services::testing;
using core::ServerClock;
using profile::testing::At;

// One day in seconds, the unit in which the device clock is moved.
constexpr double Day = 24 * 3600.0;

int64_t UnixOf(std::chrono::system_clock::time_point time) { return ServerClock::ToEpochSeconds(time); }

// Ignores the weights and takes the first entry. The draw pool of these tests has a single entry,
// so the result of a draw is fixed.
class FirstWeight final : public profile::IGachaRandom {
public:
    int32_t PickIndex(std::span<const int32_t>) override { return 0; }
};

// The services share one ledger and one clock, and their records live through the whole test, so a
// claim made in one step still counts in the next. Members that are built from others, such as
// ledger_, manager_ and gacha_, are declared after the ones they take.
class ServerTimeTableTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        // Clears what earlier tests left on the static bus. It has to happen before the mission
        // service is made, since that service counts the Login events sent over it.
        core::EventBus::ResetStatics();
        tables::SpecRowSet rows;
        rows.ServerItem = {profile::testing::CurrencyRow(1, "Coin", tables::CurrencyUseType::None)};
        // Day n pays n coins, and the seven rows make up one attendance cycle.
        for (int32_t day = 1; day <= 7; ++day) {
            tables::AttendanceRow row;
            row.Id = day;
            row.Day = day;
            row.Rewards = std::vector<std::string>{"Currency,Coin," + std::to_string(day)};
            rows.Attendance.push_back(row);
        }
        tables::DailyMissionRow mission;
        mission.Id = 1;
        mission.CodeName = "M10";
        // A single Login event reaches the target of 1, and claiming the mission adds 10 to the
        // daily and the weekly score.
        mission.EventKey = "Login";
        mission.TargetValue = 1;
        mission.Score = 10;
        rows.DailyMission = {mission};
        tables::ShopProd_SubscribeRow subscription;
        subscription.Id = 1;
        subscription.MaxDay = 0;
        subscription.DayRewards = std::vector<std::string>{"Currency,Coin,50"};
        rows.ShopProd_Subscribe = {subscription};
        tables::GachaRow gacha;
        gacha.Id = 1;
        gacha.CodeName = "G";
        gacha.Pool = std::vector<std::string>{"Currency,Coin,1,1"};
        // The free draw and the ad draw each have a limit of one a day, and the two limits are
        // counted apart.
        gacha.DailyAdCount = 1;
        gacha.DailyFreeCount = 1;
        rows.Gacha = {gacha};
        tables::FundRewardRow fund;
        fund.Id = 1;
        fund.FundId = 1;
        fund.DungeonClear = "Daily,Tower,1";
        fund.NormalRewards = std::vector<std::string>{"Currency,Coin,7"};
        rows.FundReward = {fund};
        UseTables(std::move(rows));
        // This already meets the fund's condition, Tower floor 1, so the first step can claim it.
        // When it pays nothing later, the reason is the earlier claim and not a missing clear.
        floors_.Cleared["Tower"] = 1;
        // This one extension is enough for the whole table: the day reward is still paid on 16
        // March, eight days after the start.
        subscriptions_.Internal_Extend(1, 0);

        // From here on the game clock is the server clock over the device clock.
        core::GameClock::Bind({}, {});
        // Ten seconds before midnight, so the two advances of five seconds in the table end
        // exactly at 00:00.
        device_.SetUtc(At(2026, 3, 8, 23, 59, 50));  // a Sunday
        ServerClock::BindDevice(&device_, &prefs_);
        // Starts the server clock as a new process would, with the device bound and no offset in
        // the still empty preferences.
        ServerClock::ResetStatics();

        // Needs the tables loaded above, as Lookup() reads them. The helper then takes these
        // reward tables and the services take the helper, so the order of these lines is fixed.
        rewardTables_ = std::make_unique<catalog::SpecRewardTables>(Lookup());
        helper_ = std::make_unique<domain::DungeonRewardHelper>(*rewardTables_, random_);
        attendance_ = std::make_unique<AttendanceService>(host_, attendanceRecord_, ledger_, *helper_);
        daily_ = std::make_unique<DailyMissionService>(host_, dailyRecord_, ledger_, *helper_, reporter_);
        subscribe_ = std::make_unique<SubscribeService>(host_, subscriptions_, ledger_, *helper_, shopSpec_);
        fund_ = std::make_unique<FundService>(host_, fundRecord_, floors_, purchases_, ledger_, *helper_);
    }
    void TearDown() override {
        // The mission service goes while the bus it listens on is still as it was; the bus is
        // cleared further down.
        daily_.reset();
        // The server clock is static and outlives the fixture, so it has to let go of device_ and
        // prefs_ before they are destroyed.
        ServerClock::BindDevice(nullptr, nullptr);
        ServerClock::ResetStatics();
        core::EventBus::ResetStatics();
        RecordTest::TearDown();
    }

    // What every gated rule pays at the current server time.
    std::string ClaimAll() {
        // Tries the six claims in turn and writes one word for each. A refused claim does not stop
        // the others, so one text shows the state of all the rules at this moment.
        std::string out;
        const auto attended = Await(attendance_->Claim({}));
        out += "attendance=" + (attended.Success ? std::to_string(attended.ClaimedDay) : std::string("-"));
        // Sent at each call and before the claim, so the mission is at its target whenever it is
        // tried. A "-" then means that it was already paid for the day.
        core::EventBus::Notify("Login", 1);
        const auto mission = Await(daily_->ClaimMission({"M10"}));
        out += " mission=" + std::string(mission.Success ? "paid" : "-");
        // This claim returns the rewards it paid, so an empty list means that nothing was due. The
        // fund claim below is read in the same way.
        out += " subscription=" + std::string(Await(subscribe_->ClaimDayReward(1)).empty() ? "-" : "paid");
        out += " free=" + std::string(Await(gacha_.DrawGacha({"G", 1, DrawType::Free})).Success ? "paid" : "-");
        out += " ad=" + std::string(Await(gacha_.DrawGacha({"G", 1, DrawType::Ad})).Success ? "paid" : "-");
        out += " fund=" + std::string(Await(fund_->Claim(1, 0)).empty() ? "-" : "paid");
        return out;
    }

    testsupport::ManualDeviceClock device_;
    MemoryPreferences prefs_;
    CountingHost host_;
    player::UserCurrencyData currency_;
    player::UserAttendanceData attendanceRecord_;
    player::UserDailyMissionData dailyRecord_;
    profile::UserSubscribeData subscriptions_;
    profile::UserGachaData draws_;
    player::UserTutorialData tutorial_;
    player::UserDungeonProgressData progress_;
    profile::UserFundData fundRecord_;
    Floors floors_;
    Purchases purchases_;
    ScriptedLedger ledger_{currency_};
    FirstPick random_;
    FirstWeight weights_;
    RecordingReporter reporter_;
    catalog::SpecShopSource shopSpec_;
    catalog::SpecGachaSource gachaSpec_;
    GachaManager manager_{draws_, &tutorial_, gachaSpec_, weights_};
    // Works on the same draws_ as manager_, so the daily counts of free and ad draws are kept in
    // one record.
    GachaService gacha_{host_, manager_, draws_, currency_, ledger_, progress_, gachaSpec_, {}};
    std::unique_ptr<catalog::SpecRewardTables> rewardTables_;
    std::unique_ptr<domain::DungeonRewardHelper> helper_;
    std::unique_ptr<AttendanceService> attendance_;
    std::unique_ptr<DailyMissionService> daily_;
    std::unique_ptr<SubscribeService> subscribe_;
    std::unique_ptr<FundService> fund_;
};

TEST_F(ServerTimeTableTest, EachDayPaysOnceWhateverTheClocksDo) {
    const auto sync = [this](std::chrono::system_clock::time_point server) { ServerClock::Sync(UnixOf(server)); };
    // The text ClaimAll gives when none of the six rules pays, used for the steps that leave Paid
    // empty.
    const std::string nothing = "attendance=- mission=- subscription=- free=- ad=- fund=-";
    struct Step {
        const char* Name;
        std::function<void()> Move;
        const char* Paid;  // the claims' outcomes; empty: nothing pays
        // The daily score is 10 after each step, because a new day clears it before the mission
        // pays again. The weekly score adds up: 10 on Monday, 20 on Tuesday and so on to 70 on
        // Sunday, and falls back to 10 on the next Monday.
        int32_t DayScore, WeekScore;  // the mission scores afterwards
    };
    // The steps build on each other: each begins with the clock and the claims left by the one
    // before, so moving or adding a step changes what the later ones should pay. Time that runs
    // backwards never pays again, since a day already claimed stays claimed. Attendance counts
    // claimed days and not calendar days, so it goes from 4 to 5 on Thursday although Wednesday by
    // the server paid nothing.
    const std::vector<Step> steps = {
        {"Sunday 23:59:50, the first answer", [&] { sync(At(2026, 3, 8, 23, 59, 50)); },
         "attendance=1 mission=paid subscription=paid free=paid ad=paid fund=paid", 10, 10},
        {"five seconds later, the same day", [&] { device_.Advance(5); }, "", 10, 10},
        {"the device clock set a day ahead", [&] { device_.JumpUtc(Day); }, "", 10, 10},
        {"00:00 UTC, a Monday", [&] { device_.Advance(5); },
         "attendance=2 mission=paid subscription=paid free=paid ad=paid fund=-", 10, 10},
        {"an answer two seconds back over midnight", [&] { sync(At(2026, 3, 8, 23, 59, 58)); }, "", 10, 10},
        {"a server clock an hour back", [&] { sync(At(2026, 3, 8, 23)); }, "", 10, 10},
        {"Monday noon", [&] { sync(At(2026, 3, 9, 12)); }, "", 10, 10},
        {"Tuesday 00:00:01", [&] { sync(At(2026, 3, 10, 0, 0, 1)); },
         "attendance=3 mission=paid subscription=paid free=paid ad=paid fund=-", 10, 20},
        // The offset kept from the last answer corrects the device clock after a restart; a
        // device clock set a further day ahead before the restart runs the day early, once.
        {"restart, device a further day ahead", [&] {
             // At Tuesday's answer the device reads 10 March 00:00:00 and the server 00:00:01, so
             // the kept offset is one second. The jump moves the device to 11 March, and after the
             // reset the time is built from the device clock and that offset: Wednesday 00:00:01.
             // This uses up Wednesday's claims, which is why Wednesday by the server pays nothing.
             device_.JumpUtc(Day);
             ServerClock::ResetStatics();
         },
         "attendance=4 mission=paid subscription=paid free=paid ad=paid fund=-", 10, 30},
        {"the first answer brings Tuesday back", [&] { sync(At(2026, 3, 10, 0, 0, 30)); }, "", 10, 30},
        {"Wednesday by the server", [&] { sync(At(2026, 3, 11, 0, 0, 40)); }, "", 10, 30},
        {"Thursday", [&] { sync(At(2026, 3, 12, 1)); },
         "attendance=5 mission=paid subscription=paid free=paid ad=paid fund=-", 10, 40},
        {"Friday", [&] { sync(At(2026, 3, 13, 1)); },
         "attendance=6 mission=paid subscription=paid free=paid ad=paid fund=-", 10, 50},
        {"Saturday", [&] { sync(At(2026, 3, 14, 1)); },
         "attendance=7 mission=paid subscription=paid free=paid ad=paid fund=-", 10, 60},
        {"Sunday: the cycle starts again", [&] { sync(At(2026, 3, 15, 1)); },
         "attendance=1 mission=paid subscription=paid free=paid ad=paid fund=-", 10, 70},
        {"Monday: a new week", [&] { sync(At(2026, 3, 16, 0, 0, 1)); },
         "attendance=2 mission=paid subscription=paid free=paid ad=paid fund=-", 10, 10},
    };
    for (const auto& step : steps) {
        step.Move();
        // The clock has to move before the claims, and the scores are read after them, because
        // claiming is what clears and raises them. An empty Paid is recognised by its first
        // character and replaced by the text for nothing.
        EXPECT_EQ(ClaimAll(), *step.Paid ? step.Paid : nothing) << step.Name;
        EXPECT_EQ(dailyRecord_.GetDailyScore(), step.DayScore) << step.Name;
        EXPECT_EQ(dailyRecord_.GetWeeklyScore(), step.WeekScore) << step.Name;
    }
}

}  // namespace
}  // namespace cb::services
