/*
 * Renders small UI scenes to pixels and checks shapes, text, sprites, atlases, raw images and the
 * window path, along with the golden comparison itself. The fixture sets up a 160 x 120 canvas and
 * a temporary content folder with one sprite; tests add boxes and labels, call Render and sample
 * pixels. Canvas positions count from the centre with y up, so UI point (x, y) is PixelAt(80 + x,
 * 60 + y). Exact samples pin down the rules, and goldens cover the look as a whole.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RawImage.h"
#include "platform/render/FramePass.h"
#include "platform/ui/RectTransform.h"
#include "tests/fixtures/render/Golden.h"

namespace cb::platform::render::test {
namespace {

using ui::Color;
using ui::RectTransform;

class RenderTest : public ::testing::Test {
protected:
    static constexpr int W = 160, H = 120;
    engine::World world;
    engine::GameObject* root = nullptr;
    ui::Canvas* canvas = nullptr;
    Fonts fonts;
    std::filesystem::path content;

    void SetUp() override {
        root = &world.CreateGameObject("Canvas");
        RectTransform::Of(*root);
        canvas = &root->AddComponent<ui::Canvas>();
        canvas->SetScreenSize({W, H});
        // The process id in the name keeps two test processes running at once from writing to, or
        // deleting, each other's folder.
        content = std::filesystem::temp_directory_path() / ("cb_render_" + std::to_string(::getpid()));
        std::filesystem::create_directories(content / "Ui");
        // A 4 x 4 sprite: a white frame around a dark-blue middle.
        Pixels sprite{4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF)};
        for (int y = 1; y < 3; ++y)
            for (int x = 1; x < 3; ++x) sprite.rgba[static_cast<size_t>(y * 4 + x)] = 0x202080FF;
        // The path under the content folder without its extension is the sprite's address: this
        // file is "Ui/Frame".
        ASSERT_TRUE(SavePng(sprite, (content / "Ui" / "Frame.png").string()));
    }
    void TearDown() override { std::filesystem::remove_all(content); }

    // Adds an object with a rectangle of the given size, centred at pos relative to its parent's
    // centre. With no parent it goes directly on the canvas.
    engine::GameObject& Ui(const char* name, Vector2 size, Vector2 pos, engine::GameObject* parent = nullptr) {
        engine::GameObject& go = world.CreateGameObject(name, parent ? parent : root);
        RectTransform& rt = RectTransform::Of(go);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(pos);
        return go;
    }
    ui::Image& Box(const char* name, Vector2 size, Vector2 pos, Color c, engine::GameObject* parent = nullptr) {
        ui::Image& image = Ui(name, size, pos, parent).AddComponent<ui::Image>();
        image.SetColor(c);
        return image;
    }
    // Draws the current state of the world. With placeholders on, sprites that cannot be found get
    // a visible box; otherwise they are only listed in the result.
    RenderResult Render(bool placeholders = false) {
        RenderOptions o;
        o.placeholders = placeholders;
        o.width = W;
        o.height = H;
        o.background = {0.1f, 0.1f, 0.1f, 1};
        o.contentDir = content.string();
        return RenderToPixels(world, fonts, o);
    }
};

// 0xRRGGBBAA at a point given bottom-up, as the UI counts.
uint32_t PixelAt(const Pixels& p, int x, int yUp) { return p.At(x, p.height - 1 - yUp); }

TEST_F(RenderTest, ShapesBlendFillAndClip) {
    Box("Red", {60, 40}, {-40, 20}, {1, 0, 0, 1});
    // Blue covers x 40 to 100 and y 40 to 80, red x 10 to 70 and y 60 to 100. So (30, 90) is red
    // alone and (45, 70) lies in both, where half blue over red gives about 128 in each of the two
    // channels.
    Box("Blue", {60, 40}, {-10, 0}, {0, 0, 1, 0.5f});
    ui::Image& ring = Box("Ring", {40, 40}, {50, 20}, {0, 1, 0, 1});
    ring.SetType(ui::Image::Type::Filled);
    ring.SetFillAmount(0.75f);
    // The mask spans x 100 to 140. The yellow bar inside it is 100 wide and would span 70 to 170,
    // so x 120 must show and x 150 must be cut off.
    engine::GameObject& mask = Ui("Mask", {40, 30}, {40, -35});
    mask.AddComponent<ui::RectMask2D>();
    Box("Clipped", {100, 10}, {0, 0}, {1, 1, 0, 1}, &mask);
    const RenderResult r = Render();
    ASSERT_EQ(r.error, "");
    // Spot checks that hold whatever the golden says: red alone, red under half blue, the mask.
    EXPECT_EQ(PixelAt(r.pixels, 30, 90), 0xFF0000FFu);
    const uint32_t mixed = PixelAt(r.pixels, 45, 70);
    EXPECT_NEAR(static_cast<int>(mixed >> 24), 128, 3);
    EXPECT_NEAR(static_cast<int>((mixed >> 8) & 0xff), 128, 3);
    EXPECT_EQ(PixelAt(r.pixels, 120, 25), 0xFFFF00FFu) << "inside the mask";
    EXPECT_NE(PixelAt(r.pixels, 150, 25), 0xFFFF00FFu) << "outside the mask";
    EXPECT_EQ(CheckGolden(r.pixels, "shapes"), "");
}

TEST_F(RenderTest, RichTextInHangulAndLatin) {
    // Checked first, so that a font problem is reported as such and not as a text picture that
    // differs.
    ASSERT_TRUE(fonts.Ok()) << fonts.Error();
    ui::Label& label = Ui("Text", {150, 100}, {0, 0}).AddComponent<ui::Label>();
    label.SetFontSize(18);
    // The Hangul is written as UTF-8 bytes. A hex escape swallows any hex digits that follow it,
    // so a letter from a to f typed directly after one would change the byte.
    label.SetText("<b>Card</b> <color=#FFCC00>\xEC\xB9\xB4\xEB\x93\x9C</color>\n<u>under</u> <size=24>big</size>\n"
                  "\xED\x95\x9C\xEA\xB8\x80 wraps \xEC\x9E\x90\xEB\x8F\x99\xEC\x9C\xBC\xEB\xA1\x9C here");
    label.SetGradient(ui::VertexGradient{{1, 1, 1, 1}, {1, 1, 1, 1}, {0.4f, 0.8f, 1, 1}, {0.4f, 0.8f, 1, 1}});
    const RenderResult r = Render();
    ASSERT_EQ(r.error, "");
    // The text has two line breaks and so three lines of its own; a fourth can only come from
    // wrapping.
    EXPECT_GT(label.Layout().lines.size(), 3u) << "the last line wraps at 150 pixels";
    EXPECT_EQ(CheckGolden(r.pixels, "text"), "");
}

TEST_F(RenderTest, SpritesDrawSimpleAndSlicedAndAMissingOneIsALabelledBox) {
    ui::Image& simple = Box("Simple", {32, 32}, {-55, 30}, Color::White());
    simple.SetSprite({"Ui/Frame", {4, 4}});
    ui::Image& sliced = Box("Sliced", {60, 40}, {10, 30}, {1, 0.8f, 0.8f, 1});
    // The four ones after the size are the border widths that the sliced type keeps unstretched.
    sliced.SetSprite({"Ui/Frame", {4, 4}, 1, 1, 1, 1});
    sliced.SetType(ui::Image::Type::Sliced);
    ui::Image& missing = Box("Missing", {140, 40}, {0, -30}, Color::White());
    missing.SetSprite({"Ui/NotThere", {10, 10}});
    Box("Escape", {4, 4}, {70, 50}, Color::White()).SetSprite({"../../etc/passwd", {1, 1}});
    // As shipped, a missing sprite is listed and left out: nothing is drawn in its place.
    const RenderResult shipped = Render();
    ASSERT_EQ(shipped.error, "");
    // Both addresses that cannot be loaded are listed, in the order the images were created,
    // whether or not placeholders are drawn.
    EXPECT_EQ(shipped.missingSprites, (std::vector<std::string>{"Ui/NotThere", "../../etc/passwd"}));
    // The first point is inside the missing image's rectangle, the second is bare background near
    // the corner. Equal pixels mean nothing was drawn.
    EXPECT_EQ(PixelAt(shipped.pixels, 80 - 60, 60 - 30), PixelAt(shipped.pixels, 2, 2));
    // For development it is a labelled grey box.
    const RenderResult r = Render(true);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.missingSprites, (std::vector<std::string>{"Ui/NotThere", "../../etc/passwd"}));
    EXPECT_NE(PixelAt(r.pixels, 80 - 60, 60 - 30), PixelAt(r.pixels, 2, 2));
    // The sliced frame keeps a one-pixel white border (tinted) and a stretched dark middle.
    EXPECT_EQ(PixelAt(r.pixels, 80 + 10 - 30, 60 + 30), 0xFFCCCCFFu);
    const uint32_t middle = PixelAt(r.pixels, 80 + 10, 60 + 30);
    // The tint multiplies each channel: red times 1 stays 0x20, while green and blue are scaled by
    // 0.8, to 25.6 and 102.4, hence the allowance for rounding.
    EXPECT_EQ(static_cast<int>(middle >> 24), 0x20);
    EXPECT_NEAR(static_cast<int>((middle >> 16) & 0xff), 0x20 * 0.8, 1.5);
    EXPECT_NEAR(static_cast<int>((middle >> 8) & 0xff), 0x80 * 0.8, 1.5);
    EXPECT_EQ(CheckGolden(r.pixels, "sprites"), "");
}

TEST_F(RenderTest, AnAddressWithoutAFileIsTheSpriteOfItsFoldersAtlas) {
    // An 8 x 4 atlas of two cells: red on the left, green on the right.
    Pixels texture{8, 4, std::vector<uint32_t>(32, 0xFF0000FF)};
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x) texture.rgba[static_cast<size_t>(y * 8 + x)] = 0x00FF00FF;
    ASSERT_TRUE(SavePng(texture, (content / "Ui" / "Icons.png").string()));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Render reads it. A cell is given as x, y, width and height in the texture.
    std::ofstream(content / "Ui" / "Icons.atlas.json") << R"({"texture": "Icons.png", "sprites": {"Red": [0, 0, 4, 4], "Green": [4, 0, 4, 4]}})";
    Box("Green", {20, 20}, {-30, 0}, Color::White()).SetSprite({"Ui/Icons/Green", {4, 4}});
    Box("Red", {20, 20}, {30, 0}, Color::White()).SetSprite({"Ui/Icons/Red", {4, 4}});
    // The atlas exists but has no such cell, so the sprite is reported missing under its full
    // address.
    Box("None", {20, 20}, {0, 40}, Color::White()).SetSprite({"Ui/Icons/Blue", {4, 4}});
    const RenderResult r = Render();
    ASSERT_EQ(r.error, "");
    // Each cell is cut out whole: no colour of its neighbour reaches its edge.
    EXPECT_EQ(PixelAt(r.pixels, 80 - 30, 60), 0x00FF00FFu);
    // One pixel in from the box's left edge, the side where the red cell adjoins in the texture.
    // Enlarged five times, a filter reading across the cell border would mix red in here.
    EXPECT_EQ(PixelAt(r.pixels, 80 - 39, 60), 0x00FF00FFu);
    EXPECT_EQ(PixelAt(r.pixels, 80 + 30, 60), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(r.pixels, 80 + 39, 60), 0xFF0000FFu);
    EXPECT_EQ(r.missingSprites, std::vector<std::string>{"Ui/Icons/Blue"});
}

// The dummy driver needs no display. It is chosen before the window is created because SDL reads
// the variable when its video part starts.
TEST_F(RenderTest, WindowAndPngAgreeUnderTheDummyDriver) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    Box("Red", {60, 40}, {-40, 20}, {1, 0, 0, 1});
    ui::Label& label = Ui("Text", {150, 40}, {0, -30}).AddComponent<ui::Label>();
    label.SetFontSize(16);
    label.SetText("Window \xEC\xB0\xBD");
    const RenderResult png = Render();
    Window window(W, H, "test");
    ASSERT_TRUE(window.Ok()) << window.Error();
    // The same settings as the fixture's Render, so that the two pictures may differ only through
    // the way they were drawn.
    RenderOptions o;
    o.width = W;
    o.height = H;
    o.background = {0.1f, 0.1f, 0.1f, 1};
    o.contentDir = content.string();
    window.Draw(world, fonts, o);
    // Read before Present, since SDL does not promise what the back buffer holds afterwards.
    const Pixels shown = window.ReadBack();
    window.Present();
    const Comparison c = Compare(shown, png.pixels, 2);
    ASSERT_TRUE(c.sameSize);
    EXPECT_EQ(c.differing, 0) << "largest difference " << c.largest;
}

TEST(GoldenTest, ComparisonMarksTheDifferingPixels) {
    Pixels a{3, 1, {0x000000FF, 0x808080FF, 0xFFFFFFFF}};
    Pixels b{3, 1, {0x000000FF, 0x8A8080FF, 0x00FFFFFF}};
    const Comparison c = Compare(a, b, 16);
    EXPECT_TRUE(c.sameSize);
    // The middle pixel differs by 0x8A - 0x80 = 10, within the tolerance of 16; the last differs
    // by 255 in red and is the one counted.
    EXPECT_EQ(c.differing, 1);
    EXPECT_EQ(c.largest, 255);
    EXPECT_EQ(c.diff.rgba[2], 0xFF0000FFu);
    // Pixels that match are dimmed to a third, and black stays black.
    EXPECT_EQ(c.diff.rgba[0], 0x000000FFu);
    EXPECT_FALSE(Compare(a, Pixels{1, 1, {0}}, 16).sameSize);
}

TEST(GoldenTest, AFailureWritesTheActualAndTheDiff) {
    Pixels odd{2, 2, {0x123456FF, 0x123456FF, 0x123456FF, 0x123456FF}};
    const char* update = std::getenv("CB_UPDATE_GOLDENS");
    // In update mode CheckGolden would overwrite the real shapes golden with this 2 x 2 picture.
    if (update && std::string(update) == "1") GTEST_SKIP() << "regenerating";
    // The shapes golden is 160 x 120: a 2 x 2 picture cannot match it.
    const std::string message = CheckGolden(odd, "shapes");
    EXPECT_NE(message.find("size 2x2"), std::string::npos) << message;
    EXPECT_TRUE(std::filesystem::exists("golden-failures/shapes.actual.png"));
    std::filesystem::remove("golden-failures/shapes.actual.png");
    Pixels shapes = *LoadPng(testsupport::SourcePath("tests/platform/render/golden/shapes.png"));
    // Inverts the colours of the upper half and leaves alpha alone. The size still matches, so
    // this reaches the pixel comparison, far beyond the 0.002 allowed: a background byte of 0x1A,
    // for example, becomes 0xE5.
    for (size_t i = 0; i < shapes.rgba.size() / 2; ++i) shapes.rgba[i] ^= 0xFFFFFF00;
    const std::string differs = CheckGolden(shapes, "shapes");
    EXPECT_NE(differs.find("diff"), std::string::npos) << differs;
    EXPECT_TRUE(std::filesystem::exists("golden-failures/shapes.diff.png"));
    std::filesystem::remove_all("golden-failures");
}

}  // namespace
}  // namespace cb::platform::render::test

namespace cb::platform::render::test {
namespace {

// A raw image's pixels on screen: stretched over its rectangle, uploaded again only when their
// version moves, in either byte order, tinted by the graphic's colour.
TEST(RawImageRenderTest, PixelsShowStretchedAndFollowTheirVersion) {
    engine::World world;
    engine::GameObject& root = world.CreateGameObject("Canvas");
    ui::RectTransform::Of(root);
    root.AddComponent<ui::Canvas>().SetScreenSize({80, 80});
    engine::GameObject& go = world.CreateGameObject("Video", &root);
    // The square covers 20 to 60 both ways, so each source pixel fills 20 x 20. The samples at 25
    // and 55 lie towards the outer corners, away from the middle where neighbouring colours could
    // blend.
    ui::RectTransform::Of(go).SetSizeDelta({40, 40});
    auto& raw = go.AddComponent<ui::RawImage>();
    // The test keeps its own pointer to the buffer the image shows, so it can alter the pixels
    // below without setting the texture again.
    auto pixels = std::make_shared<ui::PixelBuffer>();
    // 2 x 2: red, green on the top row; blue, white below.
    pixels->Width = pixels->Height = 2;
    pixels->Rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    pixels->Opaque = true;
    raw.SetTexture(pixels);
    Fonts fonts;
    SurfaceFrame frame{80, 80, fonts, ""};
    ASSERT_TRUE(frame.Ok()) << frame.Error();
    // Reads the whole frame back on each call, so it shows the latest Draw. Rows count from the
    // top here.
    auto at = [&](int x, int yDown) { return frame.ReadPixels().At(x, yDown); };
    frame.Draw(world);
    EXPECT_EQ(at(25, 25), 0xFF0000FFu);  // the top-left quarter of the 40 x 40 square
    EXPECT_EQ(at(55, 25), 0x00FF00FFu);
    EXPECT_EQ(at(25, 55), 0x0000FFFFu);
    EXPECT_EQ(at(55, 55), 0xFFFFFFFFu);
    EXPECT_NE(at(5, 5), 0xFF0000FFu);  // outside the rectangle

    // Changed without a new version: the renderer keeps its upload.
    pixels->Rgba[0] = 0, pixels->Rgba[1] = 255;
    frame.Draw(world);
    EXPECT_EQ(at(25, 25), 0xFF0000FFu);
    // Editing the bytes is not enough: the version has to move for the renderer to upload them
    // again.
    ++pixels->Version;
    frame.Draw(world);
    EXPECT_EQ(at(25, 25), 0x00FF00FFu);

    // The same colours in B, G, R, A order.
    pixels->Rgba = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
    // The first four bytes, 0 0 255 255, are red in this order and would be blue if read as R, G,
    // B, A, so the samples tell whether the flag was heeded.
    pixels->Bgra = true;
    ++pixels->Version;
    frame.Draw(world);
    EXPECT_EQ(at(25, 25), 0xFF0000FFu);
    EXPECT_EQ(at(25, 55), 0x0000FFFFu);

    // Half-transparent tint: blended over the black background.
    raw.SetColor({1, 1, 1, 0.5f});
    frame.Draw(world);
    // White at half strength over black gives about 128. The buffer is still marked opaque, so
    // that mark must not switch off blending for a translucent tint.
    EXPECT_NEAR(static_cast<int>(at(55, 55) >> 24), 128, 3);

    // No pixels: nothing drawn.
    raw.SetTexture(nullptr);
    frame.Draw(world);
    // The shift drops alpha, so only the colour is compared with a point outside the rectangle.
    EXPECT_EQ(at(55, 55) >> 8, at(5, 5) >> 8);
}

}  // namespace
}  // namespace cb::platform::render::test
