// The lobby scene over the shipped tables and a fixture player: its scope, the start-up that
// ends on the Main tab with the campaign map and the run start button, the header's counters
// reading the player's currency record, a tap on the start button entering the campaign's run,
// and the picture of the Main page.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/LifetimeScopes.h"
#include "app/PlayLobby.h"
#include "app/RunSession.h"
#include "app/UserStatRecords.h"
#include "core/stat/Stat.h"
#include "player/user/UserTrainingData.h"
#include "domain/dungeon/Campaign.h"
#include "lobby/currency/CurrencyView.h"
#include "lobby/map/CampaignMapReward.h"
#include "lobby/map/LobbyMapController.h"
#include "lobby/map/LobbyMapView.h"
#include "lobby/offer/UIProdAlram.h"
#include "lobby/robby/GameStartButton.h"
#include "lobby/robby/LobbyPlayerData.h"
#include "lobby/scene/RobbyMain.h"
#include "lobby/scene/RobbyScreen.h"
#include "lobby/tabs/UIRobbyTab.h"
#include "core/clock/GameClock.h"
#include "managers/assets/PackagedContent.h"
#include "managers/scene/ISceneService.h"
#include "managers/userdata/UserDataManager.h"
#include "platform/anim/Tween.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "player/content/DungeonEntryConfig.h"
#include "player/user/UserCampaignData.h"
#include "player/user/UserCurrencyData.h"
#include "profile/currency/ICurrencyChangeSource.h"
#include "profile/records/UserDataCatalog.h"
#include "player/offer/AlramQueueRule.h"
#include "services/contracts/IAlramService.h"
#include "services/contracts/RunServices.h"
#include "services/locator/GameServices.h"
#include "tests/app/ShippedRunData.h"
#include "tests/fixtures/RecordingDungeon.h"
#include "tests/fixtures/RecordingScenes.h"
#include "tests/fixtures/render/Golden.h"
#include "support/SourceTree.h"
#include "ui/blocker/PresentationTouchBlocker.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/PrefabDocumentAssets.h"
#include "ui/framework/UIManager.h"
#include "ui/reward/ItemBox.h"

namespace cb::app::test {
namespace {

using platform::async::Task;

// Counts the claims and grants none.
class NoClaims final : public services::IProgressService {
public:
    int claims = 0;
    Task<services::ClaimChapterRewardsResponse> ClaimChapterRewards(services::ClaimChapterRewardsRequest) override {
        ++claims;
        co_return {};
    }
    Task<services::RecordHighestRowResponse> RecordHighestRow(services::RecordHighestRowRequest) override { co_return {}; }
};

// Answers the offers it is given once; records what is popped.
class OneTimeOffers final : public services::IAlramService {
public:
    std::vector<player::AlramOffer> due;
    std::vector<std::string> popped;
    void Record(std::string, std::string, int32_t) override {}
    Task<std::vector<player::AlramOffer>> Evaluate() override { co_return std::exchange(due, {}); }
    Task<void> MarkPopped(player::AlramOffer offer) override {
        popped.push_back(offer.Item->Key());
        co_return;
    }
    Task<void> MarkPurchased(player::AlramOffer) override { co_return; }
    std::vector<player::AlramOffer> ActiveOffers() override { return {}; }
};

constexpr const char* kCampaign = "Campaign_01";

class LobbySceneTest : public ShippedRunSuite {
protected:
    void SetUp() override {
        ShippedRunSuite::SetUp();
        ASSERT_TRUE(runs.PrimeChapterGraphs());
        records.Initialize();
        profile::UserDataCatalog::Bind(&records.Registry());
        platform::anim::Tweens::Bind(&tweens);
        RootLifetimeScope::ResetStatics();
        auto& currency = records.Get<player::UserCurrencyData>();
        currency.Internal_SetCurrency(Lookup().CurrencyObject("Stamina").get(), 25);
        currency.Internal_SetCurrency(Lookup().CurrencyObject("Coin").get(), 1280);
        currency.Internal_SetCurrency(Lookup().CurrencyObject("Dia").get(), 340);
        // The player reached the third floor of the campaign's first chapter: of its milestones
        // (floors 1, 3 and the boss's 4) the first is claimed, the second is ready.
        auto& campaign = records.Get<player::UserCampaignData>();
        campaign.Internal_UpdateHighestChapter(kCampaign, 0);
        campaign.Internal_UpdateHighestRow(kCampaign, 0, 3);
        records.Get<player::UserCampaignRewardData>().Internal_Claim(kCampaign, 0);
        map.emplace(records.Get<player::UserCampaignData>(), records.Get<player::UserCampaignRewardData>(), progress,
                    lobby::CampaignMapReward::Presenter{});
    }
    void TearDown() override {
        // What the lobby still awaits (its currency tick) ends before the scene goes.
        frames.Scheduler().Shutdown();
        scope.reset();
        RootLifetimeScope::ResetStatics();
        platform::anim::Tweens::Reset();
        profile::UserDataCatalog::Bind(nullptr);
        ShippedRunSuite::TearDown();
    }

    // What the program's lobby visits are given here: the fixture's world, records and services.
    PlayLobbyPorts VisitPorts() {
        PlayLobbyPorts ports;
        ports.World = &world;
        ports.UserData = &records;
        ports.Dungeon = &dungeon;
        ports.Progress = &progress;
        ports.EntryConfig = &entry;
        return ports;
    }

    // The lobby built, its scope made and injected, and its start-up run until the lobby is
    // entered.
    lobby::RobbyScreen& Enter() {
        lobby::RobbyScreen::Parts parts;
        parts.Main.Map = &*map;
        parts.Main.Scene = &scenes;
        parts.Main.EntryConfig = &entry;
        parts.Main.Dungeon = &dungeon;
        parts.Counters = {"Stamina", "Coin", "Dia"};
        parts.Tweens = &tweens;
        parts.Main.Campaigns = [this]() -> lobby::CampaignHandler* { return screen_ ? screen_->Controller().GetCampaignHandler() : nullptr; };
        lobby::RobbyScreen& screen = lobby::RobbyScreen::Create(world, parts);
        screen_ = &screen;
        auto built = RobbyLifetimeScope::Build(screen.GetGameObject(), &records.Get<player::UserCurrencyData>());
        EXPECT_TRUE(built.Ok()) << built.Error;
        scope = std::move(built.Value);
        lobby::RobbyController::Parts controller;
        controller.PlayerData = &scope->Container().Resolve<lobby::LobbyPlayerData>();
        screen.Construct(std::move(controller), &scope->Container().Resolve<profile::ICurrencyChangeSource>());
        EXPECT_TRUE(clock.RunUntil([&] { return screen.Controller().IsEntered() && screen.MainPage() && screen.MainPage()->IsShown(); }, 600));
        (void)clock.StepFrames(30);
        return screen;
    }

    // The campaign's chapter maps, which the map's milestones stand on, and the frame loop.
    RunWorld runs{Lookup(), *shipped_->inputs};
    platform::loop::FrameLoop& frames = runs.Frames();
    managers::UserDataManager records;
    platform::anim::TweenManager tweens;
    platform::loop::VirtualClock clock{frames};
    platform::engine::World world;
    platform::engine::Engine engine{frames, world};
    platform::ui::EventSystem events{world};
    NoClaims progress;
    std::optional<lobby::LobbyMapController> map;
    testing::RecordingScenes scenes;
    testing::RecordingDungeon dungeon;
    player::DungeonEntryConfig entry =
        player::DungeonEntryConfig::FromJson(R"({"_currencyType": "Currency", "_itemCodeName": "Stamina", "_itemValue": 5})").Value;
    std::unique_ptr<SceneLifetimeScope> scope;
    lobby::RobbyScreen* screen_ = nullptr;
};

TEST_F(LobbySceneTest, TheScopeNeedsTheControllerAndGivesEachVisitItsOwnParts) {
    platform::engine::GameObject& bare = world.CreateGameObject("NoLobby");
    auto refused = RobbyLifetimeScope::Build(bare, &records.Get<player::UserCurrencyData>());
    ASSERT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Kind, ErrorKind::NotFound);

    lobby::RobbyScreen& screen = lobby::RobbyScreen::Create(world, {});
    auto first = RobbyLifetimeScope::Build(screen.GetGameObject(), &records.Get<player::UserCurrencyData>());
    auto second = RobbyLifetimeScope::Build(screen.GetGameObject(), &records.Get<player::UserCurrencyData>());
    ASSERT_TRUE(first.Ok() && second.Ok());
    EXPECT_EQ(&first.Value->Container().Resolve<lobby::RobbyController>(), &screen.Controller());
    // The Main page (with the start button) is made by the tab bar at start-up: not there yet.
    EXPECT_EQ(first.Value->Container().TryResolve<lobby::GameStartButton>(), nullptr);
    EXPECT_EQ(first.Value->Container().TryResolve<lobby::RobbyMain>(), nullptr);
    EXPECT_NE(&first.Value->Container().Resolve<lobby::LobbyPlayerData>(), &second.Value->Container().Resolve<lobby::LobbyPlayerData>());
    EXPECT_EQ(&first.Value->Container().Resolve<lobby::LobbyPlayerData>(), &first.Value->Container().Resolve<lobby::LobbyPlayerData>());
    EXPECT_NE(&first.Value->Container().Resolve<profile::ICurrencyChangeSource>(), &second.Value->Container().Resolve<profile::ICurrencyChangeSource>());
    first.Value.reset();
    second.Value.reset();
    frames.Scheduler().Shutdown();
}

TEST_F(LobbySceneTest, TheLobbyEntersOnTheMainTabWithTheMapTheStartButtonAndTheCounters) {
    lobby::RobbyScreen& screen = Enter();
    EXPECT_EQ(screen.TabBar().CurrentType(), lobby::RobbyTabType::Main);
    ASSERT_NE(screen.MainPage(), nullptr);
    ASSERT_NE(screen.MainPage()->MapView(), nullptr);
    ASSERT_EQ(screen.MainPage()->MapView()->MarkerImages().size(), 3u);
    ASSERT_EQ(map->Rewards().size(), 3u);
    EXPECT_EQ(map->Rewards()[1]->State(), lobby::CampaignMapReward::RewardState::Claimable);
    EXPECT_EQ(map->Rewards()[2]->State(), lobby::CampaignMapReward::RewardState::Locked);
    EXPECT_EQ(map->Campaign()->CodeName(), kCampaign);
    EXPECT_EQ(map->Rewards()[0]->State(), lobby::CampaignMapReward::RewardState::Claimed);
    ASSERT_EQ(screen.CounterViews().size(), 3u);
    EXPECT_EQ(screen.CounterViews()[0]->ActualValue(), 25);
    EXPECT_EQ(screen.CounterViews()[1]->ActualValue(), 1280);
    EXPECT_EQ(screen.CounterViews()[2]->ActualValue(), 340);
    // The record's changes reach the counters while the lobby shows.
    records.Get<player::UserCurrencyData>().Internal_AddCurrency(Lookup().CurrencyObject("Coin").get(), 20);
    (void)clock.StepFrames(30);
    EXPECT_EQ(screen.CounterViews()[1]->ActualValue(), 1300);
    // A scope built over the entered lobby finds its Main page and start button.
    auto again = RobbyLifetimeScope::Build(screen.GetGameObject(), &records.Get<player::UserCurrencyData>());
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(again.Value->Container().TryResolve<lobby::GameStartButton>(), &screen.MainPage()->StartButton());
    EXPECT_EQ(again.Value->Container().TryResolve<lobby::RobbyMain>(), screen.MainPage());
}

// A tap on the start button enters the campaign's run (its entry cost charged) and changes to
// the run scene, unless a milestone the player reached waits to be claimed first.
TEST_F(LobbySceneTest, ATapOnTheStartButtonEntersTheCampaignsRunUnlessAReadyMilestoneWaits) {
    for (const bool claimedFirst : {false, true}) {
        SCOPED_TRACE(claimedFirst ? "the ready milestone claimed" : "a ready milestone waits");
        if (claimedFirst) records.Get<player::UserCampaignRewardData>().Internal_Claim(kCampaign, 1);
        dungeon.requests.clear();
        scenes.loads.clear();
        lobby::RobbyScreen& screen = Enter();
        platform::engine::GameObject& button = screen.MainPage()->StartButtonObject();
        const auto corners = platform::ui::RectTransform::Of(button).GetWorldCorners();
        events.Tap(0, platform::ui::EventSystem::WorldToScreenPoint(nullptr, {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f}));
        (void)clock.StepFrames(5);
        if (!claimedFirst) {
            EXPECT_TRUE(dungeon.requests.empty());
            EXPECT_TRUE(scenes.loads.empty());
        } else {
            ASSERT_EQ(dungeon.requests.size(), 1u);
            EXPECT_EQ(dungeon.requests[0].SourceCode, kCampaign);
            EXPECT_TRUE(dungeon.requests[0].ChargeEntryCost);
            EXPECT_EQ(scenes.loads, std::vector<managers::SceneType>{managers::SceneType::InGame});
        }
        world.Destroy(screen.GetGameObject());
        scope.reset();
        (void)clock.StepFrame();
    }
}

// Unbound, the lobby's player data counts none of the records' bonuses (the training's attack and
// health were missing from its stats and its combat power); bound, it counts them and follows
// their changes.
TEST_F(LobbySceneTest, ThePlayersStatsCarryTheRecordsBonusesWhileTheyAreBound) {
    records.Get<player::UserTrainingData>().Internal_SetLevels(3, 3);
    const std::vector<domain::UserStatEntry> entries = UserStatRecords::Entries(records);
    float atkBonus = 0;
    for (const domain::UserStatEntry& entry : entries)
        if (entry.StatCode == "Atk") atkBonus += entry.Value;
    ASSERT_GT(atkBonus, 0.0f) << "the training gives attack";

    lobby::LobbyPlayerData unbound;
    unbound.EnsureInitialized();
    const int64_t basePower = unbound.CombatValue();
    const float baseAtk = unbound.GetStat("Atk")->Value();
    {
        const UserStatRecords::Binding binding(records);
        lobby::LobbyPlayerData bound(&records.OnUpdateStats);
        bound.EnsureInitialized();
        EXPECT_FLOAT_EQ(bound.GetStat("Atk")->Value(), baseAtk + atkBonus);
        const int64_t trained = bound.CombatValue();
        EXPECT_GT(trained, basePower);
        records.Get<player::UserTrainingData>().Internal_SetLevels(6, 6);
        records.OnUpdateStats.Raise();
        EXPECT_GT(bound.CombatValue(), trained) << "a stat change of the records recomputes it";
    }
    lobby::LobbyPlayerData after;
    after.EnsureInitialized();
    EXPECT_EQ(after.CombatValue(), basePower) << "the binding ends with its scope";
}

TEST_F(LobbySceneTest, TheMainPageMatchesItsGolden) {
    (void)Enter();
    platform::render::Fonts fonts;
    const platform::render::RenderOptions o = platform::render::test::HalfReferenceScreen(CB_APP_TEST_PACKAGE);
    const auto r = platform::render::RenderToPixels(world, fonts, o);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(platform::render::test::CheckGolden(r.pixels, "lobby_main", 24, 0.002, "tests/app/golden"), "");
}

// The program's lobby visits: the start button's wait line, the automatic press, the visit
// closed and the run started by the change to the run scene; the visit after that run starts the
// next one the same way (entered and charged again).
TEST_F(LobbySceneTest, EveryLobbyVisitStartsARunThroughTheChangeToTheRunScene) {
    int started = 0;
    PlayLobbyPorts ports = VisitPorts();
    ports.StartRun = [&started] { ++started; };
    PlayLobby lobby(std::move(ports));
    ASSERT_TRUE(lobby.Open().Ok());
    EXPECT_FALSE(lobby.Open().Ok()) << "one visit at a time";
    ASSERT_TRUE(clock.RunUntil([&] { return lobby.WaitsForStart(); }, 600));
    // The button's centre in reference pixels from the top-left: 380 above the bottom.
    EXPECT_EQ(lobby.WaitLine(), "lobby start@540,1780 Stamina=25 Coin=1280 Dia=340");
    // The ready milestone is claimed before the start (here the claim grants nothing).
    EXPECT_FALSE(lobby.PressStart());
    (void)clock.StepFrames(5);
    EXPECT_EQ(progress.claims, 1);
    EXPECT_TRUE(dungeon.requests.empty());
    records.Get<player::UserCampaignRewardData>().Internal_Claim(kCampaign, 1);
    ASSERT_TRUE(lobby.WaitsForStart());
    EXPECT_TRUE(lobby.PressStart());
    // Once the start has entered the run the visit waits for nothing, until it closes.
    ASSERT_TRUE(clock.RunUntil([&] { return !dungeon.requests.empty(); }, 60));
    for (int frame = 0; frame < 60 && lobby.IsOpen(); ++frame) {
        EXPECT_EQ(lobby.WaitLine(), "");
        (void)clock.StepFrame();
    }
    EXPECT_FALSE(lobby.IsOpen());
    EXPECT_EQ(started, 1);
    ASSERT_EQ(dungeon.requests.size(), 1u);
    EXPECT_EQ(lobby.WaitLine(), "");

    ASSERT_TRUE(lobby.Open().Ok());
    EXPECT_EQ(lobby.Visits(), 2);
    ASSERT_TRUE(clock.RunUntil([&] { return lobby.WaitsForStart(); }, 600));
    EXPECT_TRUE(lobby.PressStart());
    ASSERT_TRUE(clock.RunUntil([&] { return !lobby.IsOpen(); }, 60));
    EXPECT_EQ(started, 2);
    ASSERT_EQ(dungeon.requests.size(), 2u);
    EXPECT_EQ(dungeon.requests[1].SourceCode, kCampaign);
    EXPECT_TRUE(dungeon.requests[1].ChargeEntryCost);
    EXPECT_FALSE(lobby.Open().Ok() && lobby.Open().Ok()) << "still one visit at a time";
    lobby.Close();
    EXPECT_FALSE(lobby.IsOpen());
    EXPECT_EQ(profile::UserDataCatalog::Current(), nullptr) << "the records port goes with the visit";
}

// A due offer shows in the program's lobby once its entry is over: the shipped offer's popup,
// filled and with its reward slots, above the lobby; the touch blocker's surface was made and
// is down again.
TEST_F(LobbySceneTest, PlaysLobbyShowsTheDueOffersOnceItHasEntered) {
    ASSERT_EQ(ui::RegisterUiPrefabComponents(), std::vector<std::string>{});
    managers::PackagedContent content{testsupport::SourcePath("content")};
    ui::PrefabDocumentAssets documents{world, [&](const std::string& address) { return content.ReadDocument(address); }};
    ui::UIManager popups{world, documents, [&](std::string address) -> Task<bool> { co_return content.Resolve(address).has_value(); }};
    OneTimeOffers offers;
    player::AlramInstance instance;
    instance.Id = 1;
    instance.CreatedAt = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(core::GameClock::Now().time_since_epoch()).count());
    offers.due = {player::AlramOffer{Lookup().ShopProdObject(profile::ShopProdKind::Alram, 1), &instance}};
    ASSERT_NE(offers.due[0].Item, nullptr);
    RootLifetimeScope::BindConfiguration([&offers](platform::di::Container& root) { root.RegisterInstance<services::IAlramService>(offers); });

    PlayLobbyPorts ports = VisitPorts();
    ports.Popups = &popups;
    ports.Assets = &documents;
    ports.InjectPopupsFrom = [&popups](platform::di::Container* scope) { popups.Construct(scope); };
    {
        PlayLobby lobby(std::move(ports));
        ASSERT_TRUE(lobby.Open().Ok());
        ASSERT_TRUE(clock.RunUntil([&] { return popups.IsOpen("PackagePop_Growth"); }, 600));
        EXPECT_TRUE(lobby.Screen()->Controller().IsEntered());
        EXPECT_EQ(offers.popped, std::vector<std::string>{"Alram:1"});
        auto* popup = popups.ShowPopupAsync<lobby::UIProdAlram>("PackagePop_Growth", ui::CanvasOrderType::Top).Result();
        ASSERT_NE(popup, nullptr);
        const std::string title = popup->TitleLabel()->Text();
        EXPECT_FALSE(title.empty());
        EXPECT_EQ(title.find("ShopProd_Alram"), std::string::npos) << "no raw key on screen: " << title;
        (void)clock.StepFrames(10);
        // The shop row's currencies, then the offer's own two rewards, each in a slot (the box was
        // injected from the lobby's scope).
        EXPECT_GE(popup->Items()->Items().size(), 2u);
        EXPECT_EQ(popup->Items()->Slots().size(), popup->Items()->Items().size());
        ASSERT_NE(ui::PresentationTouchBlocker::BlockerObject(), nullptr);
        EXPECT_FALSE(ui::PresentationTouchBlocker::BlockerObject()->ActiveSelf());
        EXPECT_EQ(ui::PresentationTouchBlocker::HoldCount(), 0);
        popups.CloseAllPopup();
        lobby.Close();
        // The lobby's objects go at the frame's end, and with them the waits of its offers.
        (void)clock.StepFrames(2);
    }
}

}  // namespace
}  // namespace cb::app::test
