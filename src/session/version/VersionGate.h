#pragma once
// The version check before login and the gate that its answer may lead to.
//
// VersionCheckHandler asks the lobby whether this app version may play and keeps the table
// versions for the sync steps. VersionGate shows the blocking popup (maintenance with its end,
// forced update, optional update, game data that could not be loaded) behind a view port,
// offers the store page, retry and later, and remembers for a day that an optional update was
// skipped for this app version.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "session/auth/NetSessionApi.h"
#include "session/gate/NetGatePorts.h"

namespace cb {
class IPreferences;
}
namespace cb::platform::device {
class IBrowser;
}
namespace cb::net::api {
struct CheckVersionResponse;
}

namespace cb::session {

class VersionCheckHandler {
public:
    enum class CheckOutcome : int32_t { Ok = 0, UnderMaintenance = 1, ForceUpdate = 2, OptionalUpdate = 3, Error = 4 };
    // Receives each successful answer (analytics takes its experiments from it).
    using AnswerSink = std::function<void(const net::api::CheckVersionResponse&)>;

    explicit VersionCheckHandler(NetSessionClients clients, AnswerSink onAnswer = {});

    platform::async::Task<CheckOutcome> CheckAsync(platform::async::CancellationToken ct);

    CheckOutcome LastOutcome() const { return lastOutcome_; }
    int32_t SpecVersion() const { return specVersion_; }
    int32_t LanguageVersion() const { return languageVersion_; }
    int32_t EtcSpecVersion() const { return etcSpecVersion_; }
    const std::optional<std::string>& MaintenanceEndAt() const { return maintenanceEndAt_; }
    const std::optional<std::string>& LastErrorType() const { return lastErrorType_; }

private:
    platform::async::Task<CheckOutcome> RunCheckAsync(platform::async::CancellationToken ct);

    NetSessionClients clients_;
    AnswerSink onAnswer_;
    CheckOutcome lastOutcome_ = CheckOutcome::Ok;
    int32_t specVersion_ = 0;
    int32_t languageVersion_ = 0;
    int32_t etcSpecVersion_ = 0;
    std::optional<std::string> maintenanceEndAt_;
    std::optional<std::string> lastErrorType_;
};

// What the gate's popup shows and the actions of its buttons (none: the button is hidden). The
// store button leaves the popup open; retry and later close it and then run their action.
struct VersionGatePopup {
    std::string Message;
    std::optional<std::string> ScheduleText;
    std::function<void()> Store;
    std::function<void()> Retry;
    std::function<void()> Later;
};

class IVersionGatePopup {
public:
    virtual ~IVersionGatePopup() = default;
    virtual void UISet(VersionGatePopup popup) = 0;
};

class IVersionGateView {
public:
    virtual ~IVersionGateView() = default;
    // Opens the popup on the top layer; none when it could not be shown.
    virtual platform::async::Task<IVersionGatePopup*> OpenAsync() = 0;
};

class VersionGate {
public:
    using Kind = VersionGateKind;
    enum class PopupOutcome : int32_t { Retry = 0, Later = 1, Unavailable = 2 };

    static constexpr std::string_view PopupKey = "UIVersionGate";
    static constexpr std::string_view OptionalSkipKey = "version_gate_optional_skipped";
    static constexpr int64_t OptionalSkipHours = 24;

    struct Ports {
        IVersionGateView* View = nullptr;
        IPreferences* Preferences = nullptr;
        platform::device::IBrowser* Browser = nullptr;
        // The app version as the platform reports it.
        std::function<std::string()> AppVersion;
        // The current UTC time in Unix seconds.
        std::function<int64_t()> UtcNowSeconds;
        // The app's page in the store (a setting).
        std::string StoreUrl;
    };
    static void BindPorts(Ports ports);

    static platform::async::Task<PopupOutcome> ShowAsync(Kind kind, std::optional<std::string> maintenanceEndAt,
                                         std::optional<std::string> errorCode);
    static bool IsOptionalSkipped();
    static void SkipOptional();
    static std::string Message(Kind kind);
    static std::optional<std::string> ScheduleText(const std::optional<std::string>& isoText);
    static std::string StoreUrl();
    static std::string_view GateAction(bool hasRetry, bool hasLater);
};

}  // namespace cb::session
