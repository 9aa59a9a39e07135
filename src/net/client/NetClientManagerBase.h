#pragma once
// Start and stop of the backend client. Startup checks the configuration, switches the network
// log, makes the shared pieces of one started period (an empty session store, a request-id
// factory, the HTTP client provider; the HTTP client itself is built on the first request) and
// lets the derived manager make its API clients. Shutdown cancels the manager's token, which
// disposes the provider (a client kept by a caller then refuses to send), drops the clients and
// forgets the session. The realtime client is not part of this manager yet.

#include <memory>
#include <string>

#include "net/common/InternalClientConfig.h"
#include "net/session/ISessionInfo.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/base/StaticAccessPoint.h"

namespace cb::net {

class HttpClientProvider;

class NetClientManagerBase {
public:
    NetClientManagerBase();
    virtual ~NetClientManagerBase();
    NetClientManagerBase(const NetClientManagerBase&) = delete;
    NetClientManagerBase& operator=(const NetClientManagerBase&) = delete;

    // InvalidOperationError "NetClientManager is already started."; ArgumentError
    // "NetClientConfig has missing required fields." (parameter "config") for an invalid
    // configuration, and "BaseUrl must be https, or http to a loopback host." for a plain
    // address elsewhere. A failure leaves the manager stopped.
    void Startup(const NetClientConfig& config);
    // Does nothing when stopped.
    void Shutdown();

    bool IsStarted() const noexcept { return isStarted_; }
    // Cancelled by shutdown; a token that is never cancelled while stopped.
    platform::async::CancellationToken Token() const;
    // None when stopped or without a session.
    std::shared_ptr<const ISessionInfo> Session() const;
    // None when stopped.
    const std::string* BaseUrl() const;
    ISessionStore* SessionStore() const;
    // None when stopped.
    std::shared_ptr<InternalClientConfig> InternalConfig() const { return internalConfig_; }

protected:
    // Called after the internal configuration exists and before the provider is built.
    virtual void ConfigureInternal(InternalClientConfig& config);
    virtual void CreateClients(InternalClientConfig& config) = 0;
    virtual void ClearClients() = 0;

private:
    std::shared_ptr<HttpClientProvider> httpClientProvider_;
    std::unique_ptr<platform::async::CancellationTokenSource> cancellationTokenSource_;
    platform::async::CancellationRegistration providerDisposal_;
    std::shared_ptr<InternalClientConfig> internalConfig_;
    bool isStarted_ = false;
};

// The static access point of the derived manager T (made on first use; the main thread only).
template <class T>
class SingletonForTessarine : public NetClientManagerBase {
public:
    static T& Instance() {
        if (!InstancePoint::IsBound()) InstancePoint::Bind(std::make_unique<T>());
        return *InstancePoint::Get();
    }
    static bool IsInstanceCreated() { return InstancePoint::IsBound(); }
    // Drops the instance (stopping it first). For tests.
    static void ResetForTesting() {
        if (InstancePoint::IsBound()) InstancePoint::Get()->Shutdown();
        InstancePoint::Reset();
    }

private:
    // One slot per manager type: the value type tells them apart under the one name.
    using InstancePoint = StaticAccessPoint<"NetClientManager", std::unique_ptr<T>>;
};

}  // namespace cb::net
