// The configured addresses and the browser: the customer centre behind its switch, the local
// tables loaded on demand, and what is refused.

#include <gtest/gtest.h>

#include "catalog/lookup/ISpecCatalogSource.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "platform/base/Log.h"
#include "platform/device/DesktopBrowser.h"
#include "session/links/ExternalLinks.h"
#include "tables/schema/SpecRowSet.h"
#include "tables/schema/SpecTables.h"

namespace cb::session {
namespace {

tables::GameConfigRow Config(std::string key, std::string value) {
    tables::GameConfigRow row;
    row.Key = std::move(key);
    row.Value = std::move(value);
    return row;
}

class Source final : public tables::ISpecCatalogSource {
public:
    tables::SpecDataManager* Spec() override { return nullptr; }
    tables::SpecLookup* Lookup() override { return &lookup; }
    bool IsLoaded() const override { return true; }
    tables::SpecLookup lookup;
};

class ExternalLinksTest : public ::testing::Test {
protected:
    void Load(std::vector<tables::GameConfigRow> configs) {
        tables::SpecRowSet rows;
        rows.GameConfig = std::move(configs);
        source.lookup.Build(tables::SpecTables::Build(std::move(rows)));
        tables::SpecCatalog::Bind(&source);
    }
    void SetUp() override { ExternalLinks::Bind(nullptr, &browser); }
    void TearDown() override {
        tables::SpecCatalog::Bind(nullptr);
        ExternalLinks::Bind(nullptr, nullptr);
    }
    Source source;
    device::DesktopBrowser browser;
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
        std::vector<tables::GameConfigRow> rows{Config("CustomerCenter_Url", "https://help.example.com")};
        if (c.Enabled) rows.push_back(Config("CustomerCenter_Enabled", c.Enabled));
        Load(rows);
        EXPECT_EQ(ExternalLinks::CustomerCenterUrl(), c.Expected) << (c.Enabled ? c.Enabled : "(absent)");
    }
    Load({Config("CustomerCenter_Enabled", "true"), Config("CustomerCenter_Url", "")});
    EXPECT_EQ(ExternalLinks::CustomerCenterUrl(), std::nullopt);
}

TEST_F(ExternalLinksTest, TermsAndPrivacyAndTheBrowser) {
    Load({Config("Terms_Url", "https://example.com/terms"), Config("PrivacyPolicy_Url", "http://example.com/privacy")});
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
    EXPECT_EQ(logs.Count(log::Level::Warning, "[ExternalLinks]"), 2);
}

TEST_F(ExternalLinksTest, WithoutTablesNothingResolves) {
    EXPECT_EQ(ExternalLinks::Lookup(), nullptr);
    EXPECT_EQ(ExternalLinks::TermsUrl(), std::nullopt);
    EXPECT_EQ(ExternalLinks::CustomerCenterUrl(), std::nullopt);
}

}  // namespace
}  // namespace cb::session
