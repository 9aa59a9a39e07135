#include "app/ManagerBootSteps.h"

#include <string>

#include "app/GameBootstrap.h"
#include "managerobject/Managers.h"
#include "managers/assets/AddressableManager.h"
#include "managers/config/IODatabaseManager.h"
#include "managers/save/SaveDataManager.h"
#include "managers/scene/SceneManager.h"
#include "managers/userdata/UserDataManager.h"

namespace cb::app {

void ManagerBootSteps::Fill(BootSteps& steps, managerobject::Managers& managers) {
    steps.PreloadSceneAssets = [&managers] { return managers.SceneInstance().PreloadSceneAssets(managers::SceneType::Title); };
    steps.PreloadDatabase = [&managers](BootProgress progress) { return managers.IODatabaseInstance().PreloadAllAsync(std::move(progress)); };
    steps.LoadRequiredAssets = [&managers] { return managers.AddressableInstance().LoadByLabelAsync(RequiredLabel, true); };
    steps.InitializeUserData = [&managers] { managers.UserDataInstance().Initialize(); };
    steps.LoadSaveData = [&managers] { return managers.SaveInstance().InitializeAsync(); };
}

}  // namespace cb::app
