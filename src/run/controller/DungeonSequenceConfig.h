#pragma once
// A run's step composition: one step object per slot (none where the run mode has no such
// step), owned by the composition. Each run makes its own (GameSequenceComposition), so no step
// keeps what it held for an earlier run.

#include <array>
#include <memory>

#include "run/controller/GameSequenceState.h"

namespace cb::run {

class DungeonSequenceConfig {
public:
    GameSequenceState* Slot(StepSlot slot) const { return slots_[static_cast<size_t>(slot)].get(); }
    void SetSlot(StepSlot slot, std::unique_ptr<GameSequenceState> step) { slots_[static_cast<size_t>(slot)] = std::move(step); }

private:
    std::array<std::unique_ptr<GameSequenceState>, StepSlotCount> slots_;
};

}  // namespace cb::run
