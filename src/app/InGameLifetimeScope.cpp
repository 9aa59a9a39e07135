/*
 * Finds the scene's controller, fills a child container with it and the run's parts, and hands the
 * built container to the caller, who owns it.
 */
#include "app/InGameLifetimeScope.h"

#include "battle/table/UICardHands.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "profile/currency/ICurrencyChangeSource.h"
#include "run/context/IGameContext.h"
#include "run/controller/RunController.h"
#include "run/data/GameUserData.h"
#include "run/data/InGameCurrencyChangeSource.h"
#include "run/field/GameProceduralMapHandler.h"
#include "run/scene/InGameController.h"

namespace cb::app {

Result<std::unique_ptr<platform::di::Container>> InGameLifetimeScope::Build(platform::di::Container& root, platform::engine::GameObject& scene,
                                                                           run::RunController& run) {
    using R = Result<std::unique_ptr<platform::di::Container>>;
    run::InGameController* controller = scene.GetComponentInChildren<run::InGameController>(true);
    // Checked before the child is created, so a failure leaves the root container untouched.
    if (!controller) return R::Failure(ErrorKind::NotFound, "[InGameLifetimeScope] the scene holds no InGameController");
    run::HeadlessBattleContext& context = run.Context();
    std::unique_ptr<platform::di::Container> scope = root.CreateChild();
    scope->RegisterInstance<run::InGameController>(*controller);
    // One context object goes in under two interfaces, so resolving either reaches the same run.
    scope->RegisterInstance<run::IGameContext>(context);
    scope->RegisterInstance<domain::IBattleContext>(context);
    scope->RegisterInstance<battle::UICardHands>(context.CardTable());
    // A run without user data registers none.
    if (run::GameUserData* data = context.GameUserData()) scope->RegisterInstance<run::GameUserData>(*data);
    scope->RegisterInstance<run::GameProceduralMapHandler>(run.Field());
    run::GameUserData* data = context.GameUserData();
    // Registered even when data is null, which the source then receives. The pointer is the one
    // read during Build, so data the context might switch to later is not followed.
    scope->RegisterFactory<profile::ICurrencyChangeSource>(
        [data](platform::di::Container&) { return std::make_unique<run::InGameCurrencyChangeSource>(data); });
    scope->Build();
    return R::Success(std::move(scope));
}

}  // namespace cb::app
