#pragma once
// The cost surcharges a creature puts on the cards it plays: one policy per source, for one card
// code or for every card. A creature creates and holds one; cards read their owner's.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Event.h"

namespace cb::domain {

class CardCostPolicyRegistry {
public:
    // Sets the source's surcharge (replacing its earlier one). An empty code means every card.
    void Set(const void* source, std::string cardCode, int32_t amount);
    void Remove(const void* source);
    void Clear();
    // The sum of the surcharges that apply to the card code.
    int32_t SurchargeFor(std::string_view cardCode) const;
    // Raised after every change.
    ::cb::Event<>& OnChanged() { return changed_; }

private:
    struct Policy {
        const void* Source = nullptr;
        std::string CardCode;
        int32_t Amount = 0;
    };
    std::vector<Policy> policies_;
    ::cb::Event<> changed_;
};

}  // namespace cb::domain
