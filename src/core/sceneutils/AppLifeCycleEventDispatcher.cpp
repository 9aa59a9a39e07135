/*
 * Relays pause, focus and quit from a scene component to events that live as long as the program.
 * At start-up the static state is emptied first and the receiver is made later. Handlers added in
 * between are kept, since CreateReceiver replaces the receiver and its relays but leaves the
 * events alone.
 */
#include "core/sceneutils/AppLifeCycleEventDispatcher.h"

#include <vector>

#include "platform/engine/World.h"

namespace cb::core {

namespace {
struct Statics {
    ConcurrentEvent<bool> Pause;
    ConcurrentEvent<bool> Focus;
    ConcurrentEvent<> Quit;
    platform::engine::Ref<AppLifeCycleEventReceiver> Receiver;
    // Last member, so destroyed first: the relays go before the events they raise.
    std::vector<Subscription> Relays;
};
Statics& S() {
    // A function-local static is built on first use, whichever caller comes first.
    static Statics statics;
    return statics;
}
}  // namespace

ConcurrentEvent<bool>& AppLifeCycleEventDispatcher::OnPause() { return S().Pause; }
ConcurrentEvent<bool>& AppLifeCycleEventDispatcher::OnFocus() { return S().Focus; }
ConcurrentEvent<>& AppLifeCycleEventDispatcher::OnQuit() { return S().Quit; }
AppLifeCycleEventReceiver* AppLifeCycleEventDispatcher::Receiver() { return S().Receiver.Get(); }

// Handlers subscribed before this runs are lost and must subscribe again.
void AppLifeCycleEventDispatcher::ResetStatics() {
    S().Pause.Clear();
    S().Focus.Clear();
    S().Quit.Clear();
    S().Relays.clear();
    S().Receiver.Reset();
}

void AppLifeCycleEventDispatcher::CreateReceiver(platform::engine::World& world) {
    platform::engine::GameObject& go = world.CreateGameObject(ReceiverObjectName);
    go.SetHidden(true);
    world.DontDestroyOnLoad(go);
    auto& receiver = go.AddComponent<AppLifeCycleEventReceiver>();
    S().Receiver = &receiver;
    // Drops what an earlier call left, so the list holds just the newest receiver's three relays.
    S().Relays.clear();
    S().Relays.push_back(receiver.OnPause.Subscribe([](bool paused) { S().Pause.Raise(paused); }));
    S().Relays.push_back(receiver.OnFocus.Subscribe([](bool hasFocus) { S().Focus.Raise(hasFocus); }));
    S().Relays.push_back(receiver.OnQuit.Subscribe([] { S().Quit.Raise(); }));
}

void AppLifeCycleEventDispatcher::RegisterStartupHooks(platform::engine::StartupHooks& hooks) {
    hooks.Register(platform::engine::StartupStage::SubsystemRegistration, "AppLifeCycleEventDispatcher.ResetStatics",
                   [](platform::engine::World&) { ResetStatics(); });
    hooks.Register(platform::engine::StartupStage::AfterSceneLoad, "AppLifeCycleEventDispatcher.CreateReceiver",
                   [](platform::engine::World& world) { CreateReceiver(world); });
}

}  // namespace cb::core
