// The program's run services without a server (the backend client not started, so the ledger is
// the offline one and the record saves answer without a request): the host gives each operation
// exactly one frame, the services are in the root scope under their interfaces, and the boot's
// campaign step enters the campaign for a new run, or for a profile with nothing of it to resume,
// and keeps a saved or settled run of it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "app/GameBootstrap.h"
#include "app/OnlineRunServices.h"
#include "app/RunSession.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/lookup/SpecManager.h"
#include "managers/assets/PackagedContent.h"
#include "managers/config/IODatabaseManager.h"
#include "managers/userdata/UserDataManager.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/di/Container.h"
#include "platform/engine/PosixFileSystem.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "player/user/UserDungeonProgressData.h"
#include "services/contracts/RunServices.h"
#include "services/ledger/IInventoryGateway.h"
#include "services/ledger/InventoryJournal.h"
#include "session/auth/NetSessionApi.h"
#include "session/sync/PlayerDataSyncHandler.h"
#include "support/Corpus.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tests/app/ShippedRunData.h"

namespace cb::app {
namespace {

class OnlineRunServicesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        shipped_ = new test::ShippedRunData(CB_APP_TEST_PACKAGE);
        ASSERT_TRUE(shipped_->Ok()) << shipped_->error;
        // The campaign's chapters are the lookup's once their maps are primed, as a run's world primes them.
        RunWorld world(*shipped_->tables->Service().Lookup(), *shipped_->inputs);
        ASSERT_TRUE(world.PrimeChapterGraphs());
    }
    static void TearDownTestSuite() {
        delete shipped_;
        shipped_ = nullptr;
    }

    OnlineRunServicesTest() {
        records.Initialize();
        OnlineRunServicesPorts ports;
        ports.UserData = &records;
        ports.Sync = &sync;
        ports.Lookup = shipped_->tables->Service().Lookup();
        ports.Configs = &configs;
        ports.Files = &files;
        ports.DataFolder = data.Path();
        ports.TickCount = [] { return 4321; };
        ports.RewardSeed = 5;
        services = std::make_unique<OnlineRunServices>(std::move(ports));
    }
    ~OnlineRunServicesTest() override {
        frames.Scheduler().Shutdown();
        services.reset();
    }

    template <class T>
    T Run(platform::async::Task<T> task) {
        EXPECT_TRUE(clock.RunUntil([&task] { return task.IsCompleted(); }, 1000));
        if constexpr (!std::is_void_v<T>) return task.Result();
    }
    std::string Campaign() const { return std::string(shipped_->inputs->Row->CampaignCodeName.view()); }
    player::UserDungeonProgressData& Progress() { return records.Get<player::UserDungeonProgressData>(); }

    static test::ShippedRunData* shipped_;
    log::LogCapture logs;
    testsupport::TempDir data;
    platform::engine::PosixFileSystem files;
    platform::loop::FrameLoop frames{30};
    platform::loop::VirtualClock clock{frames};
    platform::async::CurrentSchedulerScope scope{frames.Scheduler()};
    managers::UserDataManager records;
    // No backend client: every record save answers without a request.
    session::PlayerDataSyncHandler sync{records.Registry(), session::NetSessionClients{}};
    managers::IODatabaseManager configs{tables::BehaviorTypeRegistry::Shared(), [] { return shipped_->tables->Service().Lookup(); }};
    std::unique_ptr<OnlineRunServices> services;
};
test::ShippedRunData* OnlineRunServicesTest::shipped_ = nullptr;

TEST_F(OnlineRunServicesTest, EachOperationIsGivenExactlyOneFrameOfTheLoop) {
    auto yielding = services->Host().YieldAsync();
    EXPECT_FALSE(yielding.IsCompleted());
    const int64_t before = frames.FrameCount();
    ASSERT_TRUE(clock.RunUntil([&yielding] { return yielding.IsCompleted(); }, 10));
    EXPECT_EQ(frames.FrameCount() - before, 1);
    // A save the backend cannot take ends all the same: the services never read its outcome.
    auto saving = services->Host().SaveDirtyAsync();
    ASSERT_TRUE(clock.RunUntil([&saving] { return saving.IsCompleted(); }, 10));
    EXPECT_TRUE(saving.IsCompletedSuccessfully());
}

TEST_F(OnlineRunServicesTest, TheRootScopeHoldsTheServicesUnderTheirInterfaces) {
    OnlineRunServices* made = services.get();
    platform::di::Container root;
    OnlineRunServices& registered = OnlineRunServices::Register(root, std::move(services));
    EXPECT_EQ(&registered, made);
    EXPECT_EQ(root.TryResolve<OnlineRunServices>(), made);
    EXPECT_EQ(root.TryResolve<services::IDungeonService>(), &made->Dungeon());
    EXPECT_EQ(root.TryResolve<services::IDungeonSaveService>(), &made->Saves());
    EXPECT_EQ(root.TryResolve<services::ILobbyDungeonService>(), &made->LobbyDungeon());
    EXPECT_EQ(root.TryResolve<services::IInventoryGateway>(), &made->Ledger());
    // A scene scope under the root finds them through its parent.
    auto scene = root.CreateChild();
    EXPECT_EQ(scene->TryResolve<services::IDungeonService>(), &made->Dungeon());
    scene.reset();
    frames.Scheduler().Shutdown();
}

TEST_F(OnlineRunServicesTest, TheCampaignStepEntersANewRunAndKeepsOneToResume) {
    enum class Held { Nothing, SaveOfIt, ResultOfIt, SaveOfAnother };
    struct Case {
        const char* name;
        Held held;
        bool fresh;
        bool entered;
    };
    const std::vector<Case> cases{
        {"a new run over an empty profile", Held::Nothing, true, true},
        {"a new run over a saved one", Held::SaveOfIt, true, true},
        {"a resume with nothing saved", Held::Nothing, false, true},
        {"a resume of a saved run", Held::SaveOfIt, false, false},
        {"a resume of a settled result", Held::ResultOfIt, false, false},
        {"a resume over another campaign's save", Held::SaveOfAnother, false, true},
    };
    const std::vector<std::string> chapters{"Chapter_01", "Chapter_02"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        records.ResetAll();
        const std::string code = c.held == Held::SaveOfAnother ? "Campaign_Other" : Campaign();
        if (c.held != Held::Nothing) {
            Progress().Internal_EntryRun(player::RunSourceKind::Campaign, code, &chapters, 99);
            Progress().Internal_AdvanceGraph("{\"saved\":1}");
            if (c.held == Held::ResultOfIt) Progress().Internal_SetPendingResult(true, nullptr, "1;clear");
        }
        EXPECT_TRUE(Run(services->PrepareCampaignAsync(Campaign(), c.fresh)));
        const player::UserDungeonProgress& progress = Progress().Data();
        EXPECT_EQ(progress.CampaignCode(), Campaign());
        if (c.entered) {
            // A new run of the campaign: from its first chapter, seeded now, nothing saved or pending.
            EXPECT_EQ(progress.Seed, 4321);
            EXPECT_EQ(progress.GraphIndex, 0);
            EXPECT_TRUE(progress.SaveBlob.empty());
            EXPECT_FALSE(progress.AwaitingResult);
        } else {
            EXPECT_EQ(progress.Seed, 99);
            EXPECT_EQ(progress.GraphIndex, 1);
            EXPECT_EQ(progress.SaveBlob, "{\"saved\":1}");
            EXPECT_EQ(progress.AwaitingResult, c.held == Held::ResultOfIt);
        }
    }
    // A campaign the tables do not hold cannot be entered: the boot fails on it.
    EXPECT_FALSE(Run(services->PrepareCampaignAsync("Campaign_Unknown", true)));
}

TEST_F(OnlineRunServicesTest, TheBootStepsReachTheServicesWhenTheyRun) {
    BootSteps steps;
    int purged = 0;
    steps.PurgeLocalAccountData = [&purged] { ++purged; };
    int found = 0;
    OnlineRunServices::FillBootSteps(steps, [&]() -> OnlineRunServices& {
        ++found;
        return *services;
    }, Campaign(), true);
    EXPECT_EQ(found, 0);
    ASSERT_TRUE(steps.InitializeLedger && steps.PrepareCampaign && steps.PurgeLocalAccountData);
    Run(steps.InitializeLedger());
    EXPECT_TRUE(Run(steps.PrepareCampaign()));
    EXPECT_EQ(Progress().Data().CampaignCode(), Campaign());
    // The account change's purge keeps what it did before and takes the previous account's
    // ledger journal too (here one left by a diff that never finished).
    const std::filesystem::path journal = data.Path() / std::string(services::InventoryJournal::FileName);
    std::ofstream(journal) << "{}";
    ASSERT_TRUE(std::filesystem::exists(journal));
    steps.PurgeLocalAccountData();
    EXPECT_EQ(purged, 1);
    EXPECT_FALSE(std::filesystem::exists(journal));
    EXPECT_EQ(found, 3);
}

}  // namespace
}  // namespace cb::app
