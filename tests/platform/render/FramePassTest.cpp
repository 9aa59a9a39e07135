/*
 * Checks how a frame is put together: fitting the portrait reference area into a drawable of
 * another shape, drawing the world, then the UI over it, and batching the geometry. The letterbox
 * tests are plain arithmetic on tables of cases. The frame tests place flat coloured sprites and
 * panels at known positions and read single pixels, so no golden is needed. The last test draws
 * the same quad through the UI renderer and straight through SDL, and demands equal pixels
 * whichever path the renderer chose.
 */
#include <SDL.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/anim/Camera.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/anim/SpriteRenderer.h"
#include "platform/engine/World.h"
#include "platform/render/FramePass.h"
#include "platform/render/Fonts.h"
#include "platform/render/Letterbox.h"
#include "platform/render/Screenshot.h"
#include "platform/render/UiRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace cb::platform::render::test {
namespace {

TEST(LetterboxTest, TheReferenceAreaFitsCentredWithBarsOnTheSpareSides) {
    struct Case {
        const char* name;
        int w, h;
        float scale, offsetX, offsetY;
    };
    // The scale is the smaller of w/1080 and h/2160, and the spare space is halved. For 1920 x
    // 1080 that is 0.5, an area 540 wide, and bars of (1920 - 540) / 2 = 690. In the last case the
    // area is 150 wide in 301, and the offset is 75 rather than 75.5: offsets are whole pixels.
    const Case cases[] = {
        {"the reference size itself", 1080, 2160, 1.0f, 0, 0},
        {"the default window", 540, 1080, 0.5f, 0, 0},
        {"a high-DPI drawable of the default window", 1080, 2160, 1.0f, 0, 0},
        {"landscape: bars left and right", 1920, 1080, 0.5f, 690, 0},
        {"too tall: bars above and below", 540, 1200, 0.5f, 0, 60},
        {"square, odd spare pixels", 301, 300, 300.0f / 2160.0f, 75, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Letterbox box = Letterbox::Fit(c.w, c.h);
        EXPECT_FLOAT_EQ(box.scale, c.scale);
        EXPECT_FLOAT_EQ(box.offsetX, c.offsetX);
        EXPECT_FLOAT_EQ(box.offsetY, c.offsetY);
        // Both bars and the area together must not exceed the drawable; with an odd spare pixel
        // they come to one less. The small allowance is for float rounding.
        EXPECT_LE(box.offsetX * 2 + box.Width(), static_cast<float>(c.w) + 0.01f);
        EXPECT_LE(box.offsetY * 2 + box.Height(), static_cast<float>(c.h) + 0.01f);
    }
}

TEST(LetterboxTest, DrawablePointsMapToReferencePixelsBottomUpAndBarsAreOutside) {
    const Letterbox box = Letterbox::Fit(1920, 1080);  // area from x 690 to 1230
    struct Case {
        const char* name;
        float x, y;
        float refX, refY;
        bool inside;
    };
    // x is (x - 690) / 0.5 and y is 2160 - y / 0.5, so the left bar point (100, 500) gives (-1180,
    // 1160). Points in the bars are not clamped. The area includes its left and top edges but not
    // its right one: x 1080 counts as outside while y 2160, the topmost drawable row, counts as
    // inside.
    const Case cases[] = {
        {"top-left corner of the area", 690, 0, 0, 2160, true},
        {"centre", 960, 540, 540, 1080, true},
        {"just inside the bottom-right", 1229.5f, 1079.5f, 1079, 1, true},
        {"left bar", 100, 500, -1180, 1160, false},
        {"right bar", 1231, 500, 1082, 1160, false},
        {"the area's far right edge", 1230, 500, 1080, 1160, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector2 ref = box.ToReference({c.x, c.y});
        EXPECT_NEAR(ref.x, c.refX, 0.01f);
        EXPECT_NEAR(ref.y, c.refY, 0.01f);
        EXPECT_EQ(box.Contains(ref), c.inside);
        // The way back must hold for points in the bars as well, which a clamped mapping would
        // fail.
        const Vector2 back = box.ToDrawable(ref);
        EXPECT_NEAR(back.x, c.x, 0.01f);
        EXPECT_NEAR(back.y, c.y, 0.01f);
    }
    EXPECT_FALSE(Letterbox::Fit(0, 100).Contains({10, 10})) << "an empty drawable maps nothing";
}

// A world with one camera and one canvas, both sized to the reference area, so that a UI unit is
// one pixel of a full-size picture and both have their origin at the centre.
class FramePassTest : public ::testing::Test {
protected:
    engine::World world;
    Fonts fonts;
    ui::Canvas* canvas = nullptr;

    void SetUp() override {
        // A camera over the reference area: 10 world units high, 108 pixels a unit.
        engine::GameObject& cam = world.CreateGameObject("Camera");
        auto& camera = cam.AddComponent<anim::OrthographicCamera>();
        camera.SetScreenSize({1080, 2160});
        // The size is measured from the centre to the top edge: 2160 pixels over 20 units give the
        // 108 pixels a unit that the tests use to work out sample points.
        camera.SetOrthographicSize(10);
        engine::GameObject& root = world.CreateGameObject("Canvas");
        ui::RectTransform::Of(root);
        canvas = &root.AddComponent<ui::Canvas>();
        canvas->SetScreenSize({1080, 2160});
    }
    // Adds a world sprite as a flat rectangle, with its size in world units. The address has no
    // picture behind it, and the tests rely on such a sprite showing as a plain quad in its
    // colour.
    anim::SpriteRenderer& Sprite(const char* name, Vector3 pos, Vector2 size, ui::Color color, int order = 0) {
        engine::GameObject& go = world.CreateGameObject(name);
        go.GetTransform().SetPosition(pos);
        auto& s = go.AddComponent<anim::SpriteRenderer>();
        s.SetSprite({"World/NotThere", {}});
        s.SetSize(size);
        s.SetColor(color);
        s.SetSortingOrder(order);
        return s;
    }
    // Adds a flat UI rectangle, placed by its centre relative to the canvas centre. Without a
    // canvas argument it goes on the fixture's own.
    ui::Image& Panel(Vector2 size, Vector2 pos, ui::Color color, ui::Canvas* on = nullptr) {
        engine::GameObject& go = world.CreateGameObject("Panel", &(on ? *on : *canvas).GetGameObject());
        auto& rt = ui::RectTransform::Of(go);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(pos);
        auto& image = go.AddComponent<ui::Image>();
        image.SetColor(color);
        return image;
    }
};

// 0xRRGGBBAA at a reference point (bottom-up) of a picture the size of the reference area.
uint32_t At(const Pixels& p, int x, int yUp) { return p.At(x, p.height - 1 - yUp); }

TEST_F(FramePassTest, TheWorldIsDrawnUnderTheUiInOnePicture) {
    // A red world sprite 4 x 4 units (432 pixels) at the centre, a blue UI panel over its left half.
    Sprite("Creature", {0, 0, 0}, {4, 4}, {1, 0, 0, 1});
    // The panel covers x 324 to 540 and the sprite 324 to 756. Upwards the sprite ends at 1296 and
    // the panel at 1480, so a sample at 1380 is above the one and inside the other.
    Panel({216, 800}, {-108, 0}, {0, 0, 1, 1});
    RenderOptions o;
    o.width = 1080;
    o.height = 2160;
    o.background = {0.1f, 0.1f, 0.1f, 1};
    const RenderResult r = RenderToPixels(world, fonts, o);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(At(r.pixels, 540 - 100, 1080), 0x0000FFFFu) << "the panel covers the sprite";
    EXPECT_EQ(At(r.pixels, 540 + 100, 1080), 0xFF0000FFu) << "the sprite shows beside the panel";
    EXPECT_EQ(At(r.pixels, 540 + 100, 1080 + 300), 0x1A1A1AFFu) << "the background above the sprite";
    EXPECT_EQ(At(r.pixels, 540 - 100, 1080 + 300), 0x0000FFFFu) << "the panel reaches above the sprite";
}

TEST_F(FramePassTest, SortingOrderAndLayersOrderTheWorldAndCanvasesOrderTheUi) {
    // The sprite meant to be in front is created first, so creation order cannot produce the
    // expected picture by chance. The same holds for the two panels further down.
    Sprite("Front", {0, 0, 0}, {2, 2}, {0, 1, 0, 1}, 5);
    Sprite("Back", {0, 0, 0}, {4, 4}, {1, 0, 0, 1}, 1);
    // Three units to the right is 324 pixels, so this pair covers x 756 to 972 and starts where
    // the big red sprite ends.
    anim::SpriteRenderer& top = Sprite("Top", {3, 0, 0}, {2, 2}, {1, 1, 0, 1}, -10);
    top.SetSortingLayerName("Overlay");
    Sprite("Under", {3, 0, 0}, {2, 2}, {1, 0, 1, 1}, 10);
    // A second canvas with a higher order draws over the first one's panel.
    engine::GameObject& second = world.CreateGameObject("Front canvas");
    ui::RectTransform::Of(second);
    auto& front = second.AddComponent<ui::Canvas>();
    front.SetScreenSize({1080, 2160});
    front.SetSortingOrder(2);
    Panel({100, 100}, {0, 800}, {1, 1, 1, 1}, &front);
    Panel({200, 200}, {0, 800}, {0, 0, 1, 1});
    RenderOptions o;
    // Layers are listed from back to front. "Overlay" comes later, so its sprite with order -10
    // still covers the one with order 10 in "Default".
    o.sortingLayers = {"Default", "Overlay"};
    const RenderResult r = RenderToPixels(world, fonts, o);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(At(r.pixels, 540, 1080), 0x00FF00FFu) << "higher order in the layer in front";
    // 180 pixels from the centre is past the small sprite's half width of 108 but within the large
    // one's 216.
    EXPECT_EQ(At(r.pixels, 540 + 180, 1080), 0xFF0000FFu);
    EXPECT_EQ(At(r.pixels, 540 + 324, 1080), 0xFFFF00FFu) << "a later layer over any order of an earlier one";
    EXPECT_EQ(At(r.pixels, 540, 1080 + 800), 0xFFFFFFFFu) << "the higher canvas over the lower one";
    // 80 pixels from the centre is outside the white panel, which reaches 50, and inside the blue
    // one, which reaches 100.
    EXPECT_EQ(At(r.pixels, 540 + 80, 1080 + 800), 0x0000FFFFu);
}

TEST_F(FramePassTest, ALetterboxedPictureScalesTheFrameAndLeavesBlackBars) {
    Sprite("Creature", {0, 0, 0}, {4, 4}, {1, 0, 0, 1});
    Panel({1080, 200}, {0, -980}, {0, 0, 1, 1});  // along the bottom edge
    RenderOptions o;
    o.width = 400;  // a landscape picture of the portrait area: scale 0.1, area from x 146 to 254
    o.height = 216;
    // With a reference size set, the frame is laid out at 1080 x 2160 and then scaled into the
    // picture, so sprites and panels keep their reference coordinates.
    o.referenceWidth = 1080;
    o.referenceHeight = 2160;
    o.background = {0.5f, 0.5f, 0.5f, 1};
    const RenderResult r = RenderToPixels(world, fonts, o);
    ASSERT_EQ(r.error, "");
    // The bars stay black although the background is grey: the background colour fills the area
    // only.
    EXPECT_EQ(r.pixels.At(10, 100), 0x000000FFu) << "left bar";
    EXPECT_EQ(r.pixels.At(390, 100), 0x000000FFu) << "right bar";
    EXPECT_EQ(r.pixels.At(146 + 5, 20), 0x808080FFu) << "the background inside the area";
    EXPECT_EQ(r.pixels.At(200, 108), 0xFF0000FFu) << "the sprite at the centre, scaled";
    // The panel's 200 reference pixels shrink to 20, rows 196 to 215, so row 210 lies within it.
    EXPECT_EQ(r.pixels.At(200, 210), 0x0000FFFFu) << "the panel at the bottom, scaled";
    EXPECT_EQ(r.pixels.At(140, 210), 0x000000FFu) << "the panel does not spill into the bar";
}

TEST_F(FramePassTest, AWorldWithoutACameraDrawsOnlyItsUiAndParticlesOfOneTextureGoOutInOneCall) {
    engine::World bare;
    // A red sprite that would be plain to see if the world were drawn without a camera.
    bare.CreateGameObject("Lonely").AddComponent<anim::SpriteRenderer>().SetColor({1, 0, 0, 1});
    RenderOptions o;
    o.width = 108;
    o.height = 216;
    const RenderResult none = RenderToPixels(bare, fonts, o);
    ASSERT_EQ(none.error, "");
    // A fatal check, so a wrong picture stops at its first bad pixel instead of reporting
    // thousands.
    for (uint32_t px : none.pixels.rgba) ASSERT_EQ(px, 0x000000FFu);

    anim::ParticleSettings settings;
    settings.rate = 200;
    settings.startColor = settings.endColor = {1, 1, 0, 1};
    engine::GameObject& go = world.CreateGameObject("Sparks");
    auto& emitter = go.AddComponent<anim::ParticleEmitter>(settings);
    SurfaceFrame frame(1080, 2160, fonts, "");
    ASSERT_TRUE(frame.Ok()) << frame.Error();
    // Drawn once before the emitter plays to get a baseline. Nothing else in this world changes
    // between the two draws, so the one extra call belongs to the particles.
    frame.Draw(world);
    const int before = frame.Pass().WorldGeometryCalls();
    emitter.Play();
    // 0.1 s at 200 particles a second gives about 20, well over the 5 asked for, so that a single
    // call really stands for many particles.
    emitter.Simulate(0.1f);
    ASSERT_GT(emitter.Particles().size(), 5u);
    frame.Draw(world);
    EXPECT_EQ(frame.Pass().WorldGeometryCalls(), before + 1) << "all particles of one texture go out in one call";
    // A particle 0.1 units wide near the centre: a yellow disc about 11 pixels across.
    const Pixels shown = frame.ReadPixels();
    int yellow = 0;
    // Counts pixels of exactly full yellow, leaving out blended edges. One disc 11 pixels across
    // covers about 95 pixels, so a single particle's solid part can be enough.
    for (uint32_t px : shown.rgba) yellow += px == 0xFFFF00FFu;
    EXPECT_GT(yellow, 50);
}

// Counts the quads the renderer filled instead of rasterizing.
class FillCounter final : public IGeometryRecorder {
public:
    // The recorder only watches: the renderer still draws, which the pixel comparison in the test
    // below depends on.
    int fills = 0, geometry = 0;
    void Clip(const SDL_Rect*) override {}
    void Geometry(SDL_Texture*, const SDL_Vertex*, int, const int*, int) override { ++geometry; }
    void Fill(const SDL_Rect&, uint8_t, uint8_t, uint8_t) override { ++fills; }
};

TEST(UiRendererFillTest, APlainQuadIsFilledOnlyWhereThatSetsTheSamePixelsAsTheRasterizer) {
    struct Case {
        const char* name;
        float x0, y0, x1, y1;
        uint8_t alpha;
        // Corner numbers of two triangles. Both must share a diagonal to cover the quad: 0 1 2
        // with 0 1 3 names all four corners, yet the triangles share the left edge, overlap there
        // and leave part of the right side bare.
        int indices[6];
        // A fill sets whole pixels to an opaque colour, so edges at 3.5 or an alpha of 128 have to
        // go to the rasterizer.
        bool filled;
    };
    // Corners: 0 top-left, 1 bottom-left, 2 bottom-right, 3 top-right.
    const Case cases[] = {
        {"split along one diagonal", 3, 4, 20, 15, 255, {0, 1, 2, 0, 2, 3}, true},
        {"split along the other", 3, 4, 20, 15, 255, {0, 1, 3, 1, 2, 3}, true},
        {"the other winding", 3, 4, 20, 15, 255, {2, 1, 0, 3, 2, 0}, true},
        {"two triangles leaving a corner bare", 3, 4, 20, 15, 255, {0, 1, 2, 0, 1, 3}, false},
        {"one triangle twice", 3, 4, 20, 15, 255, {0, 1, 2, 0, 1, 2}, false},
        {"edges between pixels", 3.5f, 4, 20, 15.25f, 255, {0, 1, 2, 0, 2, 3}, false},
        {"translucent", 3, 4, 20, 15, 128, {0, 1, 2, 0, 2, 3}, false},
    };
    Fonts fonts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SDL_Color color{200, 60, 30, c.alpha};
        const SDL_Vertex v[4] = {{{c.x0, c.y0}, color, {0, 0}},
                                 {{c.x0, c.y1}, color, {0, 1}},
                                 {{c.x1, c.y1}, color, {1, 1}},
                                 {{c.x1, c.y0}, color, {1, 0}}};
        Pixels drawn[2];
        FillCounter counter;
        for (int way = 0; way < 2; ++way) {
            // A new frame for each way, with the same clear colour and blend mode, so that the
            // path taken is the only difference.
            SurfaceFrame frame(24, 20, fonts, "");
            ASSERT_TRUE(frame.Ok()) << frame.Error();
            SDL_Renderer* r = frame.Renderer();
            SDL_SetRenderDrawColor(r, 10, 20, 30, 255);
            SDL_RenderClear(r);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            if (way == 0) {
                frame.Pass().Ui().SetRecorder(&counter);
                frame.Pass().Ui().Geometry(nullptr, v, 4, c.indices, 6);
            } else {
                // The reference picture goes straight to SDL and bypasses the recorder, so the
                // counts below come from the first way alone.
                SDL_RenderGeometry(r, nullptr, v, 4, c.indices, 6);
            }
            SDL_RenderPresent(r);
            drawn[way] = frame.ReadPixels();
        }
        EXPECT_EQ(counter.fills, c.filled ? 1 : 0);
        EXPECT_EQ(counter.geometry, c.filled ? 0 : 1);
        EXPECT_EQ(drawn[0].rgba, drawn[1].rgba) << "the same pixels either way";
    }
}

}  // namespace
}  // namespace cb::platform::render::test
