// A bound child by enumeration value, as screens read them in per-frame code:
//   UIBaseGet          Get<Image> of one of four bound kinds; should stay under 20 ns.
//   DirectFieldBaseline  the same child through a pointer the view keeps itself.
// Run: build/bench/ui/framework/ui_framework_bench

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>

#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "ui/framework/UIBase.h"

namespace {

using namespace cb;

// Supplies the enumerations that Bind and Get take as keys. Each BindingNames friend is found
// through its enum argument and lists the enumerators' names in declaration order, so index i
// names the enumerator of value i. Adding or moving an enumerator means changing its array in
// step.
class BenchView final : public ui::UIFrame {
public:
    enum class UIImageE { A, B, C, D, E, F, G, H };
    friend constexpr auto BindingNames(UIImageE) {
        return std::to_array<std::string_view>({"A", "B", "C", "D", "E", "F", "G", "H"});
    }
    enum class UITextE { A_T, B_T };
    friend constexpr auto BindingNames(UITextE) { return std::to_array<std::string_view>({"A_T", "B_T"}); }
    enum class CanvasE { UIImage };
    friend constexpr auto BindingNames(CanvasE) { return std::to_array<std::string_view>({"UIImage"}); }
    enum class GroupE { A };
    friend constexpr auto BindingNames(GroupE) { return std::to_array<std::string_view>({"A"}); }
};

struct Fixture {
    platform::engine::World world;
    // Points at a component that lives in world, so it is valid only as long as the fixture.
    BenchView* view = nullptr;
    Fixture() {
        platform::engine::GameObject& root = world.CreateGameObject("View");
        platform::ui::RectTransform::Of(root);
        root.AddComponent<platform::ui::Canvas>();
        // These names must match UIImageE, because the view is given no other link to the
        // children. Each child carries an Image and a CanvasGroup, so one name can serve more than
        // one bound kind.
        for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H"}) {
            platform::engine::GameObject& child = world.CreateGameObject(name, &root);
            child.AddComponent<platform::ui::Image>();
            child.AddComponent<platform::ui::CanvasGroup>();
            world.CreateGameObject("T", &child).AddComponent<platform::ui::Label>();
        }
        // The view is added and bound only after the whole tree stands, so there are children to
        // find.
        view = &root.AddComponent<BenchView>();
        view->Bind<platform::ui::Label, BenchView::UITextE>();
        view->Bind<platform::ui::Canvas, BenchView::CanvasE>();
        view->Bind<platform::ui::CanvasGroup, BenchView::GroupE>();
        view->Bind<platform::ui::Image, BenchView::UIImageE>();  // the last of four kinds
    }
};

void BM_UIBaseGet(benchmark::State& state) {
    Fixture f;
    int i = 0;
    for (auto _ : state) {
        // The mask keeps the key within the eight enumerators: i = 9 gives 1, which is B.
        // DoNotOptimize keeps the unused result from being dropped.
        benchmark::DoNotOptimize(f.view->Get<platform::ui::Image>(static_cast<BenchView::UIImageE>(i & 7)));
        ++i;
    }
}
BENCHMARK(BM_UIBaseGet);

void BM_DirectFieldBaseline(benchmark::State& state) {
    Fixture f;
    std::array<platform::ui::Image*, 8> images{};
    // All eight lookups are done before the timed loop, which leaves only the array read to
    // measure.
    for (int k = 0; k < 8; ++k) images[static_cast<size_t>(k)] = f.view->Get<platform::ui::Image>(static_cast<BenchView::UIImageE>(k));
    int i = 0;
    for (auto _ : state) {
        // Uses the same mask and counter as BM_UIBaseGet, so the two figures differ by the cost of
        // Get.
        benchmark::DoNotOptimize(images[static_cast<size_t>(i & 7)]);
        ++i;
    }
}
BENCHMARK(BM_DirectFieldBaseline);

}  // namespace
