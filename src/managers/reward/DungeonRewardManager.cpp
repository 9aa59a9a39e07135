#include "managers/reward/DungeonRewardManager.h"

namespace cb::managers {

void DungeonRewardManager::AddRange(const std::vector<text::ObtainableItem>& items) {
    // Inserting a vector's own range into it reads moved storage; copy first when they alias.
    if (&items == &data_) {
        const std::vector<text::ObtainableItem> copy = items;
        data_.insert(data_.end(), copy.begin(), copy.end());
        return;
    }
    data_.insert(data_.end(), items.begin(), items.end());
}

}  // namespace cb::managers
