#pragma once

#include <functional>
#include <string>

#include "platform/device/CallJournal.h"
#include "platform/device/IPlatformSignIn.h"

namespace cb::platform::device {

// Records "Activate()" and "Authenticate(silent|interactive)". By default it answers at once
// with the configured status and id; with Deferred set it keeps the callback for Answer (a
// platform that answers late, or never).
class DesktopPlatformSignIn final : public IPlatformSignIn, public CallJournal {
public:
    DesktopPlatformSignIn() : CallJournal("DesktopPlatformSignIn") {}
    void Activate() override;
    void Authenticate(bool interactive, std::function<void(SignInStatus, std::string)> callback) override;
    // Runs the kept callback (once).
    void Answer(SignInStatus status, std::string id);

    SignInStatus Status = SignInStatus::Canceled;
    std::string PlayerId;
    bool Deferred = false;

private:
    std::function<void(SignInStatus, std::string)> pending_;
};

}  // namespace cb::platform::device
