/*
 * Plays a platform sign-in whose answer comes either inside Authenticate or later through Answer.
 */
#include "platform/device/DesktopPlatformSignIn.h"

namespace cb::platform::device {

const char* SignInStatusName(SignInStatus status) {
    switch (status) {
        case SignInStatus::Success: return "Success";
        case SignInStatus::Canceled: return "Canceled";
        case SignInStatus::InternalError: return "InternalError";
        case SignInStatus::NetworkError: return "NetworkError";
    }
    return "InternalError";
}

void DesktopPlatformSignIn::Activate() { Record("Activate()"); }

void DesktopPlatformSignIn::Authenticate(bool interactive, std::function<void(SignInStatus, std::string)> callback) {
    Record(interactive ? "Authenticate(interactive)" : "Authenticate(silent)");
    if (Deferred) {
        // One callback is kept: a second deferred call replaces the first, which then never runs.
        pending_ = std::move(callback);
        return;
    }
    // The id goes out with Success alone; other statuses carry an empty string.
    if (callback) callback(Status, Status == SignInStatus::Success ? PlayerId : std::string());
}

void DesktopPlatformSignIn::Answer(SignInStatus status, std::string id) {
    auto callback = std::move(pending_);
    // Emptied before the call, so a callback that authenticates again can leave a new one pending.
    pending_ = {};
    if (callback) callback(status, std::move(id));
}

}  // namespace cb::platform::device
