/*
 * Runs a UIScrollView inside a hand-built canvas, ScrollRect and scrollbar, with cells from a fake
 * asset source, and checks how few cells it makes and which item each one shows. Set fills the
 * list and the tests then read it back through ActiveCells and Shown. After a scroll, Settle must
 * run before the cells are read, since moving the position alone does not refill them. Only the
 * entry animation test needs a loop, a clock and tweens, and it builds its own. The expected
 * numbers follow from a 1000 high view and a 300 pitch, so a change of size in SetUp changes
 * nearly all of them.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/Tween.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "tests/fixtures/UiFrameworkFakes.h"
#include "ui/framework/UIScrollView.h"

namespace cb::ui::test {
namespace {

// The index is the item's identity: a cell copies it when it is filled, so a test can tell which
// item a reused cell now stands for.
struct Item final : IScrollData {
    explicit Item(int i) : index(i) {}
    int index;
};

// The cast in Setting is unchecked, so a list shown through this cell may hold nothing but Item
// objects.
class ItemCell final : public UIScrollViewStruct {
public:
    // Stays -1 until the first Setting, the same value Shown gives for an index without a cell.
    int shown = -1;
    void Setting(IScrollData& data) override { shown = static_cast<Item&>(data).index; }
};

class UIScrollViewTest : public ::testing::Test {
protected:
    platform::engine::World world;
    // Built from the world, so it has to be declared after it.
    FakeAssets assets{world};
    platform::engine::GameObject* list = nullptr;
    UIScrollView* view = nullptr;
    platform::ui::ScrollRect* scroll = nullptr;
    platform::ui::Scrollbar* bar = nullptr;

    // A 1080 x 1000 list whose cells are 260 x 260 (pitch 300 with spacing 40).
    void SetUp() override {
        platform::engine::GameObject& canvas = world.CreateGameObject("Canvas");
        platform::ui::RectTransform::Of(canvas);
        canvas.AddComponent<platform::ui::Canvas>().SetScreenSize({1080, 2000});
        list = &world.CreateGameObject("List", &canvas);
        platform::ui::RectTransform::Of(*list).SetSizeDelta({1080, 1000});
        platform::engine::GameObject& content = world.CreateGameObject("Content", list);
        scroll = &list->AddComponent<platform::ui::ScrollRect>();
        scroll->SetContent(&platform::ui::RectTransform::Of(content));
        platform::engine::GameObject& barObject = world.CreateGameObject("Bar", list);
        platform::ui::RectTransform::Of(barObject);
        bar = &barObject.AddComponent<platform::ui::Scrollbar>();
        scroll->SetVerticalScrollbar(bar);
        view = &list->AddComponent<UIScrollView>();
        view->SetAssets(&assets);
        // The key must match the template name that Set passes. The missing template test relies
        // on "Cells/Missing" having no entry here.
        assets.factories["Cells/Item"] = [](platform::engine::World& w, platform::engine::GameObject* parent) {
            platform::engine::GameObject& go = w.CreateGameObject("Item", parent);
            platform::ui::RectTransform::Of(go).SetSizeDelta({260, 260});
            go.AddComponent<ItemCell>();
            return &go;
        };
    }
    // Items are numbered from 0 in list order, so a correctly filled cell shows the same number as
    // its place in the list.
    static std::vector<std::shared_ptr<IScrollData>> Items(int n) {
        std::vector<std::shared_ptr<IScrollData>> out;
        for (int i = 0; i < n; ++i) out.push_back(std::make_shared<Item>(i));
        return out;
    }
    // The fake assets let the task finish within the call, so the cells can be read straight
    // afterwards. A failed ASSERT_TRUE leaves only this helper, and the calling test runs on.
    void Set(int items, int span = 3, UIScrollView::Corner corner = UIScrollView::Corner::Middle) {
        auto task = view->UISetAsync(UIScrollView::Axis::Vertical, "Cells/Item", Items(items), 0, span, corner, 40, 40, 0, 150);
        ASSERT_TRUE(task.IsCompletedSuccessfully());
    }
    // Cards also holds cells kept hidden from a larger earlier set, so the active ones are counted
    // apart from CardCount.
    int ActiveCells() const {
        int n = 0;
        for (auto* c : view->Cards()) n += c->GetGameObject().ActiveSelf();
        return n;
    }
    // Scroll and let the bar and the list follow, as a frame would.
    void Settle() {
        scroll->Tick(0);
        view->Recycle();
    }
    // Gives -1 when no visible cell stands for the index. Otherwise it gives what the cell was
    // last filled with, which exposes a cell that was moved but not refilled.
    int Shown(int index) const {
        auto* cell = static_cast<ItemCell*>(view->FindVisibleStruct(index));
        return cell ? cell->shown : -1;
    }
};

TEST_F(UIScrollViewTest, ItMakesSpanTimesViewOverPitchPlusFourCellsAtMost) {
    struct Case {
        int items, span, cells;
    };
    // The view holds 1000 / 300 = 3.33 lines, rounded up to 4, and 4 more make 8. Span 3 gives 8 *
    // 3 = 24 cells, and span 0 counts as 1 and gives 8. Ten items need only 10 cells.
    const Case cases[] = {{100, 3, 24}, {10, 3, 10}, {100, 0, 8}, {100, 1, 8}, {0, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.items << " items, span " << c.span);
        Set(c.items, c.span);
        EXPECT_EQ(ActiveCells(), c.cells);
    }
    // The largest set came first, so the later ones reuse its 24 cells and the total never grows,
    // even after the empty set.
    EXPECT_EQ(view->CardCount(), 24) << "cells of earlier sets are kept";
}

TEST_F(UIScrollViewTest, MiddleCentresTheLineAndTheContentFitsTheRows) {
    Set(100);
    const auto& cards = view->Cards();
    const float w = 260;
    // Three cells and two gaps are 3 * 260 + 2 * 40 = 860 wide, so the line runs from -430 to 430
    // around the centre. The position is the cell's left edge, hence the added width for the last
    // cell of the line.
    EXPECT_FLOAT_EQ(platform::ui::RectTransform::Of(cards[0]->GetGameObject()).AnchoredPosition().x, -1.5f * w - 40);
    EXPECT_FLOAT_EQ(platform::ui::RectTransform::Of(cards[2]->GetGameObject()).AnchoredPosition().x + w, 1.5f * w + 40);
    EXPECT_FLOAT_EQ(platform::ui::RectTransform::Of(cards[3]->GetGameObject()).AnchoredPosition().y, -150 - 300);
    // 100 items in lines of 3 need 34 rows of 300, and the padding of 150 above and below adds
    // 300, which makes 10500.
    EXPECT_FLOAT_EQ(scroll->Content()->SizeDelta().y, 300 * 34 + 300);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f) << "the first item is at the top";

    // With no rows only the two paddings remain, and the normalized position of index 0 must still
    // be a usable number, the top.
    Set(0);
    EXPECT_FLOAT_EQ(scroll->Content()->SizeDelta().y, 300);
    EXPECT_EQ(ActiveCells(), 0);
    EXPECT_FLOAT_EQ(view->GetNormalizedPos(0), 1.0f);
}

TEST_F(UIScrollViewTest, ScrollingRecyclesCellsToTheItemsOfTheirNewPlaces) {
    Set(100);
    Settle();
    const int activeAtTop = ActiveCells();
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Shown(i), i) << "every item of the first four rows has a cell";
    view->ScrollToIndex(50);
    Settle();
    EXPECT_EQ(Shown(50), 50);
    // Items 48 to 50 share row 16, so the whole line must have been refilled and not just the
    // target.
    EXPECT_EQ(Shown(48), 48);
    EXPECT_EQ(ActiveCells(), 24);
    view->ScrollToIndex(1000);  // beyond: the last item
    Settle();
    EXPECT_EQ(Shown(99), 99);
    // Item 99 stands alone in the last row, and the spare rows after it have no items to show.
    EXPECT_LT(ActiveCells(), 24) << "cells past the last item are hidden";
    view->ScrollToIndex(-5);  // before: the first item
    Settle();
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Shown(i), i);
    EXPECT_EQ(ActiveCells(), activeAtTop) << "hidden cells come back when they jump into range";
    EXPECT_EQ(view->CardCount(), 24);
}

TEST_F(UIScrollViewTest, WithoutAScrollbarTheFirstCellsStayAndAMissingTemplateLeavesTheListEmpty) {
    scroll->SetVerticalScrollbar(nullptr);
    Set(100);
    view->ScrollToIndex(50);
    Settle();
    // The scroll position has changed, but without a bar the cells are not recycled: item 50 gets
    // none and item 0 keeps its own.
    EXPECT_EQ(Shown(50), -1);
    EXPECT_EQ(Shown(0), 0);

    platform::engine::GameObject& other = world.CreateGameObject("Other");
    platform::ui::RectTransform::Of(other).SetSizeDelta({500, 500});
    platform::engine::GameObject& content = world.CreateGameObject("Content", &other);
    other.AddComponent<platform::ui::ScrollRect>().SetContent(&platform::ui::RectTransform::Of(content));
    auto& empty = other.AddComponent<UIScrollView>();
    empty.SetAssets(&assets);
    log::LogCapture capture;
    // A failed load still completes the task. The list stays empty and the error is logged once,
    // with the template's name.
    auto task = empty.UISetAsync(UIScrollView::Axis::Vertical, "Cells/Missing", Items(5), 0, 1, UIScrollView::Corner::Left, 0, 0, 0, 0);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(empty.CardCount(), 0);
    EXPECT_EQ(capture.Count(log::Level::Error, "[UIScrollView] The cell template failed to load: Cells/Missing"), 1);
}

TEST_F(UIScrollViewTest, ScrollToChildCentresTheRectangleWhereTheContentAllows) {
    Set(100);
    struct Case {
        float childY;  // the child's top-left y in the content (0 is the top)
        float expected;
    };
    // Content 10500 tall, view 1000: free 9500; the formula centres the child's point.
    const Case cases[] = {{-150, 1.0f}, {-5250, (-5250 + 10500 - 500) / 9500.0f}, {-10400, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.childY);
        platform::engine::GameObject& marker = world.CreateGameObject("Marker", &scroll->Content()->GetGameObject());
        platform::ui::RectTransform& rt = platform::ui::RectTransform::Of(marker);
        // Anchored to the content's top edge, so that childY counts down from the top as the cases
        // assume.
        rt.SetAnchors({0.5f, 1}, {0.5f, 1});
        rt.SetAnchoredPosition({0, c.childY});
        view->ScrollToChild(&rt);
        EXPECT_NEAR(scroll->VerticalNormalizedPosition(), c.expected, 1e-4f);
        world.Destroy(marker);
        world.EndFrame();
    }
    view->ScrollToChild(nullptr);  // nothing happens
}

TEST_F(UIScrollViewTest, TheEntryAnimationFadesTheCellsInOneAfterAnotherAndARestartBeginsAgain) {
    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
    platform::async::CurrentSchedulerScope scope(loop.Scheduler());
    platform::anim::TweenManager tweens;
    // Held for the whole test to keep the tweens ticking with the loop. Declared after both, it is
    // destroyed before them.
    Subscription ticking = tweens.AttachTo(loop);
    view->SetTweens(&tweens);
    view->SetPlayAni(true);
    // The tweens and the play flag are set before this call, because the cells are faded out as
    // part of filling the list.
    Set(5);
    auto alpha = [&](int i) { return view->Cards()[static_cast<size_t>(i)]->CanvasGroup()->Alpha(); };
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(alpha(i), 0.0f);
    clock.AdvanceSeconds(0.02);
    EXPECT_GT(alpha(0), 0.0f) << "the first cell fades in at once";
    EXPECT_FLOAT_EQ(alpha(1), 0.0f) << "the next one 0.03 s later";
    // The last of the five cells starts 4 * 0.03 = 0.12 s in, so by 0.52 s all the fades are over.
    clock.AdvanceSeconds(0.5);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(alpha(i), 1.0f);

    view->PlayAniCr();
    // Starts at cell 1: the first cell has no delay, and its alpha right after the restart is left
    // unchecked.
    for (int i = 1; i < 5; ++i) EXPECT_FLOAT_EQ(alpha(i), 0.0f);
    clock.AdvanceSeconds(0.5);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(alpha(i), 1.0f);
}

}  // namespace
}  // namespace cb::ui::test
