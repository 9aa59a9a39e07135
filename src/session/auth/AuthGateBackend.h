#pragma once
// The gate's backend port over the login: the re-login and the uid come from AuthHandler, the
// probe is the version check the program binds (sent directly, not through the gate).

#include <functional>

#include "session/auth/AuthHandler.h"
#include "session/gate/NetGatePorts.h"

namespace cb::session {

class AuthGateBackend final : public IGateBackend {
public:
    using Probe = std::function<platform::async::Task<GateProbeAnswer>()>;

    AuthGateBackend(IAuthApi& api, Probe probe) : api_(api), probe_(std::move(probe)) {}

    platform::async::Task<GateProbeAnswer> CheckVersionAsync() override { return probe_(); }
    bool IsClientStarted() const override { return api_.IsStarted(); }
    bool IsAuthenticated() const override { return AuthHandler::IsAuthenticated(); }
    std::optional<int64_t> Uid() const override;
    platform::async::Task<bool> ReloginAsync(platform::async::CancellationToken ct) override;

private:
    IAuthApi& api_;
    Probe probe_;
};

}  // namespace cb::session
