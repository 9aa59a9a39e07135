#pragma once
// The camera framing the ally side last asked for (a small party or not, eased or at once) and
// the how-many-th ask it was: a view that frames the stage follows each new ask.

#include <cstdint>

namespace cb::run {

struct PartyFrameAsk {
    bool Small = false;
    bool Animated = false;
    int32_t Serial = 0;
};

}  // namespace cb::run
