#pragma once
// The ordered phases of one frame of the frame loop. Within a frame they run in this order;
// within a phase the callbacks run in subscription order.

#include <optional>
#include <string_view>

namespace cb::platform::loop {

enum class Phase {
    EarlyUpdate = 0,  // task continuations first (the scheduler's Tick), then subscribers
    FixedUpdate = 1,  // 0..n times per frame, once per whole fixed step of scaled time
    Update = 2,
    LateUpdate = 3,
    EndOfFrame = 4,
};

inline constexpr int kPhaseCount = 5;

std::string_view PhaseName(Phase phase);
std::optional<Phase> PhaseFromName(std::string_view name);

}  // namespace cb::platform::loop
