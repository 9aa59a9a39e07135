/*
 * Fills six of the boot's steps with closures over the manager object. Nothing loads while they
 * are being set: each closure asks its manager when the step is called, so the captured reference
 * must still be valid then. Loading steps hand their task back to the caller, while the overlay
 * preloads are only started and the player records are initialised synchronously.
 */
#include "app/ManagerBootSteps.h"

#include <string>

#include "app/GameBootstrap.h"
#include "core/routines/TaskExtensions.h"
#include "managerobject/Managers.h"
#include "managers/assets/AddressableManager.h"
#include "managers/config/IODatabaseManager.h"
#include "managers/save/SaveDataManager.h"
#include "managers/scene/SceneManager.h"
#include "managers/userdata/UserDataManager.h"
#include "ui/framework/UIManager.h"
#include "ui/speach/SpeachView.h"

namespace cb::app {

void ManagerBootSteps::Fill(BootSteps& steps, managerobject::Managers& managers) {
    steps.PreloadSceneAssets = [&managers] { return managers.SceneInstance().PreloadSceneAssets(managers::SceneType::Title); };
    // The progress callback is moved on, so the database manager reports to the boot's own
    // callback with nothing in between.
    steps.PreloadDatabase = [&managers](BootProgress progress) { return managers.IODatabaseInstance().PreloadAllAsync(std::move(progress)); };
    steps.LoadRequiredAssets = [&managers] { return managers.AddressableInstance().LoadByLabelAsync(RequiredLabel, true); };
    // Detached: a failed preload is one error line naming the boot, and the boot goes on.
    steps.StartOverlayPreloads = [&managers] {
        ui::UIManager& popups = managers.UIInstance();
        core::TaskExtensions::FireAndLog(popups.PreloadLongPressAsync(), "RunBootstrapAsync", __FILE__, __LINE__);
        core::TaskExtensions::FireAndLog(popups.PreloadSpeachAsync<ui::SpeachView>(), "RunBootstrapAsync", __FILE__, __LINE__);
        core::TaskExtensions::FireAndLog(popups.PreloadSpeachPoolAsync(), "RunBootstrapAsync", __FILE__, __LINE__);
    };
    steps.InitializeUserData = [&managers] { managers.UserDataInstance().Initialize(); };
    steps.LoadSaveData = [&managers] { return managers.SaveInstance().InitializeAsync(); };
}

}  // namespace cb::app
