/*
 * Builds the icon atlases from a temporary copy of the shipped content, checks the addresses named
 * by tables and documents, plays a shipped creature animator, and compares rendered icons with
 * golden pictures. The fixture fills the content folder, and the tests may damage that copy before
 * they read the manifest, build or check. The build writes to a separate out folder, from which
 * atlases are parsed back and from which the screenshots take their sprites. The address check
 * needs the manifest, so that is read first. A screenshot test has to call Start before it places
 * anything, because Start builds the atlases and creates the canvas.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "AssetAddressCheck.h"
#include "IconAtlasBuilder.h"
#include "platform/anim/AnimationJson.h"
#include "platform/anim/Animator.h"
#include "platform/anim/SpriteRenderer.h"
#include "platform/assets/Assets.h"
#include "platform/engine/World.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/base/Vector.h"
#include "support/SourceTree.h"
#include "tests/fixtures/render/Golden.h"

namespace cb::content {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, so edited copies differ only where a test changed them.
// A file that cannot be opened reads as an empty string.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
// Creates the folders on the way and replaces an existing file. The stream is a temporary, so the
// file is flushed and closed when the statement ends and the next call can read it.
void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Gives each test its own content and out folders, so edits neither touch the source tree nor leak
// into another test.
class IconAtlasTest : public ::testing::Test {
public:
    // These are public because the spoil functions further down reach them through an
    // IconAtlasTest reference, which protected access from a derived test class would not permit.
    fs::path root, content, out;
    void SetUp() override {
        // The process id and test name keep tests that run in parallel apart. Anything left under
        // the same name by an earlier run is removed before the copy starts.
        root = fs::temp_directory_path() /
               ("cb_icons_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        content = root / "content";
        out = root / "out";
        // The parent folder has to exist first, since a recursive copy creates its target folder
        // but not the folders above it.
        fs::create_directories(content);
        // The shipped icons and the tables their frames read.
        fs::copy(testsupport::SourcePath("content/icons"), content / "icons", fs::copy_options::recursive);
        fs::copy(testsupport::SourcePath("content/tables"), content / "tables", fs::copy_options::recursive);
        // The maps are needed because dungeon codes in the tables are checked against them.
        fs::copy(testsupport::SourcePath("content/Maps"), content / "Maps", fs::copy_options::recursive);
        // The effect documents the cards name.
        fs::copy(testsupport::SourcePath("content/effects"), content / "effects", fs::copy_options::recursive);
    }
    // Also runs after a fatal assertion, so a failed test leaves no folder behind.
    void TearDown() override { fs::remove_all(root); }
    // Returns the recorded hash text of one atlas, so a test can tell whether that atlas was built
    // from changed inputs.
    std::string Stamp(const std::string& atlas) { return Read(out / (atlas + ".atlas.sha256")); }
};

TEST_F(IconAtlasTest, DrawsEveryAtlasOfTheManifestOnceAndRedrawsOnlyWhatChanged) {
    std::vector<std::string> errors;
    const IconManifest manifest = ReadIconManifest(content, errors);
    // The streamed message is evaluated only when the assertion fails, so front() is not reached
    // on an empty list. The same pattern is used further down.
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(manifest.atlases.size(), 15u);
    ASSERT_EQ(manifest.glyphAtlases.size(), 1u);
    // The out folder is still empty, so everything is drawn: 15 icon atlases and 1 glyph atlas
    // make 16.
    IconBuild first = BuildIconAtlases(content, out);
    ASSERT_TRUE(first.Ok()) << first.errors.front();
    EXPECT_EQ(first.drawn, 16);
    for (const IconManifest::Atlas& a : manifest.atlases) {
        const std::string file = a.address + ".atlas.json";
        auto atlas = platform::assets::ParseAtlas(a.address, file, Read(out / file), out.string());
        ASSERT_TRUE(atlas.Ok()) << atlas.Error;
        // Parsing the written atlas back proves that the sprites can be found by name at run time,
        // not just that files were produced.
        EXPECT_EQ(atlas.Value->SpriteCount(), a.sprites.size()) << a.address;
        for (const IconManifest::Sprite& s : a.sprites) {
            auto sprite = atlas.Value->GetSprite(s.name);
            ASSERT_TRUE(sprite) << a.address << "/" << s.name;
            EXPECT_EQ(sprite->width, a.size);
        }
    }
    // Taken before the edits below, because a rebuild overwrites the stamp files.
    const std::string mapStamp = Stamp("Map"), cardStamp = Stamp("Common/Card"), digitStamp = Stamp("Common/DamageDigits");

    // Nothing changed in between, so all 16 atlases must be accepted from their records and none
    // drawn.
    IconBuild again = BuildIconAtlases(content, out);
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(again.drawn, 0);
    EXPECT_EQ(again.cached, 16);

    // An SVG only the map uses, and a card's category (its frame), each redraw their atlas only.
    Write(content / "icons" / "camping-tent.svg", Read(content / "icons" / "camping-tent.svg") + "\n");
    std::string cards = Read(content / "tables" / "Card.json");
    // Both the old and the new category are 6 characters long with their quotes. The first match
    // is enough, as one changed card has to redraw the whole card atlas.
    const size_t rare = cards.find("\"Rare\"");
    ASSERT_NE(rare, std::string::npos);
    cards.replace(rare, 6, "\"Hero\"");
    Write(content / "tables" / "Card.json", cards);
    // The newline added to the SVG does not alter its picture, so the redraw is decided from the
    // file's content and not from the drawn result. The two edits touch Map and Common/Card, hence
    // 2 drawn, while the digits keep their stamp.
    IconBuild changed = BuildIconAtlases(content, out);
    ASSERT_TRUE(changed.Ok());
    EXPECT_EQ(changed.drawn, 2);
    EXPECT_NE(Stamp("Map"), mapStamp);
    EXPECT_NE(Stamp("Common/Card"), cardStamp);
    EXPECT_EQ(Stamp("Common/DamageDigits"), digitStamp);

    // A deleted output is drawn again even though its record matches.
    fs::remove(out / "Common/Buff.png");
    // No input has changed since the last build, so the one atlas drawn is the one whose picture
    // was deleted.
    IconBuild repaired = BuildIconAtlases(content, out);
    EXPECT_EQ(repaired.drawn, 1);
    EXPECT_TRUE(fs::exists(out / "Common/Buff.png"));
}

// The damage digits: one square cell per glyph and size, each white inside a dark outline and
// centred across its cell, the digits of a size on one baseline; a glyph without text is refused.
TEST_F(IconAtlasTest, TheGlyphAtlasDrawsEveryGlyphAtEverySizeCentredOnOneBaseline) {
    IconBuild build = BuildIconAtlases(content, out);
    ASSERT_TRUE(build.Ok()) << build.errors.front();
    std::vector<std::string> errors;
    const IconManifest manifest = ReadIconManifest(content, errors);
    ASSERT_EQ(manifest.glyphAtlases.size(), 1u);
    const IconManifest::GlyphAtlas& glyphs = manifest.glyphAtlases.front();
    const std::string file = "Common/DamageDigits.atlas.json";
    auto atlas = platform::assets::ParseAtlas("Common/DamageDigits", file, Read(out / file), out.string());
    ASSERT_TRUE(atlas.Ok()) << atlas.Error;
    // Each glyph exists at each size, so the number of sprites is the product of the two lists.
    EXPECT_EQ(atlas.Value->SpriteCount(), glyphs.glyphs.size() * glyphs.sizes.size());
    std::string loadError;
    // Loads the whole sheet once; the cells are then read at the x and y offsets that the atlas
    // gives for each sprite.
    const std::optional<platform::render::Pixels> pixels = platform::render::LoadPng((out / "Common/DamageDigits.png").string(), &loadError);
    ASSERT_TRUE(pixels) << loadError;
    for (const int size : {32, 64, 112}) {
        // The ink's columns and rows of a cell: white and dark both present, centred within a
        // few pixels; every digit's ink ends on the same bottom row.
        int digitBottom = -1;
        // The baseline is compared within one size, since larger digits end on a lower row of
        // their cell. Dot, Plus and K take part in the ink and centring checks but not in the
        // baseline check.
        for (const char* glyph : {"0", "1", "4", "7", "Dot", "Plus", "K"}) {
            // Sprites are named by glyph and size, such as "Dot_64".
            const std::string name = std::string(glyph) + "_" + std::to_string(size);
            SCOPED_TRACE(name);
            auto sprite = atlas.Value->GetSprite(name);
            ASSERT_TRUE(sprite);
            EXPECT_EQ(sprite->width, size);
            EXPECT_EQ(sprite->height, size);
            // The limits start outside the cell, for size 64 at left 64 and right -1. A cell
            // without ink keeps them that way, and the check that right is not below left then
            // fails.
            int left = sprite->width, right = -1, bottom = -1, white = 0, dark = 0;
            for (int y = 0; y < sprite->height; ++y)
                for (int x = 0; x < sprite->width; ++x) {
                    const uint32_t rgba = pixels->At(sprite->x + x, sprite->y + y);
                    // Red sits in the top byte and alpha in the lowest. Red alone is enough to
                    // tell white ink from a dark outline.
                    const uint32_t r = rgba >> 24, a = rgba & 0xFFu;
                    // Mostly transparent pixels are skipped, so the soft edge of a glyph does not
                    // widen its measured ink.
                    if (a < 128) continue;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                    // Values from 40 to 230 count as neither, because blended pixels between fill
                    // and outline would blur the result.
                    if (r > 230) ++white;
                    if (r < 40) ++dark;
                }
            ASSERT_GE(right, left);
            EXPECT_GT(white, 0);
            EXPECT_GT(dark, 0);
            // Compares the left margin with the right one. In a 64 pixel cell with ink from column
            // 20 to 43, the right margin is 64 - 1 - 43 = 20, the same as the left.
            EXPECT_NEAR(left, sprite->width - 1 - right, 3);
            // The cast is needed because isdigit is undefined for negative char values. Glyph
            // names that begin with a letter are passed over here.
            if (std::isdigit(static_cast<unsigned char>(glyph[0]))) {
                // The first digit, "0", sets the row for its size, and the later digits may differ
                // from it by one pixel.
                if (digitBottom < 0) digitBottom = bottom;
                EXPECT_NEAR(bottom, digitBottom, 1);
            }
        }
    }

    std::string m = Read(content / "icons" / "manifest.json");
    const size_t dot = m.find("\"Dot\": \".\"");
    ASSERT_NE(dot, std::string::npos);
    // The 10 characters replaced are the key, the colon, the space and the quoted dot. The entry
    // stays valid JSON, so the refusal is about the empty text and not about syntax.
    m.replace(dot, 10, "\"Dot\": \"\"");
    Write(content / "icons" / "manifest.json", m);
    std::vector<std::string> refused;
    (void)ReadIconManifest(content, refused);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused.front(), "icons/manifest.json: glyph atlas \"Common/DamageDigits\", glyph \"Dot\": needs the text it shows");
}

// Each case breaks one input of Common/Enemy in its own way. The build must name the file at fault
// and leave that atlas out without holding back the others.
TEST_F(IconAtlasTest, AFaultyIconOrManifestNamesItsFileAndWritesNoAtlas) {
    struct Case {
        const char* what;
        // Receives the fixture as an argument, so the functions in the table need no captures and
        // work on the folders of the running test.
        std::function<void(IconAtlasTest&)> spoil;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"corrupt SVG", [](IconAtlasTest& t) { Write(t.content / "icons" / "slime.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d="); },
         "icons/slime.svg: not a readable SVG"},
        {"missing SVG", [](IconAtlasTest& t) { fs::remove(t.content / "icons" / "slime.svg"); },
         "icons/slime.svg: cannot be read (sprite \"Slime\" of atlas \"Common/Enemy\")"},
        {"unknown variant", [](IconAtlasTest& t) {
             std::string m = Read(t.content / "icons" / "manifest.json");
             // The first match is replaced, which is the Bat sprite that the expected message
             // names. If the text were not in the manifest, replace would throw and the test would
             // fail instead of testing nothing.
             m.replace(m.find("\"variant\": \"Enemy\""), 18, "\"variant\": \"Boss\"");
             Write(t.content / "icons" / "manifest.json", m);
         },
         "icons/manifest.json: atlas \"Common/Enemy\", sprite \"Bat\": frame \"portrait\" has no variant \"Boss\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the icons that the previous case damaged, and clears out so that the existence
        // checks below speak for this build alone.
        fs::remove_all(content / "icons");
        fs::copy(testsupport::SourcePath("content/icons"), content / "icons", fs::copy_options::recursive);
        fs::remove_all(out);
        c.spoil(*this);
        const IconBuild build = BuildIconAtlases(content, out);
        ASSERT_FALSE(build.Ok());
        // Compared as a prefix, so a message may go on with further detail after the expected
        // text.
        EXPECT_EQ(build.errors[0].rfind(c.expected, 0), 0u) << build.errors[0];
        EXPECT_FALSE(fs::exists(out / "Common/Enemy.png"));
        EXPECT_TRUE(fs::exists(out / "Common/Card.png"));  // the others still build
    }
}

TEST_F(IconAtlasTest, TheShippedContentNamesNoMissingAsset) {
    std::vector<std::string> errors;
    // Reads the source tree itself, because the fixture copies four folders and addresses in the
    // rest of the content would go unchecked.
    const IconManifest manifest = ReadIconManifest(testsupport::SourcePath("content"), errors);
    const AddressCheck check = CheckAssetAddresses(testsupport::SourcePath("content"), manifest);
    EXPECT_TRUE(check.errors.empty()) << check.errors.front();
}

TEST_F(IconAtlasTest, EveryMissingAddressIsNamedWithItsFile) {
    // The creatures' animators have a test of their own.
    fs::remove(content / "tables" / "Buddy.json");
    fs::remove(content / "tables" / "Spirit.json");
    // The content is not a real picture. The address Ui/Frame is still accepted, so the check asks
    // whether the file exists and does not decode it.
    Write(content / "Ui" / "Frame.png", "png");
    // Four ways to reach a relic icon. Row 1 has no IconKey and finds its sprite by CodeName; row
    // 2 does the same and fails. In rows 3 and 4 the IconKey takes the place of the CodeName, so
    // Oven is reported and not Kiln, and Hourglass is found although there is no sprite X.
    Write(content / "tables" / "Relics.json", R"([{"Id": 1, "CodeName": "IronHeart"}, {"Id": 2, "CodeName": "Anvil"},
        {"Id": 3, "CodeName": "Kiln", "IconKey": "Oven"}, {"Id": 4, "CodeName": "X", "IconKey": "Hourglass"}])");
    // Dim exists, Dark names a room icon that does not exist, and the empty Bright is not
    // reported.
    Write(content / "config" / "RoomIconConfig.json",
          R"({"_entries": [{"RoomType": "Rest", "Icons": {"Dim": "Map/Icon_Rest_Dim", "Dark": "Map/Icon_Camp_Dark", "Bright": ""}}]})");
    // Of the two prefabs only Samples/Spirit is written next, so the enemy reference is the one
    // that must be reported.
    Write(content / "config" / "CreaturePrefabConfig.json", R"({"_spiritPrefabRef": "Samples/Spirit", "_enemyPrefabRef": "Samples/Enemy"})");
    Write(content / "Samples" / "Spirit.json", R"({"name": "Spirit"})");
    Write(content / "Samples" / "Panel.json",
          R"({"components": [{"$type": "Image", "sprite": "Ui/Frame"}], "children": [{"components": [{"$type": "Image", "sprite": "Ui/Gone"}]}]})");
    std::vector<std::string> errors;
    const IconManifest manifest = ReadIconManifest(content, errors);
    const AddressCheck check = CheckAssetAddresses(content, manifest);
    // The whole list is compared, so the order counts and an extra finding fails the test too.
    // Table rows are numbered from 1, while positions inside JSON documents start at 0.
    const std::vector<std::string> expected{
        "tables/Relics.json: row 2 (Anvil), column \"IconKey\": no sprite \"Common/Relic/Anvil\"",
        "tables/Relics.json: row 3 (Kiln), column \"IconKey\": no sprite \"Common/Relic/Oven\"",
        "config/RoomIconConfig.json: _entries[0].Icons.Dark: no sprite \"Map/Icon_Camp_Dark\"",
        "config/CreaturePrefabConfig.json: _enemyPrefabRef: no prefab document \"Samples/Enemy\"",
        "Samples/Panel.json: /children/0/components/0/sprite: no sprite \"Ui/Gone\"",
    };
    EXPECT_EQ(check.errors, expected);
}

TEST_F(IconAtlasTest, ADungeonCodeNamesAMapGraphInItsExactSpelling) {
    // The creatures' animators have a test of their own.
    fs::remove(content / "tables" / "Buddy.json");
    fs::remove(content / "tables" / "Spirit.json");
    // Row 1 is spelled exactly and passes. Row 2 has no map under any spelling, row 3 differs from
    // a real map in case and is told the right name, and row 4 shows that an empty code is a fault
    // in this table.
    Write(content / "tables" / "LobbyDungeonFloor.json", R"([{"Id": 1, "LobbyCode": "Tower_01", "Floor": 1, "DungeonCode": "Chapter_01"},
        {"Id": 2, "LobbyCode": "Tower_01", "Floor": 2, "DungeonCode": "Chapter_09"},
        {"Id": 3, "LobbyCode": "Tower_01", "Floor": 3, "DungeonCode": "chapter_01"},
        {"Id": 4, "LobbyCode": "Tower_01", "Floor": 4, "DungeonCode": ""}])");
    // A chapter without a map graph is generated; only a near miss of an authored map is a fault.
    Write(content / "tables" / "Campaign.json",
          R"([{"Id": 1, "CampaignCodeName": "Campaign_01", "DungeonCodes": " Chapter_01 , ,Chapter_07, CHAPTER_01 "}])");
    std::vector<std::string> errors;
    const AddressCheck check = CheckAssetAddresses(content, ReadIconManifest(content, errors));
    // The campaign list is split at commas and trimmed: the padded Chapter_01 passes, the blank
    // piece is skipped, Chapter_07 is accepted without a map, and CHAPTER_01 is reported for its
    // case.
    const std::vector<std::string> expected{
        "tables/LobbyDungeonFloor.json: row 2 (Id 2), column \"DungeonCode\": no dungeon map \"Maps/Chapter_09\"",
        "tables/LobbyDungeonFloor.json: row 3 (Id 3), column \"DungeonCode\": \"chapter_01\" names no dungeon map (the map is \"Maps/Chapter_01\")",
        "tables/LobbyDungeonFloor.json: row 4 (Id 4), column \"DungeonCode\": no dungeon map \"Maps/\"",
        "tables/Campaign.json: row 1 (Campaign_01), column \"DungeonCodes\": \"CHAPTER_01\" names no dungeon map (the map is \"Maps/Chapter_01\")",
    };
    EXPECT_EQ(check.errors, expected);
}

TEST_F(IconAtlasTest, EveryNamedEffectMustResolveToAnEffectDocument) {
    // Strike uses a shipped effect and passes, while Zap has no document. Lob and Odd get theirs
    // below, and Up tries to leave the effects folder, which is refused as a key before any file
    // matters.
    Write(content / "tables" / "Card.json", R"([{"Id": 1, "CardCode": "Strike", "UseEffectRef": "Effect_Slash"},
        {"Id": 2, "CardCode": "Zap", "UseEffectRef": "Effect_Zap"}, {"Id": 3, "CardCode": "Lob", "UseEffectRef": "Effect_Lob"},
        {"Id": 4, "CardCode": "Odd", "UseEffectRef": "Effect_Odd"}, {"Id": 5, "CardCode": "Up", "UseEffectRef": "../Effect_Slash"}])");
    // The card Lob itself is in order because this document exists; the fault lies one step
    // further, in the impact effect it names.
    Write(content / "effects" / "Effect_Lob.json", R"({"kind": "Projectile", "projectile": {"impact": "Effect_Boom"}})");
    Write(content / "effects" / "Effect_Odd.json", R"({"kind": "Sparkle"})");
    // Effect keys are also followed inside the nodes of a graph document, not just in table
    // columns.
    Write(content / "Common" / "Imp.json", R"({"nodes": [{"id": "a", "$type": "AttackNode", "EffectKey": "Effect_Claw"}]})");
    std::vector<std::string> errors;
    const AddressCheck check = CheckAssetAddresses(content, ReadIconManifest(content, errors));
    const std::vector<std::string> expected{
        "tables/Card.json: row 2 (Zap), column \"UseEffectRef\": effect \"Effect_Zap\": no effect document (effects/Effect_Zap.json)",
        "tables/Card.json: row 4 (Odd), column \"UseEffectRef\": effect \"Effect_Odd\": its effect document has no known kind (\"Sparkle\") (effects/Effect_Odd.json)",
        "tables/Card.json: row 5 (Up), column \"UseEffectRef\": effect \"../Effect_Slash\": not an effect key (effects/../Effect_Slash.json)",
        "Common/Imp.json: /nodes/0/EffectKey: effect \"Effect_Claw\": no effect document (effects/Effect_Claw.json)",
        "effects/Effect_Lob.json: /projectile/impact: effect \"Effect_Boom\": no effect document (effects/Effect_Boom.json)",
    };
    // Keeps the effect messages alone, so findings of another kind on these made-up rows do not
    // disturb the comparison.
    std::vector<std::string> effects;
    for (const std::string& e : check.errors)
        if (e.find("effect \"") != std::string::npos) effects.push_back(e);
    EXPECT_EQ(effects, expected);
}

TEST_F(IconAtlasTest, ACreatureAnimatorMustExistReadAndShowShippedSprites) {
    // Kitsu is the sound row, Bram gets a document with a fault inside, and Fox has neither a
    // sprite nor an animator document.
    Write(content / "tables" / "Buddy.json", R"([{"Id": 1, "CodeName": "Kitsu", "AnimatorAddress": "Buddy/Kitsu"},
        {"Id": 2, "CodeName": "Bram", "AnimatorAddress": "Buddy/Bram"}, {"Id": 3, "CodeName": "Fox", "AnimatorAddress": "Buddy/Fox"}])");
    Write(content / "tables" / "Spirit.json", R"([{"Id": 1, "CodeName": "EmberWisp", "AnimatorAddress": "Spirit/EmberWisp"}])");
    // Taken from the source tree, since the Buddy and Spirit document folders are not among those
    // the fixture copies.
    Write(content / "Buddy" / "Kitsu.json", Read(testsupport::SourcePath("content/Buddy/Kitsu.json")));
    // The default state Nap is not in the list of states, so the document exists and parses but
    // cannot be played.
    Write(content / "Buddy" / "Bram.json", R"({"name": "Bram", "layers": [{"name": "Base", "default": "Nap", "states": [{"name": "Idle"}]}]})");
    std::string wisp = Read(testsupport::SourcePath("content/Spirit/EmberWisp.json"));
    // Changes one letter's case over the 23 characters of the address, which shows that sprite
    // names are matched with exact case.
    wisp.replace(wisp.find("Common/Spirit/EmberWisp"), 23, "Common/Spirit/Emberwisp");
    Write(content / "Spirit" / "EmberWisp.json", wisp);
    std::vector<std::string> errors;
    const AddressCheck check = CheckAssetAddresses(content, ReadIconManifest(content, errors));
    // A fatal check, because the lines below index into the list. Fox accounts for two of the four
    // errors, Bram and EmberWisp for one each, and Kitsu for none.
    ASSERT_EQ(check.errors.size(), 4u) << ::testing::PrintToString(check.errors);
    EXPECT_EQ(check.errors[0], "tables/Buddy.json: row 3 (Fox), column \"Icon\": no sprite \"Common/Buddy/Fox\"");
    EXPECT_EQ(check.errors[1], "Buddy/Bram.json: /layers/0/default: no state \"Nap\"");
    EXPECT_EQ(check.errors[2], "tables/Buddy.json: row 3 (Fox), column \"AnimatorAddress\": no animator document \"Buddy/Fox\"");
    EXPECT_EQ(check.errors[3], "Spirit/EmberWisp.json: /clips/0/curves/1: no sprite \"Common/Spirit/Emberwisp\"");
}

// The shipped creature look: spawns into its idle, strikes forward and back, flinches, and dies
// out of sight, each motion on its trigger.
TEST(CreatureLookTest, TheShippedAnimatorPlaysEveryMotionOnItsTrigger) {
    auto controller = platform::anim::ParseController(Read(testsupport::SourcePath("content/Buddy/Kitsu.json")), "Buddy/Kitsu.json");
    ASSERT_TRUE(controller.Ok()) << controller.Error;
    platform::engine::World world;
    // Nothing but the names and places in this tree links the objects to the clips, so renaming or
    // moving one would leave its motion without a target.
    platform::engine::GameObject& root = world.CreateGameObject("Kitsu");
    platform::engine::GameObject& body = world.CreateGameObject("Body", &root);
    platform::engine::GameObject& portrait = world.CreateGameObject("Portrait", &body);
    body.AddComponent<platform::anim::SpriteRenderer>();
    auto& face = portrait.AddComponent<platform::anim::SpriteRenderer>();
    auto& animator = root.AddComponent<platform::anim::Animator>();
    animator.SetController(controller.Value);
    // A step of no time enters the first state and applies its opening pose, so the portrait's
    // sprite is already set.
    animator.Advance(0.0f);
    EXPECT_EQ(animator.GetCurrentStateInfo().name, "Spawn");
    EXPECT_EQ(face.GetSprite().address, "Common/Buddy/Kitsu");
    // No trigger is set here: Spawn has to give way to Idle by itself once its time has passed.
    animator.Advance(0.5f);
    animator.Advance(0.1f);
    EXPECT_EQ(animator.GetCurrentStateInfo().name, "Idle");

    animator.SetTrigger("Attack");
    // The zero step lets the trigger take effect before any time is spent, so the 0.22 seconds
    // that follow are measured from the start of the strike.
    animator.Advance(0.0f);
    EXPECT_EQ(animator.GetCurrentStateInfo().name, "Attack");
    animator.Advance(0.22f);
    EXPECT_GT(body.GetTransform().LocalPosition().x, 0.3f);  // the strike reaches forward
    // By now 0.22 + 0.4 + 0.1 = 0.72 seconds have gone by since the strike began, and the return
    // to Idle again needs no trigger.
    animator.Advance(0.4f);
    animator.Advance(0.1f);
    EXPECT_EQ(animator.GetCurrentStateInfo().name, "Idle");

    animator.SetTrigger("Hit");
    animator.Advance(0.08f);
    EXPECT_EQ(animator.GetCurrentStateInfo().name, "Hit");
    EXPECT_LT(body.GetTransform().LocalPosition().x, -0.05f);  // knocked back

    // Set while the creature is still flinching, so Death must be reachable without going back to
    // Idle first.
    animator.SetTrigger("Death");
    animator.Advance(0.0f);
    animator.Advance(0.7f);
    EXPECT_EQ(animator.GetCurrentStateInfo().name, "Death");
    // The body has faded out almost fully, yet the state is still Death and has not returned to
    // Idle.
    EXPECT_LT(body.GetComponent<platform::anim::SpriteRenderer>()->GetColor().a, 0.05f);
}

// Screenshots drawn from the atlases as the content build draws them.
class IconScreenshotTest : public IconAtlasTest {
public:
    platform::engine::World world;
    // Null until Start has run; Place hangs its objects beneath it.
    platform::engine::GameObject* canvasRoot = nullptr;
    platform::render::Fonts fonts;

    // Builds the atlases from the copied content and sets up the canvas. It returns void because
    // fatal assertions are not allowed in a function that returns a value. Each test passes the
    // same size here and to Check, so canvas and picture agree.
    void Start(float w, float h) {
        const IconBuild build = BuildIconAtlases(content, out);
        ASSERT_TRUE(build.Ok()) << build.errors.front();
        canvasRoot = &world.CreateGameObject("Canvas");
        platform::ui::RectTransform::Of(*canvasRoot);
        canvasRoot->AddComponent<platform::ui::Canvas>().SetScreenSize({w, h});
    }
    // Creates a child of the canvas with its size and position set, and returns it so that the
    // caller can add the component to be drawn.
    platform::engine::GameObject& Place(const std::string& name, cb::Vector2 size, cb::Vector2 pos) {
        platform::engine::GameObject& go = world.CreateGameObject(name, canvasRoot);
        auto& rt = platform::ui::RectTransform::Of(go);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(pos);
        return go;
    }
    // The size is given to both the rectangle and the sprite, so the icon is square and fills its
    // place.
    void Icon(const std::string& address, float size, cb::Vector2 pos) {
        Place(address, {size, size}, pos).AddComponent<platform::ui::Image>().SetSprite(platform::ui::Sprite{address, {size, size}});
    }
    platform::render::RenderResult Render(int w, int h) {
        platform::render::RenderOptions o;
        o.width = w;
        o.height = h;
        o.background = {0.08f, 0.09f, 0.12f, 1};
        // Sprites are looked up in the freshly built out folder, which ties the screenshots to
        // this build's atlases.
        o.contentDir = out.string();
        return platform::render::RenderToPixels(world, fonts, o);
    }
    // Checks for a render error and missing sprites before the pictures, so such a fault is named
    // as what it is and not just as differing pixels. CheckGolden returns an empty text on a
    // match, and otherwise its text appears in the failure.
    void Check(int w, int h, const std::string& name) {
        const platform::render::RenderResult r = Render(w, h);
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_TRUE(r.missingSprites.empty()) << r.missingSprites.front();
        EXPECT_EQ(platform::render::test::CheckGolden(r.pixels, name, 24, 0.002, "tests/icon_atlas/golden"), "");
    }
};

TEST_F(IconScreenshotTest, Card) {
    Start(160, 200);
    // The icon covers heights -44 to 84 and the label -85 to -55, so the two do not overlap inside
    // the canvas's 200 units.
    Icon("Common/Card/FlameSlash", 128, {0, 20});
    auto& label = Place("Name", {150, 30}, {0, -70}).AddComponent<platform::ui::Label>();
    label.SetText("Flame Slash");
    label.SetFontSize(20);
    label.SetAlignment(platform::ui::TextAnchor::MiddleCenter);
    label.SetColor({1, 1, 1, 1});
    Check(160, 200, "card_flame_slash");
}

TEST_F(IconScreenshotTest, EnemyAndBuddyPortraits) {
    Start(280, 140);
    // At 128 wide and 68 either side of the centre, the portraits leave a gap of 8 between them
    // and 8 to each edge of the 280 wide canvas.
    Icon("Common/Enemy/Goblin", 128, {-68, 0});
    Icon("Common/Buddy/Kitsu", 128, {68, 0});
    Check(280, 140, "portraits_goblin_kitsu");
}

TEST_F(IconScreenshotTest, HudBuffAndRelicIcons) {
    Start(300, 110);
    const char* buffs[] = {"Strength", "Poison", "Barrier", "Vulnerable"};
    // The four buffs stand at -108, -36, 36 and 108, centred on the canvas; the five relics below
    // use a step of 60 and run from -120 to 120.
    for (int i = 0; i < 4; ++i) Icon(std::string("Common/Buff/") + buffs[i], 48, {-108.0f + 72.0f * i, 28});
    const char* relics[] = {"IronHeart", "ManaCrystal", "Whetstone", "StormRod", "BloodPact"};
    for (int i = 0; i < 5; ++i) Icon(std::string("Common/Relic/") + relics[i], 48, {-120.0f + 60.0f * i, -28});
    Check(300, 110, "hud_buffs_relics");
}

TEST_F(IconScreenshotTest, MapWithEveryRoomIcon) {
    Start(240, 480);
    const char* rooms[] = {"Battle", "Elite", "Boss", "Mystery", "Rest", "Shop", "Treasure"};
    const char* states[] = {"Dim", "Dark", "Bright"};
    // Draws 7 rooms in 3 states, 21 icons with addresses such as "Map/Icon_Battle_Dim". The rows
    // run from 198 to 198 - 66 * 6 = -198, which leaves 10 units between icons of 56. A room or
    // state without its sprite fails in Check.
    for (int r = 0; r < 7; ++r)
        for (int s = 0; s < 3; ++s)
            Icon(std::string("Map/Icon_") + rooms[r] + "_" + states[s], 56, {-72.0f + 72.0f * s, 198.0f - 66.0f * r});
    Check(240, 480, "map_room_icons");
}

}  // namespace
}  // namespace cb::content
