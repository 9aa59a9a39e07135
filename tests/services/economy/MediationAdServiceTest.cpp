// Rewarded ads over a scripted mediation service on the virtual frame clock: the answers of a
// show from the callbacks, the refusals before a show, the reports, and the load retries with
// their capped, jittered back-off.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/services/CountingHost.h"
#include "fixtures/session/GateRecorders.h"
#include "platform/base/Log.h"
#include "services/economy/MediationAdService.h"
#include "services/economy/MockAdService.h"

namespace cb::services {
namespace {

// Records what the service asks for and fires nothing by itself: a test plays the ad SDK by
// calling the functions in On. Ready starts true, so a test that wants "no ad available" has to
// clear it.
class ScriptedMediation final : public platform::device::IRewardedAdMediation {
public:
    platform::device::RewardedAdCallbacks On;
    bool Initialized = false;
    bool Ready = true;
    std::vector<std::string> Calls;
    // Load times on the frame clock.
    std::vector<double> Loads;
    std::function<double()> Now;

    void SetCallbacks(platform::device::RewardedAdCallbacks callbacks) override { On = std::move(callbacks); }
    void Initialize() override {
        Calls.push_back("Initialize");
        // Only the flag changes here. The Initialized callback is separate, and a test has to fire
        // it by hand.
        Initialized = true;
    }
    bool IsInitialized() const override { return Initialized; }
    void SetVerboseLogging(bool) override {}
    void LoadRewardedAd(const std::string& unitId) override {
        Calls.push_back("Load " + unitId);
        Loads.push_back(Now ? Now() : 0.0);
    }
    bool IsRewardedAdReady(const std::string&) const override { return Ready; }
    void ShowRewardedAd(const std::string& unitId) override { Calls.push_back("Show " + unitId); }
};

// Writes reports as lines of text, so a test can compare content and order in one check. Overlays
// is a balance, up on push and down on pop; 0 after a show means that each push was matched by a
// pop.
class RecordingAdReporter final : public IAdReporter {
public:
    std::vector<std::string> Lines;
    int Overlays = 0;
    void NativePrompt(std::string_view kind, std::string_view at, std::string_view state) override {
        Lines.push_back("prompt " + std::string(kind) + " " + std::string(at) + " " + std::string(state));
    }
    void MediationInitialized() override {}
    void AdStart(const std::string& at) override { Lines.push_back("start " + at); }
    void AdReward(const std::string& at, const std::string& reward, const std::string& amount) override {
        Lines.push_back("reward " + at + " " + reward + " " + amount);
    }
    void AdFail(const std::string& at, std::string_view reason) override { Lines.push_back("fail " + at + " " + std::string(reason)); }
    void AdClick(const std::string& at) override { Lines.push_back("click " + at); }
    void AdRevenuePaid(double revenue, const std::string& network, const std::string& unitId, const std::string& at) override {
        // Revenue is written in whole thousandths, so 0.02 appears as 20 and the lines hold no
        // floating-point text.
        Lines.push_back("revenue " + std::to_string(static_cast<int>(revenue * 1000)) + " " + network + " " + unitId + " " + at);
    }
    void PushExternalOverlay() override { ++Overlays; }
    void PopExternalOverlay() override { --Overlays; }
};

class MediationAdServiceTest : public ::testing::Test {
protected:
    void Make() {
        // Set on each Make, because tests replace mediation_ with a fresh object that has no
        // clock, and Loads would then record 0 for each load.
        mediation_.Now = [this] { return pump_.Now(); };
        AdSettings settings;
        // The settings read the fixture's fields when called, so a test can change the unit id or
        // the ad removal after the service is built.
        settings.Enabled = [this] { return enabled_; };
        settings.UnitId = [this] { return unit_; };
        settings.AdRemoved = [this] { return adRemoved_; };
        settings.Jitter = [this] { return jitter_; };
        service_ = std::make_unique<MediationAdService>(mediation_, reporter_, std::move(settings));
    }
    // Brings the service to the point where an ad is loaded, by firing the callbacks the SDK would
    // send. The lines are cleared at the end so that a test sees only the reports of its own
    // shows.
    void Start() {
        Make();
        service_->Initialize();
        mediation_.On.Initialized();
        mediation_.On.Loaded(unit_);
        reporter_.Lines.clear();
    }
    // Runs the show to its end, so it suits shows that are answered without a callback, such as
    // refusals. A show that waits for the SDK is started directly and kept as a task.
    AdWatchResult Show() { return pump_.Run(service_->ShowRewardedAd("stamina", "Stamina", "5")); }

    log::LogCapture logs_;
    testsession::FramePump pump_;
    ScriptedMediation mediation_;
    RecordingAdReporter reporter_;
    bool enabled_ = true;
    std::string unit_ = "unit-7";
    bool adRemoved_ = false;
    double jitter_ = 0.0;
    std::unique_ptr<MediationAdService> service_;
};

// The expected waits follow base * (1 + jitter / 4), with the jitter held to 0..1 and the base
// doubling from 2 to 64. Jitter 0.5 gives 2 * 1.125 = 2.25, and 7.0 counts as 1, giving 2 * 1.25 =
// 2.5. The cap applies before the jitter, so the longest wait is 64 * 1.25 = 80, not 64.
TEST_F(MediationAdServiceTest, RetryWaitsDoubleUpToTheCapAndJitterOnlyLengthensThem) {
    struct Case {
        double Jitter;
        std::vector<double> Waits;
    };
    const std::vector<Case> cases = {
        {0.0, {2, 4, 8, 16, 32, 64, 64}},
        {0.5, {2.25, 4.5, 9, 18, 36, 72, 72}},
        {7.0, {2.5, 5, 10, 20, 40, 80, 80}},    // out of range: at most a quarter longer
        {-3.0, {2, 4, 8, 16, 32, 64, 64}},     // never shorter
    };
    for (const auto& c : cases) {
        // A fresh fake and, through Start, a new service let each case begin at the first wait.
        mediation_ = ScriptedMediation{};
        jitter_ = c.Jitter;
        Start();
        std::vector<double> waits;
        for (size_t i = 0; i < c.Waits.size(); ++i) {
            const double failedAt = pump_.Now();
            // Taken before the failure is reported, so the loop below runs frames until a new load
            // is recorded.
            const size_t loads = mediation_.Loads.size();
            mediation_.On.LoadFailed(unit_, "no network");
            while (mediation_.Loads.size() == loads) pump_.Frame();
            waits.push_back(mediation_.Loads.back() - failedAt);
        }
        ASSERT_EQ(waits.size(), c.Waits.size());
        for (size_t i = 0; i < waits.size(); ++i) {
            EXPECT_GE(waits[i], c.Waits[i] - 1e-9) << c.Jitter << " #" << i;
            // A retry can start only on a frame, so it may come slightly after the exact wait. The
            // lower bound allows just for rounding, since a retry must not come early.
            EXPECT_LT(waits[i], c.Waits[i] + 0.05) << c.Jitter << " #" << i;
        }
        // The service is destroyed before the next round overwrites the fake it refers to.
        service_.reset();
    }
}

TEST_F(MediationAdServiceTest, ALoadResetsTheBackOffAndDisposeCancelsARetry) {
    Start();
    mediation_.On.LoadFailed(unit_, "e");
    // Just past the first wait of 2 s, so the retry has run before the next failure is reported.
    pump_.RunFor(2.1);
    mediation_.On.LoadFailed(unit_, "e");  // the second in a row: 4 s
    pump_.RunFor(4.1);
    // Without this load the next failure would be the third in a row and wait 8 s. A retry within
    // 2.1 s shows that the count started again.
    mediation_.On.Loaded(unit_);
    const double failedAt = pump_.Now();
    mediation_.On.LoadFailed(unit_, "e");
    const size_t loads = mediation_.Loads.size();
    pump_.RunFor(2.1);
    ASSERT_EQ(mediation_.Loads.size(), loads + 1);
    EXPECT_LT(mediation_.Loads.back() - failedAt, 2.1);

    // The second failure since the load, so its retry would be due after 4 s. The 10 s run passes
    // that, and the unchanged load count shows that Dispose cancelled it.
    mediation_.On.LoadFailed(unit_, "e");
    service_->Dispose();
    pump_.RunFor(10);
    EXPECT_EQ(mediation_.Loads.size(), loads + 1);
}

TEST_F(MediationAdServiceTest, ShowAnswersFromTheCallbacks) {
    Start();
    // Closed before the reward: Skipped, nothing reported but the start, the next ad loaded.
    auto skipped = service_->ShowRewardedAd("revive", "Revive", "");
    EXPECT_EQ(reporter_.Overlays, 1);
    EXPECT_FALSE(service_->IsRewardedAdReady());  // a show is pending
    mediation_.On.RevenuePaid(unit_, {0.012, "NetA"});
    mediation_.On.Hidden(unit_);
    EXPECT_EQ(pump_.Run(std::move(skipped)), AdWatchResult::Skipped);
    EXPECT_EQ(reporter_.Lines, std::vector<std::string>{"start revive"});
    EXPECT_EQ(reporter_.Overlays, 0);

    // Rewarded: the reward and the revenue of this show, once.
    reporter_.Lines.clear();
    auto watched = service_->ShowRewardedAd("gacha", "Draw", "1");
    mediation_.On.Clicked(unit_);
    // The revenue arrives before the reward here but is reported after it. With the skipped show
    // above, whose revenue was never reported, this shows that the revenue is held until the show
    // has earned its reward.
    mediation_.On.RevenuePaid(unit_, {0.02, "NetB"});
    mediation_.On.RewardReceived(unit_);
    mediation_.On.Hidden(unit_);
    EXPECT_EQ(pump_.Run(std::move(watched)), AdWatchResult::Rewarded);
    EXPECT_EQ(reporter_.Lines, (std::vector<std::string>{"start gacha", "click gacha", "reward gacha Draw 1",
                                                         "revenue 20 NetB unit-7 gacha"}));

    reporter_.Lines.clear();
    auto failed = service_->ShowRewardedAd("shop_product", "Gem", "10");
    // The SDK's own text goes to the log only; the reporter gets the fixed reason display_failed.
    mediation_.On.DisplayFailed(unit_, "no view");
    EXPECT_EQ(pump_.Run(std::move(failed)), AdWatchResult::Unavailable);
    EXPECT_EQ(reporter_.Lines, (std::vector<std::string>{"start shop_product", "fail shop_product display_failed"}));
    EXPECT_EQ(logs_.Count(log::Level::Warning, "[Ad] 보상형 표시 실패 — no view"), 1);

    size_t loads = 0;
    // rfind with position 0 matches only at the start of the string, so this counts the load calls
    // and leaves out Initialize and Show.
    for (const auto& call : mediation_.Calls) loads += call.rfind("Load ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(loads, 4u);  // after initialising, then after each of the three shows
}

TEST_F(MediationAdServiceTest, RefusalsBeforeAShow) {
    Start();
    // No callback is fired for this show, so it stays pending and the next one is refused as
    // already_showing.
    auto first = service_->ShowRewardedAd("stamina", "Stamina", "5");
    EXPECT_EQ(Show(), AdWatchResult::Unavailable);
    EXPECT_EQ(reporter_.Lines.back(), "fail stamina already_showing");
    service_->Dispose();  // the pending show ends Unavailable
    EXPECT_EQ(pump_.Run(std::move(first)), AdWatchResult::Unavailable);

    mediation_ = ScriptedMediation{};
    Start();
    // Cleared after Start, so the service is initialised and has been told of a load; the refusal
    // comes from asking the SDK at the time of the show.
    mediation_.Ready = false;
    EXPECT_EQ(Show(), AdWatchResult::Unavailable);
    EXPECT_EQ(reporter_.Lines.back(), "fail stamina no_fill");

    // Disabled: Initialize does nothing, every show is refused, unless AdRemove is held.
    mediation_ = ScriptedMediation{};
    enabled_ = false;
    // Make is used instead of Start because no SDK callback may be fired here: a disabled service
    // must not touch the SDK at all.
    Make();
    service_->Initialize();
    EXPECT_TRUE(mediation_.Calls.empty());
    EXPECT_EQ(Show(), AdWatchResult::Unavailable);
    EXPECT_EQ(reporter_.Lines.back(), "fail stamina not_initialized");
    EXPECT_FALSE(service_->IsRewardedAdReady());
    // Takes effect on the running service. The show is then rewarded although ads are disabled,
    // and Calls stays empty, so the reward did not depend on an ad.
    adRemoved_ = true;
    EXPECT_TRUE(service_->IsRewardedAdReady());
    EXPECT_EQ(Show(), AdWatchResult::Rewarded);
    EXPECT_EQ(reporter_.Lines.back(), "reward stamina Stamina 5");
    EXPECT_TRUE(mediation_.Calls.empty());
}

TEST_F(MediationAdServiceTest, MissingUnitIdWarnsOnEachInitializeAndALaterCallTriesAgain) {
    unit_.clear();
    Make();
    service_->Initialize();
    service_->Initialize();
    EXPECT_EQ(logs_.Count(log::Level::Warning,
                          "[Ad] 보상형 Ad Unit ID 미저작 — 광고 비활성. GameConfig 키 확인: Ad_RewardedUnitId_Android / "
                          "Ad_RewardedUnitId_iOS"),
              2);
    // The earlier calls must leave nothing behind that blocks this one. The first call with an id
    // initialises the SDK and the second does nothing, so Calls and the prompt line hold one entry
    // each.
    unit_ = "unit-9";
    service_->Initialize();
    service_->Initialize();
    EXPECT_EQ(mediation_.Calls, std::vector<std::string>{"Initialize"});
    EXPECT_EQ(reporter_.Lines, std::vector<std::string>{"prompt att boot start"});
}

TEST(MockAdServiceTest, EveryShowIsRewardedAfterAFrameOrAtOnceWithAdRemove) {
    // Without AdRemove the mock yields one frame and reports a start and a reward. With it there
    // is no yield and no start line, only the reward.
    const struct {
        bool AdRemoved;
        int Yields;
        std::vector<std::string> Lines;
    } rows[] = {
        {false, 1, {"start revive", "reward revive Stamina 5"}},
        {true, 0, {"reward revive Stamina 5"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.AdRemoved);
        RecordingAdReporter reporter;
        services::testing::CountingHost host;
        MockAdService service(reporter, host, [&] { return row.AdRemoved; });
        service.Initialize();
        EXPECT_EQ(service.IsAdRemoved(), row.AdRemoved);
        EXPECT_TRUE(service.IsRewardedAdReady());
        EXPECT_EQ(services::testing::Await(service.ShowRewardedAd("revive", "Stamina", "5")), AdWatchResult::Rewarded);
        EXPECT_EQ(host.Yields, row.Yields);
        EXPECT_EQ(reporter.Lines, row.Lines);
        EXPECT_EQ(reporter.Overlays, 0);
    }
    RecordingAdReporter reporter;
    services::testing::CountingHost host;
    // An empty AdRemoved function is accepted and counts as not removed.
    EXPECT_FALSE(MockAdService(reporter, host, nullptr).IsAdRemoved());
}

}  // namespace
}  // namespace cb::services
