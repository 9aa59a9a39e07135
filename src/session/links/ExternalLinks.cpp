/*
 * Resolves link addresses from the configuration lookup and hands accepted ones to the bound
 * browser. The address getters go through Lookup, which may load the local tables, and then
 * UrlOrNull. Open takes the resulting optional as it is, so callers need no check in between.
 */
#include "session/links/ExternalLinks.h"

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/lookup/SpecManager.h"
#include "platform/base/Log.h"
#include "platform/base/StaticAccessPoint.h"
#include "platform/device/IBrowser.h"

namespace cb::session {

namespace {

struct Bound {
    catalog::SpecManager* Manager = nullptr;
    platform::device::IBrowser* Browser = nullptr;
};

using LinkPorts = PortsAccessPoint<"ExternalLinks.Ports", Bound>;

const Bound& Slot() { return LinkPorts::BoundOrEmpty(); }

bool HasWebScheme(std::string_view url) {
    auto startsWith = [url](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            const char c = url[i];
            const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            if (lower != prefix[i]) return false;
        }
        return true;
    };
    return startsWith("https://") || startsWith("http://");
}

}  // namespace

catalog::SpecLookup* ExternalLinks::Lookup() {
    // Asked first, so a catalog already loaded is used as it stands and no local load runs.
    if (catalog::SpecCatalog::IsLoaded()) return catalog::SpecCatalog::Current();
    catalog::SpecManager* manager = Slot().Manager;
    if (manager && manager->LoadFromLocal()) return catalog::SpecCatalog::Current();
    return nullptr;
}

std::optional<std::string> ExternalLinks::UrlOrNull(const catalog::SpecLookup* lookup, std::string_view key) {
    if (!lookup) return std::nullopt;
    std::string value = lookup->ConfigString(key, "");
    // Empty text counts as no address, so callers have one case to test.
    if (value.empty()) return std::nullopt;
    return value;
}

std::optional<std::string> ExternalLinks::CustomerCenterUrl() {
    const catalog::SpecLookup* lookup = Lookup();
    // A switch that is off hides the address even when one is configured.
    if (!lookup || !lookup->ConfigBool(CustomerCenterEnabledKey, false)) return std::nullopt;
    return UrlOrNull(lookup, CustomerCenterUrlKey);
}

std::optional<std::string> ExternalLinks::TermsUrl() { return UrlOrNull(Lookup(), TermsUrlKey); }

std::optional<std::string> ExternalLinks::PrivacyPolicyUrl() { return UrlOrNull(Lookup(), PrivacyPolicyUrlKey); }

void ExternalLinks::Open(const std::optional<std::string>& url) {
    if (!url || url->empty()) return;
    if (!HasWebScheme(*url)) {
        log::Warning("[ExternalLinks] http(s)가 아닌 주소는 열지 않음");
        return;
    }
    if (platform::device::IBrowser* browser = Slot().Browser) browser->OpenUrl(*url);
}

void ExternalLinks::Bind(catalog::SpecManager* manager, platform::device::IBrowser* browser) {
    // Both pointers go in as one value, so a call that changes one must pass the other again.
    LinkPorts::Bind(Bound{manager, browser});
}

}  // namespace cb::session
