#include "managerobject/Managers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/clock/GameClock.h"
#include "core/helpers/SplitMixRandomSource.h"
#include "core/pool/PooledAssets.h"
#include "managers/scene/SceneManager.h"
#include "managers/time/TimeManager.h"
#include "managers/userdata/UserDataManager.h"
#include "platform/base/Log.h"
#include "platform/base/MemoryPreferences.h"
#include "platform/engine/PosixFileSystem.h"
#include "platform/loop/FrameLoop.h"
#include "profile/records/UserDataCatalog.h"
#include "session/sync/PlayerDataSyncHandler.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tests/fixtures/assets/AssetFixture.h"
#include "ui/framework/IUIService.h"
#include "ui/framework/UIManager.h"

namespace cb::managerobject {
namespace {

using platform::engine::GameObject;

class ManagersTest : public testsupport::AssetFixture {
protected:
    void SetUp() override {
        AssetFixture::SetUp();
        world.SceneBuilders().Register("Title/Title", [](platform::engine::World& w, platform::engine::Scene&) { w.CreateGameObject("Logo"); });
        ASSERT_TRUE(catalog.Add({"Title/Title", platform::assets::AssetKind::Scene, "", {}}).Ok());
        Start();
        environment.World = &world;
        environment.Loop = &loop;
        environment.Stowly = stowly.get();
        environment.FileSystem = &files;
        environment.PersistentFolder = root / "saves";
        environment.GraphNodes = &graphNodes;
        environment.Preferences = &preferences;
        environment.DrawRandom = &random;
        Managers::Configure(environment);
    }
    void TearDown() override {
        // The managers release through the asset facade: they go before it does.
        if (GameObject* go = Named(Managers::ObjectName)) world.Destroy(*go);
        Frame();
        Managers::ResetStatics();
        Managers::ResetConfiguration();
        AssetFixture::TearDown();
    }
    // The live root objects of that name, in every loaded scene and the persistent one.
    int CountNamed(const std::string& name) const {
        int count = 0;
        std::vector<platform::engine::Scene*> scenes = world.LoadedScenes();
        scenes.push_back(&world.PersistentScene());
        for (platform::engine::Scene* scene : scenes)
            for (GameObject* go : scene->Roots())
                if (go->Name() == name && !go->IsDestroyPending()) ++count;
        return count;
    }
    GameObject* Named(const std::string& name) const {
        for (GameObject* go : world.PersistentScene().Roots())
            if (go->Name() == name && !go->IsDestroyPending()) return go;
        return nullptr;
    }

    platform::loop::FrameLoop loop{30};
    platform::engine::PosixFileSystem files;
    tables::BehaviorTypeRegistry graphNodes;
    MemoryPreferences preferences;
    core::SplitMixRandomSource random{11};
    Managers::Environment environment;
};

TEST_F(ManagersTest, InstanceMakesOneObjectOnceAndSetsTheFrameRateOnEveryRead) {
    Managers* first = Managers::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(loop.TargetFrameRate(), 60);
    loop.SetTargetFrameRate(30);
    EXPECT_EQ(Managers::Instance(), first);
    EXPECT_EQ(loop.TargetFrameRate(), 60);
    EXPECT_EQ(CountNamed(Managers::ObjectName), 1);
    ASSERT_NE(Named(Managers::ObjectName), nullptr);  // kept across scene changes
    EXPECT_EQ(&first->GetGameObject(), Named(Managers::ObjectName));

    // The wake steps bound the domain's ports to these very managers.
    EXPECT_EQ(ui::UIServiceAccess::Get(), &first->UIInstance());
    EXPECT_EQ(profile::UserDataCatalog::Current(), &first->UserDataInstance().Registry());
    first->TimeInstance().SetMagnification(2.0f);
    EXPECT_FLOAT_EQ(core::GameClock::FixedDeltaTime(), first->TimeInstance().FixedDeltaTime());
    // A pooled object handed back goes through the asset service (which destroys it).
    GameObject& loose = world.CreateGameObject("Loose");
    core::PooledAssets::Destroy(&loose);
    EXPECT_TRUE(loose.IsDestroyPending());
}

TEST_F(ManagersTest, AnObjectOfThatNameIsAdoptedAlsoAfterTheStaticsAreReset) {
    GameObject& placed = world.CreateGameObject(Managers::ObjectName);
    Managers& component = placed.AddComponent<Managers>(environment);
    EXPECT_EQ(Managers::Instance(), &component);
    EXPECT_TRUE(placed.IsPersistent());

    Managers::ResetStatics();
    EXPECT_EQ(Managers::Instance(), &component);
    EXPECT_EQ(CountNamed(Managers::ObjectName), 1);
}

TEST_F(ManagersTest, OutsidePlayNothingIsMade) {
    Managers::ResetConfiguration();
    EXPECT_EQ(Managers::Instance(), nullptr);
    EXPECT_EQ(CountNamed(Managers::ObjectName), 0);
    EXPECT_EQ(ui::UIServiceAccess::Get(), nullptr);
}

TEST_F(ManagersTest, AnEnvironmentWithoutAPartIsRefusedNamingIt) {
    Managers::Environment partial = environment;
    partial.Stowly = nullptr;
    try {
        Managers::Configure(partial);
        FAIL() << "configured without an asset facade";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("asset facade"), std::string::npos);
    }
}

TEST_F(ManagersTest, QuittingStartsTheSaveCleansUpAndUnbindsThePorts) {
    Managers* managers = Managers::Instance();
    ASSERT_NE(managers, nullptr);
    int saveAsked = 0;
    session::NetSessionClients clients;
    clients.IsStarted = [&] {
        ++saveAsked;
        return false;  // no session: the save sends nothing
    };
    session::PlayerDataSyncHandler sync(managers->UserDataInstance().Registry(), clients);
    managers->SetSyncHandler(&sync);
    Run(managers->SceneInstance().LoadEntrySceneAsync());
    ASSERT_TRUE(managers->SceneInstance().HasCurrentSceneHandle());

    log::LogCapture logs;
    world.Quit();
    Frame();
    EXPECT_EQ(saveAsked, 1);
    EXPECT_EQ(logs.Count(log::Level::Error), 0);
    EXPECT_EQ(CountNamed(Managers::ObjectName), 0);
    // Gone with the object: the next reader finds the ports unbound, not dangling.
    EXPECT_EQ(ui::UIServiceAccess::Get(), nullptr);
    EXPECT_EQ(profile::UserDataCatalog::Current(), nullptr);
}

TEST_F(ManagersTest, DisablingTheObjectReleasesTheCurrentScenesHandle) {
    Managers* managers = Managers::Instance();
    ASSERT_NE(managers, nullptr);
    Run(managers->SceneInstance().LoadEntrySceneAsync());
    ASSERT_TRUE(managers->SceneInstance().HasCurrentSceneHandle());
    managers->GetGameObject().SetActive(false);
    EXPECT_FALSE(managers->SceneInstance().HasCurrentSceneHandle());
}

}  // namespace
}  // namespace cb::managerobject
