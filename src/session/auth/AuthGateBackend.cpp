/*
 * Answers the gate's questions about the login from AuthHandler's process-wide state, keeping no
 * login data of its own.
 */
#include "session/auth/AuthGateBackend.h"

namespace cb::session {

std::optional<int64_t> AuthGateBackend::Uid() const {
    // AuthHandler's Uid is 0 before a login, so that case is reported as none.
    if (!AuthHandler::IsAuthenticated()) return std::nullopt;
    return AuthHandler::Uid();
}

platform::async::Task<bool> AuthGateBackend::ReloginAsync(platform::async::CancellationToken ct) {
    platform::async::Task<AuthHandler::LoginOutcome> login = AuthHandler::ReloginAsync(std::move(ct));
    const AuthHandler::LoginOutcome outcome = co_await std::move(login);
    co_return outcome.IsOk();
}

}  // namespace cb::session
