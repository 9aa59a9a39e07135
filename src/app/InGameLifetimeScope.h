#pragma once
// The in-game scene's dependency-injection scope, a child of the root scope: what the scene's
// parts resolve while the scene lives. Registered in this order: the scene's InGameController
// (it must be in the scene) as itself; the run's context as IGameContext and IBattleContext
// (the run's headless context is the scene's battle and game context, the controller serves
// the scene around it); the hand area (UICardHands, the run's card table);
// the run data (GameUserData) and the map walker (GameProceduralMapHandler); and, one per
// scene, made on first resolution, InGameCurrencyChangeSource as ICurrencyChangeSource over the
// run data. The HUD parts that register themselves here when present (currency view, relics,
// turn banner, the hand's sort, mana and cemetery, the hero's stat, HP and shield views) have no
// scene objects yet.

#include <memory>

#include "platform/base/Result.h"

namespace cb::platform::di {
class Container;
}  // namespace cb::platform::di
namespace cb::platform::engine {
class GameObject;
}  // namespace cb::platform::engine
namespace cb::run {
class RunController;
}  // namespace cb::run

namespace cb::app {

class InGameLifetimeScope {
public:
    // The built scope over the scene (its root object) and the run it serves. Fails with
    // NotFound when the scene has no InGameController.
    static Result<std::unique_ptr<platform::di::Container>> Build(platform::di::Container& root, platform::engine::GameObject& scene,
                                                                  run::RunController& run);
};

}  // namespace cb::app
