#pragma once
// What rule code reads of the abilities the player owns for good.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Subscription.h"

namespace cb::player {

class IReadOnlyUserAbilityData {
public:
    using AbilityAddedHandler = std::function<void(const std::string& code)>;

    virtual ~IReadOnlyUserAbilityData() = default;
    [[nodiscard]] virtual cb::Subscription SubscribeAbilityAdded(AbilityAddedHandler handler) = 0;
    virtual int32_t OwnedCount() const = 0;
    virtual bool HasAbility(std::string_view code) const = 0;
    // A copy, in the order the abilities were gained.
    virtual std::vector<std::string> GetOwnedCodes() const = 0;
};

}  // namespace cb::player
