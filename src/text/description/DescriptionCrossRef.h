#pragma once
// Buff cross references of a card's description slots: every behaviour that applies a buff
// gets a copy of that buff's behaviour ("b") and its charge threshold ("chargeThreshold"), with
// the behaviour's own overrides applied, so a text can show the buff's numbers
// («execute0.b.stackValue», «execute0.chargeThreshold»).

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "text/description/DescriptionValueResolver.h"

namespace cb::text {

class DescriptionCrossRef {
public:
    // The behaviour classes whose objects name a buff in their member "buff".
    static constexpr std::array<std::string_view, 1> BuffApplyTypes = {"CardBhBuff"};
    static constexpr std::string_view ChargeThresholdKey = "chargeThreshold";

    struct BuffRef {
        DescriptionSlots Behavior;  // the buff's behaviour as a JSON object (null: none)
        int32_t ChargeThreshold = 0;
    };
    using BuffLookup = std::function<std::optional<BuffRef>(std::string_view buffCode)>;

    // Changes the given slot objects in place; nothing without slots or lookup.
    static void InjectBuffCrossRefs(DescriptionSlots* slots, const BuffLookup& lookup);
};

}  // namespace cb::text
