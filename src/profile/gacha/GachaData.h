#pragma once
// One entry of a draw pool: what is obtained, its weight and the display percentage the odds
// table computes for it.

#include <cstdint>
#include <utility>

#include "text/tokens/ObtainableItem.h"

namespace cb::profile {

class GachaData {
public:
    GachaData(cb::text::ObtainableItem item, int32_t weight) : item_(std::move(item)), weight_(weight) {}

    const cb::text::ObtainableItem& Item() const { return item_; }
    int32_t Weight() const { return weight_; }
    float Percent() const { return percent_; }
    // Percent = itemWeight / totalWeight * 100; 0 when totalWeight is below 1.
    void SetCalcPercent(int64_t totalWeight, int32_t itemWeight) {
        percent_ = totalWeight < 1 ? 0.0f : static_cast<float>(itemWeight) / static_cast<float>(totalWeight) * 100.0f;
    }

    friend bool operator==(const GachaData& a, const GachaData& b) {
        return a.item_ == b.item_ && a.weight_ == b.weight_;
    }

private:
    cb::text::ObtainableItem item_;
    int32_t weight_;
    float percent_ = 0.0f;
};

}  // namespace cb::profile
