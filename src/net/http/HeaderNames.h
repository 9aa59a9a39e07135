#pragma once
// The header names of the backend protocol.

namespace cb::net {

struct HeaderNames {
    static constexpr const char* RequestId = "request-id";
    static constexpr const char* DeviceId = "device-id";
    static constexpr const char* Version = "version";
    static constexpr const char* AppBundleName = "app-bundle-name";
    static constexpr const char* Store = "store";
    static constexpr const char* SyncManifest = "sync-manifest";
    static constexpr const char* Signature = "x-signature";
    static constexpr const char* SessionId = "x-session-id";
    static constexpr const char* Timestamp = "x-timestamp";
};

}  // namespace cb::net
