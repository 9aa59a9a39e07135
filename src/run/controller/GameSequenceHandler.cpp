/*
 * Moves the run from step to step; slot changes and the result route both end in the pointer
 * overload of ChangeState, which does the exit, the notice and the entry.
 */
#include "run/controller/GameSequenceHandler.h"

#include <string>

#include "platform/base/Log.h"
#include "run/controller/GameSequenceSteps.h"

namespace cb::run {

GameSequenceState* GameSequenceHandler::ChangeState(GameSequenceState* newState) {
    if (newState == current_) {
        log::Warning("[GameSequenceHandler] 같은 상태로 중복 전환 차단: " + std::string(current_ ? current_->Name() : "null"));
        return current_;
    }
    if (current_) current_->OnExit(controller_);
    // Set before OnEnter, so a change made while entering exits this step, not the old one.
    current_ = newState;
    if (OnStepChanged) OnStepChanged(newState);
    if (newState) newState->OnEnter(controller_);
    return current_;
}

GameSequenceState* GameSequenceHandler::ChangeState(StepSlot slot) {
    return ChangeState(config_ ? config_->Slot(slot) : nullptr);
}

GameSequenceState* GameSequenceHandler::ChangeResultState(bool isSuccess, bool isQuit) {
    if (!isSuccess && StageEndSink) StageEndSink(isQuit ? "give_up" : "fail");
    auto* result = dynamic_cast<GameSequenceResult*>(config_ ? config_->Slot(StepSlot::Result) : nullptr);
    // The outcome goes in first because ChangeState enters the step at once. With no result step,
    // the change to null leaves no step current.
    if (result) result->SetOutcome(isSuccess, isQuit);
    return ChangeState(result);
}

void GameSequenceHandler::OnUpdate() {
    if (current_) current_->OnUpdate(controller_);
}

}  // namespace cb::run
