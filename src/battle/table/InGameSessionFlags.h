#pragma once
// What the in-run screens remember for the rest of the program's life, in no save: whether
// ending the turn with playable cards left skips the confirmation (set when the player closes
// the confirmation with its toggle on; it then holds for every later battle and run of the
// process). It sits with the hand of cards, its one reader and writer. Written only on the
// main thread (headless battles on other threads never answer the confirmation).

#include "platform/base/StaticAccessPoint.h"

namespace cb::battle {

class InGameSessionFlags {
public:
    static bool SkipTurnEndWarning() { return SkipPoint::Get(); }
    static void SetSkipTurnEndWarning(bool skip) { SkipPoint::Bind(skip); }
    // Back to the start of the program's life (tests).
    static void ResetStatics() { SkipPoint::Reset(); }

private:
    using SkipPoint = StaticAccessPoint<"InGameSessionFlags.SkipTurnEndWarning", bool>;
};

}  // namespace cb::battle
