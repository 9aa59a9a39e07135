/*
 * Checks the life of the managers object in the fixture's world: how it is made or adopted, what
 * reading it binds, and what disabling it or quitting takes away. Managers::Instance() is the way
 * in; it reuses an object of the fixed name or makes one, and afterwards the UI service and user
 * data ports answer with that object's managers. The pointer and the configuration are static
 * state, which is why two tests reset them by hand. Scene handles and port bindings are then
 * followed until the object is disabled or gone.
 */
#include "managerobject/Managers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/clock/GameClock.h"
#include "core/pool/PooledAssets.h"
#include "managers/scene/SceneManager.h"
#include "managers/time/TimeManager.h"
#include "managers/userdata/UserDataManager.h"
#include "platform/base/Log.h"
#include "profile/records/UserDataCatalog.h"
#include "session/sync/PlayerDataSyncHandler.h"
#include "tests/fixtures/ManagerObjectFixture.h"
#include "ui/framework/IUIService.h"
#include "ui/framework/UIManager.h"

namespace cb::managerobject {
namespace {

using platform::engine::GameObject;

class ManagersTest : public testsupport::ManagerObjectFixture {
protected:
    // The live root objects of that name, in every loaded scene and the persistent one.
    int CountNamed(const std::string& name) const {
        // Only roots are walked, so a child of that name is not counted, and an object whose
        // destruction is pending already counts as gone.
        int count = 0;
        std::vector<platform::engine::Scene*> scenes = world.LoadedScenes();
        scenes.push_back(&world.PersistentScene());
        for (platform::engine::Scene* scene : scenes)
            for (GameObject* go : scene->Roots())
                if (go->Name() == name && !go->IsDestroyPending()) ++count;
        return count;
    }
    GameObject* Named(const std::string& name) const { return PersistentNamed(name); }
};

TEST_F(ManagersTest, InstanceMakesOneObjectOnceAndSetsTheFrameRateOnEveryRead) {
    Managers* first = Managers::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(loop.TargetFrameRate(), 60);
    // Lowering the rate by hand shows that the second read sets 60 again; otherwise the last rate
    // check would also pass if only the first read set it.
    loop.SetTargetFrameRate(30);
    EXPECT_EQ(Managers::Instance(), first);
    EXPECT_EQ(loop.TargetFrameRate(), 60);
    EXPECT_EQ(CountNamed(Managers::ObjectName), 1);
    ASSERT_NE(Named(Managers::ObjectName), nullptr);  // kept across scene changes
    EXPECT_EQ(&first->GetGameObject(), Named(Managers::ObjectName));

    // The wake steps bound the domain's ports to these very managers.
    EXPECT_EQ(ui::UIServiceAccess::Get(), &first->UIInstance());
    EXPECT_EQ(profile::UserDataCatalog::Current(), &first->UserDataInstance().Registry());
    // The magnification is changed first, so the clock is compared after a change made through
    // this manager and not only at its starting value.
    first->TimeInstance().SetMagnification(2.0f);
    EXPECT_FLOAT_EQ(core::GameClock::FixedDeltaTime(), first->TimeInstance().FixedDeltaTime());
    // A pooled object handed back goes through the asset service (which destroys it).
    GameObject& loose = world.CreateGameObject("Loose");
    // The destruction is pending as soon as the call returns; no frame is run in between.
    core::PooledAssets::Destroy(&loose);
    EXPECT_TRUE(loose.IsDestroyPending());
}

TEST_F(ManagersTest, AnObjectOfThatNameIsAdoptedAlsoAfterTheStaticsAreReset) {
    // The object exists before the first read, so Instance() has to find it by name, and it makes
    // it persistent on the way.
    GameObject& placed = world.CreateGameObject(Managers::ObjectName);
    Managers& component = placed.AddComponent<Managers>(environment);
    EXPECT_EQ(Managers::Instance(), &component);
    EXPECT_TRUE(placed.IsPersistent());

    // The reset forgets the pointer but leaves the object in the world. The next read must find it
    // by name again; making another would raise the count to 2.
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
    // A copy is changed, so the fixture's own environment stays whole.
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
    // The save asks whether a session is started before it sends, so counting the questions shows
    // that it began, while the answer false keeps it from going further.
    clients.IsStarted = [&] {
        ++saveAsked;
        return false;  // no session: the save sends nothing
    };
    // Passed on by pointer, so it has to stay alive through the quit below, which still uses it.
    session::PlayerDataSyncHandler sync(managers->UserDataInstance().Registry(), clients);
    managers->SetSyncHandler(&sync);
    Run(managers->SceneInstance().LoadEntrySceneAsync());
    ASSERT_TRUE(managers->SceneInstance().HasCurrentSceneHandle());

    log::LogCapture logs;
    world.Quit();
    Frame();
    EXPECT_EQ(saveAsked, 1);
    EXPECT_EQ(logs.Count(log::Level::Error), 0);
    // From here on the pointer taken at the start must not be used; the checks that follow go
    // through static accessors only.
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
    // Deactivation alone is enough to free the handle, and it happens within the call: neither a
    // frame nor a destruction comes before the check.
    managers->GetGameObject().SetActive(false);
    EXPECT_FALSE(managers->SceneInstance().HasCurrentSceneHandle());
}

}  // namespace
}  // namespace cb::managerobject
