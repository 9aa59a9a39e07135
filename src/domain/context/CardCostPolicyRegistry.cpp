/*
 * Keeps surcharges in a flat list with at most one entry per source pointer, which is compared but
 * never dereferenced.
 */
#include "domain/context/CardCostPolicyRegistry.h"

#include <algorithm>

namespace cb::domain {

void CardCostPolicyRegistry::Set(const void* source, std::string cardCode, int32_t amount) {
    auto it = std::find_if(policies_.begin(), policies_.end(), [&](const Policy& p) { return p.Source == source; });
    if (it == policies_.end()) {
        policies_.push_back({source, std::move(cardCode), amount});
    } else {
        it->CardCode = std::move(cardCode);
        it->Amount = amount;
    }
    // Raised even when the new values equal the old; Remove and Clear stay silent when nothing was
    // there.
    changed_.Raise();
}

void CardCostPolicyRegistry::Remove(const void* source) {
    const auto before = policies_.size();
    std::erase_if(policies_, [&](const Policy& p) { return p.Source == source; });
    if (policies_.size() != before) changed_.Raise();
}

void CardCostPolicyRegistry::Clear() {
    if (policies_.empty()) return;
    policies_.clear();
    changed_.Raise();
}

int32_t CardCostPolicyRegistry::SurchargeFor(std::string_view cardCode) const {
    // Summed in 64 bits and clamped once at the end, so 2147483647 + 10 - 20 gives 2147483637
    // instead of overflowing midway.
    int64_t sum = 0;
    for (const auto& p : policies_) {
        if (p.CardCode.empty() || p.CardCode == cardCode) sum += p.Amount;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace cb::domain
