#pragma once
// Static pause, focus and quit events for code that is not a scene object. A hidden persistent
// receiver object, made after the first scene has loaded, relays the engine's callbacks to them;
// events before that are not relayed. Subscribing and unsubscribing are safe from any thread.

#include "core/sceneutils/AppLifeCycleEventReceiver.h"
#include "core/sceneutils/ConcurrentEvent.h"
#include "platform/engine/Ref.h"

namespace cb::platform::engine {
class StartupHooks;
class World;
}  // namespace cb::platform::engine

namespace cb::core {

class AppLifeCycleEventDispatcher {
public:
    static constexpr const char* ReceiverObjectName = "AppLifeCycleEventReceiver";

    static ConcurrentEvent<bool>& OnPause();
    static ConcurrentEvent<bool>& OnFocus();
    static ConcurrentEvent<>& OnQuit();
    // The hidden receiver component (`receiver`), or nullptr before it is made.
    static AppLifeCycleEventReceiver* Receiver();

    // Earliest start-up stage: empties the three handler lists (and forgets a receiver of an
    // earlier world).
    static void ResetStatics();
    // After the first scene has loaded: makes the hidden, persistent receiver object and relays
    // its OnPause, OnFocus and OnQuit, in this order.
    static void CreateReceiver(platform::engine::World& world);
    static void RegisterStartupHooks(platform::engine::StartupHooks& hooks);
};

}  // namespace cb::core
