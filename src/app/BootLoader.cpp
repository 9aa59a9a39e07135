/*
 * Starts loading the first scene and returns at once, preferring the scene service given at
 * construction over the manager object's scene manager.
 */
#include "app/BootLoader.h"

#include "core/routines/TaskExtensions.h"
#include "managerobject/Managers.h"
#include "managers/scene/ISceneService.h"
#include "managers/scene/SceneManager.h"
#include "platform/base/Log.h"

namespace cb::app {

void BootLoader::Start() {
    if (scenes_) {
        // Start is no coroutine and cannot await, so FireAndLog takes over the task.
        core::TaskExtensions::FireAndLog(scenes_->LoadSceneAsync(managers::SceneType::Title), "Start", __FILE__, __LINE__);
        return;
    }
    managerobject::Managers* managers = managerobject::Managers::Instance();
    if (!managers) {
        log::Error("[BootLoader] no manager object: the entry scene is not loaded");
        return;
    }
    core::TaskExtensions::FireAndLog(managers->SceneInstance().LoadEntrySceneAsync(), "Start", __FILE__, __LINE__);
}

}  // namespace cb::app
