#pragma once
// Auto-play's small enumerations, shared by the planner, the driver and the card table (which
// shows the auto-turn banner by phase). Values are fixed.

#include <cstdint>

namespace cb::battle {

enum class AutoTargetKind : int32_t { Single = 0, All = 1, SelfOnly = 2, Ally = 3 };
enum class AutoDrive : int32_t { Off = 0, Hold = 1, Drive = 2 };
enum class AutoTurnPhase : int32_t { Player = 0, Buddy = 1, Enemy = 2 };
enum class AutoTurnDisplay : int32_t { TurnEndButton = 0, BuddyProgress = 1, AutoProgress = 2 };

}  // namespace cb::battle
