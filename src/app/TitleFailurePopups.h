#pragma once
// What the title shows for a failed boot: the maintenance and the failed-tables popups of the
// version gate (a retry reboots to the title), the blocked popup of a blocked account (its retry,
// where the block allows one, reboots too), and a withdrawn account's restore offer (restore,
// start a new account, or close). Every other result leaves the bar at the failure's text.
// A retry never boots again inside the same title: it reboots, which loads a new title.
//
// The popups and the account operations are ports (Defaults: the gate's popups, the account
// link, the reboot, the question popup "UIYesNoMessage" of the popup service).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/BootstrapResult.h"
#include "platform/async/Task.h"
#include "session/auth/AccountLink.h"
#include "session/gate/NetCallResult.h"
#include "session/version/VersionGate.h"

namespace cb::ui {
class IUIService;
}

namespace cb::app {

class IGameBootstrap;

class TitleFailurePopups {
public:
    struct Ports {
        // The version gate's popup: kind, maintenance end, error code.
        std::function<platform::async::Task<session::VersionGate::PopupOutcome>(session::VersionGateKind, std::optional<std::string>,
                                                                                std::optional<std::string>)>
            ShowVersionGate;
        // The gate's blocked popup: reason, text, user id shown, retry offered, retry action, error code.
        std::function<platform::async::Task<void>(std::string, std::string, bool, bool, std::function<void()>, std::string)> ShowBlocked;
        // A question: true only when yes was chosen. A none label keeps the popup's own.
        std::function<platform::async::Task<bool>(std::string message, std::optional<std::string> yes, std::optional<std::string> no)> Ask;
        std::function<bool()> ConsumeJustUnregistered;
        std::function<platform::async::Task<session::AccountLink::RestoreResult>(int64_t purgeAt)> Restore;
        std::function<std::optional<std::string>()> LastRestoreErrorCode;
        // Starts a new guest account (and reboots).
        std::function<platform::async::Task<void>()> StartNewGuest;
        // Starts the reboot to the title without waiting for it.
        std::function<void()> Retry;
        // Analytics' system popup: reason, action, error code.
        std::function<void(std::string_view reason, std::string_view action, const std::optional<std::string>& errorCode)> ReportSystemPopup;
    };

    // popups: where the questions open (none: every question answers no).
    static Ports Defaults(ui::IUIService* popups);

    static platform::async::Task<void> ShowAsync(BootstrapResult result, const IGameBootstrap& boot, Ports ports);

    // The purge date as the offers write it ("{0}" of the texts): the Unix seconds as UTC.
    static std::string PurgeDate(int64_t purgeAt);
};

}  // namespace cb::app
