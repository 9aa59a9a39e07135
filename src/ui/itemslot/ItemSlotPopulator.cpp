/*
 * Builds a row of slots one at a time through the asset service, awaiting each object before
 * requesting the next, so the row fills in index order. Each respawn takes a new version number,
 * clears the present row and compares numbers after every await; only the holder of the latest
 * number goes on adding slots.
 */
#include "ui/itemslot/ItemSlotPopulator.h"

#include <stdexcept>

#include "managers/assets/IAddressableService.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "ui/itemslot/ItemSlotView.h"
#include "ui/itemslot/ItemSlotViewModel.h"

namespace cb::ui {

ItemSlotPopulator::ItemSlotPopulator(managers::IAddressableService* addressable, std::string slotAddress,
                                     platform::engine::GameObject* parent, Configure configureEach, Configure configureNew)
    : addressable_(addressable),
      slotAddress_(std::move(slotAddress)),
      parent_(parent),
      configureEach_(std::move(configureEach)),
      configureNew_(std::move(configureNew)) {
    if (!addressable_) throw std::invalid_argument("addressable");
}

void ItemSlotPopulator::DestroyAll() {
    for (ItemSlotView* v : views_)
        if (v) addressable_->Destroy(&v->GetGameObject());
    views_.clear();
}

platform::async::Task<bool> ItemSlotPopulator::RespawnAsync(int count, Factory factory, platform::async::CancellationToken ct) {
    // With two overlapping calls, the first holds 1 and the second 2; on resuming, the first sees
    // 2 and stops.
    const int version = ++version_;
    // The slots unbind their models themselves as they are destroyed.
    DestroyAll();
    for (int i = 0; i < count; ++i) {
        platform::engine::GameObject* go = co_await addressable_->InstantiateAsync(slotAddress_, parent_, false, ct);
        ct.ThrowIfCancellationRequested();
        // The row now belongs to the newer call, so only the object just made is destroyed here
        // and views_ is not touched.
        if (version_ != version) {
            if (go) addressable_->Destroy(go);
            co_return false;
        }
        ItemSlotView* view = go ? go->GetComponent<ItemSlotView>() : nullptr;
        if (!view) {
            log::Error("[ItemSlotPopulator] \"" + slotAddress_ + "\" gave no item slot view");
            if (go) addressable_->Destroy(go);
            // A skipped slot makes Views() shorter than count, so a position there can differ from
            // the factory's index.
            continue;
        }
        // Clears any earlier binding even when the factory is empty or returns no model.
        view->Deinitialize();
        if (factory)
            if (std::unique_ptr<ItemSlotViewModel> vm = factory(i)) view->Initialize(std::move(vm));
        if (configureEach_) configureEach_(*view);
        if (configureNew_) configureNew_(*view);
        views_.push_back(view);
    }
    co_return true;
}

}  // namespace cb::ui
