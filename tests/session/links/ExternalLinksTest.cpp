// The configured addresses and the browser: the customer centre behind its switch, the local
// tables loaded on demand, and what is refused.

#include <gtest/gtest.h>

#include "catalog/lookup/SpecCatalog.h"
#include "fixtures/session/ConfigCatalog.h"
#include "platform/base/Log.h"
#include "platform/device/DesktopBrowser.h"
#include "session/links/ExternalLinks.h"

namespace cb::session {
namespace {

using testsession::ConfigRow;

// The tests load rows into a config catalog, ask the static ExternalLinks for an address and
// compare the optional string it returns; one test also passes addresses on to Open and reads back
// what the browser recorded. ExternalLinks keeps its browser binding between calls, so SetUp binds
// the fixture's browser and TearDown binds null, before the member it points to is destroyed. Load
// has to come before the question, since without it no address resolves.
class ExternalLinksTest : public ::testing::Test {
protected:
    void Load(std::vector<tables::GameConfigRow> configs) { catalog.Load(std::move(configs)); }
    void SetUp() override { ExternalLinks::Bind(nullptr, &browser); }
    void TearDown() override { ExternalLinks::Bind(nullptr, nullptr); }
    testsession::ConfigCatalog catalog;
    platform::device::DesktopBrowser browser;
    log::LogCapture logs;
};

TEST_F(ExternalLinksTest, TheCustomerCentreNeedsItsSwitch) {
    struct Case {
        const char* Enabled;  // none: the row is absent
        std::optional<std::string> Expected;
    };
    const Case cases[] = {
        {nullptr, std::nullopt},
        {"false", std::nullopt},
        {"TRUE", "https://help.example.com"},
        {"1", "https://help.example.com"},
    };
    for (const Case& c : cases) {
        std::vector<tables::GameConfigRow> rows{ConfigRow("CustomerCenter_Url", "https://help.example.com")};
        if (c.Enabled) rows.push_back(ConfigRow("CustomerCenter_Enabled", c.Enabled));
        // Load takes its vector by value, so each case replaces the rows of the one before it, and
        // an absent switch cannot inherit an earlier "true".
        Load(rows);
        EXPECT_EQ(ExternalLinks::CustomerCenterUrl(), c.Expected) << (c.Enabled ? c.Enabled : "(absent)");
    }
    Load({ConfigRow("CustomerCenter_Enabled", "true"), ConfigRow("CustomerCenter_Url", "")});
    // An empty address with the switch on counts as no address: the caller gets nullopt, not an
    // empty string.
    EXPECT_EQ(ExternalLinks::CustomerCenterUrl(), std::nullopt);
}

TEST_F(ExternalLinksTest, TermsAndPrivacyAndTheBrowser) {
    Load({ConfigRow("Terms_Url", "https://example.com/terms"), ConfigRow("PrivacyPolicy_Url", "http://example.com/privacy")});
    EXPECT_EQ(ExternalLinks::TermsUrl(), "https://example.com/terms");
    ExternalLinks::Open(ExternalLinks::TermsUrl());
    ExternalLinks::Open(ExternalLinks::PrivacyPolicyUrl());
    ExternalLinks::Open(std::string());
    ExternalLinks::Open(std::nullopt);
    // Addresses of another kind never reach the browser.
    ExternalLinks::Open(std::string("file:///etc/passwd"));
    ExternalLinks::Open(std::string("intent://scan#Intent;end"));
    const std::vector<std::string> expected{"OpenUrl(https://example.com/terms)", "OpenUrl(http://example.com/privacy)"};
    EXPECT_EQ(browser.Calls(), expected);
    // Eight lines above ask for six opens: two reach the browser and four are dropped, yet two
    // warnings are logged. Dropping an address is therefore not the same as warning about it.
    EXPECT_EQ(logs.Count(log::Level::Warning, "[ExternalLinks]"), 2);
}

TEST_F(ExternalLinksTest, WithoutTablesNothingResolves) {
    EXPECT_EQ(ExternalLinks::Lookup(), nullptr);
    EXPECT_EQ(ExternalLinks::TermsUrl(), std::nullopt);
    EXPECT_EQ(ExternalLinks::CustomerCenterUrl(), std::nullopt);
}

}  // namespace
}  // namespace cb::session
