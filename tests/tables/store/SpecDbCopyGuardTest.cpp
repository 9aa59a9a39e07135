#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tables/store/SpecDbCopyGuard.h"
#include "tests/fixtures/StoreFixture.h"

namespace cb::tables::testing {
namespace {

const std::string kGuardedMarker = "SpecDbCopiedVersion_specdata";
const std::string kGuidKey = "SpecDbGuardBuildGuid";

struct GuardCase {
    const char* Name;
    std::optional<std::string> Seen;  // the build id stored by an earlier start, none on a first start
    std::string Build;
    bool Drops;
};

class SpecDbCopyGuardCases : public StoreTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(SpecDbCopyGuardCases, DropsTheCopysMarkerOnlyForABuildNotSeenBefore) {
    const GuardCase& c = GetParam();
    prefs_.SetString(kGuardedMarker, "1.0.0");
    if (c.Seen) prefs_.SetString(kGuidKey, *c.Seen);
    const int32_t saves = prefs_.SaveCount();
    EXPECT_EQ(SpecDbCopyGuard::InvalidateOnNewBuild(prefs_, c.Build), c.Drops);
    EXPECT_EQ(prefs_.HasKey(kGuardedMarker), !c.Drops);
    EXPECT_EQ(prefs_.GetString(kGuidKey), c.Build);
    // A dropped marker is written at once: a crash before the copy still copies at the next start.
    EXPECT_EQ(prefs_.SaveCount() > saves, c.Drops);
    // Run again for the same build, it keeps what it did.
    prefs_.SetString(kGuardedMarker, "1.0.0");
    EXPECT_FALSE(SpecDbCopyGuard::InvalidateOnNewBuild(prefs_, c.Build));
    EXPECT_TRUE(prefs_.HasKey(kGuardedMarker));
}

INSTANTIATE_TEST_SUITE_P(Cases, SpecDbCopyGuardCases,
                         ::testing::Values(GuardCase{"FirstStart", std::nullopt, "a1b2", true},
                                           GuardCase{"SameBuild", "a1b2", "a1b2", false},
                                           GuardCase{"NewBuild", "a1b2", "c3d4", true},
                                           // A program without a build id never drops the marker.
                                           GuardCase{"NoIdEver", std::nullopt, "", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A new build under the same app version and the same package copies the package again; the
// same build keeps its copy.
TEST_F(StoreTest, ANewBuildCopiesTheShippedDatabaseAgainAndTheSameBuildKeepsItsCopy) {
    WriteShippedDb(PackagedDb(), ShippedContent::Usual(1, PayloadOf("v1"), 1, "l1"));
    ASSERT_TRUE(SpecDbCopyGuard::InvalidateOnNewBuild(prefs_, "build-1"));
    BindShipped("1.0.0");
    ASSERT_EQ(Shipped().GetSpecGameVersion(), 1);
    SpecDataResourceLoader::Reset();
    const auto copy = Data() / "streaming" / "specdata";
    const auto copiedAt = std::filesystem::last_write_time(copy);

    EXPECT_FALSE(SpecDbCopyGuard::InvalidateOnNewBuild(prefs_, "build-1"));
    BindShipped("1.0.0");
    EXPECT_EQ(Shipped().GetSpecGameVersion(), 1);
    EXPECT_EQ(std::filesystem::last_write_time(copy), copiedAt) << "the same build opens the copy it made";
    SpecDataResourceLoader::Reset();

    EXPECT_TRUE(SpecDbCopyGuard::InvalidateOnNewBuild(prefs_, "build-2"));
    BindShipped("1.0.0");
    EXPECT_EQ(Shipped().GetSpecGameVersion(), 1);
    EXPECT_NE(std::filesystem::last_write_time(copy), copiedAt) << "a new build copies the package again";
    EXPECT_EQ(prefs_.GetString(kGuardedMarker), "1.0.0");
}

}  // namespace
}  // namespace cb::tables::testing
