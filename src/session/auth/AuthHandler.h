#pragma once
// Who is logged in, for the whole process, and the logins: a guest login with the device's guest
// id and a platform login, both through the backend's authenticate operation and the gate; the
// nickname, read once after login and changed on request.
//
// The backend's auth and player operations come through IAuthApi, a narrow port that the API
// clients fill. Besides the latest attempt's credentials (LastAuthId, LastAuthPlatform) the
// handler keeps those of the latest successful login: the gate's re-login uses them, so that a
// lost session is healed on the account that lost it, not on whatever the guest id names.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "net/common/ApiResult.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "platform/base/Event.h"
#include "session/gate/NetCallResult.h"

namespace cb::net::api {
enum class AuthPlatform : int32_t;  // the backend's platforms (net/api/records/AuthRecords.h)
}

namespace cb::session {

using net::api::AuthPlatform;
// The platform's name ("Gpgs"), "Unknown" for a value outside the enumeration.
std::string_view AuthPlatformName(AuthPlatform platform);

struct AuthenticateAnswer {
    int64_t Uid = 0;
    std::string PlayerId;
    int32_t ServerId = 0;
    bool IsNewUser = false;
};

struct PlayerAnswer {
    std::string PlayerId;
    std::string Nickname;
    int32_t ServerId = 0;
};

class IAuthApi {
public:
    virtual ~IAuthApi() = default;
    // Whether the backend client is started.
    virtual bool IsStarted() const = 0;
    virtual platform::async::Task<net::ApiResultOf<AuthenticateAnswer>> AuthenticateAsync(AuthPlatform platform, std::string authId,
                                                                                platform::async::CancellationToken ct) = 0;
    // The player's item, or none in the answer when it has none.
    virtual platform::async::Task<net::ApiResultOf<PlayerAnswer>> GetPlayerAsync(std::string playerId) = 0;
    virtual platform::async::Task<net::ApiResult> PatchPlayerAsync(std::string playerId, int32_t serverId, std::string nickname) = 0;
};

class IAuthAnalytics {
public:
    virtual ~IAuthAnalytics() = default;
    virtual void SetAccount(int64_t uid, const std::string& playerId) = 0;
    virtual void ClearAccount() = 0;
};

class AuthHandler {
public:
    enum class LoginStatus : int32_t { Ok = 0, Error = 1 };
    enum class ChangeOutcome : int32_t { Ok = 0, Rejected = 1, Error = 2 };

    struct LoginOutcome {
        LoginStatus Status = LoginStatus::Error;
        NetBlock Block = NetBlock::None;
        int64_t PurgeAt = 0;
        std::optional<std::string> ErrorCode;
        bool IsOk() const noexcept { return Status == LoginStatus::Ok; }
    };

    struct Ports {
        IAuthApi* Api = nullptr;
        IAuthAnalytics* Analytics = nullptr;
        // The device's guest auth id (the account link's).
        std::function<std::string()> GuestAuthId;
    };
    static void BindPorts(Ports ports);

    static platform::async::Task<LoginOutcome> LoginAsGuestAsync(platform::async::CancellationToken ct);
    static platform::async::Task<LoginOutcome> LoginAsPlatformAsync(AuthPlatform platform, std::string authId,
                                                          platform::async::CancellationToken ct);
    // The credentials of the latest successful login again (a guest login when none succeeded).
    static platform::async::Task<LoginOutcome> ReloginAsync(platform::async::CancellationToken ct);
    static platform::async::Task<void> FetchNicknameAsync();
    static platform::async::Task<ChangeOutcome> ChangeNicknameAsync(std::string nickname);

    static void ResetForReboot();
    static void ResetStatics();

    static int64_t Uid();
    static const std::optional<std::string>& PlayerId();
    static int32_t ServerId();
    static bool IsNewUser();
    static bool IsAuthenticated();
    static const std::optional<std::string>& Nickname();
    static const std::optional<std::string>& LastAuthId();
    static AuthPlatform LastAuthPlatform();
    static Event<>& NicknameChanged();

private:
    static platform::async::Task<LoginOutcome> LoginAsync(AuthPlatform platform, std::string authId, platform::async::CancellationToken ct);
};

}  // namespace cb::session
