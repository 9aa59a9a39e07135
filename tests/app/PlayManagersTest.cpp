// The manager object as `play` keeps it: made over the package folder for the program's life,
// its managers and records are what the root scope resolves, the program's tables stay the
// catalog, the lobby's scope resolves the null game context over its managers (and none without
// it), the boot scene's loader opens the title through the program's scenes first, and the end
// takes "@Managers" away. Headless, on a virtual clock.

#include "app/PlayManagers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/BootLoader.h"
#include "app/LifetimeScopes.h"
#include "app/PlayScenes.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecManager.h"
#include "domain/creature/IBattleContext.h"
#include "lobby/scene/RobbyScreen.h"
#include "managerobject/Managers.h"
#include "managers/config/IODatabaseManager.h"
#include "managers/sound/SoundManager.h"
#include "managers/time/TimeManager.h"
#include "managers/userdata/UserDataManager.h"
#include "platform/base/MemoryPreferences.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PosixFileSystem.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "player/user/UserCurrencyData.h"
#include "run/context/NullGameContext.h"
#include "services/locator/GameServices.h"
#include "ui/framework/UIManager.h"

namespace cb::app {
namespace {

using managerobject::Managers;
using managers::SceneType;

// Fixture that gives each test its own world, frame loop, preferences and tables, and starts no
// manager object until a test calls Start(). The parts handed to PlayManagers point into these
// members, so they must outlive `object`.
class PlayManagersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root scope and the service locator keep static state that would otherwise carry over
        // from an earlier test in the same process.
        RootLifetimeScope::ResetStatics();
        services::GameServices::ResetStatics();
        // The folder name is the same for every test in one process, so leftovers are deleted
        // first and each test begins with an empty folder.
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        tables.Initialize();
    }
    // The order matters: the locator and the root scope hand out the managers that `object` keeps
    // alive, so they are cleared before it goes, and the loop and the data folder it was given go
    // after it. Resetting `object` is harmless when a test never started it or has already ended
    // it.
    void TearDown() override {
        services::GameServices::Clear();
        RootLifetimeScope::ResetStatics();
        object.reset();
        frames.Scheduler().Shutdown();
        std::filesystem::remove_all(data);
    }
    // Builds a fresh value on each call, so a test can blank one field of its copy without
    // touching the fixture or a later Start().
    PlayManagers::Parts Parts() {
        PlayManagers::Parts parts;
        parts.World = &world;
        parts.Loop = &frames;
        parts.Files = &files;
        parts.Package = CB_APP_TEST_PACKAGE;
        parts.DataFolder = data;
        parts.Preferences = &preferences;
        parts.Tables = &tables;
        parts.DrawSeed = 7;
        return parts;
    }
    // ASSERT_TRUE needs a function that returns void, so the started object is stored in the
    // fixture instead of being returned.
    void Start() {
        auto started = PlayManagers::Start(Parts());
        ASSERT_TRUE(started.Ok()) << started.Error;
        object = std::move(started.Value);
    }
    // An object already marked for destruction counts as gone, which lets a test check right after
    // `object.reset()` without running a frame.
    bool ManagerObjectInWorld() const {
        for (platform::engine::GameObject* go : world.PersistentScene().Roots())
            if (go->Name() == Managers::ObjectName && !go->IsDestroyPending()) return true;
        return false;
    }

    // The process id keeps test processes running at the same time out of each other's folders.
    std::filesystem::path data = std::filesystem::temp_directory_path() / ("cb_play_managers_" + std::to_string(::getpid()));
    // Declared ahead of the clock and the engine because both are constructed over it; the engine
    // needs `world` before it too.
    platform::loop::FrameLoop frames{60};
    platform::loop::VirtualClock clock{frames};
    platform::engine::World world;
    platform::engine::Engine engine{frames, world};
    platform::engine::PosixFileSystem files;
    MemoryPreferences preferences;
    // The program's own table service, which must stay the catalog.
    catalog::SpecManager tables;
    // Declared last, so it would be destroyed first, while everything its parts point to is still
    // alive.
    std::unique_ptr<PlayManagers> object;
};

TEST_F(PlayManagersTest, TheRootScopeResolvesTheManagerObjectsManagersAndRecordsAndTheProgramsTablesStayTheCatalog) {
    Start();
    Managers* managers = Managers::Existing();
    ASSERT_NE(managers, nullptr);
    EXPECT_EQ(managers, &object->Object());
    EXPECT_TRUE(ManagerObjectInWorld());
    EXPECT_EQ(catalog::SpecCatalog::Source(), &tables);

    platform::di::Container& root = RootLifetimeScope::GetOrCreate().Container();
    // These checks compare addresses, not values: a second, equal manager built by the container
    // would fail them.
    EXPECT_EQ(&root.Resolve<managers::UserDataManager>(), &managers->UserDataInstance());
    EXPECT_EQ(&root.Resolve<ui::IUIService>(), &managers->UIInstance());
    EXPECT_EQ(&root.Resolve<managers::ITimeService>(), &managers->TimeInstance());
    EXPECT_EQ(&root.Resolve<managers::ISoundService>(), &managers->SoundInstance());
    EXPECT_EQ(&root.Resolve<domain::IIODatabaseService>(), &managers->IODatabaseInstance());
    EXPECT_EQ(&root.Resolve<player::UserCurrencyData>(), &managers->UserDataInstance().Get<player::UserCurrencyData>());

    // The program's end takes the manager object with it and forgets it.
    RootLifetimeScope::ResetStatics();
    object.reset();
    EXPECT_EQ(Managers::Existing(), nullptr);
    EXPECT_EQ(Managers::Instance(), nullptr);
    EXPECT_FALSE(ManagerObjectInWorld());
}

TEST_F(PlayManagersTest, ASecondManagerObjectOrMissingPartsAreRefused) {
    // One missing pointer is enough for a refusal, and the null Existing() that follows shows that
    // the refused start left no manager object behind.
    PlayManagers::Parts missing = Parts();
    missing.Preferences = nullptr;
    EXPECT_FALSE(PlayManagers::Start(missing).Ok());
    EXPECT_EQ(Managers::Existing(), nullptr);
    Start();
    auto second = PlayManagers::Start(Parts());
    EXPECT_FALSE(second.Ok());
    // The refused second start neither replaced nor removed the first manager object.
    EXPECT_EQ(Managers::Existing(), &object->Object());
}

TEST_F(PlayManagersTest, TheLobbysScopeResolvesTheNullGameContextOverTheManagers) {
    lobby::RobbyScreen& screen = lobby::RobbyScreen::Create(world, {});
    player::UserCurrencyData currencies;
    {
        // Without the manager object there is nothing to stand in with.
        auto bare = RobbyLifetimeScope::Build(screen.GetGameObject(), &currencies);
        // The scope still builds without managers; only the game context is absent, hence
        // TryResolve, which can answer with null.
        ASSERT_TRUE(bare.Ok()) << bare.Error;
        EXPECT_EQ(bare.Value->Container().TryResolve<run::IGameContext>(), nullptr);
    }
    // Drops the root scope state left by the first visit, so the scopes below are built after the
    // managers exist.
    RootLifetimeScope::ResetStatics();
    Start();
    auto first = RobbyLifetimeScope::Build(screen.GetGameObject(), &currencies);
    auto second = RobbyLifetimeScope::Build(screen.GetGameObject(), &currencies);
    ASSERT_TRUE(first.Ok() && second.Ok());
    auto* game = first.Value->Container().TryResolve<run::IGameContext>();
    ASSERT_NE(game, nullptr);
    // The cast proves the concrete type behind the interface, since a null result would mean some
    // other context was registered.
    auto* stand = dynamic_cast<run::NullGameContext*>(game);
    ASSERT_NE(stand, nullptr);
    // Both interfaces must lead to one object. Converting to IBattleContext first makes the
    // comparison use that base's own address, which can differ from the address of the whole
    // object.
    EXPECT_EQ(static_cast<domain::IBattleContext*>(stand), first.Value->Container().TryResolve<domain::IBattleContext>());
    EXPECT_EQ(stand->Time(), &object->Object().TimeInstance());
    EXPECT_TRUE(stand->AliveEnemies().empty());
    // One per visit.
    EXPECT_NE(game, second.Value->Container().TryResolve<run::IGameContext>());
    first.Value.reset();
    second.Value.reset();
}

TEST_F(PlayManagersTest, TheBootScenesLoaderOpensTheTitleFirstThroughTheProgramsScenes) {
    std::vector<std::string> made;
    // `name` is captured by copy because the parameter is gone by the time the scene opens, while
    // `made` is shared by reference so all three scenes write to one list.
    const auto scene = [&made](std::string name) {
        return PlayScenes::Scene{[&made, name] {
                                     made.push_back(name);
                                     return Result<void>::Success();
                                 },
                                 [] {}};
    };
    // Position decides which scene each entry serves: title, then lobby, then run.
    PlayScenes scenes({scene("title"), scene("lobby"), scene("run")});
    platform::engine::GameObject& boot = world.CreateGameObject("Boot");
    boot.AddComponent<BootLoader>(&scenes);
    // Adding the loader opens nothing by itself; the title appears only once frames run.
    EXPECT_FALSE(scenes.Shown());
    // The limit of 60 turns a loader that never opens a scene into a failed assertion instead of
    // an endless wait.
    ASSERT_TRUE(clock.RunUntil([&] { return scenes.Shown().has_value(); }, 60));
    EXPECT_EQ(scenes.Shown(), SceneType::Title);
    EXPECT_EQ(made, std::vector<std::string>{"title"});
    EXPECT_EQ(scenes.Opened(SceneType::Title), 1);
    // It loads once: later frames change nothing.
    (void)clock.StepFrames(10);
    // A second load would have made the list {"title", "title"}, or added another scene's name.
    EXPECT_EQ(made, std::vector<std::string>{"title"});
}

}  // namespace
}  // namespace cb::app
