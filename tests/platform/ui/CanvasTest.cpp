/*
 * Checks how a canvas turns layout into pixels: its scale factor, the mapping between screen and
 * local points, anchors fitted to a safe area, the cached draw list and the order of several
 * canvases. The tests build objects under the fixture's canvas, change one input and read the
 * result back from the transforms or the draw list. Draw data belongs to the last Frame() call, so
 * a test has to call Frame() after its changes and before it reads vertices or lists. Without a
 * scaler the expected pixels assume a 1000 x 2000 screen at factor 1, whose centre is (500, 1000).
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/device/DesktopScreen.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/SafeArea.h"
#include "tests/platform/ui/UiFixture.h"

namespace cb::platform::ui::test {
namespace {

using CanvasTest = UiFixture;

// The scaler is left at its default reference resolution, which the expected values put at 1080 x
// 2160. Match 0 takes the width ratio and match 1 the height ratio. In between the two are blended
// geometrically: for 1080 x 2400 at 0.5 the ratios 1 and 1.1111 give sqrt(1.1111), about 1.0541,
// where a plain average would give 1.0556.
TEST_F(CanvasTest, ScalerFactorFollowsTheReferenceResolutionAndMatch) {
    struct Case {
        Vector2 screen;
        float match;
        float expected;
    };
    const Case cases[] = {
        {{1080, 2400}, 1.0f, 2400.0f / 2160.0f},  // match height
        {{1080, 2400}, 0.0f, 1.0f},               // match width
        {{1080, 2400}, 0.5f, std::sqrt(2400.0f / 2160.0f)},
        {{540, 1080}, 1.0f, 0.5f},
        {{2160, 2160}, 0.0f, 2.0f},
    };
    CanvasScaler& scaler = canvasObject->AddComponent<CanvasScaler>();
    for (const auto& c : cases) {
        scaler.SetMatchWidthOrHeight(c.match);
        canvas->SetScreenSize(c.screen);
        EXPECT_NEAR(canvas->ScaleFactor(), c.expected, 1e-4) << c.screen.x << "x" << c.screen.y << " match " << c.match;
        // The root rectangle is the screen in reference units.
        ExpectNear(R(*canvasObject).Size(), {c.screen.x / c.expected, c.screen.y / c.expected}, 1e-2f);
    }
    // The loop ends on 2160 x 2160 with match 0, which scales by 2. Reading 3 here shows that the
    // constant mode disregards both screen and match.
    scaler.SetMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler.SetConstantScaleFactor(3);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 3);
}

// Both render modes have to give the same local points for the same pixels, so the expectations
// are shared and only the camera differs. Overlay is the case with a null camera.
TEST_F(CanvasTest, ScreenPointsReachLocalPointsThroughScalerAndCamera) {
    CanvasScaler& scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler.SetReferenceResolution({500, 1000});
    canvas->SetScreenSize({1000, 2000});  // factor 2
    engine::GameObject& box = Ui("Box", nullptr, {100, 100}, {100, 50});
    struct Case {
        const char* name;
        const UiCamera* camera;
    };
    UiCamera camera{{30, -20}, 10.0f, 1000, 2000};
    const Case cases[] = {{"overlay", nullptr}, {"camera", &camera}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        canvas->SetRenderMode(c.camera ? RenderMode::ScreenSpaceCamera : RenderMode::ScreenSpaceOverlay);
        canvas->SetWorldCamera(c.camera);
        // The box's centre is (100, 50) reference units from the screen's centre: 2 pixels each.
        Vector2 local;
        ASSERT_TRUE(EventSystem::ScreenPointToLocalPointInRectangle(box, {500 + 200, 1000 + 100}, canvas->EventCamera(), local));
        ExpectNear(local, {0, 0}, 1e-2f);
        // 20 pixels right and 40 down from the box's centre, divided by the factor 2, are 10 and
        // -20 local units.
        ASSERT_TRUE(EventSystem::ScreenPointToLocalPointInRectangle(box, {500 + 200 + 20, 1000 + 100 - 40}, canvas->EventCamera(), local));
        ExpectNear(local, {10, -20}, 1e-2f);
        // And the world corner back to the screen.
        const auto corners = R(box).GetWorldCorners();
        // Corner 2 is the top right one: centre (100, 50) plus half the size (50, 50) is (150,
        // 100) units, so 300 and 200 pixels from the screen's centre. This closes the round trip
        // through the same camera.
        ExpectNear(EventSystem::WorldToScreenPoint(canvas->EventCamera(), {corners[2].x, corners[2].y}), {500 + 300, 1000 + 200}, 1e-2f);
    }
}

TEST_F(CanvasTest, SafeAreaFitsItsSidesIntoTheScreensSafeArea) {
    device::DesktopScreen screen;
    screen.SetSize(1080, 2400);
    // The area starts 80 pixels above the bottom and is 2200 high, so its top lies at 2280 and 120
    // pixels stay free above it. As anchors these are 80 / 2400 = 0.0333 and 2280 / 2400 = 0.95.
    // It covers the whole width, so the x anchors are 0 and 1 in each case.
    screen.SetSafeArea(device::ScreenRect{0, 80, 1080, 2200});
    struct Case {
        const char* name;
        bool top, bottom, left, right;
        Vector2 min, max;
    };
    const Case cases[] = {
        {"all sides", true, true, true, true, {0, 80.0f / 2400}, {1, 2280.0f / 2400}},
        {"top not applied", false, true, true, true, {0, 80.0f / 2400}, {1, 1}},
        {"bottom not applied", true, false, true, true, {0, 0}, {1, 0.95f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& go = world.CreateGameObject(c.name, canvasObject);
        RectTransform& rt = R(go);
        // A size other than zero makes the offset checks below meaningful: they hold only if
        // applying the area clears what was set here.
        rt.SetSizeDelta({33, 44});
        auto& area = go.AddComponent<SafeArea>();  // no screen yet: nothing happens on wake
        EXPECT_EQ(rt.SizeDelta(), (Vector2{33, 44}));
        area.applyTop = c.top;
        area.applyBottom = c.bottom;
        area.applyLeft = c.left;
        area.applyRight = c.right;
        // The flags are set before the screen is handed over, so the area is computed from the
        // sides of this case. A side that is switched off keeps the full screen edge, 0 or 1.
        area.SetScreen(&screen);
        area.ApplySafeArea();
        ExpectNear(rt.AnchorMin(), c.min, 1e-4f);
        ExpectNear(rt.AnchorMax(), c.max, 1e-4f);
        EXPECT_EQ(rt.OffsetMin(), (Vector2{0, 0}));
        EXPECT_EQ(rt.OffsetMax(), (Vector2{0, 0}));
    }
    // A screen without width leaves nothing to divide by, so the anchors must stay exactly as they
    // were. The component gets its screen on creation here, unlike in the loop.
    screen.SetSize(0, 2400);
    engine::GameObject& go = world.CreateGameObject("empty screen", canvasObject);
    R(go).SetAnchors({0.2f, 0.2f}, {0.3f, 0.3f});
    go.AddComponent<SafeArea>(&screen);
    EXPECT_EQ(R(go).AnchorMin(), (Vector2{0.2f, 0.2f}));
}

TEST_F(CanvasTest, TopFillReachesFromTheSafeAreaToTheScreenTop) {
    engine::GameObject& safe = Ui("Safe");
    // The parent covers 0.95 - 0.0333 = 0.9167 of the height and leaves 0.05 above it. In the
    // header's own anchor units that strip is 0.05 / 0.9167 = 0.0545, so the header has to reach
    // from 1 to 1.0545.
    R(safe).SetAnchors({0, 80.0f / 2400}, {1, 0.95f});
    engine::GameObject& header = Ui("Header", &safe);
    R(header).SetAnchors({0, 0.9f}, {1, 1});
    R(header).SetOffsetMin({5, 0});
    R(header).SetOffsetMax({-5, 0});
    header.AddComponent<SafeAreaTopFill>().Apply();
    EXPECT_FLOAT_EQ(R(header).AnchorMin().y, 1.0f);
    EXPECT_NEAR(R(header).AnchorMax().y, 1.0f + 0.05f / (0.95f - 80.0f / 2400), 1e-4);
    EXPECT_NEAR(R(header).AnchorMax().y, 1.0545f, 1e-4);
    // Only the vertical anchors are moved; the side margins of 5 survive.
    EXPECT_EQ(R(header).OffsetMin(), (Vector2{5, 0}));
    EXPECT_EQ(R(header).OffsetMax(), (Vector2{-5, 0}));

    engine::GameObject& flat = Ui("Flat");
    // Equal y anchors give the parent a height share of zero, by which the strip cannot be
    // divided. The child then keeps its anchors.
    R(flat).SetAnchors({0, 0.5f}, {1, 0.5f});
    engine::GameObject& child = Ui("Child", &flat);
    R(child).SetAnchors({0.1f, 0.2f}, {0.3f, 0.4f});
    child.AddComponent<SafeAreaTopFill>().Apply();
    EXPECT_EQ(R(child).AnchorMin(), (Vector2{0.1f, 0.2f}));
    EXPECT_EQ(R(child).AnchorMax(), (Vector2{0.3f, 0.4f}));
}

TEST_F(CanvasTest, DrawListRebuildsOnlyAfterAChange) {
    Image& image = Ui("Image", nullptr, {100, 50}).AddComponent<Image>();
    EXPECT_TRUE(canvas->Frame());
    ASSERT_EQ(canvas->DrawList().size(), 1u);
    EXPECT_FALSE(canvas->Frame()) << "an idle frame rebuilds nothing";
    // Taken after the idle frame, so the rise by exactly one below belongs to the colour change
    // alone.
    const uint64_t generation = canvas->Generation();
    image.SetColor({1, 0, 0, 1});
    EXPECT_TRUE(canvas->Frame());
    EXPECT_EQ(canvas->Generation(), generation + 1);
    EXPECT_EQ(canvas->DrawVertices()[0].color, (Color{1, 0, 0, 1}));
    // Screen pixels: the quad spans (450, 975) to (550, 1025).
    R(image.GetGameObject()).SetAnchoredPosition({10, 0});
    EXPECT_TRUE(canvas->Frame());
    // Vertices 0 and 2 are opposite corners of the quad, lower left and upper right. Both move by
    // the 10 pixels in x and keep their y.
    ExpectNear(canvas->DrawVertices()[0].position, {460, 975});
    ExpectNear(canvas->DrawVertices()[2].position, {560, 1025});
}

// Alpha multiplies down the hierarchy, 0.5 * 0.5 = 0.25 for Inner. Reset would come to 0.2 but
// ignores the groups above it and keeps its own 0.8.
TEST_F(CanvasTest, GroupsMultiplyAlphaAndMasksClip) {
    engine::GameObject& outer = Ui("Outer", nullptr, {200, 200});
    outer.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    outer.AddComponent<RectMask2D>();
    engine::GameObject& inner = Ui("Inner", &outer, {400, 50});
    inner.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    inner.AddComponent<Image>();
    engine::GameObject& reset = Ui("Reset", &inner, {10, 10});
    auto& ignoring = reset.AddComponent<CanvasGroup>();
    ignoring.SetIgnoreParentGroups(true);
    ignoring.SetAlpha(0.8f);
    reset.AddComponent<Image>();
    canvas->Frame();
    const auto& list = canvas->DrawList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FLOAT_EQ(canvas->DrawVertices()[0].color.a, 0.25f);
    // Each image quad takes four vertices, so index 4 is the first vertex of the second image.
    EXPECT_FLOAT_EQ(canvas->DrawVertices()[4].color.a, 0.8f);
    ASSERT_TRUE(list[0].clip.has_value());
    // The clip is the mask's rectangle in screen pixels, 200 x 200 around (500, 1000), although
    // Inner is 400 wide. Outer has no image and so adds no entry of its own.
    EXPECT_EQ(*list[0].clip, (Rect{400, 900, 200, 200}));
}

TEST_F(CanvasTest, OverridingCanvasesSortOnTheirOwn) {
    engine::GameObject& popup = Ui("Popup");
    Canvas& nested = popup.AddComponent<Canvas>();
    nested.SetOverrideSorting(true);
    nested.SetSortingOrder(-5);
    popup.AddComponent<Image>();
    Ui("Base").AddComponent<Image>();
    engine::GameObject& other = world.CreateGameObject("Other");
    RectTransform::Of(other);
    Canvas& top = other.AddComponent<Canvas>();
    top.SetSortingLayer(1);
    std::vector<Canvas*> order;
    // The nested canvas sorts by its own order of -5 and comes before its parent. The separate
    // root canvas comes last because its sorting layer is higher.
    Canvas::SortingCanvases(world, order);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], &nested);
    EXPECT_EQ(order[1], canvas);
    EXPECT_EQ(order[2], &top);
    canvas->Frame();
    // Each canvas builds its own draw list, so both need a frame before the counts are compared.
    nested.Frame();
    EXPECT_EQ(canvas->DrawList().size(), 1u) << "the overriding canvas's image is not drawn twice";
    EXPECT_EQ(nested.DrawList().size(), 1u);
}

}  // namespace
}  // namespace cb::platform::ui::test
