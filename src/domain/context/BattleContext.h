#pragma once
// The static access point of the current battle context: bound by the in-game scene when it
// wakes, none in the lobby. Tests bind their own and reset it.

#include "domain/context/IBattleContext.h"

namespace cb::domain {

class BattleContext {
public:
    static IBattleContext* Current();
    static void Bind(IBattleContext* context);
    // Unbinds only when the given context is the bound one (a scene that leaves after another
    // bound itself does not unbind the newer one).
    static void Unbind(IBattleContext* context);
    static void Reset();
};

}  // namespace cb::domain
