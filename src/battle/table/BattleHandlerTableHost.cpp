/*
 * Forwards turn controls and phase questions to a handler it does not own, which must outlive it;
 * the header only forward-declares that type.
 */
#include "battle/table/BattleHandlerTableHost.h"

#include "battle/queue/GameBattleHandler.h"

namespace cb::battle {

void BattleHandlerTableHost::EndPlayerTurn() { handler_->EndPlayerTurn(); }
void BattleHandlerTableHost::ReserveNextTurn(domain::Card& card) { handler_->ReserveNextTurn(&card); }
bool BattleHandlerTableHost::IsBattleStartExecuting() const { return handler_->IsBattleStartExecuting(); }
bool BattleHandlerTableHost::IsBuddyTurn() const { return handler_->IsBuddyTurn(); }

}  // namespace cb::battle
