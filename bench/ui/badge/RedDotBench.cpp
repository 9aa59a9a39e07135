// One leaf change in a badge tree of a root, 10 tabs and 100 leaves (111 badges): the leaf
// refreshes, its tab re-asks its 10 leaves, the root re-asks the whole tree.
//   RedDotRefresh      a leaf switching on and off, every change climbing to the root; should
//                      stay under 50 us per change.
//   RedDotRefreshQuiet a leaf changing while another leaf of its tab stays lit: the climb
//                      stops at the tab.
// Run: build/bench/ui/badge/ui_badge_bench

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "ui/badge/RedDot.h"

namespace {

using namespace cb;

class Switch final : public ui::RedDotCondition {
public:
    bool Evaluate() override { return on; }
    void Subscribe(std::function<void()> callback) override { notify = std::move(callback); }
    void Unsubscribe() override { notify = nullptr; }
    void Set(bool value) {
        on = value;
        notify();
    }
    bool on = false;
    std::function<void()> notify;
};

struct Tree {
    platform::engine::World world;
    std::vector<std::shared_ptr<Switch>> leaves;

    Tree() {
        ui::RedDotRegistry::ClearStatics();
        Add("root", "root", "", nullptr);
        for (int t = 0; t < 10; ++t) {
            const std::string tab = "tab" + std::to_string(t);
            Add(tab, tab, "root", nullptr);
            for (int l = 0; l < 10; ++l) {
                auto leaf = std::make_shared<Switch>();
                leaves.push_back(leaf);
                Add(tab + "_" + std::to_string(l), "", tab, leaf);
            }
        }
    }
    ~Tree() { ui::RedDotRegistry::ClearStatics(); }

    void Add(const std::string& name, const std::string& node, const std::string& parent,
             std::shared_ptr<Switch> condition) {
        platform::engine::GameObject& go = world.CreateGameObject(name);
        go.SetActive(false);
        auto& dot = go.AddComponent<ui::RedDot>();
        dot.SetNodeName(node);
        dot.SetParentName(parent);
        if (condition) dot.SetConditions({condition});
        go.SetActive(true);
    }
};

// Toggles leaf 55 (tab 5); with a lit sibling the change stops climbing at the tab.
void ToggleLeaf(benchmark::State& state, bool litSibling) {
    Tree tree;
    if (litSibling) tree.leaves[50]->Set(true);
    Switch& leaf = *tree.leaves[55];
    bool on = false;
    for (auto _ : state) {
        on = !on;
        leaf.Set(on);
    }
}

void RedDotRefresh(benchmark::State& state) { ToggleLeaf(state, false); }
BENCHMARK(RedDotRefresh);

void RedDotRefreshQuiet(benchmark::State& state) { ToggleLeaf(state, true); }
BENCHMARK(RedDotRefreshQuiet);

}  // namespace
