#pragma once
// The two step compositions: the campaign's (several chapters; a chapter advance step) and the
// default one (a single lobby dungeon floor). Every call makes a new composition with new step
// objects: two runs never share a step, so nothing one run left in a step reaches the next.
// A slot whose step is not built yet stays empty; the step before it then holds the run there
// (the room end reports the room as ended).

#include <memory>

#include "run/controller/DungeonSequenceConfig.h"

namespace cb::run {

class GameSequenceComposition {
public:
    static std::unique_ptr<DungeonSequenceConfig> Campaign();
    static std::unique_ptr<DungeonSequenceConfig> Default();
};

}  // namespace cb::run
