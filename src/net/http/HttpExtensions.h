#pragma once
// Small header helpers of the handlers.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/http/HttpMessages.h"

namespace cb::net {

class HttpExtensions {
public:
    // Removes every value of the header and adds the value (nothing for an empty name).
    static void SetOrReplaceHeader(HttpRequestMessage& request, std::string_view name, std::string value);
    // The first value among the message's headers, else among its content's headers.
    static std::optional<std::string> GetHeader(const HttpRequestMessage& request, std::string_view name);
    static std::optional<std::string> GetHeader(const HttpResponseMessage& response, std::string_view name);
    // Response headers, then content headers (a name met again replaces the earlier entry).
    static std::map<std::string, std::vector<std::string>> GetAllHeaders(const HttpResponseMessage* response);
};

// Replaces a response's content by new bytes of the given content type (none: no type).
void ReplaceContent(HttpResponseMessage& response, std::vector<uint8_t> bytes, std::string_view contentType);

}  // namespace cb::net
