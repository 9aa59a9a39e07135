// A recycling list of 10,000 items in three columns (1080 x 1600 view, 260 x 260 cells):
//   ScrollViewScroll  one frame of scrolling by 37 px (the bar follows, cells that left the band
//                     jump and are refilled); items are frames; should stay under 50 us.
//   ScrollViewIdle    a frame without scrolling; allocs_per_frame should be 0.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "tests/fixtures/UiFrameworkFakes.h"
#include "ui/framework/UIScrollView.h"

namespace {

using namespace cb;

struct Item final : ui::IScrollData {
    explicit Item(int i) : index(i) {}
    int index;
};

class ItemCell final : public ui::UIScrollViewStruct {
public:
    int shown = -1;
    // The cast is unchecked and holds because the list is filled with Item objects alone. Storing
    // the index is all the work a refill does here, so the figure is mostly the view's own.
    void Setting(ui::IScrollData& data) override { shown = static_cast<Item&>(data).index; }
};

struct List {
    platform::engine::World world;
    // Must stay declared after world, which it is constructed from; members are also destroyed in
    // reverse, so it goes first.
    ui::test::FakeAssets assets{world};
    platform::ui::ScrollRect* scroll = nullptr;
    ui::UIScrollView* view = nullptr;

    List() {
        platform::engine::GameObject& canvas = world.CreateGameObject("Canvas");
        platform::ui::RectTransform::Of(canvas);
        canvas.AddComponent<platform::ui::Canvas>().SetScreenSize({1080, 2160});
        platform::engine::GameObject& list = world.CreateGameObject("List", &canvas);
        platform::ui::RectTransform::Of(list).SetSizeDelta({1080, 1600});
        platform::engine::GameObject& content = world.CreateGameObject("Content", &list);
        scroll = &list.AddComponent<platform::ui::ScrollRect>();
        scroll->SetContent(&platform::ui::RectTransform::Of(content));
        platform::engine::GameObject& bar = world.CreateGameObject("Bar", &list);
        platform::ui::RectTransform::Of(bar);
        scroll->SetVerticalScrollbar(&bar.AddComponent<platform::ui::Scrollbar>());
        view = &list.AddComponent<ui::UIScrollView>();
        view->SetAssets(&assets);
        // Registered before UISetAsync, which asks for cells under this same key. Every cell gets
        // the 260 x 260 size and the ItemCell component here.
        assets.factories["Cells/Item"] = [](platform::engine::World& w, platform::engine::GameObject* parent) {
            platform::engine::GameObject& go = w.CreateGameObject("Item", parent);
            platform::ui::RectTransform::Of(go).SetSizeDelta({260, 260});
            go.AddComponent<ItemCell>();
            return &go;
        };
        std::vector<std::shared_ptr<ui::IScrollData>> items;
        for (int i = 0; i < 10000; ++i) items.push_back(std::make_shared<Item>(i));
        auto task = view->UISetAsync(ui::UIScrollView::Axis::Vertical, "Cells/Item", std::move(items), 0, 3,
                                     ui::UIScrollView::Corner::Middle, 40, 40, 0, 150);
        (void)task;
        // Runs one frame during construction, so the first pass over the new list falls outside
        // the timed loops.
        Frame();
    }
    // One frame's work in a fixed order: the scroll rect ticks first, so what it moves is settled
    // before the view recycles cells.
    void Frame() {
        scroll->Tick(0);
        view->Recycle();
    }
};

void BM_ScrollViewScroll(benchmark::State& state) {
    List list;
    float y = 0;
    // The furthest offset is the content height less the 1600 of the list's own height. A content
    // height of 10,000 would give 8,400.
    const float end = list.scroll->Content()->SizeDelta().y - 1600;
    for (auto _ : state) {
        y += 37;
        // Returns to the top once the end is passed: with an end of 8,400, a y of 8,390 becomes
        // 8,427 and then 0. That one frame jumps the whole list instead of moving 37 px.
        if (y > end) y = 0;
        list.scroll->SetContentAnchoredPosition({0, y});
        list.Frame();
    }
    // Counts one item per iteration, so the reported items per second are frames per second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ScrollViewScroll);

void BM_ScrollViewIdle(benchmark::State& state) {
    List list;
    // Moves away from the top once, before measuring. The lambda below calls Frame alone and
    // leaves the position as it is.
    list.scroll->SetContentAnchoredPosition({0, 5000});
    bench::ReportFrameAllocations(state, [&] { list.Frame(); });
}
BENCHMARK(BM_ScrollViewIdle);

}  // namespace
