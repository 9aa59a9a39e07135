// The boot scene's loader: starting its object loads the entry scene "Title/Title" through the
// manager object's scene manager as the only scene (the boot scene goes), and outside play it
// only says why nothing was loaded.

#include "app/BootLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "managerobject/Managers.h"
#include "managers/scene/SceneManager.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "tests/fixtures/ManagerObjectFixture.h"

namespace cb::app {
namespace {

using managerobject::Managers;

class BootLoaderTest : public testsupport::ManagerObjectFixture {
protected:
    // The Title scene's objects once it is the active scene.
    bool TitleIsActive() const {
        platform::engine::Scene* active = world.ActiveScene();
        return active && active->Address() == "Title/Title";
    }
};

TEST_F(BootLoaderTest, StartingLoadsTheTitleAsTheOnlyScene) {
    platform::engine::GameObject& boot = world.CreateGameObject("BootLoader");
    boot.AddComponent<BootLoader>();
    log::LogCapture logs;
    for (int i = 0; i < 20 && !TitleIsActive(); ++i) Frame();
    ASSERT_TRUE(TitleIsActive());
    Managers* managers = Managers::Instance();
    ASSERT_NE(managers, nullptr);
    EXPECT_TRUE(managers->SceneInstance().HasCurrentSceneHandle());
    EXPECT_EQ(managers->SceneInstance().CurrentScene(), managers::SceneType::Title);
    // The boot scene was replaced by the title's objects; the manager object stays.
    ASSERT_EQ(world.LoadedScenes().size(), 1u);
    std::vector<std::string> roots;
    for (platform::engine::GameObject* go : world.ActiveScene()->Roots()) roots.push_back(go->Name());
    EXPECT_EQ(roots, std::vector<std::string>{"Logo"});
    EXPECT_NE(PersistentNamed(Managers::ObjectName), nullptr);
    EXPECT_EQ(logs.Count(log::Level::Error), 0);
}

TEST_F(BootLoaderTest, OutsidePlayItLoadsNothingAndSaysSo) {
    Managers::ResetConfiguration();
    platform::engine::GameObject& boot = world.CreateGameObject("BootLoader");
    boot.AddComponent<BootLoader>();
    log::LogCapture logs;
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(TitleIsActive());
    EXPECT_EQ(logs.Count(log::Level::Error, "[BootLoader] no manager object"), 1);
    EXPECT_EQ(PersistentNamed(Managers::ObjectName), nullptr);
}

}  // namespace
}  // namespace cb::app
