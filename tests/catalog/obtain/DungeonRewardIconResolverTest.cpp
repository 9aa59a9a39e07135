/*
 * Checks how reward cells such as "Currency,Coin,s" become icon data, and which warning each
 * rejected cell logs. The fixture builds a lookup from one currency and one random pool, then
 * binds it through SpecCatalog. The resolver calls take no lookup, so that binding is what
 * supplies the rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "tables/schema/SpecRowSet.h"
#include "tables/schema/SpecTables.h"
#include "catalog/lookup/ISpecCatalogSource.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/obtain/DungeonRewardIconResolver.h"

namespace cb::catalog {
namespace {

class Source final : public ISpecCatalogSource {
public:
    tables::SpecDataManager* Spec() override { return nullptr; }
    SpecLookup* Lookup() override { return &lookup; }
    bool IsLoaded() const override { return true; }
    SpecLookup lookup;
};

// The lookup is built before it is bound, and TearDown unbinds it before source_ is destroyed.
class DungeonRewardIconResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        tables::SpecRowSet rows;
        tables::ServerItemRow coin;
        coin.ItemId = 1;
        coin.CodeName = "Coin";
        coin.Name = "Gold coin";
        rows.ServerItem = {coin};
        tables::RandomRewardRow random;
        random.CodeName = "R1";
        random.DisplayName = "Mystery box";
        // The row holds a backslash followed by the letter n, while the expected description has a
        // real line break.
        random.Description = "One of\\nmany";
        random.Grade = tables::Grade::A;
        rows.RandomReward = {random};
        source_.lookup.Build(tables::SpecTables::Build(std::move(rows)));
        SpecCatalog::Bind(&source_);
    }
    void TearDown() override { SpecCatalog::Bind(nullptr); }
    Source source_;
};

TEST_F(DungeonRewardIconResolverTest, ResolvesCurrencyAndRandomIconsAndSkipsBlankTokens) {
    cb::log::LogCapture capture;
    // The currency cell carries its own grade, accepted in lower case; "Random,R1" has none, so A
    // comes from the row. The empty cell is dropped silently, leaving two results.
    const std::vector<std::string> cell{"Currency,Coin,s", "Random,R1", ""};
    const auto all = DungeonRewardIconResolver::ResolveAll(cell, "LobbyDungeonContainer", "D1");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].Grade, tables::Grade::S);
    EXPECT_EQ(all[0].Title, "Gold coin");
    EXPECT_EQ(all[0].Icon->ToString(), "Currency/Coin");
    EXPECT_FALSE(all[0].IsRandom);
    EXPECT_EQ(all[1].Code, "R1");
    EXPECT_EQ(all[1].Grade, tables::Grade::A);
    EXPECT_EQ(all[1].Title, "Mystery box");
    EXPECT_EQ(all[1].Description, "One of\nmany");
    EXPECT_TRUE(all[1].IsRandom);
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(DungeonRewardIconResolverTest, EachRefusalHasItsWarning) {
    struct Case {
        const char* token;
        const char* message;
    } cases[] = {
        {"Currency,Coin", "[UIDungeonPopup] 'D1' 보상 토큰 파싱 실패: 'Currency,Coin'"},
        {"Currency,Coin,X", "[UIDungeonPopup] 'D1' 보상 등급 무효: 'Currency,Coin,X'"},
        {"Currency,Gem,S", "[UIDungeonPopup] 'D1' 보상 재화 없음: 'Currency,Gem,S'"},
        {"Random,R9", "[UIDungeonPopup] 'D1' RandomReward 행 없음: 'Random,R9'"},
    };
    for (const auto& c : cases) {
        cb::log::LogCapture capture;
        DungeonRewardIconResolver::Resolved resolved;
        EXPECT_FALSE(DungeonRewardIconResolver::Resolve(c.token, "UIDungeonPopup", "D1", &resolved)) << c.token;
        // Stops the test before Entries()[0] is read from an empty list.
        ASSERT_EQ(capture.Entries().size(), 1u) << c.token;
        EXPECT_EQ(capture.Entries()[0].Message, c.message);
    }
    cb::log::LogCapture capture;
    // A blank token returns false without logging, and a null output is accepted there.
    EXPECT_FALSE(DungeonRewardIconResolver::Resolve("  ", "UIDungeonPopup", "D1", nullptr));
    EXPECT_TRUE(capture.Entries().empty());
}

}  // namespace
}  // namespace cb::catalog
