#pragma once
// Spawns a row of item slot views from one slot object under a parent and binds a view model
// to each. A respawn that a newer one overtakes stops at its next step and leaves the row to
// the newer one.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::platform::engine {
class GameObject;
}

namespace cb::managers {
class IAddressableService;
}

namespace cb::ui {

class ItemSlotView;
class ItemSlotViewModel;

class ItemSlotPopulator {
public:
    using Configure = std::function<void(ItemSlotView&)>;
    using Factory = std::function<std::unique_ptr<ItemSlotViewModel>(int index)>;

    // A missing asset service is a caller's fault: std::invalid_argument naming "addressable".
    ItemSlotPopulator(managers::IAddressableService* addressable, std::string slotAddress, platform::engine::GameObject* parent,
                      Configure configureEach = {}, Configure configureNew = {});

    const std::vector<ItemSlotView*>& Views() const { return views_; }

    // Replaces the row by count new slots, made one after another in index order; true when it
    // finished, false when a newer respawn overtook it (the slot it was making is destroyed).
    // A cancellation ends it cancelled; the slots made so far stay.
    platform::async::Task<bool> RespawnAsync(int count, Factory factory, platform::async::CancellationToken ct = {});
    void DestroyAll();

private:
    managers::IAddressableService* addressable_;
    std::string slotAddress_;
    platform::engine::GameObject* parent_;
    Configure configureEach_;
    Configure configureNew_;
    std::vector<ItemSlotView*> views_;
    int version_ = 0;
};

}  // namespace cb::ui
