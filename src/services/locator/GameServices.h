#pragma once
// The static locator of the domain services. The services are singletons of the root scope;
// the locator only holds references to them while a scene scope is alive: each scene scope calls
// Initialize with its container when it is built and Clear when it ends. Main thread only.
//
// Economy and mission members whose service is not registered stay empty.

#include <functional>

#include "services/contracts/GrowthServices.h"
#include "services/contracts/IAlramService.h"
#include "services/contracts/RunServices.h"

namespace cb::di {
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

    static ICurrencyService* Currency() { return currency_; }
    static IGachaService* Gacha() { return gacha_; }
    static IEquipService* Equip() { return equip_; }
    static IDungeonService* Dungeon() { return dungeon_; }
    static IShopService* Shop() { return shop_; }
    static IProgressService* Progress() { return progress_; }
    static ITutorialService* Tutorial() { return tutorial_; }
    static IDailyMissionService* DailyMission() { return dailyMission_; }
    static IGuideQuestService* GuideQuest() { return guideQuest_; }
    static IAttendanceService* Attendance() { return attendance_; }
    static IDungeonSaveService* DungeonSave() { return dungeonSave_; }
    static ISweepService* Sweep() { return sweep_; }
    static ICardService* Card() { return card_; }
    static IAdService* Ad() { return ad_; }
    static ITrainingService* Training() { return training_; }
    static IUltimateService* Ultimate() { return ultimate_; }
    static IEncyclopediaService* Encyclopedia() { return encyclopedia_; }
    static ILobbyDungeonService* LobbyDungeon() { return lobbyDungeon_; }
    static IBuddyService* Buddy() { return buddy_; }
    static ICouponService* Coupon() { return coupon_; }
    static IRankingService* Ranking() { return ranking_; }
    static IFundService* Fund() { return fund_; }
    static IMailService* Mail() { return mail_; }
    static IExpeditionService* Expedition() { return expedition_; }
    static INotificationService* Notification() { return notification_; }
    static IAlramService* Alram() { return alram_; }
    static ISubscribeService* Subscribe() { return subscribe_; }
    static bool IsInitialized() { return initialized_; }

    // Fills the members from the container in declaration order; a second call while
    // initialised only warns ("[GameServices] 이미 초기화됨").
    static void Initialize(di::Container& container);
    // Empties every member; the services live on in the root scope.
    static void Clear();
    static void BindReboot(RebootSteps steps);
    static void Shutdown();
    static void ResetStatics() { Shutdown(); }

private:
    static inline ICurrencyService* currency_ = nullptr;
    static inline IGachaService* gacha_ = nullptr;
    static inline IEquipService* equip_ = nullptr;
    static inline IDungeonService* dungeon_ = nullptr;
    static inline IShopService* shop_ = nullptr;
    static inline IProgressService* progress_ = nullptr;
    static inline ITutorialService* tutorial_ = nullptr;
    static inline IDailyMissionService* dailyMission_ = nullptr;
    static inline IGuideQuestService* guideQuest_ = nullptr;
    static inline IAttendanceService* attendance_ = nullptr;
    static inline IDungeonSaveService* dungeonSave_ = nullptr;
    static inline ISweepService* sweep_ = nullptr;
    static inline ICardService* card_ = nullptr;
    static inline IAdService* ad_ = nullptr;
    static inline ITrainingService* training_ = nullptr;
    static inline IUltimateService* ultimate_ = nullptr;
    static inline IEncyclopediaService* encyclopedia_ = nullptr;
    static inline ILobbyDungeonService* lobbyDungeon_ = nullptr;
    static inline IBuddyService* buddy_ = nullptr;
    static inline ICouponService* coupon_ = nullptr;
    static inline IRankingService* ranking_ = nullptr;
    static inline IFundService* fund_ = nullptr;
    static inline IMailService* mail_ = nullptr;
    static inline IExpeditionService* expedition_ = nullptr;
    static inline INotificationService* notification_ = nullptr;
    static inline IAlramService* alram_ = nullptr;
    static inline ISubscribeService* subscribe_ = nullptr;
    static inline bool initialized_ = false;
    static inline RebootSteps reboot_;
};

}  // namespace cb::services
