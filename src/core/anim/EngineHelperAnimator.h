#pragma once
// The animator set-up of the engine helpers: the usual way to get an AniController.

#include "core/anim/AniController.h"

namespace cb::platform::anim {
class Animator;
}

namespace cb::core::EngineHelper {

// The AniController on the animator's object (added when there is none), bound to the animator.
AniController& Initialize(platform::anim::Animator& animator);

}  // namespace cb::core::EngineHelper
