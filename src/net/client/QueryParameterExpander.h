#pragma once
// A request record, given as its ordered JSON (members in declaration order, the request id
// never among them), appended to a URL as query pairs name=value&: null members skipped; a list
// of simple values repeats the name per element; a list of objects expands each present
// element under name[i]. (i counting the present ones); a nested object that is not in a list
// is appended as its compact JSON text. Names and values are escaped as URI data.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace cb::net {

class QueryParameterExpander {
public:
    static void AppendObjectAsQuery(std::string& url, const nlohmann::ordered_json* record);
    // RFC 3986 unreserved characters stay; every other byte becomes %XX (upper-case hex).
    static std::string EscapeDataString(std::string_view text);
};

}  // namespace cb::net
