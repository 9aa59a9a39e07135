/*
 * Turns a settle outcome into its text name and back through one shared table, so both directions
 * agree; a value outside the table gives an empty view and an unlisted name gives nullopt.
 */
#include "services/ledger/SettleOutcome.h"

#include <array>
#include <utility>

namespace cb::services {

namespace {
constexpr std::array<std::pair<SettleOutcome, std::string_view>, 3> kSettleOutcomeNames{{
    {SettleOutcome::Settled, "Settled"},
    {SettleOutcome::Rejected, "Rejected"},
    {SettleOutcome::Unknown, "Unknown"},
}};
}  // namespace

std::string_view SettleOutcomeName(SettleOutcome outcome) {
    for (const auto& [value, name] : kSettleOutcomeNames) {
        if (value == outcome) return name;
    }
    return {};
}

std::optional<SettleOutcome> SettleOutcomeFromName(std::string_view name) {
    for (const auto& [value, text] : kSettleOutcomeNames) {
        // The match is exact, so "settled" finds nothing.
        if (text == name) return value;
    }
    return std::nullopt;
}

}  // namespace cb::services
