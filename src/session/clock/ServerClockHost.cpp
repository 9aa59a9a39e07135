/*
 * Binds one engine component as the process's clock host and turns its pause and focus callbacks
 * into a single background flag. Only the change from background to foreground does work: the
 * clock is reanchored synchronously, then a detached task asks the gate's backend for a server
 * time stamp.
 */
#include "session/clock/ServerClockHost.h"

#include "core/clock/ServerClock.h"
#include "platform/base/Log.h"
#include "platform/base/StaticAccessPoint.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "session/gate/NetGate.h"

namespace cb::session {

namespace {
// The one host spawned into the world; it unbinds itself when destroyed.
using HostPoint = StaticAccessPoint<"ServerClockHost", ServerClockHost*>;
}  // namespace

void ServerClockHost::Spawn(platform::engine::World& world) {
    if (HostPoint::IsBound()) return;
    platform::engine::GameObject& object = world.CreateGameObject(ObjectName);
    world.DontDestroyOnLoad(object);
    HostPoint::Bind(&object.AddComponent<ServerClockHost>());
}

ServerClockHost* ServerClockHost::Instance() { return HostPoint::Get(); }

void ServerClockHost::OnDestroy() {
    // Only the bound host clears the access point, so the second call, from the destructor, does
    // nothing after a normal destroy.
    if (HostPoint::Get() == this) HostPoint::Reset();
}

ServerClockHost::~ServerClockHost() { OnDestroy(); }

void ServerClockHost::SetBackground(bool background) {
    // Pause and focus both report here; when both announce the same return, the second is dropped
    // and only one resync starts.
    if (background == background_) return;
    background_ = background;
    if (background) return;
    core::ServerClock::ReanchorFromDevice();
    ResyncAsync().Forget([](std::exception_ptr failure) {
        try {
            if (failure) std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            log::Warning(std::string("[ServerClockHost] resync ") + e.what());
        } catch (...) {
        }
    });
}

platform::async::Task<void> ServerClockHost::ResyncAsync() {
    IGateBackend* backend = NetGate::Ports().Backend;
    // The resync is skipped without an error when there is no backend or its client is not
    // started.
    if (!backend || !backend->IsClientStarted()) co_return;
    platform::async::Task<GateProbeAnswer> check = backend->CheckVersionAsync();
    const GateProbeAnswer answer = co_await std::move(check);
    // An answer without a response status passes 0 as its time stamp.
    core::ServerClock::Sync(answer.Result.ResponseStatus ? answer.Result.ResponseStatus->Timestamp : 0);
    if (answer.Result.IsSuccess() && answer.IsUnderMaintenance) NetGate::NotifyMaintenance();
}

}  // namespace cb::session
