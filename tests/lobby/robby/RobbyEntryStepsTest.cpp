// The lobby's first entry steps: the ad start, the background loads and the fly-in of the
// currencies a run brought back, on the virtual clock.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "lobby/robby/RobbyEntryFlow.h"
#include "lobby/robby/RobbyEntrySteps.h"
#include "managers/observer/ObserverManager.h"
#include "managers/reward/DungeonRewardManager.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "services/contracts/EconomyServices.h"
#include "services/locator/GameServices.h"
#include "text/tokens/ObtainableItem.h"
#include "ui/currency/CurrencyPorts.h"

namespace cb::lobby::test {
namespace {

using platform::async::Task;
using text::CurrencyValue;
using text::ObtainableItem;

// Initialize returns nothing and throws on the spot when failing is set, so the error leaves the
// step's own call and not an awaited task.
class RecordingAds final : public services::IAdService {
public:
    int initializations = 0;
    bool failing = false;
    void Initialize() override {
        // Counted before the throw, so a failed start still shows as one initialization; the loads
        // test expects 1 with failing set.
        ++initializations;
        if (failing) throw std::runtime_error("ad start failed");
    }
    bool IsAdRemoved() const override { return false; }
    Task<services::AdWatchResult> ShowRewardedAd(std::string, std::string, std::string) override { co_return services::AdWatchResult::Unavailable; }
    bool IsRewardedAdReady() const override { return false; }
};

// A mailbox and a notice board whose loads wait until the test opens them.
template <class Service>
class HeldLoad : public Service {
public:
    int loads = 0;
    // One gate for every load of the instance: a load stays pending until the test calls
    // TrySetResult on it.
    platform::async::CompletionSource<void> gate;
    Task<void> LoadAsync() override {
        // Counted before the wait, so a load that has started but still hangs at the gate already
        // reads as 1.
        ++loads;
        // The coroutine frame keeps its own copy of the source, so the wait does not go through
        // the member once the load is suspended.
        platform::async::CompletionSource<void> wait = gate;
        co_await wait.Task();
    }
};
class HeldMail final : public HeldLoad<services::IMailService> {
public:
    const std::vector<services::Mail>& GetMails() const override { return mails; }
    bool HasUnread() const override { return false; }
    cb::Subscription SubscribeChanged(std::function<void()>) override { return {}; }
    Task<void> ReadAsync(int64_t) override { co_return; }
    Task<std::vector<ObtainableItem>> ClaimAsync(int64_t) override { co_return std::vector<ObtainableItem>{}; }
    Task<std::vector<ObtainableItem>> ClaimAllAsync() override { co_return std::vector<ObtainableItem>{}; }
    std::vector<services::Mail> mails;
};
class HeldNotices final : public HeldLoad<services::INotificationService> {
public:
    const std::vector<services::Notification>& GetNotifications() const override { return notices; }
    bool HasUnread() const override { return false; }
    void MarkSeen(std::string_view) override {}
    cb::Subscription SubscribeChanged(std::function<void()>) override { return {}; }
    std::vector<services::Notification> notices;
};

// Each flight lands FlightSeconds after it started, unless it is told to fail.
class RecordingFlights final : public ui::ICurrencyEffectService {
public:
    // Longer than the quarter-second stagger, so flights overlap: with two currencies the first is
    // in the air from 0 to 1.0 s and the second from 0.25 to 1.25 s. A step that awaited each
    // flight before the next would fail the stagger check.
    static constexpr double FlightSeconds = 1.0;
    struct Flight {
        std::string Code;
        int32_t Amount;
        double StartedAt;
        bool operator==(const Flight&) const = default;
    };
    explicit RecordingFlights(platform::async::Scheduler& scheduler) : scheduler_(scheduler) {}
    std::vector<Flight> flights;
    int landed = 0;
    std::optional<std::string> failingCode;
    Task<void> CurrencySpawnEffect(std::string code, int32_t amount, platform::engine::Transform* source) override {
        EXPECT_EQ(source, nullptr);  // the default spawn point
        // Recorded at take-off, so a flight that fails later is still listed. The time is read
        // from the scaled clock, the same one the first test reads its start from.
        flights.push_back({code, amount, scheduler_.NowOf(platform::async::DelayType::Scaled)});
        // The call carries no cancellation token, so a flight once started runs its full second
        // even when the step that started it was cancelled.
        co_await platform::async::Delay(FlightSeconds);
        // An empty failingCode equals no code, so flights succeed by default. The throw comes
        // after the delay: a failing Gem breaks at about 1.25 s, when Gold has already landed.
        if (failingCode == code) throw std::runtime_error("flight of " + code + " failed");
        // Counts only flights that ended well, so comparing it with the number of flights shows
        // whether the step waited for them.
        ++landed;
    }

private:
    platform::async::Scheduler& scheduler_;
};

class RobbyEntryStepsTest : public ::testing::Test {
protected:
    // Services bound in a test are locals of its body and already gone here, so the locator is
    // emptied before the next test can reach them. The scheduler is shut down in the destructor
    // body because the members that waiting tasks may use still exist at that point.
    ~RobbyEntryStepsTest() override {
        services::GameServices::Clear();
        loop.Scheduler().Shutdown();
    }
    // The one-shot triggers emitted so far: (type, currency code).
    std::vector<std::pair<managers::MetaTrigger, std::string>> OneShots() {
        std::vector<std::pair<managers::MetaTrigger, std::string>> seen;
        observer.DrainOneShotMetaTriggers([&](managers::MetaTrigger type, const managers::MetaPayload& payload) {
            const auto* code = std::get_if<std::string>(&payload);
            seen.emplace_back(type, code ? *code : std::string("<none>"));
        });
        return seen;
    }
    // Completed also covers cancelled and faulted, so callers check the outcome themselves
    // afterwards. The default of 600 frames is ten seconds at 60 frames per second, far above the
    // 1.25 s or so that a two-currency fly-in needs.
    template <class T>
    bool Finish(Task<T>& task, int frames = 600) {
        return clock.RunUntil([&] { return task.IsCompleted(); }, frames);
    }

    // Declared first because the clock, the scheduler scope and the flights all refer to it;
    // members are destroyed in reverse order, so it also goes last.
    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
    // The delay in RecordingFlights names no scheduler; this scope makes the loop's scheduler the
    // current one, so that virtual frames drive it.
    platform::async::CurrentSchedulerScope scheduler{loop.Scheduler()};
    log::LogCapture logs;
    managers::ObserverManager observer;
    managers::DungeonRewardManager rewards;
    RecordingFlights effects{loop.Scheduler()};
};

TEST_F(RobbyEntryStepsTest, TheRunsCurrenciesFlyAQuarterSecondApartAndTheListEmptiesWhenAllLanded) {
    rewards.Add(ObtainableItem::FromCurrency(CurrencyValue("Gold", 120)));
    // A card between the two currencies must neither fly nor take up a stagger slot: Gem starts
    // one stagger after Gold, not two.
    rewards.Add(ObtainableItem::FromCard("Strike"));
    rewards.Add(ObtainableItem::FromCurrency(CurrencyValue("Gem", 5)));
    DungeonRewardFlyStep step(&rewards, &effects, &observer);
    Task<void> run = step.RunAsync({});
    // Read after the call but before any frame, so the zero difference checked below means the
    // first flight took off inside RunAsync itself.
    const double start = loop.Scheduler().NowOf(platform::async::DelayType::Scaled);
    ASSERT_TRUE(Finish(run));
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    ASSERT_EQ(effects.flights.size(), 2u);
    EXPECT_EQ(effects.flights[0].Code, "Gold");
    EXPECT_EQ(effects.flights[0].Amount, 120);
    EXPECT_EQ(effects.flights[1].Code, "Gem");
    EXPECT_EQ(effects.flights[1].Amount, 5);
    EXPECT_NEAR(effects.flights[0].StartedAt - start, 0.0, 1e-9);
    // A delay is noticed on a frame, so the gap may be off by up to one frame of 1/60 s.
    EXPECT_NEAR(effects.flights[1].StartedAt - effects.flights[0].StartedAt, DungeonRewardFlyStep::FlyStaggerSeconds, 1.0 / 60);
    EXPECT_EQ(effects.landed, 2);  // the step waited for both
    EXPECT_TRUE(rewards.Data().empty());
    using managers::MetaTrigger;
    EXPECT_EQ(OneShots(), (std::vector<std::pair<MetaTrigger, std::string>>{{MetaTrigger::OutgameCurrencyObtained, "Gold"},
                                                                             {MetaTrigger::OutgameCurrencyObtained, "Gem"}}));
}

TEST_F(RobbyEntryStepsTest, WithoutCurrenciesNothingFliesAndTheListIsStillEmptied) {
    struct Case {
        const char* Name;
        std::vector<ObtainableItem> Rewards;
    };
    const std::vector<Case> cases = {
        {"no reward", {}},
        {"only a card and an equipment", {ObtainableItem::FromCard("Strike"), ObtainableItem::FromEquip("Sword", text::Grade{})}},
    };
    // The cases share the fixture's reward list, so each one has to leave it empty for the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const auto& item : c.Rewards) rewards.Add(item);
        DungeonRewardFlyStep step(&rewards, &effects, &observer);
        Task<void> run = step.RunAsync({});
        EXPECT_TRUE(run.IsCompletedSuccessfully());  // at once, no frame needed
        EXPECT_TRUE(effects.flights.empty());
        EXPECT_TRUE(rewards.Data().empty());
        EXPECT_TRUE(OneShots().empty());
    }
}

TEST_F(RobbyEntryStepsTest, ACancelledOrFailedFlyInKeepsTheRewardsForTheNextEntry) {
    rewards.Add(ObtainableItem::FromCurrency(CurrencyValue("Gold", 120)));
    rewards.Add(ObtainableItem::FromCurrency(CurrencyValue("Gem", 5)));

    // The lobby ends during the stagger.
    platform::async::CancellationTokenSource destroyed;
    DungeonRewardFlyStep first(&rewards, &effects, &observer);
    Task<void> cancelled = first.RunAsync(destroyed.Token());
    // A tenth of a second lies inside the stagger: Gold is in the air and Gem has not started.
    clock.AdvanceSeconds(0.1);
    destroyed.Cancel();
    ASSERT_TRUE(Finish(cancelled));
    EXPECT_TRUE(cancelled.IsCanceled());
    // Both stay although Gold already took off: the list is kept whole, not reduced by what was
    // shown.
    EXPECT_EQ(rewards.Data().size(), 2u);

    // A flight fails: the failure reaches the flow, the list stays.
    effects.failingCode = "Gem";
    // Each entry gets a new step; only the reward manager carries the list from one to the next.
    DungeonRewardFlyStep second(&rewards, &effects, &observer);
    Task<void> failed = second.RunAsync({});
    ASSERT_TRUE(Finish(failed));
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_EQ(rewards.Data().size(), 2u);

    // The next entry shows both again.
    effects.failingCode.reset();
    // Earlier runs left their flights here, Gold from the cancelled one and both from the failed
    // one, so the count below would not be the third run's alone.
    effects.flights.clear();
    DungeonRewardFlyStep third(&rewards, &effects, &observer);
    Task<void> shown = third.RunAsync({});
    ASSERT_TRUE(Finish(shown));
    EXPECT_TRUE(shown.IsCompletedSuccessfully());
    EXPECT_EQ(effects.flights.size(), 2u);
    EXPECT_TRUE(rewards.Data().empty());
}

TEST_F(RobbyEntryStepsTest, TheLoadsStartWithoutHoldingTheFlowAndAFailingAdStartIsLoggedByName) {
    RecordingAds ads;
    ads.failing = true;
    HeldMail mail;
    HeldNotices notices;
    services::GameServices::AdPoint::Bind(&ads);
    services::GameServices::MailPoint::Bind(&mail);
    services::GameServices::NotificationPoint::Bind(&notices);
    AdInitStep ad;
    NotificationPrefetchStep notice;
    MailPrefetchStep mails;
    // The failing ad step goes first, so the load counts also prove that its exception does not
    // stop the steps behind it.
    IRobbyEntryStep* steps[] = {&ad, &notice, &mails};
    Task<void> flow = RobbyEntryFlow::RunAsync(steps, {});
    // Both gates are still shut, so finishing within five frames shows that the flow does not wait
    // for the loads.
    ASSERT_TRUE(Finish(flow, 5));
    EXPECT_TRUE(flow.IsCompletedSuccessfully());
    EXPECT_EQ(ads.initializations, 1);
    EXPECT_EQ(notices.loads, 1);
    EXPECT_EQ(mail.loads, 1);
    EXPECT_EQ(logs.Count(log::Level::Error, "[RobbyEntryFlow] AdInitStep 실패"), 1);
    // Opening the gates lets the pending loads run to their end while mail and notices, locals of
    // this body, still exist.
    mail.gate.TrySetResult();
    notices.gate.TrySetResult();
    clock.RunUntilIdle(10);
}

TEST_F(RobbyEntryStepsTest, WithoutTheServicesTheStepsDoNothing) {
    AdInitStep ad;
    NotificationPrefetchStep notice;
    MailPrefetchStep mails;
    // The fly step takes its collaborators by pointer and not from the locator, so their absence
    // is tested with nulls.
    DungeonRewardFlyStep fly(nullptr, nullptr, nullptr);
    IRobbyEntryStep* steps[] = {&ad, &notice, &mails, &fly};
    Task<void> flow = RobbyEntryFlow::RunAsync(steps, {});
    ASSERT_TRUE(Finish(flow, 5));
    EXPECT_TRUE(flow.IsCompletedSuccessfully());
    // Counts errors of any text: a service that is absent is a normal case, not a failure to log.
    EXPECT_EQ(logs.Count(log::Level::Error), 0);
}

}  // namespace
}  // namespace cb::lobby::test
