#pragma once
// Whether the opening prologue plays after boot: only for a player who has never played a run,
// has no saved run and has not seen the prologue.

namespace cb::player {

class PrologueGate {
public:
    static bool ShouldPlay(bool hasPlayed, bool hasSave, bool prologueSeen) {
        return !hasPlayed && !hasSave && !prologueSeen;
    }
};

}  // namespace cb::player
