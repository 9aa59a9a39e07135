#include "net/http/RoutePolicy.h"

#include "net/http/HttpHeaders.h"

namespace cb::net {

bool IsAbsoluteUri(std::string_view uri) {
    const auto colon = uri.find("://");
    if (colon == std::string_view::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = uri[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other)) return false;
    }
    return true;
}

std::optional<std::string> RoutePolicy::GetPath(std::string_view uri) {
    if (!IsAbsoluteUri(uri)) return std::string(uri);
    std::string_view rest = uri.substr(uri.find("://") + 3);
    const auto pathStart = rest.find_first_of("/?#");
    if (pathStart == std::string_view::npos || rest[pathStart] != '/') return std::string("/");
    std::string_view path = rest.substr(pathStart);
    path = path.substr(0, path.find_first_of("?#"));
    return std::string(path);
}

namespace {

template <std::size_t N>
bool PathIn(std::string_view uri, const std::array<std::string_view, N>& paths) {
    const auto path = RoutePolicy::GetPath(uri);
    if (!path) return false;
    for (const auto candidate : paths) {
        if (HttpHeaders::NameEquals(*path, candidate)) return true;
    }
    return false;
}

}  // namespace

bool RoutePolicy::IsSecurityBypassed(std::string_view uri) { return PathIn(uri, SecurityBypassedPaths); }

bool RoutePolicy::UpdatesSession(std::string_view uri) { return PathIn(uri, SessionUpdatingPaths); }

bool RoutePolicy::IsCustomDomain(std::string_view uri) {
    const auto path = GetPath(uri);
    constexpr std::string_view prefix = "/api/custom/";
    return path && path->size() >= prefix.size() && HttpHeaders::NameEquals(std::string_view(*path).substr(0, prefix.size()), prefix);
}

}  // namespace cb::net
