#pragma once
// What one inventory diff of the currency ledger came to (names through core::EnumName).

#include <cstdint>
#include <span>

#include "core/common/EnumTraits.h"

namespace cb::services {

enum class SettleOutcome : int32_t { Settled = 0, Rejected = 1, Unknown = 2 };
inline constexpr core::EnumEntry<SettleOutcome> SettleOutcomeEntries[] = {
    {SettleOutcome::Settled, "Settled"}, {SettleOutcome::Rejected, "Rejected"}, {SettleOutcome::Unknown, "Unknown"}};
constexpr std::span<const core::EnumEntry<SettleOutcome>> EnumEntries(SettleOutcome) { return SettleOutcomeEntries; }

}  // namespace cb::services
