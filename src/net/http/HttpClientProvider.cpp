#include "net/http/HttpClientProvider.h"

#include <algorithm>

#include "net/common/NetErrors.h"
#include "net/http/AesHmacHandler.h"
#include "net/http/EngineWebRequestHttpMessageHandler.h"
#include "net/http/Handlers.h"
#include "net/http/HttpClient.h"
#include "net/http/RequestIdFactory.h"

namespace cb::net {

HttpClientProvider::HttpClientProvider(std::shared_ptr<InternalClientConfig> config) : config_(std::move(config)) {
    if (!config_) throw ArgumentNullError("config");
}

HttpClientProvider::~HttpClientProvider() { Dispose(); }

std::shared_ptr<HttpClient> HttpClientProvider::Get() {
    std::lock_guard guard(lock_);
    if (disposed_) throw ObjectDisposedError("HttpClientProvider");
    if (!httpClient_) httpClient_ = Build();
    return httpClient_;
}

void HttpClientProvider::Dispose() {
    std::lock_guard guard(lock_);
    if (disposed_) return;
    disposed_ = true;
    if (httpClient_) httpClient_->Dispose();
    httpClient_.reset();
}

std::shared_ptr<HttpClient> HttpClientProvider::Build() {
    InternalClientConfig& config = *config_;
    const NetClientConfig& start = config.ClientConfig();
    if (start.BaseUrl.empty()) throw ArgumentError("BaseUrl must be configured.", "config");
    if (!config.SessionStore) throw ArgumentError("SessionStore must be configured.", "config");
    if (!start.WebRequests) throw ArgumentError("WebRequests must be configured.", "config");

    std::vector<std::shared_ptr<HttpMessageHandler>> owned;
    std::vector<std::shared_ptr<const void>> referred{config_};
    // A factory of the handler's own when the configuration has none (not stored back).
    IRequestIdFactory* factory = config.RequestIdFactory.get();
    if (!factory) {
        auto own = std::make_shared<RequestIdFactory>(start.Clock, nullptr, nullptr);
        factory = own.get();
        referred.push_back(own);
    }

    HandlerSequence builtIn{
        std::make_shared<StatusCaptureHandler>(),
        std::make_shared<PrecomputedCommonHeadersHandler>(config),
        std::make_shared<SyncManifestHeaderHandler>(config),
        std::make_shared<CommonHeaderHandler>(config, *factory),
        std::make_shared<SessionUpdateHandler>(config),
        std::make_shared<ErrorMappingHandler>(),
        std::make_shared<EnvelopeUnwrapHandler>(),
        std::make_shared<PlaintextLogHandler>(config),
        std::make_shared<AesHmacHandler>(config),
    };
    if (config.HandlersInterceptor) {
        std::shared_ptr<HandlerSequence> replaced = config.HandlersInterceptor(builtIn);
        if (!replaced) throw InvalidOperationError("HandlersInterceptor returned null.");
        builtIn = *replaced;
    }

    std::vector<std::pair<int32_t, std::shared_ptr<DelegatingHandler>>> chain;
    for (const auto& handler : builtIn) {
        if (handler) chain.emplace_back(handler->Order(), handler);
    }
    for (const auto& extra : start.Handlers) {
        if (extra) chain.emplace_back(60, extra);
    }
    std::stable_sort(chain.begin(), chain.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    auto transport = std::make_shared<EngineWebRequestHttpMessageHandler>(*start.WebRequests, start.TimeoutSeconds);
    owned.push_back(transport);
    HttpMessageHandler* inner = transport.get();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        it->second->SetInnerHandler(inner);
        inner = it->second.get();
        owned.push_back(it->second);
    }
    orders_.clear();
    for (const auto& [order, handler] : chain) orders_.push_back(order);
    return std::make_shared<HttpClient>(std::move(owned), *inner, start.BaseUrl, std::move(referred));
}

}  // namespace cb::net
