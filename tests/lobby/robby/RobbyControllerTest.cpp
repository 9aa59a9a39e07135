// The lobby root's start-up: nothing is built over a failed boot; otherwise the campaign state,
// the player data, the tab bar on Main, the cover lifted and the entry steps; the data handlers;
// and a lobby destroyed during its entry steps.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "domain/creature/PlayerStatComposer.h"
#include "domain/creature/StatCatalog.h"
#include "lobby/campaign/CampaignHandler.h"
#include "lobby/robby/LobbyPlayerData.h"
#include "lobby/robby/RobbyController.h"
#include "managers/reward/DungeonRewardManager.h"
#include "managers/scene/ISceneService.h"
#include "platform/async/Awaitables.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "tests/fixtures/LobbyTabBar.h"
#include "tests/fixtures/RecordingScenes.h"
#include "text/tokens/ObtainableItem.h"
#include "ui/currency/CurrencyPorts.h"

namespace cb::lobby::test {
namespace {

using platform::async::Task;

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
    Task<void> CurrencySpawnEffect(std::string code, int32_t, platform::engine::Transform*) override {
        codes.push_back(code);
        co_await platform::async::Delay(1.0);
    }
};

class RobbyControllerTest : public ::testing::Test {
protected:
    RobbyControllerTest() {
        domain::StatCatalog::BindList(std::make_shared<domain::StatCatalog::List>());
        for (RobbyTabType type : OrderedRobbyTabs) ServePage(pages, type);
        tabs = MakeTabBar(world, nullptr, tweens);
        tabs.bar->SetAssets(&pages);
        controller = &world.CreateGameObject("Robby").AddComponent<RobbyController>();
        RobbyController::Parts parts;
        parts.Boot = &boot;
        parts.PlayerData = &playerData;
        parts.DungeonReward = &rewards;
        parts.Scene = &scene;
        parts.CurrencyEffect = &flights;
        parts.DataReloaded = &dataReloaded;
        parts.EquipChanged = &equipChanged;
        parts.PrepareCampaign = [this](std::string code, platform::async::CancellationToken) -> Task<void> {
            prepared.push_back(code);
            co_return;
        };
        controller->Construct(std::move(parts));
        controller->SetTabBar(tabs.bar);
        rewards.Add(text::ObtainableItem::FromCurrency(text::CurrencyValue("Gold", 10)));
    }
    ~RobbyControllerTest() override {
        loop.Scheduler().Shutdown();
        ui::CurrencyEffectContext::SetCurrent(nullptr);
        domain::StatCatalog::Bind({});
    }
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
    RobbyController* controller = nullptr;
};

TEST_F(RobbyControllerTest, AFailedBootStopsTheStartUpBeforeAnythingIsBuilt) {
    boot.result = "NetworkError";
    Task<void> start = controller->StartAsync();
    boot.gate.TrySetResult();
    ASSERT_TRUE(Finish(start));
    ASSERT_TRUE(start.IsFaulted());
    try {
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
        flights.codes.clear();
        rewards.Add(text::ObtainableItem::FromCurrency(text::CurrencyValue("Gold", 10)));
    }
    EXPECT_EQ(scene.reveals, 2);
}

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
    rewards.Add(text::ObtainableItem::FromCurrency(text::CurrencyValue("Gem", 1)));
    Task<void> start = controller->StartAsync();
    clock.AdvanceSeconds(0.1);  // the first flight is under way, the second waits its turn
    ASSERT_FALSE(start.IsCompleted());
    world.Destroy(controller->GetGameObject());
    world.EndFrame();  // the controller is freed: the cancelled start-up must not touch it
    ASSERT_TRUE(Finish(start));
    EXPECT_TRUE(start.IsCanceled());
    EXPECT_EQ(flights.codes, std::vector<std::string>{"Gold"});
    EXPECT_EQ(rewards.Data().size(), 2u);  // shown again at the next entry
    EXPECT_EQ(ui::CurrencyEffectContext::Current(), nullptr);
    EXPECT_FALSE(dataReloaded.HasSubscribers());
    EXPECT_FALSE(equipChanged.HasSubscribers());
}

}  // namespace
}  // namespace cb::lobby::test
