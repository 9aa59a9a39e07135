#pragma once
// The HTTP request and response messages that pass the handler chain, and their content (the
// body bytes with the content headers such as "Content-Type").

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/http/HttpHeaders.h"

namespace cb::net {

class HttpContent {
public:
    HttpContent() = default;
    explicit HttpContent(std::vector<uint8_t> bytes, std::string_view contentType = {});

    std::vector<uint8_t> Bytes;
    HttpHeaders Headers;

    // The media type with its parameters ("application/json; charset=utf-8"); empty when none.
    std::string ContentType() const;
    // The media type alone, without parameters ("application/json").
    std::string MediaType() const;
    void SetContentType(std::string_view contentType);
    std::string_view Text() const {
        return {reinterpret_cast<const char*>(Bytes.data()), Bytes.size()};
    }
};

class HttpRequestMessage {
public:
    HttpRequestMessage() = default;
    HttpRequestMessage(std::string method, std::string uri) : Method(std::move(method)), Uri(std::move(uri)) {}

    std::string Method = "GET";
    // Absolute, or relative to the client's base address until the client resolves it.
    std::string Uri;
    HttpHeaders Headers;
    std::unique_ptr<HttpContent> Content;
};

class HttpResponseMessage {
public:
    int32_t StatusCode = 0;
    HttpHeaders Headers;
    std::unique_ptr<HttpContent> Content;
    // The request this answers (it outlives the response's pass through the chain).
    const HttpRequestMessage* RequestMessage = nullptr;

    bool IsSuccessStatusCode() const noexcept { return StatusCode >= 200 && StatusCode <= 299; }
};

using HttpResponsePtr = std::unique_ptr<HttpResponseMessage>;

// The name of an HTTP status in the platform's status enumeration ("OK", "NotFound"); empty
// when it has none.
std::string_view HttpStatusName(int32_t statusCode);

}  // namespace cb::net
