/*
 * Computes slot positions for a grid hanging from the top centre of its root, then switches the
 * slots on one after another. Layout is plain arithmetic on the first measurable slot's size,
 * while RevealAsync is a coroutine that holds weak references across its waits. Layout does not
 * activate anything, so it can run while the slots are still hidden.
 */
#include "ui/reward/RewardSlotGrid.h"

#include "platform/async/Awaitables.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/RectTransform.h"
#include "ui/itemslot/ItemSlotView.h"
#include "ui/itemslot/ItemSlotViewModel.h"

namespace cb::ui {

void RewardSlotGrid::Layout(const std::vector<ItemSlotView*>& views, int count, platform::ui::RectTransform* cellRoot,
                            Vector2 cellSpacing, int maxColumns, float topPadding, float bottomPadding) {
    if (count < 1 || !cellRoot) return;
    platform::ui::RectTransform* first = nullptr;
    // A view without a RectTransform leaves first null and the search goes on, so the size comes
    // from the first view that has one.
    for (ItemSlotView* v : views)
        if (v && (first = platform::ui::RectTransform::Find(v->GetGameObject()))) break;
    if (!first) return;
    const float w = first->Size().x, h = first->Size().y;
    if (w <= 0 || h <= 0) return;
    const int c = std::max(1, maxColumns);
    // Rounds up: 7 slots in 5 columns give (7 + 4) / 5 = 2 rows.
    const int r = (count + c - 1) / c;
    cellRoot->SetSizeWithCurrentAnchors(1, static_cast<float>(r) * h + topPadding + cellSpacing.y * static_cast<float>(r - 1) +
                                               bottomPadding);
    // Both limits matter: the root's height follows count, but there may be fewer views than that.
    for (int i = 0; i < count && i < static_cast<int>(views.size()); ++i) {
        if (!views[static_cast<size_t>(i)]) continue;
        platform::ui::RectTransform* rt = platform::ui::RectTransform::Find(views[static_cast<size_t>(i)]->GetGameObject());
        if (!rt) continue;
        rt->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetSizeDelta({w, h});
        rt->SetLocalScale(Vector3::One());
        const int row = i / c, column = i % c;
        // Only the last row can be short: with 7 slots in 5 columns, row 1 holds 7 - 5 = 2.
        const int n = row == r - 1 ? count - row * c : c;
        // Offset of the slot's centre from the row's middle. For w = 100, spacing 9 and n = 2 the
        // row is 209 wide, giving 50 - 104.5 = -54.5 and 159 - 104.5 = 54.5.
        const float x = w / 2 + (cellSpacing.x + w) * static_cast<float>(column) -
                        (w * static_cast<float>(n) + cellSpacing.x * static_cast<float>(n - 1)) / 2;
        // Negative because the anchor is the root's top edge and y grows upwards.
        const float y = -topPadding - (cellSpacing.y + h) * static_cast<float>(row) - h / 2;
        rt->SetAnchoredPosition({x, y});
    }
}

platform::async::Task<void> RewardSlotGrid::RevealAsync(std::vector<ItemSlotView*> views, double staggerSeconds,
                                              platform::async::CancellationToken ct) {
    // A slot may go away while the reveal waits (a newer build, the screen closing).
    std::vector<platform::engine::Ref<ItemSlotView>> refs(views.begin(), views.end());
    for (const platform::engine::Ref<ItemSlotView>& ref : refs) {
        ItemSlotView* view = ref.Get();
        if (!view) continue;
        view->GetGameObject().SetActive(true);
        if (auto* reward = dynamic_cast<RewardSlotViewModel*>(view->ViewModel())) {
            view->PlayIntro(0.0f, false);
            reward->Show();
            view->PlayParticle();
        }
        // The wait also follows the last slot, so the caller sees the end one stagger after it
        // appears.
        co_await platform::async::Delay(staggerSeconds, ct);
    }
}

}  // namespace cb::ui
