#pragma once
// The start-up settings of the backend client, filled by the caller before Startup.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/common/RealtimeClientOptions.h"
#include "platform/io/BackendProtocolSettings.h"

namespace cb {
class IDeviceClock;
}
namespace cb::platform::io {
class IWebRequestFacility;
class IWebSocketFacility;
}

namespace cb::net {

class DelegatingHandler;

enum class StoreMap : int32_t {
    Unspecified = 0,
    GooglePlay = 1,
    OneStore = 2,
    Amazon = 3,
    AppleAppStore = 4,
    GalaxyStore = 5,
};
std::string_view StoreMapName(StoreMap store);
std::optional<StoreMap> StoreMapFromName(std::string_view name);

struct HttpConst {
    static constexpr int32_t TimeoutSeconds = 300;
};

struct NetClientConfig {
    static constexpr int32_t MaxTimeoutSeconds = 2147483;

    // Absolute base address of the backend (a setting); required.
    std::string BaseUrl;
    StoreMap Store = StoreMap::Unspecified;
    // The application version; required.
    std::string Version;
    // The application (bundle) identifier; required.
    std::string BundleName;
    // Switches the network log (and the plain-text dumps of requests and answers).
    bool EnabledLog = false;
    // Extra handlers put into the chain at Order 60, in this order; empty entries are skipped.
    std::vector<std::shared_ptr<DelegatingHandler>> Handlers;
    // Time-out of one HTTP exchange in seconds, 1 to MaxTimeoutSeconds.
    int32_t TimeoutSeconds = HttpConst::TimeoutSeconds;

    // What the engine provides, handed in so that the library never reaches into it: the
    // device identifier ("device-id"), the web-request facility the transport sends over
    // (required to send), and the device clock of the request times (none: the system clock).
    std::string DeviceId;
    platform::io::IWebRequestFacility* WebRequests = nullptr;
    const IDeviceClock* Clock = nullptr;
    // The WebSocket facility of the realtime client (none: the realtime client cannot connect).
    platform::io::IWebSocketFacility* WebSockets = nullptr;
    // The settings of the realtime client.
    RealtimeClientOptions Realtime;
    // The key-derivation labels shared with the backend (its protocol settings file).
    platform::io::BackendProtocolSettings KeyLabels;

    // BaseUrl, Version and BundleName each not empty nor only white space, and TimeoutSeconds
    // in 1..MaxTimeoutSeconds.
    bool IsValid() const;
};

}  // namespace cb::net
