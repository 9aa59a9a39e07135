/*
 * Looks up one named asset in small catalogs built over a temporary directory, and expects it only
 * when name, asset kind and file all fit.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/sceneutils/AuthAsset.h"
#include "platform/assets/AssetSystem.h"

namespace cb::core {
namespace {

TEST(AuthAssetTest, FoundOnlyAsAPackagedResourceThatReads) {
    // The process id in the name keeps test runs in parallel processes out of each other's
    // directory.
    const auto root = std::filesystem::temp_directory_path() / ("cb_auth_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "config");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(root / "config/VantorelAuth.json") << "{}";
    struct Case {
        const char* name;
        platform::assets::AssetKind kind;
        const char* file;
        bool found;
    };
    const Case cases[] = {
        {"VantorelAuth", platform::assets::AssetKind::Resource, "config/VantorelAuth.json", true},
        {"VantorelAuth", platform::assets::AssetKind::Document, "config/VantorelAuth.json", false},  // not a packaged resource
        {"VantorelAuth", platform::assets::AssetKind::Resource, "config/Gone.json", false},          // listed, file missing
        {"OtherAuth", platform::assets::AssetKind::Resource, "config/VantorelAuth.json", false},
    };
    for (const Case& c : cases) {
        // Each case gets its own system and catalog, so an entry from one case cannot satisfy the
        // next.
        platform::assets::AssetSystem system(root);
        platform::assets::ContentCatalog catalog;
        ASSERT_TRUE(catalog.Add({c.name, c.kind, c.file, {}}).Ok());
        system.SetCatalog(std::move(catalog));
        const auto asset = AuthAsset::GetAsset(system);
        EXPECT_EQ(asset.has_value(), c.found) << c.name << " " << c.file;
        if (asset) {
            EXPECT_TRUE(asset->IsValid());
        }
        // Checked while the returned asset is still in scope: the lookup leaves nothing loaded in
        // the system, whether it succeeded or not.
        EXPECT_EQ(system.LoadedCount(), 0u);
    }
    platform::assets::AssetSystem empty(root);  // no catalog at all
    EXPECT_FALSE(AuthAsset::GetAsset(empty));
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace cb::core
