/*
 * Reboots to the title through one shared flight. ToTitleAsync joins the running flight or starts
 * RunAsync, which passes the teardown to the scene service as a step of the title load, or runs it
 * alone when no service is bound.
 */
#include "app/AppReboot.h"

#include <memory>
#include <utility>

#include "managers/scene/ISceneService.h"
#include "net/api/core/SingleFlight.h"
#include "platform/base/StaticAccessPoint.h"

namespace cb::app {

namespace {

struct RebootPorts : PortsAccessPoint<"AppReboot", AppReboot::Ports> {};
using RebootFlight = StaticAccessPoint<"AppReboot.Flight", std::shared_ptr<net::api::SingleFlight<bool>>>;

net::api::SingleFlight<bool>& Flight() {
    // Made on first use, so a reboot needs no earlier ResetStatics.
    if (!RebootFlight::Get()) RebootFlight::Bind(std::make_shared<net::api::SingleFlight<bool>>());
    return *RebootFlight::Get();
}

platform::async::Task<void> TeardownStep() {
    const AppReboot::Ports& ports = RebootPorts::BoundOrEmpty();
    if (ports.Teardown) ports.Teardown();
    co_return;
}

// Drops the flight's bool for callers that need only completion; an exception still passes through
// the co_await.
platform::async::Task<void> AwaitReboot(platform::async::Task<bool> flight) {
    co_await std::move(flight);
}

}  // namespace

void AppReboot::BindPorts(Ports ports) { RebootPorts::Bind(std::move(ports)); }

void AppReboot::ResetStatics() {
    RebootPorts::Reset();
    // Binds a new flight, so a later caller cannot join a run begun before the reset.
    RebootFlight::Bind(std::make_shared<net::api::SingleFlight<bool>>());
}

platform::async::Task<void> AppReboot::ToTitleAsync() { return AwaitReboot(Flight().GetOrStart([] { return RunAsync(); })); }

platform::async::Task<bool> AppReboot::RunAsync() {
    const Ports& ports = RebootPorts::BoundOrEmpty();
    managers::ISceneService* scene = ports.Scene ? ports.Scene() : nullptr;
    if (scene == nullptr) {
        co_await TeardownStep();
        co_return false;
    }
    // The scene service records the title as current, then runs the teardown, covers, loads
    // the title and holds the cover until it is revealed here.
    co_await scene->LoadSceneAsync(managers::SceneType::Title, {}, false, [] { return TeardownStep(); });
    // A load that throws skips this line, and the exception goes to the flight's waiters.
    scene->RevealEntry();
    co_return true;
}

}  // namespace cb::app
