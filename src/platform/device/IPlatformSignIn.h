#pragma once
// The platform's game-services sign-in. Calls may throw PlatformError.

#include <functional>
#include <string>

namespace cb::platform::device {

enum class SignInStatus { Success = 0, Canceled = 1, InternalError = 2, NetworkError = 3 };
const char* SignInStatusName(SignInStatus status);

class IPlatformSignIn {
public:
    virtual ~IPlatformSignIn() = default;
    // Activates the service (once per process is enough).
    virtual void Activate() = 0;
    // Starts a sign-in; the callback gets the status and, on success, the player's platform id.
    // It may come at any later time, or never.
    virtual void Authenticate(bool interactive, std::function<void(SignInStatus, std::string)> callback) = 0;
};

}  // namespace cb::platform::device
