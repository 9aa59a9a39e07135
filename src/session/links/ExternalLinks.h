#pragma once
// The addresses of the terms of service, the privacy policy and the customer centre, read from
// the game configuration table, and their opening in the system browser. They work before the
// boot has synced the tables: without a loaded lookup the shipped or cached tables are loaded
// through the bound table manager.
//
// Only http and https addresses are opened: the tables reach the client unsigned, so another
// scheme (a file, an app intent) is refused and logged.

#include <optional>
#include <string>
#include <string_view>

namespace cb::platform::device {
class IBrowser;
}
namespace cb::catalog {
class SpecLookup;
class SpecManager;
}  // namespace cb::catalog

namespace cb::session {

class ExternalLinks {
public:
    static constexpr std::string_view CustomerCenterEnabledKey = "CustomerCenter_Enabled";
    static constexpr std::string_view CustomerCenterUrlKey = "CustomerCenter_Url";
    static constexpr std::string_view TermsUrlKey = "Terms_Url";
    static constexpr std::string_view PrivacyPolicyUrlKey = "PrivacyPolicy_Url";

    // The lookup, loading the local tables first when none is loaded; none when that fails.
    static catalog::SpecLookup* Lookup();
    static std::optional<std::string> UrlOrNull(const catalog::SpecLookup* lookup, std::string_view key);
    // None unless "CustomerCenter_Enabled" is true.
    static std::optional<std::string> CustomerCenterUrl();
    static std::optional<std::string> TermsUrl();
    static std::optional<std::string> PrivacyPolicyUrl();
    // Does nothing for none, an empty address or one that is not http(s).
    static void Open(const std::optional<std::string>& url);

    // The application's table manager (for the local load) and the device's browser; none unbinds.
    static void Bind(catalog::SpecManager* manager, platform::device::IBrowser* browser);
};

}  // namespace cb::session
