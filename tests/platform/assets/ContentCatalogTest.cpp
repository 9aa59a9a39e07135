/*
 * Checks ContentCatalog, which finds entries by address or label and reads and writes them as
 * JSON, and BuildContentCatalog, which makes such a catalog from a content folder. The catalog
 * tests share one small sample whose order matters, since lookups answer in catalog order. The
 * builder tests write a content folder into a temporary directory, change single files and compare
 * the entries, warnings or first error. The last test builds from the source tree's own content,
 * so a mistake there fails it too.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/assets/CatalogBuilder.h"
#include "platform/assets/ContentCatalog.h"

namespace cb::platform::assets {
namespace {

// The lookup tests compare whole lists, so a change in the order or labels here changes their
// expected results.
ContentCatalog Sample() {
    ContentCatalog c;
    // EXPECT is used because the ASSERT macros return without a value, which does not compile in a
    // function that returns one.
    EXPECT_TRUE(c.Add({"Ui/Gem", AssetKind::Sprite, "Ui/Gem.png", {"Required", "Icons"}}).Ok());
    EXPECT_TRUE(c.Add({"Ui/Frame", AssetKind::Sprite, "Ui/Frame.png", {"Required"}}).Ok());
    EXPECT_TRUE(c.Add({"Common/Card", AssetKind::Atlas, "Common/Card.atlas.json", {"Icons"}}).Ok());
    EXPECT_TRUE(c.Add({"Samples/Badge", AssetKind::Prefab, "Samples/Badge.json", {}}).Ok());
    return c;
}

std::vector<std::string> Addresses(const std::vector<const CatalogEntry*>& entries) {
    std::vector<std::string> out;
    for (const CatalogEntry* e : entries) out.push_back(e->address);
    return out;
}

TEST(ContentCatalogTest, LocatesByAddressLabelAndMergedLabelsInCatalogOrder) {
    const ContentCatalog c = Sample();
    using V = std::vector<std::string>;
    EXPECT_EQ(Addresses(c.Locate("Ui/Frame")), V{"Ui/Frame"});
    EXPECT_EQ(Addresses(c.Locate("Required")), (V{"Ui/Gem", "Ui/Frame"}));
    // Ui/Gem carries the label too but is a sprite, so the kind filter drops it.
    EXPECT_EQ(Addresses(c.Locate("Icons", AssetKind::Atlas)), V{"Common/Card"});
    EXPECT_EQ(Addresses(c.Locate("Ui/Frame", AssetKind::Prefab)), V{});
    EXPECT_EQ(Addresses(c.Locate("Nothing")), V{});
    // Ui/Gem has both labels and is listed once. The result follows the catalog, not the order in
    // which the labels are named.
    EXPECT_EQ(Addresses(c.LocateLabels({"Required", "Icons"}, MergeMode::Union)), (V{"Ui/Gem", "Ui/Frame", "Common/Card"}));
    EXPECT_EQ(Addresses(c.LocateLabels({"Required", "Icons"}, MergeMode::Intersection)), V{"Ui/Gem"});
    // A label named twice is one label; an unknown label empties an intersection.
    EXPECT_EQ(Addresses(c.LocateLabels({"Icons", "Icons"}, MergeMode::Intersection)), (V{"Ui/Gem", "Common/Card"}));
    EXPECT_EQ(Addresses(c.LocateLabels({"Icons", "Nope"}, MergeMode::Intersection)), V{});
    EXPECT_EQ(Addresses(c.LocateLabels({}, MergeMode::Union)), V{});
}

TEST(ContentCatalogTest, RefusesDuplicateAndUnsafeEntries) {
    ContentCatalog c = Sample();
    EXPECT_FALSE(c.Add({"Ui/Gem", AssetKind::Sprite, "Ui/Other.png", {}}).Ok());
    EXPECT_FALSE(c.Add({"", AssetKind::Sprite, "Ui/Other.png", {}}).Ok());
    // A file has to stay below the content folder, so neither a path that climbs out nor an
    // absolute one is taken.
    EXPECT_FALSE(c.Add({"Up", AssetKind::Document, "../secret.json", {}}).Ok());
    EXPECT_FALSE(c.Add({"Abs", AssetKind::Document, "/etc/passwd", {}}).Ok());
    // A scene has no file of its own, so an empty path is accepted for it.
    EXPECT_TRUE(c.Add({"Title", AssetKind::Scene, "", {}}).Ok());
    // Four sample entries and the scene; a refused entry leaves nothing behind.
    EXPECT_EQ(c.Size(), 5u);
}

TEST(ContentCatalogTest, WrittenCatalogReadsBackTheSame) {
    const ContentCatalog c = Sample();
    Result<ContentCatalog> back = ContentCatalog::Parse(c.ToJson(), "content_catalog.json");
    ASSERT_TRUE(back.Ok()) << back.Error;
    // Compares the full entries, so kinds, files, labels and their order must all survive the
    // round trip.
    EXPECT_EQ(back.Value.Entries(), c.Entries());
}

TEST(ContentCatalogTest, MalformedCatalogNamesFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"{\n  \"entries\": [\n    {\"address\": \"a\", \"kind\": \"Document\", \"file\": \"a.json\"},\n    {\"address\": \"a\",", "c.json: line 4: not JSON"},
        {"{\"entries\": 3}", "c.json: line 1: no \"entries\" list"},
        {"{\n\"entries\": [\n{\"address\": \"a\", \"kind\": \"Document\", \"file\": \"a.json\"},\n{\"address\": \"b\", \"kind\": \"Texture\", \"file\": \"b.png\"}\n]}",
         "c.json: line 4: unknown kind \"Texture\""},
        {"{\n\"entries\": [\n{\"address\": \"a\", \"kind\": \"Document\", \"file\": \"a.json\"},\n\n{\"address\": \"a\", \"kind\": \"Document\", \"file\": \"b.json\"}\n]}",
         "c.json: line 5: address \"a\" listed twice"},
        {"{\"entries\": [{\"address\": \"a\", \"file\": \"a.json\"}]}", "c.json: line 1: an entry without a kind"},
        {"{\"entries\": [{\"address\": \"a\", \"kind\": \"Sprite\", \"file\": \"a.png\", \"labels\": [1]}]}", "c.json: line 1: a label is not a text"},
        {"{\"entries\": [], \"extra\": 1}", "c.json: line 1: unknown member \"extra\""},
    };
    for (const Case& c : cases) {
        Result<ContentCatalog> r = ContentCatalog::Parse(c.text, "c.json");
        ASSERT_FALSE(r.Ok()) << c.text;
        EXPECT_EQ(r.Error, c.error) << c.text;
    }
}

// A small content folder in a temporary directory.
class CatalogBuilderTest : public ::testing::Test {
protected:
    // The process id and the test's name keep tests that run in parallel out of each other's
    // folders. The name is available because the fixture is constructed while its test is current.
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("cb_catalog_" + std::to_string(::getpid()) + "_" +
                                                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        // Clears what an earlier run that broke off may have left under the same name.
        std::filesystem::remove_all(root);
        Write("tables/Card.json", "[]");
        Write("Samples/Badge.json", R"({"root": {"name": "Badge"}})");
        Write("Samples/Panel.json", "{\"root\": {\"children\": [\n{\"prefab\": \"Samples/Badge\"},\n{\"components\": [{\"$type\": \"Image\", \"sprite\": \"Ui/Missing\"}]}]}}");
        // The content is no real picture, so the build can only go by the file's name.
        Write("Ui/Gem.png", "png");
        Write("Ui/Icons.png", "png");
        // Names Icons.png as its texture. Both files would claim the address Ui/Icons, and the
        // atlas has to get it.
        Write("Ui/Icons.atlas.json", R"({"texture": "Icons.png", "sprites": {}})");
        Write("Sound/sfx_popup.wav", "RIFF");
        Write("config/GameBalanceSO.json", "{}");
        Write("Common/Slime.json", "{}");
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((root / rel).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before a build reads it.
        std::ofstream(root / rel) << text;
    }
};

TEST_F(CatalogBuilderTest, ListsEveryKindWithLabelsScenesAndResources) {
    Write("labels.json", R"({"labels": {"Required": ["Ui/Gem", "Ui/Icons"]}, "scenes": ["Title"], "resources": {"StowlySettings": "config/GameBalanceSO.json"}})");
    const CatalogBuild b = BuildContentCatalog(root, {"Samples"});
    ASSERT_TRUE(b.Ok()) << b.errors.front();
    struct Want {
        const char* address;
        AssetKind kind;
        const char* file;
    };
    // One file can have several addresses: GameBalanceSO.json is found under config/, under
    // Common/ and under its resource name. The scene's file is empty.
    const Want wants[] = {
        {"Samples/Badge", AssetKind::Prefab, "Samples/Badge.json"},  {"Ui/Gem", AssetKind::Sprite, "Ui/Gem.png"},
        {"Ui/Icons", AssetKind::Atlas, "Ui/Icons.atlas.json"},       {"Sound/sfx_popup", AssetKind::Audio, "Sound/sfx_popup.wav"},
        {"config/GameBalanceSO", AssetKind::Document, "config/GameBalanceSO.json"},
        {"Common/GameBalanceSO", AssetKind::Document, "config/GameBalanceSO.json"},
        {"Common/Slime", AssetKind::Document, "Common/Slime.json"},  {"Title", AssetKind::Scene, ""},
        {"StowlySettings", AssetKind::Resource, "config/GameBalanceSO.json"},
    };
    for (const Want& w : wants) {
        const CatalogEntry* e = b.catalog.Find(w.address);
        ASSERT_NE(e, nullptr) << w.address;
        EXPECT_EQ(e->kind, w.kind) << w.address;
        EXPECT_EQ(e->file, w.file) << w.address;
    }
    EXPECT_EQ(b.catalog.Find("Ui/Icons")->labels, std::vector<std::string>{"Required"});
    // Files under tables/ get no entry.
    EXPECT_EQ(b.catalog.Find("tables/Card"), nullptr);
    // The atlas texture is part of its atlas, not a sprite of its own.
    EXPECT_EQ(b.catalog.Find("Ui/Icons")->kind, AssetKind::Atlas);
    EXPECT_EQ(b.catalog.Locate("Required").size(), 2u);
    // A missing sprite warns (the game shows a placeholder); it does not stop the build.
    ASSERT_EQ(b.warnings.size(), 1u);
    EXPECT_EQ(b.warnings[0], "Samples/Panel.json: line 3: no sprite at \"Ui/Missing\" (shown as a placeholder)");
}

TEST_F(CatalogBuilderTest, ListsTheAtlasesTheContentBuildDrewAtTheirPlace) {
    // Lies beside root, not inside it, so the scan of the content folder cannot pick these files
    // up by itself.
    const std::filesystem::path built = root.string() + "_built";
    auto writeBuilt = [&](const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((built / rel).parent_path());
        std::ofstream(built / rel) << text;
    };
    writeBuilt("Common/Card.atlas.json", R"({"texture": "Card.png", "sprites": {}})");
    writeBuilt("Common/Card.png", "png");
    writeBuilt("Ui/Icons.atlas.json", R"({"texture": "Other.png", "sprites": {}})");  // the authored one wins
    writeBuilt("Common/Stray.png", "png");                                            // only atlases are taken
    // The label points to an address that only the built folder provides, so built atlases must be
    // listed before labels are resolved.
    Write("labels.json", R"({"labels": {"Icons": ["Common/Card"]}})");
    const CatalogBuild b = BuildContentCatalog(root, {"Samples"}, built);
    // Removed before the first ASSERT, which would leave the test early; TearDown clears only
    // root.
    std::filesystem::remove_all(built);
    ASSERT_TRUE(b.Ok()) << b.errors.front();
    const CatalogEntry* card = b.catalog.Find("Common/Card");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->kind, AssetKind::Atlas);
    EXPECT_EQ(card->file, "Common/Card.atlas.json");
    EXPECT_EQ(card->labels, std::vector<std::string>{"Icons"});
    EXPECT_EQ(b.catalog.Find("Common/Stray"), nullptr);
    EXPECT_EQ(b.catalog.Find("Ui/Icons")->file, "Ui/Icons.atlas.json");
    // The built atlas of the same address is dropped and does not become a second entry.
    EXPECT_EQ(b.catalog.Locate("Ui/Icons").size(), 1u);
}

TEST_F(CatalogBuilderTest, MistakesStopTheBuildWithFileAndLine) {
    struct Case {
        const char* labels;   // labels.json, or none
        const char* panel;    // Samples/Panel.json, or none
        const char* error;
    };
    const Case cases[] = {
        {"{\n\"labels\": {\"Required\": [\"Ui/Gem\",\n\"Ui/Gone\"]}}", nullptr, "labels.json: line 3: label \"Required\": no asset at \"Ui/Gone\""},
        {"{\n\"labels\": {\n\"Required\": [\"Ui/Gem\",]}}", nullptr, "labels.json: line 3: not JSON"},
        {"{\"labels\": {\"Required\": \"Ui/Gem\"}}", nullptr, "labels.json: line 1: label \"Required\" is not a list of addresses"},
        {"{\"resources\": {\"Settings\": \"../outside.json\"}}", nullptr, "labels.json: line 1: resource \"Settings\" names no file of the content folder"},
        {"{\"groups\": {}}", nullptr, "labels.json: line 1: unknown member \"groups\" (or not of its form)"},
        {nullptr, "{\"root\": {\"children\": [\n\n{\"prefab\": \"Samples/Gone\"}]}}", "Samples/Panel.json: line 3: no prefab at \"Samples/Gone\""},
    };
    for (const Case& c : cases) {
        // All cases share one folder, so a case without labels must remove the file that the case
        // before it wrote.
        if (c.labels) Write("labels.json", c.labels);
        else std::filesystem::remove(root / "labels.json");
        // Where a case gives no panel, the one from SetUp stays. It causes a warning only, so it
        // cannot hide the expected error.
        if (c.panel) Write("Samples/Panel.json", c.panel);
        const CatalogBuild b = BuildContentCatalog(root, {"Samples"});
        ASSERT_FALSE(b.Ok()) << c.error;
        EXPECT_EQ(b.errors.front(), c.error);
    }
}

TEST(ContentCatalogShippedTest, TheAuthoredContentBuildsACatalog) {
    const CatalogBuild b = BuildContentCatalog(testsupport::SourcePath("content"), {"Samples"});
    ASSERT_TRUE(b.Ok()) << b.errors.front();
    ASSERT_NE(b.catalog.Find("Samples/UISampler"), nullptr);
    EXPECT_EQ(b.catalog.Find("Samples/UISampler")->kind, AssetKind::Prefab);
    // A document in config/ is reached through a Common/ address here as well, as in the small
    // folder above.
    EXPECT_EQ(b.catalog.Find("Common/MysteryGraphDatabase")->file, "config/MysteryGraphDatabase.json");
}

}  // namespace
}  // namespace cb::platform::assets
