#pragma once
// A start event that fills the player's ultimate charge, optionally only once a named tutorial
// has been completed.

#include <string>

#include "domain/dungeon/StartEventBehavior.h"

namespace cb::domain {

class StartEventFillUltimate final : public StartEventBehavior {
    CB_BEHAVIOR_CLASS()
public:
    // A tutorial code; empty fills the charge unconditionally.
    std::string SkipUntilTutorialCompleted;

    StartEventFillUltimate() = default;
    explicit StartEventFillUltimate(std::string skipUntilTutorialCompleted)
        : SkipUntilTutorialCompleted(std::move(skipUntilTutorialCompleted)) {}

    // Fills the charge when no tutorial is named or the named one is completed; otherwise
    // finishes at once and leaves the charge as it is.
    platform::async::Task<void> ExecuteAsync(IStartEventContext& context, platform::async::CancellationToken cancellation) override;
};

}  // namespace cb::domain
