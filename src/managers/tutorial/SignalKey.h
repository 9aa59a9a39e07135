/*
 * Joins a channel and a number from that channel's enum into one comparable, hashable value, so
 * signals of different origin can share a map.
 */
#pragma once
// The key of a tutorial signal: a battle trigger, a meta trigger or a turn phase, by channel.

#include <cstdint>
#include <functional>
#include <string>

#include "managers/observer/MetaTrigger.h"
#include "tables/schema/SheetEnums.h"

namespace cb::managers {

enum class TutorialSignalChannel : int32_t { Battle = 0, Meta = 1, TurnPhase = 2 };
enum class TurnPhaseKind : int32_t { Player = 0, Enemy = 1 };

std::string_view ToString(TutorialSignalChannel channel);

struct SignalKey {
    TutorialSignalChannel Channel = TutorialSignalChannel::Battle;
    int32_t Value = 0;

    // The three factories keep Value paired with the channel whose enum it came from.
    static SignalKey Battle(tables::BattleTrigger trigger) { return {TutorialSignalChannel::Battle, static_cast<int32_t>(trigger)}; }
    static SignalKey Meta(MetaTrigger trigger) { return {TutorialSignalChannel::Meta, static_cast<int32_t>(trigger)}; }
    static SignalKey Turn(TurnPhaseKind phase) { return {TutorialSignalChannel::TurnPhase, static_cast<int32_t>(phase)}; }

    // Both fields count, so value 1 on Battle and value 1 on Meta are different signals.
    bool operator==(const SignalKey&) const = default;
    // Value XOR (channel << 16).
    uint32_t HashCode() const noexcept {
        // Meta with value 3 gives 3 ^ 65536 = 65539. Values from 0 to 65535 never share a hash
        // across channels.
        return static_cast<uint32_t>(Value) ^ (static_cast<uint32_t>(Channel) << 16);
    }
    // "Meta:3"
    std::string ToString() const;
};

struct SignalKeyHash {
    size_t operator()(const SignalKey& key) const noexcept { return key.HashCode(); }
};

}  // namespace cb::managers
