#pragma once
// What one inventory diff of the currency ledger came to.

#include <cstdint>
#include <optional>
#include <string_view>

namespace cb::services {

enum class SettleOutcome : int32_t { Settled = 0, Rejected = 1, Unknown = 2 };

std::string_view SettleOutcomeName(SettleOutcome outcome);
std::optional<SettleOutcome> SettleOutcomeFromName(std::string_view name);

}  // namespace cb::services
