#include "session/clock/ServerClockHost.h"

#include "core/clock/ServerClock.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "session/gate/NetGate.h"

namespace cb::session {

namespace {
ServerClockHost*& InstanceSlot() {
    static ServerClockHost* instance = nullptr;
    return instance;
}
}  // namespace

void ServerClockHost::Spawn(engine::World& world) {
    if (InstanceSlot()) return;
    engine::GameObject& object = world.CreateGameObject(ObjectName);
    world.DontDestroyOnLoad(object);
    InstanceSlot() = &object.AddComponent<ServerClockHost>();
}

ServerClockHost* ServerClockHost::Instance() { return InstanceSlot(); }

void ServerClockHost::OnDestroy() {
    if (InstanceSlot() == this) InstanceSlot() = nullptr;
}

ServerClockHost::~ServerClockHost() { OnDestroy(); }

void ServerClockHost::SetBackground(bool background) {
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

async::Task<void> ServerClockHost::ResyncAsync() {
    IGateBackend* backend = NetGate::Ports().Backend;
    if (!backend || !backend->IsClientStarted()) co_return;
    async::Task<GateProbeAnswer> check = backend->CheckVersionAsync();
    const GateProbeAnswer answer = co_await std::move(check);
    core::ServerClock::Sync(answer.Result.ResponseStatus ? answer.Result.ResponseStatus->Timestamp : 0);
    if (answer.Result.IsSuccess() && answer.IsUnderMaintenance) NetGate::NotifyMaintenance();
}

}  // namespace cb::session
