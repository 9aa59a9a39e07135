#include "services/locator/GameServices.h"

#include "platform/base/Log.h"
#include "platform/di/Container.h"
#include "services/contracts/EconomyServices.h"

namespace cb::services {

void GameServices::Initialize(di::Container& container) {
    if (initialized_) {
        log::Warning("[GameServices] 이미 초기화됨");
        return;
    }
    // In the locator's order; economy and mission members without a service stay empty.
    currency_ = container.TryResolve<ICurrencyService>();
    gacha_ = container.TryResolve<IGachaService>();
    equip_ = container.TryResolve<IEquipService>();
    dungeon_ = container.TryResolve<IDungeonService>();
    progress_ = container.TryResolve<IProgressService>();
    tutorial_ = container.TryResolve<ITutorialService>();
    dailyMission_ = container.TryResolve<IDailyMissionService>();
    guideQuest_ = container.TryResolve<IGuideQuestService>();
    attendance_ = container.TryResolve<IAttendanceService>();
    dungeonSave_ = container.TryResolve<IDungeonSaveService>();
    sweep_ = container.TryResolve<ISweepService>();
    card_ = container.TryResolve<ICardService>();
    ad_ = container.TryResolve<IAdService>();
    training_ = container.TryResolve<ITrainingService>();
    ultimate_ = container.TryResolve<IUltimateService>();
    encyclopedia_ = container.TryResolve<IEncyclopediaService>();
    lobbyDungeon_ = container.TryResolve<ILobbyDungeonService>();
    buddy_ = container.TryResolve<IBuddyService>();
    coupon_ = container.TryResolve<ICouponService>();
    shop_ = container.TryResolve<IShopService>();
    alram_ = container.TryResolve<IAlramService>();
    ranking_ = container.TryResolve<IRankingService>();
    fund_ = container.TryResolve<IFundService>();
    mail_ = container.TryResolve<IMailService>();
    expedition_ = container.TryResolve<IExpeditionService>();
    notification_ = container.TryResolve<INotificationService>();
    subscribe_ = container.TryResolve<ISubscribeService>();
    initialized_ = true;
}

void GameServices::Clear() {
    currency_ = nullptr;
    gacha_ = nullptr;
    equip_ = nullptr;
    dungeon_ = nullptr;
    shop_ = nullptr;
    progress_ = nullptr;
    tutorial_ = nullptr;
    dailyMission_ = nullptr;
    guideQuest_ = nullptr;
    attendance_ = nullptr;
    dungeonSave_ = nullptr;
    sweep_ = nullptr;
    card_ = nullptr;
    ad_ = nullptr;
    training_ = nullptr;
    ultimate_ = nullptr;
    encyclopedia_ = nullptr;
    lobbyDungeon_ = nullptr;
    buddy_ = nullptr;
    coupon_ = nullptr;
    ranking_ = nullptr;
    fund_ = nullptr;
    mail_ = nullptr;
    expedition_ = nullptr;
    notification_ = nullptr;
    alram_ = nullptr;
    subscribe_ = nullptr;
    initialized_ = false;
}

void GameServices::BindReboot(RebootSteps steps) { reboot_ = std::move(steps); }

void GameServices::Shutdown() {
    Clear();
    // Copied first: a step may bind new steps (the next boot's root scope).
    const RebootSteps steps = reboot_;
    for (const auto* step : {&steps.DisposeRootScope, &steps.ResetBoot, &steps.ResetLogin, &steps.ResetGate,
                             &steps.ResetBootTelemetry, &steps.ShutdownBackendClient, &steps.ResetSound}) {
        if (*step) (*step)();
    }
}

}  // namespace cb::services
