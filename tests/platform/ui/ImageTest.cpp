/*
 * Checks the geometry that Image and MeshGraphic hand to the renderer: where the triangles lie,
 * how much they cover, and which colours and texture coordinates they carry. The tests set
 * properties, ask for Mesh() and measure it with Area and Bounds, which complement each other: the
 * first catches a wrong amount, the second a wrong place. The rectangle is centred on its pivot,
 * so a 200 x 100 image runs from (-100, -50) to (100, 50).
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "tests/platform/ui/UiFixture.h"

namespace cb::platform::ui::test {
namespace {

// The area the mesh's triangles cover.
float Area(const UiMesh& mesh) {
    // Half the cross product of two edges is a triangle's area; std::abs makes the winding
    // irrelevant. Overlapping triangles count twice, so a total equal to the rectangle's area also
    // speaks against overlaps. An empty mesh gives 0.
    float area = 0;
    const auto& v = mesh.Vertices();
    const auto& idx = mesh.Indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vector2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// Takes in all vertices, even ones that no index uses. The start values are inverted, so a mesh
// without vertices has no meaningful bounds.
Rect Bounds(const UiMesh& mesh) {
    Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const auto& v : mesh.Vertices()) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
    }
    return Rect::MinMax(lo, hi);
}

class ImageTest : public UiFixture {
protected:
    // Built while the fixture is constructed, after the UiFixture base, and new for each test, so
    // no setting leaks from one test into the next.
    Image& image = Ui("Image", nullptr, {200, 100}).AddComponent<Image>();
};

TEST_F(ImageTest, FilledImagesCoverTheirFillAmount) {
    struct Case {
        const char* name;
        Image::FillMethod method;
        int origin;
        float amount;
        Rect bounds;
    };
    const Case cases[] = {
        {"horizontal from the left", Image::FillMethod::Horizontal, 0, 0.25f, {-100, -50, 50, 100}},
        {"horizontal from the right", Image::FillMethod::Horizontal, 1, 0.25f, {50, -50, 50, 100}},
        {"vertical from the bottom", Image::FillMethod::Vertical, 0, 0.5f, {-100, -50, 200, 50}},
        {"vertical from the top", Image::FillMethod::Vertical, 1, 0.3f, {-100, 20, 200, 30}},
        {"radial half from the bottom", Image::FillMethod::Radial360, 0, 0.5f, {-100, -50, 100, 100}},
        {"radial quarter from the top", Image::FillMethod::Radial360, 2, 0.25f, {0, 0, 100, 50}},
        {"radial full", Image::FillMethod::Radial360, 0, 1.0f, {-100, -50, 200, 100}},
    };
    // All cases reuse one image, so each sets method, origin and amount. A quarter from the right
    // is 200 * 0.25 = 50 wide and starts at 100 - 50 = 50; 0.3 from the top is 30 tall and starts
    // at 50 - 30 = 20.
    image.SetType(Image::Type::Filled);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        image.SetFillMethod(c.method);
        image.SetFillOrigin(c.origin);
        image.SetFillAmount(c.amount);
        const UiMesh& mesh = image.Mesh();
        EXPECT_NEAR(Area(mesh), 200 * 100 * c.amount, 1.0f);
        const Rect b = Bounds(mesh);
        EXPECT_NEAR(b.x, c.bounds.x, 1e-2);
        EXPECT_NEAR(b.y, c.bounds.y, 1e-2);
        EXPECT_NEAR(b.width, c.bounds.width, 1e-2);
        EXPECT_NEAR(b.height, c.bounds.height, 1e-2);
    }
    // Clockwise from the top, a quarter covers the upper-right; counter-clockwise the upper-left.
    image.SetFillClockwise(false);
    EXPECT_NEAR(Bounds(image.Mesh()).x, -100, 1e-2);
    // Nothing filled means no triangles at all, not triangles of zero area.
    image.SetFillAmount(0);
    EXPECT_TRUE(image.Mesh().Indices().empty());
    // Amounts above 1 are clamped when set, so the getter returns 1 and not 7.
    image.SetFillAmount(7);
    EXPECT_FLOAT_EQ(image.FillAmount(), 1);
}

TEST_F(ImageTest, SlicedImagesKeepTheirBordersAndShrinkThemWhenTight) {
    image.SetSprite({"Ui/Frame", {60, 60}, 10, 20, 10, 20});
    image.SetType(Image::Type::Sliced);
    const UiMesh& mesh = image.Mesh();
    // Three columns by three rows, two triangles to a cell: widths 10, 180, 10 and heights 20, 60,
    // 20.
    EXPECT_EQ(mesh.Indices().size(), 9u * 6u);
    EXPECT_NEAR(Area(mesh), 200 * 100, 1e-2);
    // The bottom-left cell is the border's size and samples the sprite's corner.
    const auto& v = mesh.Vertices();
    EXPECT_EQ(v[0].position, (Vector2{-100, -50}));
    EXPECT_EQ(v[2].position, (Vector2{-90, -30}));
    EXPECT_NEAR(v[2].uv.x, 10.0f / 60, 1e-5);
    // The v coordinate runs downwards, with the sprite's bottom edge at 1, so 20 of 60 pixels up
    // is 1 - 1/3.
    EXPECT_NEAR(v[2].uv.y, 1 - 20.0f / 60, 1e-5);
    EXPECT_FLOAT_EQ(image.MinSize(0), 20);
    EXPECT_FLOAT_EQ(image.MinSize(1), 40);
    // A height of 20 is less than the 40 both borders need, while the width still has room. Only
    // the vertical borders shrink: the bottom one ends at -10 + 10 = 0, the left one still at -90.
    R(image.GetGameObject()).SetSizeDelta({200, 20});
    const UiMesh& tight = image.Mesh();
    EXPECT_NEAR(Area(tight), 200 * 20, 1e-2);
    // Bottom and top borders (20 + 20) share the 20 pixels: 10 each.
    EXPECT_EQ(tight.Vertices()[2].position, (Vector2{-90, -0.0f}));
}

TEST_F(ImageTest, PreserveAspectAndNativeSize) {
    image.SetSprite({"Ui/Icon", {50, 50}});
    image.SetPreserveAspect(true);
    // The square sprite grows until the tighter axis is full: min(200 / 50, 100 / 50) = 2 gives
    // 100 x 100, centred in the rectangle.
    EXPECT_EQ(Bounds(image.Mesh()), (Rect{-50, -50, 100, 100}));
    image.SetNativeSize();
    EXPECT_EQ(R(image.GetGameObject()).Size(), (Vector2{50, 50}));
    EXPECT_FLOAT_EQ(image.PreferredSize(0), 50);
    // Without a sprite there is no native size to take, so the rectangle keeps its 50 x 50, and
    // the image is drawn as a solid colour.
    image.SetSprite({});
    image.SetNativeSize();
    EXPECT_EQ(R(image.GetGameObject()).Size(), (Vector2{50, 50}));
    EXPECT_EQ(image.Mesh().Runs()[0].texture.kind, TextureRef::Kind::Solid);
}

TEST_F(UiFixture, MeshGraphicDrawsItsStripFacingOneWay) {
    MeshGraphic& line = Ui("Line").AddComponent<MeshGraphic>();
    line.SetStrip({{{0, 0}, Color::White(), {0, 0}},
                   {{0, 10}, Color::White(), {0, 1}},
                   {{10, 0}, {1, 0, 0, 1}, {1, 0}},
                   {{10, 10}, Color::White(), {1, 1}},
                   {{20, 0}, Color::White(), {2, 0}}});
    // The graphic's colour multiplies those of the vertices: red with alpha 1 becomes red with
    // alpha 0.5.
    line.SetColor({1, 1, 1, 0.5f});
    const UiMesh& mesh = line.Mesh();
    // Five strip points make 5 - 2 = 3 triangles of area 50 each.
    ASSERT_EQ(mesh.Indices().size(), 9u);
    EXPECT_NEAR(Area(mesh), 150, 1e-3);
    EXPECT_EQ(mesh.Vertices()[2].color, (Color{1, 0, 0, 0.5f}));
    const auto& v = mesh.Vertices();
    const auto& idx = mesh.Indices();
    // True for a counter-clockwise triangle. Taking strip points in plain order flips the facing
    // at each step, so the indices of every second triangle must be swapped. The loop compares
    // with the first triangle, so either facing passes as long as it is uniform.
    auto winding = [&](size_t i) {
        const Vector2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y) > 0;
    };
    for (size_t i = 3; i < idx.size(); i += 3) EXPECT_EQ(winding(i), winding(0)) << "triangle " << i / 3;
    EXPECT_FALSE(line.RaycastTarget());
}

}  // namespace
}  // namespace cb::platform::ui::test
