/*
 * Checks that a ComponentLoader loads its address when its object wakes, holds one reference while
 * the object lives, and gives it back on destruction. The fixture lists a single document and
 * starts the asset system. The tests then run frames until a load settles and read the outcome
 * from the loader's status, the reference count and the captured log.
 */
#include <gtest/gtest.h>

#include "platform/assets/ComponentLoader.h"
#include "platform/base/Log.h"
#include "tests/fixtures/assets/AssetFixture.h"

namespace cb::platform::assets {
namespace {

class ComponentLoaderTest : public testsupport::AssetFixture {
protected:
    log::LogCapture logs;
    void SetUp() override {
        AssetFixture::SetUp();
        Add("Docs/A", AssetKind::Document, "Docs/A.json", "{}");
        Start();
    }
};

TEST_F(ComponentLoaderTest, LoadsWhenItsObjectWakesAndGivesBackWhenDestroyed) {
    engine::GameObject& go = world.CreateGameObject("Holder");
    auto& loader = go.AddComponent<ComponentLoader>("Docs/A", stowly.get());
    // Adding the component only begins the load; the handle arrives while Run waits for it.
    EXPECT_FALSE(loader.IsLoaded());
    Run(loader.WaitForLoad());
    ASSERT_TRUE(loader.IsLoaded());
    EXPECT_EQ(loader.Status(), HandleStatus::Succeeded);
    EXPECT_EQ(loader.LoadedAsset()->Address(), "Docs/A");
    EXPECT_EQ(system->ReferenceCount("Docs/A"), 1);
    world.Destroy(go);
    // The reference is counted as returned only after a frame has passed, not right after Destroy.
    Frame();
    EXPECT_EQ(system->ReferenceCount("Docs/A"), 0);
}

TEST_F(ComponentLoaderTest, EmptyAddressesFailuresAndLateLoads) {
    engine::GameObject& empty = world.CreateGameObject("Empty");
    auto& none = empty.AddComponent<ComponentLoader>("", stowly.get());
    // With an empty address there is nothing to wait for: the wait is complete at once and the
    // status stays None, not Failed.
    EXPECT_TRUE(none.WaitForLoad().IsCompleted());
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_EQ(none.Status(), HandleStatus::None);

    engine::GameObject& missing = world.CreateGameObject("Missing");
    auto& failed = missing.AddComponent<ComponentLoader>("Docs/Gone", stowly.get());
    Run(failed.WaitForLoad());
    EXPECT_FALSE(failed.IsLoaded());
    EXPECT_EQ(failed.Status(), HandleStatus::Failed);

    // Destroyed before its load finished: the late handle is given back at once.
    engine::GameObject& late = world.CreateGameObject("Late");
    late.AddComponent<ComponentLoader>("Docs/A", stowly.get());
    world.Destroy(late);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(system->ReferenceCount("Docs/A"), 0);

    // No facade to load through: logged, never raised.
    engine::GameObject& orphan = world.CreateGameObject("Orphan");
    auto& unbound = orphan.AddComponent<ComponentLoader>("Docs/A");
    Run(unbound.WaitForLoad());
    EXPECT_FALSE(unbound.IsLoaded());
    // The message carries the address, so the earlier failure of Docs/Gone does not add to this
    // count.
    EXPECT_EQ(logs.Count(log::Level::Error, "[Stowly][ComponentLoader] 로드 실패: Docs/A"), 1);
}

}  // namespace
}  // namespace cb::platform::assets
