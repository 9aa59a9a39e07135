#pragma once
// Puts a World on the frame loop: each frame the loop's phases drive the World's
//   FixedUpdate phase -> World::FixedUpdate (with the fixed-step time)
//   Update            -> World::Update
//   LateUpdate        -> World::LateUpdate
//   EndOfFrame        -> World::EndFrame (deferred destroys, scene changes)
// and the World's Time() is the loop's time of the frame. The loop's pause, focus and quit go
// to the World's components; the preferences (when given) are saved when the app is paused
// and when it quits. A World::Quit from a component ends the loop after that frame.

#include "platform/engine/FilePreferences.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"

namespace cb::platform::engine {

class Engine {
public:
    Engine(loop::FrameLoop& loop, World& world, FilePreferences* preferences = nullptr);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    loop::FrameLoop& Loop() { return loop_; }
    World& GetWorld() { return world_; }

private:
    void SavePreferences();

    loop::FrameLoop& loop_;
    World& world_;
    FilePreferences* preferences_;
    loop::Subscription early_, fixed_, update_, late_, end_, pause_, focus_, quit_;
};

}  // namespace cb::platform::engine
