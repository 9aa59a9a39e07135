#pragma once
// The current run as run code and the battle stage reach it: the battle context with the run's
// own classes in place of the domain's ports (the battle facade, the run data, the full observer
// hub), what the battle loop reaches (the ally roster, auto-play, the run's relics and dead
// buddies, time and tutorial signals) and the application services a run reads (player records,
// tables).
// The in-run controller and HeadlessBattleContext implement it.

#include "battle/loop/IBattleLoopContext.h"
#include "battle/queue/GameBattleHandler.h"
#include "domain/creature/IBattleContext.h"
#include "managers/observer/IObserverService.h"
#include "run/data/GameUserData.h"

namespace cb::managers {
class ITimeService;
class TutorialSignalHub;
}  // namespace cb::managers
namespace cb::catalog {
class SpecLookup;
}  // namespace cb::catalog

namespace cb::run {

class IRunPlayerRecords;

class IGameContext : public battle::IBattleLoopContext {
public:
    // The battle facade, the run data and the hub, as their classes.
    battle::GameBattleHandler* BattleHandler() const override = 0;
    run::GameUserData* GameUserData() const override = 0;
    managers::IObserverService* Observer() const override = 0;

    // The acting buddy while its turn runs (null: the hero acts).
    virtual void SetActiveCaster(domain::Creature* caster) = 0;
    virtual const IRunPlayerRecords* UserData() const = 0;
    virtual catalog::SpecLookup* Spec() const = 0;
};

}  // namespace cb::run
