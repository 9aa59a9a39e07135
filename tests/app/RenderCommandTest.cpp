/*
 * Runs the render command in process on small documents written to a temporary content folder,
 * then checks the exit code, the printed text and the PNG. A test stores a document with Write
 * under an address and passes the same address to Render, which adds the command name and the
 * content folder. The expected codes are 0 for a clean picture, 2 for content errors and for
 * refused arguments, and 1 for an output that cannot be written. Since 2 has two meanings, the
 * tests also look at the messages and at whether a picture exists.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/App.h"
#include "platform/base/Log.h"
#include "platform/render/Screenshot.h"

namespace cb::app {
namespace {

class RenderCommandTest : public ::testing::Test {
protected:
    // Serves both as the content root and as the place for the PNGs. Its path is the same for
    // every test in one process, so a file left behind could satisfy a later check that a picture
    // exists.
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("cb_render_cmd_" + std::to_string(::getpid()));
        // An output stream does not create folders, so Screens must exist before Write is called
        // with a "Screens/..." address.
        std::filesystem::create_directories(dir / "Screens");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Turns an address into its file: "Screens/Red" becomes Screens/Red.json under the content
    // root. The temporary stream closes within the statement, so the text is on disk when it
    // returns.
    void Write(const std::string& address, const std::string& text) { std::ofstream(dir / (address + ".json")) << text; }
    // Takes the arguments by value, so the shared tables of cases stay unchanged when the command
    // name and the content folder are added.
    int Render(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr) {
        log::LogCapture quiet;
        args.insert(args.begin(), "render");
        args.push_back("--content");
        args.push_back(dir.string());
        std::ostringstream o, e;
        const int code = app::Run(args, o, e);
        if (out) *out = o.str();
        if (err) *err = e.str();
        return code;
    }
};

// A black image on the root and a red one stretched over the safe area, so the colour of a single
// pixel tells which of the two regions it lies in.
constexpr const char* kScreen = R"({"root": {"name": "S", "components": [{"$type": "Canvas"}, {"$type": "Image", "color": "#000000"}],
  "children": [{"name": "Safe", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                "components": [{"$type": "SafeArea"}, {"$type": "Image", "color": "#FF0000"}]}]}})";

TEST_F(RenderCommandTest, DrawsTheDocumentAtTheSizeAndSafeAreaAsked) {
    Write("Screens/Red", kScreen);
    const std::string png = (dir / "red.png").string();
    std::string out;
    // The area starts 10 pixels in and is 60 high, so of the 80 rows 80 - 10 - 60 = 10 remain on
    // the far side. Both bands are equally tall, so the samples below hold whichever end rows are
    // counted from.
    ASSERT_EQ(Render({"Screens/Red", "--out", png, "--size", "40x80", "--safe-area", "0,10,40,60", "--time", "0.5"}, &out), 0);
    EXPECT_NE(out.find("(40x80, 31 frames, 0 content errors)"), std::string::npos) << out;
    const auto pixels = platform::render::LoadPng(png);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, 40);
    EXPECT_EQ(pixels->height, 80);
    // The safe area leaves 10 pixels at the bottom and at the top outside the red panel.
    EXPECT_EQ(pixels->At(20, 75), 0x000000FFu);
    // Pixels read as red, green, blue, alpha from the highest byte down, so this value is opaque
    // red.
    EXPECT_EQ(pixels->At(20, 40), 0xFF0000FFu);
    EXPECT_EQ(pixels->At(20, 5), 0x000000FFu);
}

TEST_F(RenderCommandTest, ContentErrorsExitWithTwoAndStillWriteThePicture) {
    Write("Screens/Bad", R"({"root": {"components": [{"$type": "Canvas"}, {"$type": "Image", "color": "nope"}]}})");
    const std::string png = (dir / "bad.png").string();
    std::string err;
    EXPECT_EQ(Render({"Screens/Bad", "--out", png, "--size", "20x20"}, nullptr, &err), 2);
    EXPECT_NE(err.find("Screens/Bad.json: /root/components/1/color: not a colour"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::exists(png));
    // Removes the first picture, so that the later existence check proves the run with the missing
    // document wrote one too.
    std::filesystem::remove(png);
    EXPECT_EQ(Render({"Screens/Gone", "--out", png, "--size", "20x20"}, nullptr, &err), 2);
    EXPECT_NE(err.find("no prefab at \"Screens/Gone\""), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::exists(png));
    EXPECT_EQ(Render({"../outside", "--out", png, "--size", "20x20"}, nullptr, &err), 2) << "an address cannot leave the content folder";
}

TEST_F(RenderCommandTest, AMissingSpriteIsAContentErrorUnlessPlaceholdersAreAskedFor) {
    Write("Screens/Art", R"({"root": {"components": [{"$type": "Canvas"}],
      "children": [{"name": "Art", "components": [{"$type": "Image", "sprite": "Ui/NoSuchArt"}]}]}})");
    const std::string png = (dir / "art.png").string();
    std::string out, err;
    EXPECT_EQ(Render({"Screens/Art", "--out", png, "--size", "20x20"}, &out, &err), 2);
    EXPECT_NE(err.find("render: sprite \"Ui/NoSuchArt\" not found, left out"), std::string::npos) << err;
    EXPECT_NE(out.find("1 content errors"), std::string::npos) << out;
    // The same document with only the flag added: the sprite is still reported on the error
    // stream, but the exit code becomes 0. Text on that stream does not by itself mean failure.
    EXPECT_EQ(Render({"Screens/Art", "--out", png, "--size", "20x20", "--placeholders"}, &out, &err), 0) << err;
    EXPECT_NE(err.find("render: sprite \"Ui/NoSuchArt\" not found, drawn as a placeholder"), std::string::npos) << err;
}

TEST_F(RenderCommandTest, DocumentsNamingUiClassesBuildWithoutErrors) {
    Write("Screens/Popup", R"({"root": {"name": "P", "components": [{"$type": "Canvas"}, {"$type": "UIPopup"}],
      "children": [{"name": "Ok", "components": [{"$type": "Image", "color": "#00FF00"}, {"$type": "UIButton"}]}]}})");
    const std::string png = (dir / "popup.png").string();
    std::string out, err;
    EXPECT_EQ(Render({"Screens/Popup", "--out", png, "--size", "20x20"}, &out, &err), 0) << err;
    EXPECT_NE(out.find("0 content errors"), std::string::npos) << out;
}

TEST_F(RenderCommandTest, BadInvocationsAndUnwritableOutput) {
    Write("Screens/Red", kScreen);
    const std::string png = (dir / "x.png").string();
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The two bad sizes fail at different steps. "10" gives one number where two are needed, while
    // "0x10" is read as width 0 and height 10, not as hexadecimal, and is refused for its zero
    // width.
    const Case cases[] = {
        {{"Screens/Red"}, "render needs --out FILE"},
        {{"--out", png}, "render needs ADDRESS"},
        {{"Screens/Red", "--out", png, "--size", "10"}, "--size: '10' is not 2 numbers"},
        {{"Screens/Red", "--out", png, "--size", "0x10"}, "--size: '0x10' is not a whole width and height"},
        {{"Screens/Red", "--out", png, "--safe-area", "1,2,3"}, "--safe-area: '1,2,3' is not 4 numbers"},
        {{"Screens/Red", "--out", png, "--time", "-1"}, "--time: '-1' is not from 0 to 3600 seconds"},
        {{"Screens/Red", "--out", png, "--bogus"}, "unknown option '--bogus'"},
        {{"Screens/Red", "Other", "--out", png}, "unexpected argument 'Other'"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(Render(c.args, nullptr, &err), 2) << c.message;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_NE(err.find("usage: cardbattle render"), std::string::npos) << err;
        // No case may write this path, so one check after each run is enough to show that refused
        // arguments leave no picture.
        EXPECT_FALSE(std::filesystem::exists(png));
    }
    std::string err;
    // The arguments and the document are both good here and only the target folder is absent, so
    // the failure is one of writing and gives 1 instead of 2.
    EXPECT_EQ(Render({"Screens/Red", "--out", (dir / "no" / "such" / "x.png").string(), "--size", "8x8"}, nullptr, &err), 1);
    EXPECT_NE(err.find("cannot be written"), std::string::npos) << err;
}

}  // namespace
}  // namespace cb::app
