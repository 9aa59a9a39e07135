#include "net/http/HttpExtensions.h"

namespace cb::net {

void HttpExtensions::SetOrReplaceHeader(HttpRequestMessage& request, std::string_view name, std::string value) {
    if (name.empty()) return;
    request.Headers.Set(name, std::move(value));
}

std::optional<std::string> HttpExtensions::GetHeader(const HttpRequestMessage& request, std::string_view name) {
    if (auto value = request.Headers.GetFirst(name)) return value;
    if (request.Content) return request.Content->Headers.GetFirst(name);
    return std::nullopt;
}

std::optional<std::string> HttpExtensions::GetHeader(const HttpResponseMessage& response, std::string_view name) {
    if (auto value = response.Headers.GetFirst(name)) return value;
    if (response.Content) return response.Content->Headers.GetFirst(name);
    return std::nullopt;
}

std::map<std::string, std::vector<std::string>> HttpExtensions::GetAllHeaders(const HttpResponseMessage* response) {
    std::map<std::string, std::vector<std::string>> all;
    if (!response) return all;
    for (const auto& entry : response->Headers.Entries()) all[entry.Name] = entry.Values;
    if (response->Content) {
        for (const auto& entry : response->Content->Headers.Entries()) all[entry.Name] = entry.Values;
    }
    return all;
}

void ReplaceContent(HttpResponseMessage& response, std::vector<uint8_t> bytes, std::string_view contentType) {
    response.Content = std::make_unique<HttpContent>(std::move(bytes), contentType);
}

}  // namespace cb::net
