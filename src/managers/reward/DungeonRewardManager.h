#pragma once
// The dungeon-reward service: a plain list of rewards in the order they were added.

#include <vector>

#include "managers/reward/IDungeonRewardService.h"

namespace cb::managers {

class DungeonRewardManager final : public IDungeonRewardService {
public:
    std::vector<text::ObtainableItem>& Data() override { return data_; }
    void Clear() override { data_.clear(); }
    void Add(const text::ObtainableItem& item) override { data_.push_back(item); }
    // Also right when items is Data() itself (the list doubled, as the ad doubling asks).
    void AddRange(const std::vector<text::ObtainableItem>& items) override;

private:
    std::vector<text::ObtainableItem> data_;
};

}  // namespace cb::managers
