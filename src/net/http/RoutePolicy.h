#pragma once
// Which routes are exempt from payload encryption and signing, and which answers carry a new
// session. Paths match whole and without regard to letter case; the query does not count.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace cb::net {

class RoutePolicy {
public:
    static constexpr std::array<std::string_view, 13> SecurityBypassedPaths{
        "/api/auth/authenticate", "/api/auth/restore",         "/api/auth/verify-facebook-oidc",
        "/api/lobby/check-version", "/api/spec/data",          "/api/spec/language",
        "/api/spec/etc",          "/api/spec/data/chunks",     "/api/spec/language/chunks",
        "/api/spec/etc/chunks",   "/api/analyze/log",          "/api/level/snapshot",
        "/api/level/list-id",
    };
    static constexpr std::array<std::string_view, 2> SessionUpdatingPaths{"/api/auth/authenticate",
                                                                          "/api/auth/refresh"};

    // The absolute path (no query, no fragment) of an absolute address; a relative one as it is.
    static std::optional<std::string> GetPath(std::string_view uri);
    static bool IsSecurityBypassed(std::string_view uri);
    static bool UpdatesSession(std::string_view uri);
    static bool IsCustomDomain(std::string_view uri);
};

// Whether the text is an absolute address ("scheme://...").
bool IsAbsoluteUri(std::string_view uri);

}  // namespace cb::net
