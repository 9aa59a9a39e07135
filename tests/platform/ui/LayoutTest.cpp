/*
 * Checks where layout groups, fitters and content sizers put their children and how large they
 * make them. Most tests build a small tree, set the layout fields and then run the layout, either
 * at once with ForceRebuildLayoutImmediate or through canvas->Frame(), which handles pending
 * changes. Positions are read back from the RectTransforms and turned into distances from the
 * group's edges. Where a size takes an axis number, 0 is the width and 1 the height.
 */
#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "platform/ui/Layout.h"
#include "tests/platform/ui/UiFixture.h"

namespace cb::platform::ui::test {
namespace {

using LayoutTest = UiFixture;

// Left edge and width of each child, in the group's space from its left edge.
std::vector<Vector2> Spans(engine::GameObject& group) {
    // A local position is that of the pivot, and GetRect().x leads from the pivot to the left
    // edge. In a 400-wide row g.x is -200, so a 50-wide child with its pivot at -165 starts at
    // -165 - 25 + 200 = 10. Scale is left out, so this suits unscaled children, and inactive
    // children are listed too.
    std::vector<Vector2> out;
    const Rect g = RectTransform::Of(group).GetRect();
    for (int i = 0; i < group.ChildCount(); ++i) {
        RectTransform& rt = RectTransform::Of(*group.Child(i));
        out.push_back({rt.LocalPosition().x + rt.GetRect().x - g.x, rt.Size().x});
    }
    return out;
}

TEST_F(LayoutTest, AHorizontalGroupCountingScalesSpacesChildrenByWhatTheyShow) {
    const struct {
        const char* name;
        bool useScale;
        float second;     // where the second child's cell starts
        float preferred;  // the row's preferred width
    } cases[] = {
        // Three 200-wide children at 0.64, padding 10 each side, spacing 8: 128 each.
        {"scales counted", true, 10 + 128 + 8, 20 + 3 * 128 + 16},
        {"scales ignored", false, 10 + 200 + 8, 20 + 3 * 200 + 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& row = Ui(c.name, nullptr, {900, 300});
        auto& group = row.AddComponent<HorizontalLayoutGroup>();
        group.padding = {10, 10, 0, 0};
        group.spacing = 8;
        // Without expansion the room left over in the 900-wide row stays empty, so the cells start
        // where padding, widths and spacing put them.
        group.childForceExpandWidth = group.childForceExpandHeight = false;
        group.childScaleWidth = group.childScaleHeight = c.useScale;
        for (const char* name : {"A", "B", "C"}) Ui(name, &row, {200, 280}).GetTransform().SetLocalScale({0.64f, 0.64f, 1});
        LayoutRebuilder::ForceRebuildLayoutImmediate(row);
        RectTransform& second = RectTransform::Of(*row.Child(1));
        const Rect g = RectTransform::Of(row).GetRect();
        // Counting scales, the cell is the size as drawn; else the unscaled size.
        const float cell = second.Size().x * (c.useScale ? 0.64f : 1.0f);
        // The cell's left edge lies pivot * cell to the left of the local position. With scales
        // counted, the second cell starts 146 from the row's edge at -450, so at -304, and its
        // centred pivot is at -304 + 64 = -240.
        EXPECT_NEAR(second.LocalPosition().x - second.Pivot().x * cell - g.x, c.second, 0.01f);
        // The scale affects the space set aside for the child and is not written into its size.
        EXPECT_FLOAT_EQ(second.Size().x, 200) << "the child keeps its own size";
        EXPECT_FLOAT_EQ(group.PreferredSize(0), c.preferred);
    }
}

TEST_F(LayoutTest, HorizontalGroupSharesWidthByControlAndExpand) {
    struct Case {
        const char* name;
        bool control, expand;
        TextAnchor align;
        std::vector<Vector2> expected;
    };
    // A 400-wide row, padding 10 each side, spacing 20; children of widths 50 and 100, the
    // second preferring 150.
    const Case cases[] = {
        {"sizes kept, packed left", false, false, TextAnchor::UpperLeft, {{10, 50}, {80, 100}}},
        {"sizes kept, packed right", false, false, TextAnchor::UpperRight, {{220, 50}, {290, 100}}},
        {"sizes kept, centred", false, false, TextAnchor::UpperCenter, {{115, 50}, {185, 100}}},
        {"sizes kept, cells expand", false, true, TextAnchor::UpperLeft, {{10, 50}, {185, 100}}},
        {"sizes controlled by preference", true, false, TextAnchor::UpperLeft, {{10, 0}, {30, 150}}},
        {"sizes controlled, expanded", true, true, TextAnchor::UpperLeft, {{10, 105}, {135, 255}}},
    };
    // The children and one gap take 50 + 20 + 100 = 170 of the 380 inside the padding, which
    // leaves 210. Packed right, the row starts at 10 + 210 = 220; centred, at 10 + 105 = 115.
    // Expanding gives each cell 105 more: the second starts at 10 + 155 + 20 = 185 with sizes
    // kept. With sizes controlled, the widths become 0 + 105 and 150 + 105.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& row = Ui(c.name, nullptr, {400, 100});
        auto& group = row.AddComponent<HorizontalLayoutGroup>();
        group.padding = {10, 10, 5, 5};
        group.spacing = 20;
        group.childControlWidth = c.control;
        group.childForceExpandWidth = c.expand;
        group.childAlignment = c.align;
        // A has no LayoutElement and so no preferred width: once the group controls sizes it
        // shrinks to 0, whatever its own 50 says.
        Ui("A", &row, {50, 30});
        engine::GameObject& b = Ui("B", &row, {100, 30});
        auto& element = b.AddComponent<LayoutElement>();
        // The preference differs from B's own width of 100, so the result shows which of the two
        // the group used. The field is written directly, and SetDirty then reports the change.
        element.preferredWidth = 150;
        element.SetDirty();
        LayoutRebuilder::ForceRebuildLayoutImmediate(row);
        const auto spans = Spans(row);
        // The loop below indexes c.expected by the spans, so a differing count must end the test
        // first.
        ASSERT_EQ(spans.size(), c.expected.size());
        for (size_t i = 0; i < spans.size(); ++i) ExpectNear(spans[i], c.expected[i]);
    }
}

TEST_F(LayoutTest, VerticalGroupSkipsInactiveAndIgnoredChildren) {
    engine::GameObject& column = Ui("Column", nullptr, {200, 500});
    auto& group = column.AddComponent<VerticalLayoutGroup>();
    group.spacing = 10;
    // The children take 110 of the 500 units; with expansion and height control both off, they
    // keep their heights and the rest stays free below them.
    group.childForceExpandHeight = false;
    group.childControlHeight = false;
    Ui("A", &column, {50, 40});
    // Both skipped children stand between A and B, so counting either would push B's top from 200
    // down to 150, by its height of 40 and one more gap of 10.
    Ui("Hidden", &column, {50, 40}).SetActive(false);
    engine::GameObject& ignored = Ui("Ignored", &column, {50, 40}, {77, 77});
    ignored.AddComponent<LayoutElement>().ignoreLayout = true;
    engine::GameObject& b = Ui("B", &column, {50, 60});
    LayoutRebuilder::ForceRebuildLayoutImmediate(column);
    // From the column's top (250): A spans 250..210, B 200..140.
    EXPECT_FLOAT_EQ(R(*column.Child(0)).LocalPosition().y + R(*column.Child(0)).GetRect().yMax(), 250);
    EXPECT_FLOAT_EQ(R(b).LocalPosition().y + R(b).GetRect().yMax(), 200);
    EXPECT_FLOAT_EQ(R(b).LocalPosition().y + R(b).GetRect().yMin(), 140);
    // An ignored child keeps the position it was given, as the group does not write to it.
    EXPECT_EQ(R(ignored).AnchoredPosition(), (Vector2{77, 77}));
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(column, 1), 40 + 10 + 60);
}

TEST_F(LayoutTest, GridPlacesCellsByCornerAxisAndConstraint) {
    struct Case {
        const char* name;
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::Axis axis;
        GridLayoutGroup::Constraint constraint;
        // The cell (column, row) of children 0..4.
        std::vector<std::pair<int, int>> cells;
    };
    using G = GridLayoutGroup;
    const Case cases[] = {
        {"flexible, rows first", G::Corner::UpperLeft, G::Axis::Horizontal, G::Constraint::Flexible,
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
        {"two columns", G::Corner::UpperLeft, G::Axis::Horizontal, G::Constraint::FixedColumnCount,
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
        {"columns first, from the upper right", G::Corner::UpperRight, G::Axis::Vertical, G::Constraint::FixedRowCount,
         {{2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}}},
    };
    // Flexible fits three columns, as 3 * 100 + 2 * 10 = 320. In the last case two rows are filled
    // column by column from the right, so five children need three columns, and the fifth lands
    // alone in the leftmost one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Room for three 100-wide cells with 10 between them.
        engine::GameObject& grid = Ui(c.name, nullptr, {320, 400});
        auto& g = grid.AddComponent<GridLayoutGroup>();
        g.cellSize = {100, 50};
        g.spacing = {10, 5};
        g.startCorner = c.corner;
        g.startAxis = c.axis;
        g.constraint = c.constraint;
        // Set for all cases, although the flexible grid must not be bound by it: its first row
        // holds three cells.
        g.constraintCount = 2;
        // The odd starting size shows that the grid overwrites a child's size with cellSize.
        for (int i = 0; i < 5; ++i) Ui("C" + std::to_string(i), &grid, {7, 7});
        LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
        for (int i = 0; i < 5; ++i) {
            RectTransform& rt = R(*grid.Child(i));
            EXPECT_EQ(rt.Size(), (Vector2{100, 50}));
            // The grid is centred on its pivot, so adding half its width, 160, measures from the
            // left edge, and subtracting from half its height, 200, measures down from the top.
            // One step is cell plus spacing: 110 across and 55 down. Cell (0, 2) is thus expected
            // at left 0, top 110.
            const float left = rt.LocalPosition().x + rt.GetRect().x + 160;
            const float top = 200 - (rt.LocalPosition().y + rt.GetRect().yMax());
            EXPECT_FLOAT_EQ(left, 110.0f * static_cast<float>(c.cells[i].first)) << "child " << i;
            EXPECT_FLOAT_EQ(top, 55.0f * static_cast<float>(c.cells[i].second)) << "child " << i;
        }
    }
}

TEST_F(LayoutTest, FitterSizesToALabelAndTheCanvasLaysOutOnItsFrame) {
    engine::GameObject& go = Ui("Label", nullptr, {10, 10});
    Label& label = go.AddComponent<Label>();
    label.SetFontSize(20);
    // With wrapping on, the starting width of 10 could break the text before the fitter has
    // widened the rectangle.
    label.SetWrapping(false);
    auto& fitter = go.AddComponent<ContentSizeFitter>();
    fitter.horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    fitter.SetDirty();
    label.SetText("abcd");
    canvas->Frame();
    // Built-in measures: 10 per narrow character, 24 per line.
    EXPECT_EQ(R(go).Size(), (Vector2{40, 24}));
    // SetText alone must mark the layout as pending, since nothing else does so before the next
    // frame. The longest line sets the width, 6 * 10 = 60, and two lines make 48.
    label.SetText("abcdef\nx");
    EXPECT_EQ(R(go).Size(), (Vector2{40, 24})) << "laid out on the next frame, not at once";
    canvas->Frame();
    EXPECT_EQ(R(go).Size(), (Vector2{60, 48}));
}

TEST_F(LayoutTest, GroupOfFittedLabelsFollowsTheirText) {
    engine::GameObject& row = Ui("Row", nullptr, {300, 50});
    auto& group = row.AddComponent<HorizontalLayoutGroup>();
    // The labels have no fitter of their own: the group reads their preferred widths and writes
    // them as sizes.
    group.childControlWidth = true;
    group.childForceExpandWidth = false;
    group.spacing = 5;
    Label& a = Ui("A", &row).AddComponent<Label>();
    Label& b = Ui("B", &row).AddComponent<Label>();
    a.SetFontSize(20);
    b.SetFontSize(20);
    a.SetText("aa");
    b.SetText("bbbb");
    canvas->Frame();
    EXPECT_FLOAT_EQ(R(a.GetGameObject()).Size().x, 20);
    EXPECT_FLOAT_EQ(R(b.GetGameObject()).Size().x, 40);
    // The row's left edge is at -150; B follows A's 20 and the gap of 5.
    EXPECT_FLOAT_EQ(R(b.GetGameObject()).LocalPosition().x + R(b.GetGameObject()).GetRect().x, -150 + 25);
}

TEST_F(LayoutTest, ContentSizeRectTransformSumsActiveChildrenAndGroupSpacingOnce) {
    engine::GameObject& holder = Ui("Holder", nullptr, {0, 40});
    holder.AddComponent<HorizontalLayoutGroup>().spacing = 20;
    Ui("A", &holder, {100, 10});
    Ui("B", &holder, {50, 10}).SetActive(false);
    Ui("C", &holder, {30, 10});
    // The holder starts at width 0 and must reach 160: 100 + 30 for the active children, 20 for
    // the group's spacing and 10 for spacingX. The hidden B would add at least its own 50. The
    // height is not fitted and stays 40.
    auto& sizer = holder.AddComponent<ContentSizeRectTransform>();
    sizer.spacingX = 10;
    sizer.SetFitHorizontal();
    EXPECT_FLOAT_EQ(R(holder).SizeDelta().x, 160);
    EXPECT_FLOAT_EQ(R(holder).SizeDelta().y, 40);
    EXPECT_TRUE(sizer.LayoutPending()) << "the layout is repeated a frame later";
}

TEST_F(LayoutTest, ContentSizeRectTransformMeasuresFittedChildrenFirst) {
    engine::GameObject& holder = Ui("Holder", nullptr, {0, 40});
    engine::GameObject& text = Ui("Text", &holder, {5, 10});
    Label& label = text.AddComponent<Label>();
    label.SetFontSize(20);
    label.SetWrapping(false);
    label.SetText("abcdefgh");  // 80 wide
    text.AddComponent<ContentSizeFitter>().horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto& sizer = holder.AddComponent<ContentSizeRectTransform>();
    // No frame has run, so the text is still 5 wide here. The sizer has to let the child's fitter
    // work first, or it would sum the old width instead of 8 * 10 = 80.
    sizer.SetFitHorizontal();
    EXPECT_FLOAT_EQ(R(holder).SizeDelta().x, 80);
}

}  // namespace
}  // namespace cb::platform::ui::test
