#include "platform/engine/Engine.h"

namespace cb::platform::engine {

Engine::Engine(loop::FrameLoop& loop, World& world, FilePreferences* preferences)
    : loop_(loop), world_(world), preferences_(preferences) {
    using loop::Phase;
    early_ = loop_.Subscribe(Phase::EarlyUpdate, [this](const FrameTime& t) { world_.SetTime(t); });
    fixed_ = loop_.Subscribe(Phase::FixedUpdate, [this](const FrameTime& t) {
        world_.SetTime(t);
        world_.FixedUpdate();
    });
    update_ = loop_.Subscribe(Phase::Update, [this](const FrameTime& t) {
        world_.SetTime(t);
        world_.Update();
    });
    late_ = loop_.Subscribe(Phase::LateUpdate, [this](const FrameTime&) { world_.LateUpdate(); });
    end_ = loop_.Subscribe(Phase::EndOfFrame, [this](const FrameTime&) {
        world_.EndFrame();
        if (world_.HasQuit() && !loop_.IsQuitRequested()) loop_.RequestQuit();
    });
    pause_ = loop_.SubscribePause([this](bool paused) {
        world_.SendApplicationPause(paused);
        if (paused) SavePreferences();
    });
    focus_ = loop_.SubscribeFocus([this](bool focused) { world_.SendApplicationFocus(focused); });
    quit_ = loop_.SubscribeQuit([this] {
        // The tasks still waiting end first, while the objects they hold still live; tearing
        // the world down first left a task that resumed at shutdown touching destroyed views.
        loop_.Scheduler().Shutdown();
        world_.Quit();
        SavePreferences();
    });
}

void Engine::SavePreferences() {
    if (preferences_) preferences_->SaveIfChanged();
}

}  // namespace cb::platform::engine
