/*
 * Holds one program-wide pointer that it does not own: whoever binds a context must unbind it
 * before destroying it.
 */
#include "domain/context/BattleContext.h"

namespace cb::domain {

namespace {
IBattleContext* g_current = nullptr;
}

IBattleContext* BattleContext::Current() { return g_current; }
void BattleContext::Bind(IBattleContext* context) { g_current = context; }
void BattleContext::Unbind(IBattleContext* context) {
    if (g_current == context) g_current = nullptr;
}
void BattleContext::Reset() { g_current = nullptr; }

}  // namespace cb::domain
