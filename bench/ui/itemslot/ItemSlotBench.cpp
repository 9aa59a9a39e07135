// Binding a slot view model to a slot view, as a reward grid or a scrolled list does per cell:
//   ItemSlotBind        a reward view model bound to a view (twenty roles painted, the click
//                       wired) and unbound again; should stay under 20 us.
//   ItemSlotBuildBind   the same with the view model built from its item each time.
// The view stores what it is given, so the figure is the view model's side of the binding.
//   ItemSlotBindComponent  the reward view model bound to the slot component with every part
//                       present (labels, icon fitted through the atlas, marks), then unbound.
// Run: build/bench/ui/itemslot/ui_itemslot_bench

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "tests/fixtures/ItemSlotDoubles.h"
#include "text/tokens/IObtainableLookup.h"
#include "text/tokens/ObtainableItem.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "ui/itemslot/IItemSlotView.h"
#include "ui/itemslot/ItemSlotView.h"
#include "ui/itemslot/ItemSlotViewModel.h"

namespace {

using namespace cb;

// Keeps the last value of each setter and draws nothing. Strings and optionals are copied into
// members, so those copies are part of the measured time.
class StoringView final : public ui::IItemSlotView {
public:
    void SetBgState(std::optional<tables::Grade> g) override { bg = g; }
    void SetEquipTypeState(std::optional<tables::EquipType> t) override { type = t; }
    // Each on/off setter owns one index of flags, from 0 here to 10 in SetLightOutlineVisible. A
    // new one needs the next free index and a larger array.
    void SetLevelVisible(bool v) override { flags[0] = v; }
    void SetLevel(const std::string& s) override { level = s; }
    void SetDisplayName(const std::string& s) override { name = s; }
    void SetEquipped(bool v) override { flags[1] = v; }
    void SetGradeLevelVisible(bool v) override { flags[2] = v; }
    void SetGradeLevel(const std::string& s) override { gradeLevel = s; }
    void SetIconVisible(bool v) override { flags[3] = v; }
    void SetIcon(const std::optional<text::IconRef>& i) override { icon = i; }
    void SetIconColor(const platform::ui::Color& c) override { color = c; }
    void SetBlackVisible(bool v) override { flags[4] = v; }
    void SetCheckVisible(bool v) override { flags[5] = v; }
    void SetLockVisible(bool v) override { flags[6] = v; }
    void SetReddotVisible(bool v) override { flags[7] = v; }
    void SetQuestVisible(bool v) override { flags[8] = v; }
    void SetCount(const std::string& s) override { count = s; }
    void SetProbability(const std::string& s) override { probability = s; }
    void SetUpgradeVisible(bool v) override { flags[9] = v; }
    void SetLightOutlineVisible(bool v) override { flags[10] = v; }
    platform::reactive::Subscription OnButtonClick(std::function<void()> handler) override {
        // One handler is held at a time, so a second registration replaces the first.
        click = std::move(handler);
        // The callback captures this, so the view must outlive the subscription. Both benchmarks
        // that use this view declare it outside the loop and the bindings inside it.
        return platform::reactive::Subscription([this] { click = nullptr; });
    }

    std::optional<tables::Grade> bg;
    std::optional<tables::EquipType> type;
    std::string level, name, gradeLevel, count, probability;
    std::optional<text::IconRef> icon;
    platform::ui::Color color;
    bool flags[11] = {};
    std::function<void()> click;
};

// Answers every lookup with the same Gem row, whatever the type or key, so no table needs loading
// and no search cost enters the figure.
class OneRowLookup final : public text::IObtainableLookup {
public:
    std::optional<text::ObtainableInfo> Find(text::ObtainableItemType, std::string_view) const override {
        text::ObtainableInfo info;
        info.Icon = text::IconRef{"Currency", "Gem"};
        info.DisplayName = "Gem";
        return info;
    }
    // This and the lookups below return null, so the view model has only the text and icon from
    // Find to work with.
    std::shared_ptr<const profile::Currency> CurrencyObject(std::string_view) const override { return nullptr; }
    std::shared_ptr<const domain::Equip> EquipObject(std::string_view) const override { return nullptr; }
    std::shared_ptr<const domain::Card> CardObject(std::string_view) const override { return nullptr; }
    std::shared_ptr<const domain::Buddy> BuddyObject(std::string_view) const override { return nullptr; }
    std::shared_ptr<const domain::RandomReward> RandomRewardObject(std::string_view) const override { return nullptr; }
};

void ItemSlotBind(benchmark::State& state) {
    ui::test::NullAtlas atlas;
    OneRowLookup lookup;
    // The view model is given pointers to the atlas and the lookup, which are declared first and
    // so outlive it.
    ui::CurrencyRewardSlotViewModel vm(&atlas, text::CurrencyValue("Gem", 1500), &lookup, true);
    StoringView view;
    for (auto _ : state) {
        platform::reactive::CompositeDisposable bindings;
        vm.BindTo(&view, bindings);
        // Reading through the stored count makes the binding's result observable, so the work
        // cannot be optimised away.
        benchmark::DoNotOptimize(view.count.data());
        // Disposing inside the loop puts unbinding in the measured time and ends this round's
        // bindings before the next BindTo.
        bindings.Dispose();
    }
}
BENCHMARK(ItemSlotBind);

void ItemSlotBuildBind(benchmark::State& state) {
    ui::test::NullAtlas atlas;
    OneRowLookup lookup;
    // The item is built once, outside the loop, so each iteration pays for the view model and its
    // binding but not for the item.
    const text::ObtainableItem item = text::ObtainableItem::FromCurrency(text::CurrencyValue("Gem", 1500));
    StoringView view;
    for (auto _ : state) {
        auto vm = ui::ItemSlotViewModels::ForReward(&atlas, item, &lookup);
        // Declared after vm and therefore destroyed before it, so the bindings end while the view
        // model still exists.
        platform::reactive::CompositeDisposable bindings;
        vm->BindTo(&view, bindings);
        benchmark::DoNotOptimize(view.count.data());
    }
}
BENCHMARK(ItemSlotBuildBind);

// A slot with every part the component looks for.
ui::ItemSlotView& FullSlot(platform::engine::World& world) {
    platform::engine::GameObject& go = world.CreateGameObject("Slot");
    platform::ui::RectTransform::Of(go).SetSizeDelta({180, 180});
    platform::engine::GameObject& content = world.CreateGameObject("Content", &go);
    platform::ui::RectTransform::Of(content);
    // Creates the eleven image parts directly under Content. Level and GradeLevel have to exist
    // before the next loop, which hangs their Text children on them.
    for (const char* part : {"Level", "GradeLevel", "Equipped", "Black", "Check", "Lock", "Reddot", "Quest", "Upgrade",
                             "LightOutline", "Icon"}) {
        platform::engine::GameObject& p = world.CreateGameObject(part, &content);
        platform::ui::RectTransform::Of(p);
        p.AddComponent<platform::ui::Image>();
    }
    // Adds the five labels. A name with a slash goes under an existing part, and one without goes
    // straight under Content.
    for (const char* part : {"Level/Text", "GradeLevel/Text", "Name", "Count", "Probability"}) {
        std::string path(part);
        platform::engine::GameObject* parent = &content;
        // Splits at the first slash: for "Level/Text" the cut is 5, the parent becomes the child
        // named "Level" and path becomes "Text". If no child has that name, the parent stays
        // Content.
        if (const size_t cut = path.find('/'); cut != std::string::npos) {
            for (int i = 0; i < content.ChildCount(); ++i)
                if (content.Child(i)->Name() == path.substr(0, cut)) parent = content.Child(i);
            path = path.substr(cut + 1);
        }
        platform::engine::GameObject& p = world.CreateGameObject(path, parent);
        platform::ui::RectTransform::Of(p);
        p.AddComponent<platform::ui::Label>();
    }
    // The component is added and initialised last, when every part it looks for is already in the
    // tree.
    auto& view = go.AddComponent<ui::ItemSlotView>();
    view.Initialize();
    return view;
}

void ItemSlotBindComponent(benchmark::State& state) {
    platform::engine::World world;
    ui::test::PlaceholderAtlas atlas;
    OneRowLookup lookup;
    ui::CurrencyRewardSlotViewModel vm(&atlas, text::CurrencyValue("Gem", 1500), &lookup, true);
    // The slot belongs to world, so this reference is good only while world lives; world is
    // declared first and destroyed last.
    ui::ItemSlotView& view = FullSlot(world);
    // Set once before the loop, so that the icon can be resolved from the first binding on and the
    // call itself is not timed.
    view.SetAtlas(&atlas);
    for (auto _ : state) {
        platform::reactive::CompositeDisposable bindings;
        vm.BindTo(&view, bindings);
        // Lets the view's address escape, so the compiler must assume that the component's state
        // is read.
        benchmark::DoNotOptimize(&view);
        bindings.Dispose();
    }
    // Reports how many parts the component found. A drop in this figure means the binding painted
    // less, which would make the time look better than it is.
    state.counters["parts"] = view.FoundPartCount();
}
BENCHMARK(ItemSlotBindComponent);

}  // namespace
