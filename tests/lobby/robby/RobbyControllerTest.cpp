// The lobby root's start-up: nothing is built over a failed boot; otherwise the campaign state,
// the player data, the tab bar on Main, the cover lifted and the entry steps under one hold of
// the touch blocker; the data handlers; a lobby destroyed during its entry steps; the offers'
// gating (Main or another tab at the idle moment); and the account-change notice.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "domain/creature/PlayerStatComposer.h"
#include "domain/creature/StatCatalog.h"
#include "core/clock/GameClock.h"
#include "lobby/campaign/CampaignHandler.h"
#include "lobby/offer/AlramPresenter.h"
#include "lobby/offer/OfferPrefabComponents.h"
#include "lobby/offer/UIProdAlram.h"
#include "lobby/robby/LobbyPlayerData.h"
#include "lobby/robby/RobbyController.h"
#include "managers/assets/PackagedContent.h"
#include "managers/reward/DungeonRewardManager.h"
#include "managers/scene/ISceneService.h"
#include "platform/async/Awaitables.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/base/MemoryPreferences.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/ui/Label.h"
#include "services/locator/GameServices.h"
#include "session/auth/AccountLink.h"
#include "support/SourceTree.h"
#include "tests/fixtures/LobbyOffers.h"
#include "tests/fixtures/LobbyTabBar.h"
#include "tests/fixtures/RecordingScenes.h"
#include "text/tokens/ObtainableItem.h"
#include "ui/blocker/PresentationTouchBlocker.h"
#include "ui/currency/CurrencyPorts.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/PrefabDocumentAssets.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIOkMessage.h"
#include "ui/reward/RewardPrefabComponents.h"

namespace cb::lobby::test {
namespace {

using platform::async::Task;

// Lets a test decide when the boot finishes and with what result. A call counts at once, then
// waits at the gate, and ready turns true only for the result "Success".
class FakeBoot final : public ILobbyBoot {
public:
    bool ready = false;
    std::string result = "Success";
    int calls = 0;
    platform::async::CompletionSource<void> gate;
    bool IsReady() const override { return ready; }
    Task<std::string> EnsureReadyAsync() override {
        ++calls;
        platform::async::CompletionSource<void> wait = gate;
        co_await wait.Task();
        ready = result == "Success";
        co_return result;
    }
};

// Each flight takes one second.
class SlowFlights final : public ui::ICurrencyEffectService {
public:
    std::vector<std::string> codes;
    // The code is recorded before the delay, so the list shows flights that have started, not
    // flights that have landed. The one-second delay is what gives tests time to act while the
    // entry steps are still running.
    Task<void> CurrencySpawnEffect(std::string code, int32_t, platform::engine::Transform*) override {
        codes.push_back(code);
        co_await platform::async::Delay(1.0);
    }
};

class RobbyControllerTest : public ::testing::Test {
protected:
    // Binds the static services first, then builds the tab bar and the controller. The controller
    // gets its parts through Construct and then its tab bar, both before a test calls StartAsync.
    RobbyControllerTest() {
        EXPECT_EQ(ui::RegisterUiPrefabComponents(), std::vector<std::string>{});
        EXPECT_EQ(ui::RegisterRewardPrefabComponents(), std::vector<std::string>{});
        EXPECT_EQ(RegisterOfferPrefabComponents(), std::vector<std::string>{});
        // The clock reads now through the fixture, as the offer tables below do, so both see the
        // same time.
        core::GameClock::Bind([this] { return now; }, {});
        session::AccountLink::Ports links;
        links.Preferences = &preferences;
        session::AccountLink::BindPorts(std::move(links));
        domain::StatCatalog::BindList(std::make_shared<domain::StatCatalog::List>());
        // Each tab gets a page to serve, so the bar can switch to whichever tab a test picks.
        for (RobbyTabType type : OrderedRobbyTabs) ServePage(pages, type);
        tabs = MakeTabBar(world, nullptr, tweens);
        tabs.bar->SetAssets(&pages);
        // The world owns the controller. The raw pointer dangles once its object is destroyed and
        // the frame has ended.
        controller = &world.CreateGameObject("Robby").AddComponent<RobbyController>();
        RobbyController::Parts parts;
        parts.Boot = &boot;
        parts.PlayerData = &playerData;
        parts.DungeonReward = &rewards;
        parts.Scene = &scene;
        parts.CurrencyEffect = &flights;
        parts.Ui = &popups;
        parts.DataReloaded = &dataReloaded;
        parts.EquipChanged = &equipChanged;
        // Completes at once and records the requested code, so a test can tell whether the
        // campaign was prepared and with what.
        parts.PrepareCampaign = [this](std::string code, platform::async::CancellationToken) -> Task<void> {
            prepared.push_back(code);
            co_return;
        };
        controller->Construct(std::move(parts));
        controller->SetTabBar(tabs.bar);
        // One reward is waiting from the beginning, so the first entry has a flight of one second
        // to run.
        rewards.Add(text::ObtainableItem::FromCurrency(text::CurrencyValue("Gold", 10)));
    }
    // Popups and destroyed objects go first, while the scheduler and the static services still
    // exist. The statics are cleared last, because several of them hold pointers to members of
    // this fixture or lambdas that capture it.
    ~RobbyControllerTest() override {
        popups.Clear();
        world.EndFrame();
        loop.Scheduler().Shutdown();
        ui::CurrencyEffectContext::SetCurrent(nullptr);
        domain::StatCatalog::Bind({});
        AlramPresenter::ResetStatics();
        ui::PresentationTouchBlocker::ResetStatics();
        services::GameServices::Clear();
        session::AccountLink::BindPorts({});
        core::GameClock::ResetStatics();
    }
    // The limit makes a start-up that hangs fail the caller's assertion instead of running
    // forever.
    bool Finish(Task<void>& task) { return clock.RunUntil([&] { return task.IsCompleted(); }, 600); }

    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
    platform::async::CurrentSchedulerScope scheduler{loop.Scheduler()};
    log::LogCapture logs;
    platform::anim::TweenManager tweens;
    platform::engine::World world;
    ui::test::FakeAssets pages{world};
    TabBarParts tabs;
    FakeBoot boot;
    testing::RecordingScenes scene{true};
    SlowFlights flights;
    managers::DungeonRewardManager rewards;
    cb::Event<> dataReloaded;
    cb::Event<> equipChanged;
    LobbyPlayerData playerData;
    std::vector<std::string> prepared;
    std::chrono::system_clock::time_point now = profile::testing::At(2026, 3, 4, 12);
    OfferTables offers{[this] { return now; }};
    RecordingAlramService alram;
    MemoryPreferences preferences;
    managers::PackagedContent content{testsupport::SourcePath("content")};
    // Popups are built from the documents in the content folder, unlike the tab pages, which come
    // from the fake assets above.
    ui::PrefabDocumentAssets documents{world, [this](const std::string& address) { return content.ReadDocument(address); }};
    ui::UIManager popups{world, documents, [this](std::string address) -> Task<bool> { co_return content.Resolve(address).has_value(); }};
    RobbyController* controller = nullptr;
};

// The boot fails after the start-up has begun to wait for it. The checks then go through what a
// successful start would have changed and expect it untouched, including the reward, which stays
// for a later entry.
TEST_F(RobbyControllerTest, AFailedBootStopsTheStartUpBeforeAnythingIsBuilt) {
    boot.result = "NetworkError";
    Task<void> start = controller->StartAsync();
    boot.gate.TrySetResult();
    ASSERT_TRUE(Finish(start));
    ASSERT_TRUE(start.IsFaulted());
    try {
        // Result rethrows the stored exception. Its message carries the boot's result, so the
        // reason for the failure is kept.
        start.Result();
        FAIL() << "no failure";
    } catch (const std::runtime_error& failure) {
        EXPECT_EQ(std::string(failure.what()), "[RobbyController] GameBootstrap 실패: NetworkError — 씬 초기화 중단(반-초기화 방지)");
    }
    EXPECT_EQ(controller->GetCampaignHandler(), nullptr);
    EXPECT_EQ(controller->DefaultCampaign(), nullptr);
    EXPECT_TRUE(prepared.empty());
    EXPECT_FALSE(playerData.IsInitialized());
    EXPECT_TRUE(pages.instantiated.empty());
    EXPECT_EQ(scene.reveals, 0);
    EXPECT_TRUE(flights.codes.empty());
    EXPECT_EQ(rewards.Data().size(), 1u);
    EXPECT_FALSE(dataReloaded.HasSubscribers());
    EXPECT_FALSE(controller->IsEntered());
}

// Both cases start the same controller, one after the other, so the second also covers a repeated
// start-up on an object that is already set up.
TEST_F(RobbyControllerTest, AfterTheBootTheLobbyIsBuiltRevealedAndEntered) {
    struct Case {
        const char* Name;
        bool Ready;
        int BootCalls;
    };
    for (const Case c : {Case{"the boot already finished: no wait", true, 0}, Case{"the boot still running: awaited", false, 1}}) {
        SCOPED_TRACE(c.Name);
        boot.ready = c.Ready;
        boot.calls = 0;
        Task<void> start = controller->StartAsync();
        boot.gate.TrySetResult();
        ASSERT_TRUE(Finish(start));
        ASSERT_TRUE(start.IsCompletedSuccessfully());
        // This tells the two paths apart: a boot that is already ready is not called at all.
        EXPECT_EQ(boot.calls, c.BootCalls);
        ASSERT_NE(controller->GetCampaignHandler(), nullptr);
        EXPECT_EQ(prepared.back(), "");  // no campaign tables: no campaign to prepare
        EXPECT_TRUE(playerData.IsInitialized());
        EXPECT_EQ(tabs.bar->CurrentType(), RobbyTabType::Main);
        EXPECT_EQ(ui::CurrencyEffectContext::Current(), &flights);
        EXPECT_TRUE(controller->IsEntered());
        // The reward fly-in ran as an entry step.
        EXPECT_EQ(flights.codes, std::vector<std::string>{"Gold"});
        EXPECT_TRUE(rewards.Data().empty());
        // A second start-up listens once, not twice.
        EXPECT_EQ(dataReloaded.SubscriberCount(), 1);
        EXPECT_EQ(equipChanged.SubscriberCount(), 1);
        // The first pass consumed the reward and left its code in the list. Both are reset so that
        // the second pass must fly its own reward to satisfy the same checks.
        flights.codes.clear();
        rewards.Add(text::ObtainableItem::FromCurrency(text::CurrencyValue("Gold", 10)));
    }
    EXPECT_EQ(scene.reveals, 2);
}

// An equipment change touches the player's stats alone, while a reload touches the stats and the
// campaign. The counters therefore go from 1 and 0 to 2 and 1.
TEST_F(RobbyControllerTest, EquipmentChangesAndReloadsRecomputeThePlayerDataAndReloadsTheCampaign) {
    boot.ready = true;
    Task<void> start = controller->StartAsync();
    ASSERT_TRUE(Finish(start));
    ASSERT_TRUE(start.IsCompletedSuccessfully());
    int statUpdates = 0;
    int campaignChanges = 0;
    const auto statsSub = playerData.OnUpdateUserStats.Subscribe([&] { ++statUpdates; });
    const auto campaignSub = controller->GetCampaignHandler()->OnChanged.Subscribe([&] { ++campaignChanges; });
    equipChanged.Raise();
    EXPECT_EQ(statUpdates, 1);
    EXPECT_EQ(campaignChanges, 0);
    dataReloaded.Raise();
    EXPECT_EQ(statUpdates, 2);
    EXPECT_EQ(campaignChanges, 1);
}

TEST_F(RobbyControllerTest, DestroyingTheLobbyDuringTheEntryStepsEndsThemAndLetsGo) {
    boot.ready = true;
    // A second reward next to the Gold from the fixture, so that one flight is running and one is
    // still queued when the lobby goes away.
    rewards.Add(text::ObtainableItem::FromCurrency(text::CurrencyValue("Gem", 1)));
    Task<void> start = controller->StartAsync();
    clock.AdvanceSeconds(0.1);  // the first flight is under way, the second waits its turn
    ASSERT_FALSE(start.IsCompleted());
    world.Destroy(controller->GetGameObject());
    world.EndFrame();  // the controller is freed: the cancelled start-up must not touch it
    ASSERT_TRUE(Finish(start));
    EXPECT_TRUE(start.IsCanceled());
    // Gem is missing because the cancellation came before its flight started.
    EXPECT_EQ(flights.codes, std::vector<std::string>{"Gold"});
    // Not even Gold has been removed, although its flight had begun, so rewards leave the list
    // only after the flights have run through.
    EXPECT_EQ(rewards.Data().size(), 2u);  // shown again at the next entry
    EXPECT_EQ(ui::CurrencyEffectContext::Current(), nullptr);
    EXPECT_FALSE(dataReloaded.HasSubscribers());
    EXPECT_FALSE(equipChanged.HasSubscribers());
    // A cancelled entry must also give its hold back, or touches would stay blocked after the
    // lobby is gone.
    EXPECT_EQ(ui::PresentationTouchBlocker::HoldCount(), 0);
    EXPECT_FALSE(AlramPresenter::IsBound());
}

TEST_F(RobbyControllerTest, TheEntryStepsRunUnderOneHoldOfTheTouchBlockerGivenBackWhenTheyEnd) {
    boot.ready = true;
    ui::PresentationTouchBlocker::Acquire();  // another presentation's hold, kept throughout
    Task<void> start = controller->StartAsync();
    clock.AdvanceSeconds(0.1);  // the reward flight is under way
    ASSERT_FALSE(start.IsCompleted());
    // The outside hold plus one for the whole entry. Afterwards the count must return to 1, not 0,
    // since the controller may release just the hold it took itself.
    EXPECT_EQ(ui::PresentationTouchBlocker::HoldCount(), 2);
    ASSERT_TRUE(Finish(start));
    EXPECT_EQ(ui::PresentationTouchBlocker::HoldCount(), 1);
}

// The tab that counts is the one open when the entry steps end, not the one the lobby started on.
// Away from Main, the request is kept instead of dropped.
TEST_F(RobbyControllerTest, DueOffersOpenAtTheIdleMomentOnlyOnTheMainTab) {
    struct Case {
        const char* Name;
        RobbyTabType TabAtIdle;
        bool Shown;
    };
    for (const Case c : {Case{"on Main", RobbyTabType::Main, true}, Case{"on another tab", RobbyTabType::Equip, false}}) {
        SCOPED_TRACE(c.Name);
        services::GameServices::AlramPoint::Bind(&alram);
        alram.calls.clear();
        // One offer is due in each case, so the tab alone decides whether a popup opens.
        alram.due = {offers.Offer(1)};
        // A currency to fly in keeps the entry steps running for a while.
        if (rewards.Data().empty()) rewards.Add(text::ObtainableItem::FromCurrency(text::CurrencyValue("Gold", 10)));
        boot.ready = true;
        Task<void> start = controller->StartAsync();
        clock.AdvanceSeconds(0.1);
        // The bar's own first switch to Main asked for nothing.
        EXPECT_FALSE(controller->IsAlramRequested());
        // Switched while the reward is still flying, so the chosen tab is already current when the
        // idle moment comes.
        tabs.bar->Switch(c.TabAtIdle);
        ASSERT_TRUE(Finish(start));
        clock.StepFrames(3);
        EXPECT_EQ(popups.IsOpen("PackagePop_Growth"), c.Shown);
        // On another tab even "evaluate" is absent: the tab is checked before the service is asked
        // for due offers.
        const std::vector<std::string> expected = c.Shown ? std::vector<std::string>{"evaluate", "popped Alram:1"} : std::vector<std::string>{};
        EXPECT_EQ(alram.calls, expected);
        // The log line is expected only in the held case, and it names Equip, the tab that was
        // open.
        EXPECT_EQ(logs.Count(log::Level::Info, "[RobbyController] 알림 패키지 보류: 현재 탭=Equip — 메인 탭 복귀 시 재평가"), c.Shown ? 0 : 1);
        EXPECT_EQ(controller->IsAlramRequested(), !c.Shown);
        if (!c.Shown) {
            // Back on Main the kept request shows them.
            tabs.bar->Switch(RobbyTabType::Main);
            clock.StepFrames(3);
            EXPECT_TRUE(popups.IsOpen("PackagePop_Growth"));
            EXPECT_FALSE(controller->IsAlramRequested());
        }
        // The cases share one fixture, so an open popup or an old log line would falsify the
        // checks of the next one.
        popups.CloseAllPopup();
        clock.StepFrames(2);
        world.EndFrame();
        logs.Clear();
    }
}

// The early request and the one made by the entry itself end in a single evaluation. A request
// after that is evaluated afresh, even though the previous one found nothing due.
TEST_F(RobbyControllerTest, ARequestBeforeTheEntryStartedTheTutorialsWaitsAndOneAfterItEvaluatesAgain) {
    services::GameServices::AlramPoint::Bind(&alram);
    controller->RequestAlram();  // no lobby yet: kept, nothing shown
    clock.StepFrames(3);
    EXPECT_TRUE(alram.calls.empty());
    boot.ready = true;
    Task<void> start = controller->StartAsync();
    ASSERT_TRUE(Finish(start));
    clock.StepFrames(3);
    EXPECT_EQ(alram.calls, std::vector<std::string>{"evaluate"});  // nothing due
    controller->RequestAlram();
    clock.StepFrames(3);
    EXPECT_EQ(alram.calls, (std::vector<std::string>{"evaluate", "evaluate"}));
}

TEST_F(RobbyControllerTest, TheAccountChangeNoticeShowsOnceAfterTheEntryStepsAndNotAtTheNextEntry) {
    // The notice is driven by this stored flag, which has to be set before the entry starts.
    preferences.SetInt(session::AccountLink::PREF_ACCOUNT_MISMATCH, 1);
    boot.ready = true;
    Task<void> start = controller->StartAsync();
    clock.AdvanceSeconds(0.1);
    EXPECT_FALSE(popups.IsOpen(ui::UIOkMessage::Key));  // not while the entry steps run
    ASSERT_TRUE(Finish(start));
    clock.StepFrames(2);
    ASSERT_TRUE(popups.IsOpen(ui::UIOkMessage::Key));
    // The popup is already open, so asking for it again is used here to get hold of it. Result is
    // read at once, without running frames.
    auto* notice = popups.ShowPopupAsync<ui::UIOkMessage>(ui::UIOkMessage::Key, ui::CanvasOrderType::Top).Result();
    ASSERT_NE(notice, nullptr);
    std::string text;
    for (auto* label : notice->GetGameObject().GetComponentsInChildren<platform::ui::Label>(true))
        if (label->GetGameObject().Name() == "Description") text = label->Text();
    // No language table is loaded here: the fallback text shows.
    EXPECT_EQ(text, "연동된 계정으로 로그인할 수 없어\n기존 게임 데이터로 접속했습니다.\n기기의 계정 설정을 확인해 주세요.");
    // Showing the notice resets the stored flag, which is why the next entry stays quiet.
    EXPECT_EQ(preferences.GetInt(session::AccountLink::PREF_ACCOUNT_MISMATCH, 0), 0);
    popups.CloseAllPopup();
    world.EndFrame();

    // Gives the second entry a flight as well, so it runs through the same steps as the first.
    rewards.Add(text::ObtainableItem::FromCurrency(text::CurrencyValue("Gold", 10)));
    Task<void> again = controller->StartAsync();
    ASSERT_TRUE(Finish(again));
    clock.StepFrames(2);
    EXPECT_FALSE(popups.IsOpen(ui::UIOkMessage::Key));
}

}  // namespace
}  // namespace cb::lobby::test
