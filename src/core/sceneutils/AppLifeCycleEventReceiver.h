#pragma once
// The hidden scene component that gets the engine's pause, focus and quit callbacks of its own
// object and raises its events of the same name.

#include "core/sceneutils/ConcurrentEvent.h"
#include "platform/engine/Component.h"

namespace cb::core {

class AppLifeCycleEventReceiver : public platform::engine::Component {
public:
    ConcurrentEvent<bool> OnPause;  // pauseStatus
    ConcurrentEvent<bool> OnFocus;  // hasFocus
    ConcurrentEvent<> OnQuit;

protected:
    void OnApplicationPause(bool pauseStatus) override { OnPause.Raise(pauseStatus); }
    void OnApplicationFocus(bool hasFocus) override { OnFocus.Raise(hasFocus); }
    void OnApplicationQuit() override { OnQuit.Raise(); }
};

}  // namespace cb::core
