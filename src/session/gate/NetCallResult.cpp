/*
 * Converts the gate's enums to and from their names through constant tables, with one table per
 * enum serving both directions. Matching is exact, case included. An unlisted name gives nullopt
 * and an unlisted value gives an empty view, so neither lookup throws.
 */
#include "session/gate/NetCallResult.h"

#include <array>
#include <utility>

#include "session/gate/NetGatePorts.h"

namespace cb::session {

namespace {

// With KindNames, "Read" gives NetCallKind::Read, while "read" or an empty string gives nullopt.
template <class E, std::size_t N>
std::optional<E> FromName(const std::array<std::pair<E, std::string_view>, N>& names, std::string_view name) {
    for (const auto& [value, text] : names) {
        if (text == name) return value;
    }
    return std::nullopt;
}

// The returned view points at a string literal, so it stays valid for the life of the program.
template <class E, std::size_t N>
std::string_view ToName(const std::array<std::pair<E, std::string_view>, N>& names, E value) {
    for (const auto& [member, text] : names) {
        if (member == value) return text;
    }
    return {};
}

// The declared size has to match the rows. A size of 3 with these two rows would add a zeroed
// pair, and an empty name would then convert to Read, whose value is 0.
constexpr std::array<std::pair<NetCallKind, std::string_view>, 2> KindNames{{
    {NetCallKind::Read, "Read"},
    {NetCallKind::Mutation, "Mutation"},
}};
constexpr std::array<std::pair<NetOutcome, std::string_view>, 3> OutcomeNames{{
    {NetOutcome::Success, "Success"},
    {NetOutcome::DefinitiveReject, "DefinitiveReject"},
    {NetOutcome::Unknown, "Unknown"},
}};
// These texts reach beyond the logs: a kick passes the block's name as the reason of its popup and
// of the popup's analytics event.
constexpr std::array<std::pair<NetBlock, std::string_view>, 8> BlockNames{{
    {NetBlock::None, "None"},
    {NetBlock::Session, "Session"},
    {NetBlock::Superseded, "Superseded"},
    {NetBlock::Maintenance, "Maintenance"},
    {NetBlock::Banned, "Banned"},
    {NetBlock::AccountGone, "AccountGone"},
    {NetBlock::InactivePending, "InactivePending"},
    {NetBlock::ClockSkew, "ClockSkew"},
}};
constexpr std::array<std::pair<VersionGateKind, std::string_view>, 4> GateKindNames{{
    {VersionGateKind::Maintenance, "Maintenance"},
    {VersionGateKind::ForceUpdate, "ForceUpdate"},
    {VersionGateKind::OptionalUpdate, "OptionalUpdate"},
    {VersionGateKind::SpecFailed, "SpecFailed"},
}};

}  // namespace

std::string_view NetCallKindName(NetCallKind kind) { return ToName(KindNames, kind); }
std::optional<NetCallKind> NetCallKindFromName(std::string_view name) { return FromName(KindNames, name); }
std::string_view NetOutcomeName(NetOutcome outcome) { return ToName(OutcomeNames, outcome); }
std::optional<NetOutcome> NetOutcomeFromName(std::string_view name) { return FromName(OutcomeNames, name); }
std::string_view NetBlockName(NetBlock block) { return ToName(BlockNames, block); }
std::optional<NetBlock> NetBlockFromName(std::string_view name) { return FromName(BlockNames, name); }
std::string_view VersionGateKindName(VersionGateKind kind) { return ToName(GateKindNames, kind); }

}  // namespace cb::session
