#pragma once
// What the battle facade needs of one battle loop: its phase, whether it still runs, the run
// itself (fresh or resumed after a revive) and the outside signals that end a round or the
// battle. The loop is made by a BattleLoopFactory that the facade is given.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {
class IBattleContext;
}  // namespace cb::domain

namespace cb::battle {

class GameBattleHandler;

// Whose part of the round is running.
enum class BattleTurnPhase : int32_t { None = 0, Player = 1, Spirit = 2, Buddy = 3, Enemy = 4 };

std::string_view ToString(BattleTurnPhase phase);
std::optional<BattleTurnPhase> BattleTurnPhaseFromName(std::string_view name);

// How a battle ended, as its loop saw it.
enum class BattleLoopOutcome : int32_t { None = 0, Victory = 1, Defeat = 2, Error = 3 };

class IBattleLoop {
public:
    virtual ~IBattleLoop() = default;
    virtual BattleTurnPhase CurrentPhase() const = 0;
    // An ally is taking manual input.
    virtual bool AllyInputOpen() const = 0;
    virtual bool IsRunning() const = 0;
    // Runs the battle until it ends; resume continues the battle after a revive.
    virtual platform::async::Task<void> RunBattle(platform::async::CancellationToken ct, bool resume) = 0;
    // End the battle with that outcome (the loop's own cancellation fires).
    virtual void NotifyDefeat() = 0;
    virtual void NotifyVictory() = 0;
    // Releases the wait for the player's turn end.
    virtual void EndPlayerTurn() = 0;
    // Raises the battle-end event, once per battle.
    virtual platform::async::Task<void> FireDeferredBattleEnd() = 0;
    // After its battle: ends it as the loop's destruction would, then puts the loop back to the
    // state of a new loop over the same context, for that context's next battle. False (nothing
    // changed) when it cannot; the loop is then destroyed and the next battle makes its own.
    virtual bool StartOver() { return false; }
    // How its last battle ended, for a loop that keeps it (the battle loop does); none for a
    // loop that does not. Asked once a battle, where a cast to the loop's type would cost more.
    virtual std::optional<BattleLoopOutcome> KeptOutcome() const { return std::nullopt; }
};

// Makes the loop of a new battle over the context, driving its queue through the facade.
using BattleLoopFactory = std::function<std::unique_ptr<IBattleLoop>(domain::IBattleContext& context, GameBattleHandler& handler)>;

}  // namespace cb::battle
