#pragma once
// The run's step machine: holds the composition and the current step, switches steps (exit of
// the old one before the new one becomes current and is entered), forwards the frame tick and
// routes the run into its result step. The controller it serves is given once; every step is
// entered and exited with it.

#include <functional>
#include <string_view>

#include "run/controller/DungeonSequenceConfig.h"

namespace cb::run {

class GameSequenceHandler {
public:
    explicit GameSequenceHandler(RunController& controller) : controller_(controller) {}

    // Stores the composition (enters no step).
    void Initialize(const DungeonSequenceConfig* config) { config_ = config; }
    const DungeonSequenceConfig* Config() const { return config_; }
    GameSequenceState* CurrentState() const { return current_; }

    // Switches to newState and answers the step current once the switch has finished (a step
    // that changed the step again while entering gives the later one). A change to the step
    // already current (none included) is refused with a warning naming it.
    GameSequenceState* ChangeState(GameSequenceState* newState);
    // The same for the step in a slot of the composition (none without a composition).
    GameSequenceState* ChangeState(StepSlot slot);
    // Ends the run in the composition's result step with the outcome (a failure reports the
    // stage end, "give_up" when quit, else "fail", to the stage-end sink first).
    GameSequenceState* ChangeResultState(bool isSuccess, bool isQuit);
    void OnUpdate();

    // Where a failed run's stage end goes (empty: nowhere).
    std::function<void(std::string_view result)> StageEndSink;
    // Told of each step made current, before it is entered.
    std::function<void(GameSequenceState* step)> OnStepChanged;

private:
    RunController& controller_;
    const DungeonSequenceConfig* config_ = nullptr;
    GameSequenceState* current_ = nullptr;
};

}  // namespace cb::run
