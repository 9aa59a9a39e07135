#include "net/client/NetClientManagerBase.h"

#include "net/common/NetErrors.h"
#include "net/http/HttpClientProvider.h"
#include "net/http/RequestIdFactory.h"
#include "net/logging/NetLogger.h"
#include "net/session/InMemorySessionStore.h"
#include "platform/io/CurlWebRequests.h"

namespace cb::net {

NetClientManagerBase::NetClientManagerBase() = default;

NetClientManagerBase::~NetClientManagerBase() {
    try {
        if (isStarted_) {
            providerDisposal_.Dispose();
            if (httpClientProvider_) httpClientProvider_->Dispose();
        }
    } catch (...) {
    }
}

void NetClientManagerBase::ConfigureInternal(InternalClientConfig&) {}

void NetClientManagerBase::Startup(const NetClientConfig& config) {
    if (isStarted_) throw InvalidOperationError("NetClientManager is already started.");
    if (!config.IsValid()) throw ArgumentError("NetClientConfig has missing required fields.", "config");
    if (!platform::io::CurlWebRequests::IsAllowedUrl(config.BaseUrl)) {
        throw ArgumentError("BaseUrl must be https, or http to a loopback host.", "config");
    }
    NetLogger::SetLogEnabled(config.EnabledLog);
    cancellationTokenSource_ = std::make_unique<platform::async::CancellationTokenSource>();
    internalConfig_ = std::make_shared<InternalClientConfig>(config);
    internalConfig_->SessionStore = std::make_unique<InMemorySessionStore>();
    internalConfig_->RequestIdFactory = std::make_unique<RequestIdFactory>(config.Clock, nullptr, nullptr);
    ConfigureInternal(*internalConfig_);
    httpClientProvider_ = std::make_shared<HttpClientProvider>(internalConfig_);
    internalConfig_->HttpClientProvider = httpClientProvider_.get();
    std::weak_ptr<HttpClientProvider> provider = httpClientProvider_;
    providerDisposal_ = cancellationTokenSource_->Token().Register([provider] {
        if (const auto alive = provider.lock()) alive->Dispose();
    });
    CreateClients(*internalConfig_);
    isStarted_ = true;
}

void NetClientManagerBase::Shutdown() {
    if (!isStarted_) return;
    std::exception_ptr kept;
    try {
        cancellationTokenSource_->Cancel();
    } catch (...) {
        kept = std::current_exception();
    }
    providerDisposal_.Dispose();
    cancellationTokenSource_.reset();
    ClearClients();
    if (internalConfig_) internalConfig_->HttpClientProvider = nullptr;
    httpClientProvider_.reset();
    internalConfig_.reset();
    NetLogger::SetLogEnabled(false);
    isStarted_ = false;
    if (kept) std::rethrow_exception(kept);
}

platform::async::CancellationToken NetClientManagerBase::Token() const {
    return cancellationTokenSource_ ? cancellationTokenSource_->Token() : platform::async::CancellationToken::None();
}

std::shared_ptr<const ISessionInfo> NetClientManagerBase::Session() const {
    if (!isStarted_ || !internalConfig_ || !internalConfig_->SessionStore) return nullptr;
    return internalConfig_->SessionStore->Current();
}

const std::string* NetClientManagerBase::BaseUrl() const {
    return isStarted_ && internalConfig_ ? &internalConfig_->ClientConfig().BaseUrl : nullptr;
}

ISessionStore* NetClientManagerBase::SessionStore() const {
    return isStarted_ && internalConfig_ ? internalConfig_->SessionStore.get() : nullptr;
}

}  // namespace cb::net
