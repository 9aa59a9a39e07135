#pragma once
// The stage a SceneTransitionQueue drives: it covers the screen, loads the target scene behind
// the cover, and removes the cover. Each operation completes when its step is done and fails
// with an exception when the step fails. The scene service of the managers implements it.

#include "platform/async/Task.h"

namespace cb::core {

class ISceneTransitionStage {
public:
    virtual ~ISceneTransitionStage() = default;

    // prologue true asks for the prologue as the cover.
    virtual platform::async::Task<void> CoverAsync(bool prologue) = 0;
    virtual platform::async::Task<void> LoadAsync() = 0;
    virtual platform::async::Task<void> RevealAsync() = 0;
};

}  // namespace cb::core
