/*
 * Repeated calls for one animator reuse the AniController already on its object, yet each call
 * runs the controller's Initialize with that animator again.
 */
#include "core/anim/EngineHelperAnimator.h"

#include "core/sceneutils/EngineHelperLookup.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"

namespace cb::core::EngineHelper {

AniController& Initialize(platform::anim::Animator& animator) {
    AniController& controller = GetOrAddComponent<AniController>(animator.GetGameObject());
    controller.Initialize(&animator);
    return controller;
}

}  // namespace cb::core::EngineHelper
