// The boot's local steps over the manager object: the "Required" label's assets are loaded and
// kept (and only they), the configuration assets report their own progress from 0 to 1, the
// player records are built and the scene assets' step completes.

#include "app/ManagerBootSteps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameBootstrap.h"
#include "managerobject/Managers.h"
#include "managers/assets/AddressableManager.h"
#include "managers/userdata/UserDataManager.h"
#include "platform/base/Log.h"
#include "tests/fixtures/ManagerObjectFixture.h"

namespace cb::app {
namespace {

using managerobject::Managers;

class ManagerBootStepsTest : public testsupport::ManagerObjectFixture {
protected:
    void AddContent() override {
        AddPng("Ui/Gem", "Ui/Gem.png", {ManagerBootSteps::RequiredLabel});
        AddPng("Ui/Frame", "Ui/Frame.png", {ManagerBootSteps::RequiredLabel, "Samples"});
        AddPng("Ui/Later", "Ui/Later.png", {"Samples"});
    }
};

TEST_F(ManagerBootStepsTest, TheRequiredLabelsAssetsAreLoadedAndKeptAndNoOthers) {
    Managers* managers = Managers::Instance();
    ASSERT_NE(managers, nullptr);
    BootSteps steps;
    ManagerBootSteps::Fill(steps, *managers);
    ASSERT_TRUE(steps.LoadRequiredAssets);
    const managers::AddressableManager& assets = managers->AddressableInstance();
    ASSERT_FALSE(assets.IsCached("Ui/Gem"));
    Run(steps.LoadRequiredAssets());
    EXPECT_TRUE(assets.IsCached("Ui/Gem"));
    EXPECT_TRUE(assets.IsCached("Ui/Frame"));
    EXPECT_FALSE(assets.IsCached("Ui/Later"));
    EXPECT_EQ(assets.CachedCount(), 2u);
    // A second boot's load finds them cached and loads nothing more.
    Run(steps.LoadRequiredAssets());
    EXPECT_EQ(assets.CachedCount(), 2u);
}

TEST_F(ManagerBootStepsTest, TheOtherLocalStepsReachTheirManagers) {
    Managers* managers = Managers::Instance();
    ASSERT_NE(managers, nullptr);
    BootSteps steps;
    ManagerBootSteps::Fill(steps, *managers);
    ASSERT_TRUE(steps.PreloadSceneAssets && steps.PreloadDatabase && steps.InitializeUserData && steps.LoadSaveData);

    Run(steps.PreloadSceneAssets());
    // The fixture's content has no configuration assets: each missing one is an error line.
    log::LogCapture missingConfigs;
    std::vector<float> fractions;
    Run(steps.PreloadDatabase([&fractions](float fraction, const std::string&) { fractions.push_back(fraction); }));
    ASSERT_FALSE(fractions.empty());
    EXPECT_FLOAT_EQ(fractions.front(), 0.0f);
    EXPECT_FLOAT_EQ(fractions.back(), 1.0f);

    // Without an overlay configuration the preloads find nothing to make, and say nothing.
    ASSERT_TRUE(steps.StartOverlayPreloads);
    {
        log::LogCapture preloads;
        steps.StartOverlayPreloads();
        for (int i = 0; i < 5; ++i) Frame();
        EXPECT_EQ(preloads.Count(log::Level::Error), 0);
    }

    ASSERT_FALSE(managers->UserDataInstance().IsInitialized());
    steps.InitializeUserData();
    EXPECT_TRUE(managers->UserDataInstance().IsInitialized());
    Run(steps.LoadSaveData());
}

}  // namespace
}  // namespace cb::app
