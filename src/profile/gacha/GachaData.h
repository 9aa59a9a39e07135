#pragma once
// One entry of a draw pool: what is obtained and its weight.

#include <cstdint>
#include <utility>

#include "text/tokens/ObtainableItem.h"

namespace cb::profile {

class GachaData {
public:
    GachaData(cb::text::ObtainableItem item, int32_t weight) : item_(std::move(item)), weight_(weight) {}

    const cb::text::ObtainableItem& Item() const { return item_; }
    int32_t Weight() const { return weight_; }

    friend bool operator==(const GachaData&, const GachaData&) = default;

private:
    cb::text::ObtainableItem item_;
    int32_t weight_;
};

}  // namespace cb::profile
