#pragma once
// The one shared configuration of a started period of the backend client: the clients and the
// handlers keep a reference to it, never a copy. The HTTP client keeps it alive while it lives
// (an exchange still running at shutdown finishes over it).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/common/IHttpClientProvider.h"
#include "net/common/IRequestIdFactory.h"
#include "net/common/NetClientConfig.h"
#include "net/session/ISessionStore.h"
#include "tables/manager/SpecExperiment.h"

namespace cb::net {

class OrderedDelegatingHandler;

// One experiment of the loaded game tables as the sync manifest writes it.
struct SyncManifestExperiment {
    SyncManifestExperiment(std::string key, std::string variant, int32_t version)
        : Key(std::move(key)), Variant(std::move(variant)), Version(version) {}
    std::string Key;
    std::string Variant;
    int32_t Version = 0;
};

using HandlerSequence = std::vector<std::shared_ptr<OrderedDelegatingHandler>>;

class InternalClientConfig {
public:
    explicit InternalClientConfig(NetClientConfig config) : config_(std::move(config)) {}

    // The start-up configuration, kept for the started period.
    NetClientConfig& ClientConfig() { return config_; }
    const NetClientConfig& ClientConfig() const { return config_; }

    std::unique_ptr<ISessionStore> SessionStore;
    // Owned by the client manager; none until start-up made it.
    IHttpClientProvider* HttpClientProvider = nullptr;
    std::unique_ptr<IRequestIdFactory> RequestIdFactory;
    // Lets the owner replace the built-in handlers before the chain is ordered; none by default.
    std::function<std::shared_ptr<HandlerSequence>(const HandlerSequence&)> HandlersInterceptor;

    // The version of the game tables now loaded (0 before the first load).
    int32_t SpecVersion() const;
    // The loaded tables' experiment as a one-element list when it is valid, else empty. The
    // same list object while the experiment stays equal.
    const std::vector<SyncManifestExperiment>& Experiments();

    // The device's UTC time: the configured clock, else the system clock.
    std::chrono::system_clock::time_point UtcNow() const;

private:
    NetClientConfig config_;
    tables::SpecExperiment cachedExperiment_;
    std::shared_ptr<const std::vector<SyncManifestExperiment>> cachedExperiments_;
};

}  // namespace cb::net
