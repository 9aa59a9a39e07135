#pragma once
// Which account the device logs into and its tie to the platform sign-in: the guest id kept in
// the device preferences, the boot's choice between the platform and the guest login, linking
// with its conflicts, the linked-platform list, withdrawal and restore, starting over as a new
// guest, and the one-shot flags the title and lobby read after a boot. The one-time link reward
// belongs to the currency service and is not part of this class.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "platform/base/Event.h"
#include "session/auth/AuthHandler.h"
#include "session/auth/NetSessionApi.h"

namespace cb {
class IPreferences;
}
namespace cb::platform::device {
class IPlatformSignIn;
}

namespace cb::session {

class IAccountLinkAnalytics {
public:
    virtual ~IAccountLinkAnalytics() = default;
    virtual void SendSocialLink(std::string_view platform, std::string_view result,
                                const std::vector<std::string>& linkedPlatforms) = 0;
    virtual void SendAccountDelete(std::string_view result) = 0;
    virtual void SendAccountRecover(std::string_view result, int64_t purgeAt) = 0;
};

class AccountLink {
public:
    static constexpr std::string_view PREF_DEVICE_PLATFORM = "AccountLink_Platform";
    static constexpr std::string_view PREF_ACCOUNT_MISMATCH = "AccountLink_Mismatch";
    static constexpr std::string_view PREF_JUST_UNREGISTERED = "AccountLink_JustUnregistered";
    static constexpr std::string_view PREF_GUEST_ID = "AccountLink_GuestId";
    static constexpr std::string_view PREF_LAST_UID = "AccountLink_LastUid";
    static constexpr std::string_view CONFIG_REWARD_DIA = "AccountLink_RewardDia";
    static constexpr std::string_view DIA_CODE = "Dia";
    static constexpr double SilentTimeoutSeconds = 15;
    static constexpr double InteractiveTimeoutSeconds = 120;

    enum class Platform : int32_t { None = 0, Gpgs = 1, GameCenter = 2 };
    enum class LinkResult : int32_t { Ok = 0, Cancelled = 1, Conflict = 2, ConflictInactive = 3, Unsupported = 4, Failed = 5 };
    enum class UnregisterResult : int32_t { Ok = 0, AlreadyUnregistered = 1, Failed = 2 };
    enum class RestoreResult : int32_t { Ok = 0, Purged = 1, NotUnregistered = 2, Failed = 3 };
    enum class SignInOutcome : int32_t { Ok = 0, Cancelled = 1, Failed = 2 };

    static constexpr Platform Current = Platform::Gpgs;
    static constexpr bool IsSupported = true;

    struct Ports {
        IPreferences* Preferences = nullptr;
        platform::device::IPlatformSignIn* SignIn = nullptr;
        IAccountLinkAnalytics* Analytics = nullptr;
        NetSessionClients Clients;
        // The device's unique identifier as the platform reports it.
        std::function<std::string()> DeviceId;
        // A new random GUID in its 36-character hyphenated form; starting a new guest without
        // it is a fault.
        std::function<std::string()> NewGuid;
    };
    static void BindPorts(Ports ports);
    static const Ports& BoundPorts();
    static void ResetStatics();

    // Device state.
    static Platform DeviceLinkedPlatform();
    static void MarkDeviceLinked(Platform platform);
    static void ClearDeviceLink();
    static std::string GuestAuthId();
    static bool IsAccountChanged(std::string_view uidText);
    static void RememberUid(std::string_view uidText);
    static bool ConsumeAccountMismatch();
    static void MarkJustUnregistered();
    static bool ConsumeJustUnregistered();

    // The linked list.
    static bool IsLinked();
    static std::vector<std::string> LinkedPlatformNames();
    static void ReplaceLinked(std::vector<AuthPlatform> platforms);
    static void AddLinked(AuthPlatform platform);
    static AuthPlatform ToAuthPlatform(Platform platform);
    static Event<>& LinkedChanged();
    static const std::optional<std::string>& LastRestoreErrorCode();

    static platform::async::Task<AuthHandler::LoginOutcome> BootAuthenticateAsync(platform::async::CancellationToken ct);
    static platform::async::Task<std::pair<SignInOutcome, std::optional<std::string>>> SignInAsync(bool interactive,
                                                                                      platform::async::CancellationToken ct);
    static platform::async::Task<LinkResult> LinkAsync(platform::async::CancellationToken ct);
    static bool PrepareSwitchToConflictedAccount();
    static platform::async::Task<void> RefreshLinkedAsync(platform::async::CancellationToken ct);
    static platform::async::Task<UnregisterResult> UnregisterAsync(platform::async::CancellationToken ct);
    static platform::async::Task<RestoreResult> RestoreAsync(int64_t purgeAt, platform::async::CancellationToken ct);
    // Stores a new guest id, forgets the device link and reboots to the title (the gate's reboot).
    static platform::async::Task<void> StartNewGuestAsync();
};

std::string_view LinkResultName(AccountLink::LinkResult result);

}  // namespace cb::session
