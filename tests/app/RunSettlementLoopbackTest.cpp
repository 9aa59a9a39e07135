// The program's run against the local backend program on loopback (port 0, verified HTTPS,
// frames on real time), with the run services the program binds: a played run settles on the
// server (the campaign's progress in the profile, its rewards in the server's ledger, exactly
// once), its save is on the server while it plays and gone once its result is left, a second
// start of the program resumes the save the server holds, and a result settled but never left
// is shown again at the next start without being settled twice. And the lobby over the same
// services: how long its entry takes once the title is touched, and a campaign milestone claimed
// twice that grants once.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameBootstrap.h"
#include "app/LifetimeScopes.h"
#include "app/OnlineBoot.h"
#include "app/OnlineRunServices.h"
#include "app/PlayLobby.h"
#include "app/PlayScenes.h"
#include "app/RunSession.h"
#include "app/RunSimulateCommand.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/lookup/SpecManager.h"
#include "domain/dungeon/CampaignRewardEntry.h"
#include "fixtures/session/GateRecorders.h"
#include "lobby/robby/RobbyController.h"
#include "lobby/scene/RobbyScreen.h"
#include "managers/assets/PackagedContent.h"
#include "managers/config/IODatabaseManager.h"
#include "managers/userdata/UserDataManager.h"
#include "net/api/manager/NetClientManager.h"
#include "platform/async/Awaitables.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/base/MemoryPreferences.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PosixFileSystem.h"
#include "platform/engine/World.h"
#include "platform/io/CurlWebRequests.h"
#include "platform/loop/FrameLoop.h"
#include "player/user/UserCampaignData.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserDungeonProgressData.h"
#include "profile/currency/Currency.h"
#include "run/controller/GameSequenceState.h"
#include "run/controller/IPathChooser.h"
#include "run/controller/RunController.h"
#include "run/controller/ServiceRunSaveStore.h"
#include "run/rooms/RunSeams.h"
#include "services/contracts/RunServices.h"
#include "services/ledger/IInventoryGateway.h"
#include "session/auth/AccountLink.h"
#include "session/auth/AuthHandler.h"
#include "session/gate/NetGate.h"
#include "support/Corpus.h"
#include "support/LocalBackendProcess.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tests/app/ShippedRunData.h"

namespace cb::app {
namespace {

constexpr const char* kSettlementDevice = "loopback-settlement-device-3c7e";
// Game time per frame: the run is the same at any frame length; a long one keeps the run short.
constexpr double kFrameSeconds = 0.2;

// Shows a result by recording it; leaving it deletes the run's save, unless the player closes the
// program on the result screen (Leaves false).
class ResultScreen final : public run::IResultPresenter {
public:
    explicit ResultScreen(std::function<void()> leave) : leave_(std::move(leave)) {}
    platform::async::Task<void> PresentAsync(run::RunResult result, platform::async::CancellationToken) override {
        results.push_back(std::move(result));
        if (Leaves) leave_();
        co_return;
    }
    bool Leaves = true;
    std::vector<run::RunResult> results;

private:
    std::function<void()> leave_;
};

// The seeded bot's choice of the next room, held on the map while `hold` says so, as a person
// looking at the map holds the run there.
class HoldingChooser final : public run::IPathChooser {
public:
    explicit HoldingChooser(std::function<bool()> hold) : hold_(std::move(hold)) {}
    platform::async::Task<domain::MapNode*> ChooseAsync(const domain::ProceduralMapSession& session, const std::vector<domain::MapNode*>& offered,
                                                        platform::async::CancellationToken ct) override {
        const std::vector<domain::MapNode*> nodes = offered;
        while (hold_() && !ct.IsCancellationRequested()) {
            Waiting = true;
            co_await platform::async::NextFrame();
        }
        Waiting = false;
        co_return co_await bot_.ChooseAsync(session, nodes, ct);
    }
    bool Waiting = false;

private:
    std::function<bool()> hold_;
    run::SeededPathChooser bot_;
};

std::map<std::string, int64_t> CurrencySums(const std::vector<text::ObtainableItem>& items) {
    std::map<std::string, int64_t> sums;
    for (const text::ObtainableItem& item : items)
        if (item.CurrencyValue()) sums[item.Code()] += item.Value();
    return sums;
}

class RunSettlementLoopbackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        shipped_ = new test::ShippedRunData(CB_APP_TEST_PACKAGE);
        ASSERT_TRUE(shipped_->Ok()) << shipped_->error;
    }
    static void TearDownTestSuite() {
        delete shipped_;
        shipped_ = nullptr;
    }

    RunSettlementLoopbackTest() {
        server = std::make_unique<testsupport::LocalBackendProcess>();
        configs.Construct(&documents);
        (void)configs.LoadAllConfigsAsync();
    }
    ~RunSettlementLoopbackTest() override {
        Stop();
        net::api::NetClientManager::ResetForTesting();
    }

    catalog::SpecLookup& Lookup() { return *shipped_->tables->Service().Lookup(); }
    std::string CampaignCode() const { return std::string(shipped_->inputs->Row->CampaignCodeName.view()); }

    // The program leaves: the run's waiting work ends while it lives, then everything of that
    // start goes, the root scope with its services before what they use.
    void Stop() {
        if (world) world->Frames().Scheduler().Shutdown();
        run.reset();
        saves.reset();
        screen.reset();
        boot.reset();
        RootLifetimeScope::DisposeForReboot();
        RootLifetimeScope::ResetStatics();
        gate.reset();
        online.reset();
        userData.reset();
        schedulerScope.reset();
        world.reset();
        session::AuthHandler::ResetStatics();
        session::NetGate::ResetStatics();
        session::NetGate::BindPorts({});
    }

    // One start of the program over the same device and data folder, booted as `play` boots:
    // a new run of the sample campaign (`fresh`) or the one the profile holds.
    void StartAndBoot(bool fresh) {
        Stop();
        net::api::NetClientManager::ResetForTesting();
        world = std::make_unique<RunWorld>(Lookup(), *shipped_->inputs);
        ASSERT_TRUE(world->PrimeChapterGraphs());
        // What starts outside a frame (the boot, the run's first step) runs on the world's loop.
        schedulerScope.emplace(world->Frames().Scheduler());
        started = std::chrono::steady_clock::now();
        userData = std::make_unique<managers::UserDataManager>();
        OnlineBootSettings settings;
        settings.ServerUrl = server->BaseUrl();
        settings.CertificatePath = server->CertificatePath();
        settings.DeviceId = kSettlementDevice;
        online = std::make_unique<OnlineBoot>(settings, *userData, preferences);
        gate = std::make_unique<testsession::GateRecorders>(&online->GateBackend());
        session::NetGatePorts ports;
        ports.Views = &gate->Views;
        ports.Analytics = &gate->Analytics;
        ports.Backend = &online->GateBackend();
        ports.JitterFraction = [] { return 0.0; };
        ports.MonotonicSeconds = [this] { return RealSeconds(); };
        session::NetGate::BindPorts(std::move(ports));
        RootLifetimeScope::ResetStatics();
        RootLifetimeScope::BindConfiguration([this](platform::di::Container& root) {
            OnlineRunServicesPorts services;
            services.UserData = userData.get();
            services.Sync = &online->Sync();
            services.Lookup = &Lookup();
            services.Configs = &configs;
            services.Files = &files;
            services.DataFolder = data.Path();
            services.TickCount = [this] { return static_cast<int32_t>(RealSeconds() * 1000.0); };
            services.RewardSeed = 11;
            (void)OnlineRunServices::Register(root, std::make_unique<OnlineRunServices>(std::move(services)));
        });
        // The title's scope builds the root scope before the boot runs.
        (void)RootLifetimeScope::GetOrCreate();
        BootSteps steps = online->Steps();
        OnlineRunServices::FillBootSteps(steps, [this]() -> OnlineRunServices& { return Services(); }, CampaignCode(), fresh);
        boot = std::make_unique<GameBootstrap>(std::move(steps));
        auto ready = boot->EnsureReadyAsync({});
        ASSERT_TRUE(PumpUntil([&ready] { return ready.IsCompleted(); }));
        ASSERT_EQ(ready.Result(), BootstrapResult::Success) << boot->FailedStep();
    }

    OnlineRunServices& Services() { return RootLifetimeScope::GetOrCreate().Container().Resolve<OnlineRunServices>(); }
    player::UserDungeonProgressData& Progress() { return userData->Get<player::UserDungeonProgressData>(); }

    // The run as `play --auto` sets it up once the boot is ready: settled through the server and
    // saved there.
    void PrepareRun(int32_t seed, bool fresh, run::IPathChooser* chooser = nullptr) {
        OnlineRunServices& settlement = Services();
        const player::UserDungeonProgress& progress = Progress().Data();
        saves.emplace(settlement.Saves(), progress.SaveBlob);
        screen = std::make_unique<ResultScreen>([this] { saves->Delete(); });
        RunParams params;
        params.Seed = seed;
        params.Saves = &*saves;
        params.FreshRestart = fresh;
        params.Results = screen.get();
        params.PathChooser = chooser;
        params.Dungeon = &settlement.Dungeon();
        params.LobbyDungeon = &settlement.LobbyDungeon();
        params.ActiveLobbyDungeonCode = [&settlement] { return settlement.ActiveLobbyDungeonCode(); };
        params.AwaitingResult = progress.AwaitingResult;
        params.ResultIsSuccess = progress.ResultIsSuccess;
        params.ResultRewards = player::PendingRewardItem::ToList(progress.ResultRewards);
        run = world->Begin(params);
        ASSERT_TRUE(run->Started());
    }
    bool PlayToEnd() {
        return PumpUntil([this] { return run->Ended() && !screen->results.empty() && saves->Idle(); }, 120.0);
    }

    std::string ErrorLines() const {
        std::string lines;
        for (const auto& entry : logs.Entries())
            if (entry.Severity == log::Level::Error) lines += entry.Message + "\n";
        return lines;
    }

    double RealSeconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); }
    void Frame() {
        online->Web().Poll();
        // On real time a frame lasts as long as the last one took, as in the window.
        const double now = RealSeconds();
        const double took = realTimeFrames ? now - lastFrameAt : kFrameSeconds;
        lastFrameAt = now;
        (void)world->Frames().RunFrame(took, now);
        // A request in flight: its answer is waited for rather than many frames spun.
        if (online->Web().HasRunning()) online->Web().Wait(2);
    }
    bool PumpUntil(const std::function<bool()>& done, double seconds = 30.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frame();
        }
        return true;
    }

    // The balance of each currency the run can grant, as the ledger holds it (the server's after
    // the boot's hydration).
    std::map<std::string, int64_t> Balances(const std::vector<std::string>& codes) {
        std::map<std::string, int64_t> balances;
        auto& currency = userData->Get<player::UserCurrencyData>();
        for (const std::string& code : codes) {
            const auto object = Lookup().CurrencyObject(code);
            EXPECT_NE(object, nullptr) << code;
            if (object) balances[code] = currency.GetCurrencyCount(object.get());
        }
        return balances;
    }

    static test::ShippedRunData* shipped_;
    log::LogCapture logs;
    std::unique_ptr<testsupport::LocalBackendProcess> server;
    testsupport::TempDir data;
    platform::engine::PosixFileSystem files;
    managers::PackagedContent documents{CB_APP_TEST_PACKAGE};
    managers::IODatabaseManager configs{tables::BehaviorTypeRegistry::Shared(), [] { return shipped_->tables->Service().Lookup(); }};
    MemoryPreferences preferences;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    bool realTimeFrames = false;
    double lastFrameAt = 0;
    std::unique_ptr<RunWorld> world;
    std::optional<platform::async::CurrentSchedulerScope> schedulerScope;
    std::unique_ptr<managers::UserDataManager> userData;
    std::unique_ptr<OnlineBoot> online;
    std::unique_ptr<testsession::GateRecorders> gate;
    std::unique_ptr<GameBootstrap> boot;
    std::optional<run::ServiceRunSaveStore> saves;
    std::unique_ptr<ResultScreen> screen;
    std::unique_ptr<PlayedRun> run;
};
test::ShippedRunData* RunSettlementLoopbackTest::shipped_ = nullptr;

// The currencies of the shipped tables a settlement can grant (its clear and failure rewards and
// what a run earns on the way); the stamina, which refills with time, is never a run's reward.
const std::vector<std::string>& GrantedCodes() {
    static const std::vector<std::string> codes{"Coin", "Dia", "EnhanceScroll", "AdvanceScroll", "Gold"};
    return codes;
}

void ExpectOnlyKnownCodes(const std::map<std::string, int64_t>& granted) {
    for (const auto& [code, amount] : granted)
        EXPECT_NE(std::find(GrantedCodes().begin(), GrantedCodes().end(), code), GrantedCodes().end()) << code << " " << amount;
}

TEST_F(RunSettlementLoopbackTest, APlayedRunSettlesOnTheServerOnceAndTheLedgerHoldsWhatItsResultGranted) {
    // The runs `simulate --runs 1 --seed 10` (won) and `--seed 3` (lost) play.
    for (const int32_t seed : {SimulatedRunSeed(10, 0), SimulatedRunSeed(3, 0)}) {
        SCOPED_TRACE(seed);
        ASSERT_NO_FATAL_FAILURE(StartAndBoot(true));
        const auto before = Balances(GrantedCodes());
        const bool completedBefore = userData->Get<player::UserCampaignData>().IsCompleted(CampaignCode());
        // The boot entered the campaign for the new run.
        EXPECT_EQ(Progress().Data().CampaignCode(), CampaignCode());
        ASSERT_NO_FATAL_FAILURE(PrepareRun(seed, true));
        ASSERT_TRUE(PlayToEnd()) << (run->Controller().Sequence().CurrentState() ? run->Controller().Sequence().CurrentState()->Name() : "");
        ASSERT_EQ(screen->results.size(), 1u);
        const run::RunResult& result = screen->results[0];
        EXPECT_TRUE(result.Error.empty()) << result.Error;
        const bool won = run->Controller().EndedInSuccess();
        const int32_t chapter = run->Controller().Field().CampaignChapterIndex();
        // The result shows the settlement's rewards: at least the clear's or the failure's coins.
        const auto granted = CurrencySums(result.Rewards);
        EXPECT_FALSE(granted.empty());
        ExpectOnlyKnownCodes(granted);

        // The next start finds on the server what the run settled, and no save left.
        ASSERT_NO_FATAL_FAILURE(StartAndBoot(false));
        EXPECT_TRUE(Progress().Data().SaveBlob.empty());
        EXPECT_FALSE(Progress().Data().AwaitingResult);
        const auto after = Balances(GrantedCodes());
        for (const std::string& code : GrantedCodes()) {
            const auto it = granted.find(code);
            EXPECT_EQ(after.at(code) - before.at(code), it == granted.end() ? 0 : it->second) << code;
        }
        auto& campaign = userData->Get<player::UserCampaignData>();
        EXPECT_EQ(campaign.IsCompleted(CampaignCode()), won || completedBefore);
        EXPECT_GE(campaign.GetHighestChapter(CampaignCode()), won ? chapter + 1 : chapter);
        EXPECT_EQ(logs.Count(log::Level::Error), 0) << ErrorLines();
    }
}

TEST_F(RunSettlementLoopbackTest, ARunClosedMidwayIsOnTheServerAndTheNextStartResumesIt) {
    ASSERT_NO_FATAL_FAILURE(StartAndBoot(true));
    HoldingChooser onTheMap([this] { return run && run->Started() && run->Controller().RoomsEnded() >= 2; });
    ASSERT_NO_FATAL_FAILURE(PrepareRun(SimulatedRunSeed(3, 0), true, &onTheMap));
    // Held on the map after two rooms, with the save written through to the server.
    ASSERT_TRUE(PumpUntil([&] { return onTheMap.Waiting && saves->Idle() && !Progress().Data().SaveBlob.empty(); }))
        << "rooms " << run->Controller().RoomsEnded() << ", ended " << run->Ended() << ", idle " << saves->Idle();
    EXPECT_EQ(Progress().Data().SaveBlob, saves->Load());
    ASSERT_FALSE(run->Ended());
    const std::string saved = Progress().Data().SaveBlob;
    EXPECT_EQ(logs.Count(log::Level::Error), 0) << ErrorLines();
    // Closed on the map: the step's entry work waiting there is cancelled, which the step machine
    // logs as its entry's failure; nothing else fails from here on.
    Stop();
    const int closing = logs.Count(log::Level::Error);

    // The program again, resuming: the profile loaded from the server holds that save, and the
    // run continues from it to its end, after which the save is gone from the server too.
    ASSERT_NO_FATAL_FAILURE(StartAndBoot(false));
    EXPECT_EQ(Progress().Data().SaveBlob, saved);
    ASSERT_NO_FATAL_FAILURE(PrepareRun(SimulatedRunSeed(3, 0), false));
    EXPECT_TRUE(run->Restored());
    ASSERT_TRUE(PlayToEnd());
    ASSERT_EQ(screen->results.size(), 1u);
    EXPECT_TRUE(screen->results[0].Error.empty()) << screen->results[0].Error;
    ASSERT_NO_FATAL_FAILURE(StartAndBoot(false));
    EXPECT_TRUE(Progress().Data().SaveBlob.empty());
    EXPECT_EQ(logs.Count(log::Level::Error), closing) << ErrorLines();
}

TEST_F(RunSettlementLoopbackTest, AResultClosedBeforeItWasLeftIsShownAgainAtTheNextStartAndNeverGrantedTwice) {
    ASSERT_NO_FATAL_FAILURE(StartAndBoot(true));
    const auto before = Balances(GrantedCodes());
    ASSERT_NO_FATAL_FAILURE(PrepareRun(SimulatedRunSeed(10, 0), true));
    // The player closes the program on the result screen: the run is settled, its save kept.
    screen->Leaves = false;
    ASSERT_TRUE(PumpUntil([this] { return run->Ended() && !screen->results.empty() && saves->Idle(); }, 120.0));
    const run::RunResult first = screen->results[0];
    const bool won = run->Controller().EndedInSuccess();
    ASSERT_NO_FATAL_FAILURE(StartAndBoot(false));
    EXPECT_TRUE(Progress().Data().AwaitingResult);
    EXPECT_FALSE(Progress().Data().SaveBlob.empty());
    const auto settled = Balances(GrantedCodes());

    // Resumed, the run opens on its stored result; leaving it now deletes the save.
    ASSERT_NO_FATAL_FAILURE(PrepareRun(SimulatedRunSeed(10, 0), false));
    EXPECT_TRUE(run->Restored());
    ASSERT_TRUE(PlayToEnd());
    ASSERT_EQ(screen->results.size(), 1u);
    EXPECT_EQ(screen->results[0].IsSuccess, won);
    EXPECT_EQ(CurrencySums(screen->results[0].Rewards), CurrencySums(first.Rewards));
    ASSERT_NO_FATAL_FAILURE(StartAndBoot(false));
    EXPECT_TRUE(Progress().Data().SaveBlob.empty());
    EXPECT_FALSE(Progress().Data().AwaitingResult);
    // The grant was made once, at the settlement.
    const auto after = Balances(GrantedCodes());
    const auto granted = CurrencySums(first.Rewards);
    ExpectOnlyKnownCodes(granted);
    for (const std::string& code : GrantedCodes()) {
        const auto it = granted.find(code);
        const int64_t amount = it == granted.end() ? 0 : it->second;
        EXPECT_EQ(settled.at(code) - before.at(code), amount) << code;
        EXPECT_EQ(after.at(code), settled.at(code)) << code;
    }
    EXPECT_EQ(logs.Count(log::Level::Error), 0) << ErrorLines();
}

// The lobby after the title's touch, over the services the program binds, on real time: the
// touch changes to the lobby (the visit opens) and the lobby takes taps once its entry is over.
// The figure is printed; only the entry is sure.
TEST_F(RunSettlementLoopbackTest, TheLobbyTakesTapsAfterTheTitlesTouchAndSaysHowLongItsEntryTook) {
    ASSERT_NO_FATAL_FAILURE(StartAndBoot(true));
    realTimeFrames = true;
    lastFrameAt = RealSeconds();
    platform::engine::World lobbyWorld;
    platform::engine::Engine engine{world->Frames(), lobbyWorld};
    PlayLobbyPorts ports;
    ports.World = &lobbyWorld;
    ports.Frames = &world->Frames();
    ports.UserData = userData.get();
    ports.Boot = boot.get();
    ports.Dungeon = &Services().Dungeon();
    ports.Progress = &Services().Progress();
    ports.EntryConfig = configs.DungeonEntryConfig();
    PlayLobby lobby(std::move(ports));
    PlayScenes scenes({{[] { return Result<void>::Success(); }, [] {}},
                       {[&lobby] { return lobby.Open(); }, [&lobby] { lobby.Close(); }},
                       {[] { return Result<void>::Failure(ErrorKind::InvalidInput, "no run here"); }, [] {}}});
    ASSERT_TRUE(scenes.ShowFirst(managers::SceneType::Title).Ok());
    // The title's touch asks for the change to the lobby.
    const auto touched = std::chrono::steady_clock::now();
    const int64_t firstFrame = world->Frames().Time().FrameCount;
    auto change = scenes.LoadSceneAsync(managers::SceneType::Robby);
    const bool entered = PumpUntil([&lobby] { return lobby.WaitsForStart(); }, 10.0);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - touched).count();
    const int64_t frames = world->Frames().Time().FrameCount - firstFrame;
    EXPECT_TRUE(entered) << "the lobby did not take taps within 10 s";
    ASSERT_NE(lobby.Screen(), nullptr);
    EXPECT_TRUE(lobby.Screen()->Controller().IsEntered());
    EXPECT_TRUE(change.IsCompleted());
    std::cout << "[lobby entry] " << ms << " ms (" << frames << " frames) from the title's touch to the lobby taking taps\n";
    RecordProperty("lobby_entry_ms", static_cast<int>(ms));
    EXPECT_EQ(logs.Count(log::Level::Error), 0) << ErrorLines();
    // What the lobby still awaits (its currency tick) ends before the visit goes.
    world->Frames().Scheduler().Shutdown();
    scenes.CloseShown();
}

// A campaign milestone the player reached, claimed twice: a second claim while the first is on
// its way is refused, one after it grants nothing, and the next start finds on the server the
// milestone claimed and the balances the one grant left.
TEST_F(RunSettlementLoopbackTest, AMilestoneClaimedTwiceGrantsOnceAndTheServerKeepsIt) {
    ASSERT_NO_FATAL_FAILURE(StartAndBoot(true));
    services::IProgressService& progress = Services().Progress();
    const std::string code = CampaignCode();
    // The player reached the third floor of the campaign's first chapter.
    services::RecordHighestRowRequest reached{code, 0, 3};
    auto recorded = progress.RecordHighestRow(std::move(reached));
    ASSERT_TRUE(PumpUntil([&recorded] { return recorded.IsCompleted(); }));
    ASSERT_TRUE(recorded.Result().Success);
    std::vector<std::string> codes = GrantedCodes();
    codes.push_back("Stamina");
    const auto before = Balances(codes);

    services::ClaimChapterRewardsRequest firstRequest{code}, secondRequest{code};
    auto first = progress.ClaimChapterRewards(std::move(firstRequest));
    auto second = progress.ClaimChapterRewards(std::move(secondRequest));
    ASSERT_TRUE(PumpUntil([&] { return first.IsCompleted() && second.IsCompleted(); }));
    const services::ClaimChapterRewardsResponse granted = first.Result();
    ASSERT_TRUE(granted.Success) << (granted.Error ? granted.Error->Message : "");
    ASSERT_TRUE(granted.Claimed.has_value());
    ASSERT_FALSE(granted.Claimed->empty()) << "the reached milestone was not claimed";
    const services::ClaimChapterRewardsResponse refused = second.Result();
    EXPECT_FALSE(refused.Success);
    ASSERT_TRUE(refused.Error.has_value());
    EXPECT_EQ(refused.Error->Code, services::ServiceError::INVALID_REQUEST);
    EXPECT_TRUE(!refused.Rewards || refused.Rewards->empty());
    ASSERT_TRUE(granted.Rewards.has_value());
    const auto sums = CurrencySums(*granted.Rewards);
    ASSERT_FALSE(sums.empty()) << "the milestone grants no currency to count";
    for (const auto& [currency, amount] : sums)
        EXPECT_NE(std::find(codes.begin(), codes.end(), currency), codes.end()) << currency << " " << amount;
    const auto claimed = Balances(codes);
    for (const std::string& currency : codes) {
        const auto it = sums.find(currency);
        EXPECT_EQ(claimed.at(currency) - before.at(currency), it == sums.end() ? 0 : it->second) << currency;
    }

    // Claimed again once the first has settled, and again at the next start: nothing is granted.
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "at the next start" : "after the first claim");
        if (restarted) {
            ASSERT_NO_FATAL_FAILURE(StartAndBoot(false));
        }
        auto& rewards = userData->Get<player::UserCampaignRewardData>();
        for (const domain::CampaignRewardEntry& milestone : *granted.Claimed) EXPECT_TRUE(rewards.IsClaimed(code, milestone.Index));
        services::ClaimChapterRewardsRequest againRequest{code};
        auto again = Services().Progress().ClaimChapterRewards(std::move(againRequest));
        ASSERT_TRUE(PumpUntil([&again] { return again.IsCompleted(); }));
        const services::ClaimChapterRewardsResponse none = again.Result();
        EXPECT_TRUE(!none.Claimed || none.Claimed->empty());
        EXPECT_TRUE(!none.Rewards || none.Rewards->empty());
        EXPECT_EQ(Balances(codes), claimed);
    }
    EXPECT_EQ(logs.Count(log::Level::Error), 0) << ErrorLines();
}

}  // namespace
}  // namespace cb::app
