#pragma once
// Runs the lobby's entry steps one after another. A step that fails is logged and the next one
// runs, so one broken service never keeps the player from the lobby; a cancellation (the lobby
// ends) stops the flow before the next step and is passed on to the caller.

#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "lobby/robby/IRobbyEntryStep.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::lobby {

class RobbyEntryFlow {
public:
    static platform::async::Task<void> RunAsync(std::span<IRobbyEntryStep* const> steps, platform::async::CancellationToken token);
};

// The last step: starts the lobby's tutorials through the function the lobby root gives.
class TutorialStartStep final : public IRobbyEntryStep {
public:
    using StartTutorials = std::function<platform::async::Task<void>(platform::async::CancellationToken)>;
    explicit TutorialStartStep(StartTutorials startTutorials) : startTutorials_(std::move(startTutorials)) {}

    std::string_view Name() const override { return "TutorialStartStep"; }
    platform::async::Task<void> RunAsync(platform::async::CancellationToken token) override;

private:
    StartTutorials startTutorials_;
};

}  // namespace cb::lobby
