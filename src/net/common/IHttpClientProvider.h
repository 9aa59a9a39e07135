#pragma once
// The source of the one shared HTTP client of a started period.

#include <memory>

namespace cb::net {

class HttpClient;

class IHttpClientProvider {
public:
    virtual ~IHttpClientProvider() = default;
    // The shared client, the same one on every call until the provider is disposed.
    virtual std::shared_ptr<HttpClient> Get() = 0;
};

}  // namespace cb::net
