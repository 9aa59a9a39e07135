#pragma once
// The static locator of the domain services. The services are singletons of the root scope;
// the locator only holds references to them while a scene scope is alive: each scene scope calls
// Initialize with its container when it is built and Clear when it ends. Main thread only.
//
// Each member is one static access point ("GameServices.Sweep" holding an ISweepService*), so the
// locator binds, resets and reads the way every other process-wide port does; a test may bind one
// member alone through its point.
//
// Economy and mission members whose service is not registered stay empty.

#include <functional>
#include <optional>

#include "platform/base/StaticAccessPoint.h"
#include "services/contracts/GrowthServices.h"
#include "services/contracts/IAlramService.h"
#include "services/contracts/RunServices.h"

namespace cb::platform::di {
class Container;
}

namespace cb::services {

class ICurrencyService;
class IGachaService;
class IShopService;
class IDailyMissionService;
class IGuideQuestService;
class IAttendanceService;
class IAdService;
class ICouponService;
class IRankingService;
class IFundService;
class IMailService;
class INotificationService;
class ISubscribeService;

// One member of the locator: a static access point that also names the service it holds, so
// Initialize can resolve it from the container.
template <AccessPointName Name, class Service>
struct ServicePoint : StaticAccessPoint<Name, Service*> {
    using Type = Service;
};

class GameServices {
public:
    // What a reboot to the title resets after the locator is cleared, in this order; a step
    // left empty is skipped (no started backend client, no sound manager).
    struct RebootSteps {
        std::function<void()> DisposeRootScope;
        std::function<void()> ResetBoot;
        std::function<void()> ResetLogin;
        std::function<void()> ResetGate;
        std::function<void()> ResetBootTelemetry;
        std::function<void()> ShutdownBackendClient;
        std::function<void()> ResetSound;
    };

    using CurrencyPoint = ServicePoint<"GameServices.Currency", ICurrencyService>;
    using GachaPoint = ServicePoint<"GameServices.Gacha", IGachaService>;
    using EquipPoint = ServicePoint<"GameServices.Equip", IEquipService>;
    using DungeonPoint = ServicePoint<"GameServices.Dungeon", IDungeonService>;
    using ShopPoint = ServicePoint<"GameServices.Shop", IShopService>;
    using ProgressPoint = ServicePoint<"GameServices.Progress", IProgressService>;
    using TutorialPoint = ServicePoint<"GameServices.Tutorial", ITutorialService>;
    using DailyMissionPoint = ServicePoint<"GameServices.DailyMission", IDailyMissionService>;
    using GuideQuestPoint = ServicePoint<"GameServices.GuideQuest", IGuideQuestService>;
    using AttendancePoint = ServicePoint<"GameServices.Attendance", IAttendanceService>;
    using DungeonSavePoint = ServicePoint<"GameServices.DungeonSave", IDungeonSaveService>;
    using SweepPoint = ServicePoint<"GameServices.Sweep", ISweepService>;
    using CardPoint = ServicePoint<"GameServices.Card", ICardService>;
    using AdPoint = ServicePoint<"GameServices.Ad", IAdService>;
    using TrainingPoint = ServicePoint<"GameServices.Training", ITrainingService>;
    using UltimatePoint = ServicePoint<"GameServices.Ultimate", IUltimateService>;
    using EncyclopediaPoint = ServicePoint<"GameServices.Encyclopedia", IEncyclopediaService>;
    using LobbyDungeonPoint = ServicePoint<"GameServices.LobbyDungeon", ILobbyDungeonService>;
    using BuddyPoint = ServicePoint<"GameServices.Buddy", IBuddyService>;
    using CouponPoint = ServicePoint<"GameServices.Coupon", ICouponService>;
    using RankingPoint = ServicePoint<"GameServices.Ranking", IRankingService>;
    using FundPoint = ServicePoint<"GameServices.Fund", IFundService>;
    using MailPoint = ServicePoint<"GameServices.Mail", IMailService>;
    using ExpeditionPoint = ServicePoint<"GameServices.Expedition", IExpeditionService>;
    using NotificationPoint = ServicePoint<"GameServices.Notification", INotificationService>;
    using AlramPoint = ServicePoint<"GameServices.Alram", IAlramService>;
    using SubscribePoint = ServicePoint<"GameServices.Subscribe", ISubscribeService>;
    using InitializedPoint = StaticAccessPoint<"GameServices.Initialized", bool>;
    using RebootPoint = StaticAccessPoint<"GameServices.Reboot", std::optional<RebootSteps>>;

    static ICurrencyService* Currency() { return CurrencyPoint::Get(); }
    static IGachaService* Gacha() { return GachaPoint::Get(); }
    static IEquipService* Equip() { return EquipPoint::Get(); }
    static IDungeonService* Dungeon() { return DungeonPoint::Get(); }
    static IShopService* Shop() { return ShopPoint::Get(); }
    static IProgressService* Progress() { return ProgressPoint::Get(); }
    static ITutorialService* Tutorial() { return TutorialPoint::Get(); }
    static IDailyMissionService* DailyMission() { return DailyMissionPoint::Get(); }
    static IGuideQuestService* GuideQuest() { return GuideQuestPoint::Get(); }
    static IAttendanceService* Attendance() { return AttendancePoint::Get(); }
    static IDungeonSaveService* DungeonSave() { return DungeonSavePoint::Get(); }
    static ISweepService* Sweep() { return SweepPoint::Get(); }
    static ICardService* Card() { return CardPoint::Get(); }
    static IAdService* Ad() { return AdPoint::Get(); }
    static ITrainingService* Training() { return TrainingPoint::Get(); }
    static IUltimateService* Ultimate() { return UltimatePoint::Get(); }
    static IEncyclopediaService* Encyclopedia() { return EncyclopediaPoint::Get(); }
    static ILobbyDungeonService* LobbyDungeon() { return LobbyDungeonPoint::Get(); }
    static IBuddyService* Buddy() { return BuddyPoint::Get(); }
    static ICouponService* Coupon() { return CouponPoint::Get(); }
    static IRankingService* Ranking() { return RankingPoint::Get(); }
    static IFundService* Fund() { return FundPoint::Get(); }
    static IMailService* Mail() { return MailPoint::Get(); }
    static IExpeditionService* Expedition() { return ExpeditionPoint::Get(); }
    static INotificationService* Notification() { return NotificationPoint::Get(); }
    static IAlramService* Alram() { return AlramPoint::Get(); }
    static ISubscribeService* Subscribe() { return SubscribePoint::Get(); }
    static bool IsInitialized() { return InitializedPoint::Get(); }

    // Fills the members from the container in declaration order; a second call while
    // initialised only warns ("[GameServices] 이미 초기화됨").
    static void Initialize(platform::di::Container& container);
    // Empties every member; the services live on in the root scope.
    static void Clear();
    static void BindReboot(RebootSteps steps);
    static void Shutdown();
    static void ResetStatics() { Shutdown(); }
};

}  // namespace cb::services
