// The root scope over the manager object: every manager resolves under its service interface to
// the manager object's own instance and every player record as its own type to the registry's
// record; the program's registrations come after the managers and records, the telemetry entry
// point after them and is started by the built root before any scene scope is built; a scene
// scope installs the pooled instantiator before it fills the locator and takes it back when it
// goes; a reboot makes the root's own singletons anew while the managers stay the manager
// object's.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/LifetimeScopes.h"
#include "catalog/lookup/SpecManager.h"
#include "domain/equip/UserEquipData.h"
#include "managerobject/Managers.h"
#include "managers/assets/AddressableManager.h"
#include "managers/assets/StowlyProjectInstantiator.h"
#include "managers/atlas/AtlasManager.h"
#include "managers/config/IODatabaseManager.h"
#include "managers/input/InputManager.h"
#include "managers/observer/ObserverManager.h"
#include "managers/pool/PoolManager.h"
#include "managers/reward/DungeonRewardManager.h"
#include "managers/save/SaveDataManager.h"
#include "managers/scene/SceneManager.h"
#include "managers/sound/SoundManager.h"
#include "managers/spawn/SpawnManager.h"
#include "managers/time/TimeManager.h"
#include "managers/tutorial/TutorialManager.h"
#include "managers/userdata/UserDataManager.h"
#include "platform/assets/Stowly.h"
#include "platform/base/Log.h"
#include "platform/di/Container.h"
#include "player/offer/UserAlramData.h"
#include "player/user/AbilityBonusCache.h"
#include "player/user/UserAbilityData.h"
#include "player/user/UserAttendanceData.h"
#include "player/user/UserBuddyData.h"
#include "player/user/UserCampaignData.h"
#include "player/user/UserCardData.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserDailyMissionData.h"
#include "player/user/UserDungeonData.h"
#include "player/user/UserDungeonProgressData.h"
#include "player/user/UserEncyclopediaData.h"
#include "player/user/UserExpeditionData.h"
#include "player/user/UserGuideQuestData.h"
#include "player/user/UserLobbyDungeonData.h"
#include "player/user/UserRelicsData.h"
#include "player/user/UserTrainingData.h"
#include "player/user/UserTutorialData.h"
#include "player/user/UserUltimateData.h"
#include "profile/gacha/UserGachaData.h"
#include "profile/shop/UserFundData.h"
#include "profile/shop/UserPurchaseData.h"
#include "profile/shop/UserSubscribeData.h"
#include "services/contracts/EconomyServices.h"
#include "services/economy/GachaManager.h"
#include "services/locator/GameServices.h"
#include "telemetry/StudioTelemetryFacade.h"
#include "tests/fixtures/ManagerObjectFixture.h"
#include "ui/framework/UIManager.h"

namespace cb::app {
namespace {

using managerobject::Managers;
using telemetry::StudioTelemetryFacade;

// One registration: its name, what the root resolves for it and what it must be.
struct RootRegistration {
    // Labels the row in failure messages, as the table is walked in one loop and a bare address
    // would not say which row failed.
    std::string Name;
    // The result is erased to const void* so that rows of unrelated types fit in one table. Null
    // means the container has no such registration.
    std::function<const void*(platform::di::Container&)> Resolved;
    // Takes the manager object as an argument, so building the table touches no manager. The
    // address it gives must be of the same type that Resolved asked for, or equal objects could
    // compare unequal.
    std::function<const void*(Managers&)> Expected;
};

// Service is named by the caller and Manager is deduced from the accessor. In the first row
// Service is ui::IUIService and Manager is whatever type Managers::UIInstance returns a reference
// to. A row whose service is not a base of its manager, or the manager's own type, does not
// compile.
template <class Service, class Manager>
RootRegistration ManagerRow(std::string name, Manager& (Managers::*instance)() const) {
    // The expected side casts the manager to Service* before the pointer becomes const void*. With
    // multiple inheritance a base subobject can lie at another address than the whole object, and
    // once the type is erased nothing adjusts the pointer any more; without the cast a correct
    // registration could fail the comparison.
    return {std::move(name), [](platform::di::Container& c) -> const void* { return c.TryResolve<Service>(); },
            [instance](Managers& m) -> const void* { return static_cast<Service*>(&(m.*instance)()); }};
}

// Records are registered under their own type, so both sides are Record pointers and no cast is
// needed before the type is erased.
template <class Record>
RootRegistration RecordRow(std::string name) {
    // The expected address is taken from the user data manager's registry, which hands its record
    // out by reference. A copy held by the container would therefore have another address and fail
    // the row.
    return {std::move(name), [](platform::di::Container& c) -> const void* { return c.TryResolve<Record>(); },
            [](Managers& m) -> const void* { return &m.UserDataInstance().Get<Record>(); }};
}

// The table to extend when the root registers another manager or record. The last row is written
// out by hand because the ability bonus cache comes from AbilityBonus() on the user data manager
// and not from its Get<>().
std::vector<RootRegistration> RootRegistrations() {
    return {
        ManagerRow<ui::IUIService>("IUIService", &Managers::UIInstance),
        ManagerRow<managers::ITimeService>("ITimeService", &Managers::TimeInstance),
        ManagerRow<managers::IPoolService>("IPoolService", &Managers::PoolInstance),
        ManagerRow<managers::SaveDataManager>("SaveDataManager", &Managers::SaveInstance),
        ManagerRow<managers::IObserverService>("IObserverService", &Managers::ObserverInstance),
        ManagerRow<managers::IInputService>("IInputService", &Managers::InputInstance),
        ManagerRow<managers::UserDataManager>("UserDataManager", &Managers::UserDataInstance),
        ManagerRow<domain::IIODatabaseService>("IIODatabaseService", &Managers::IODatabaseInstance),
        ManagerRow<managers::IAtlasService>("IAtlasService", &Managers::AtlasInstance),
        ManagerRow<managers::ITutorialFlowService>("ITutorialFlowService", &Managers::TutorialInstance),
        ManagerRow<managers::ISceneService>("ISceneService", &Managers::SceneInstance),
        ManagerRow<managers::IAddressableService>("IAddressableService", &Managers::AddressableInstance),
        ManagerRow<managers::ISpawnService>("ISpawnService", &Managers::SpawnInstance),
        ManagerRow<services::IGachaFlowService>("IGachaFlowService", &Managers::GachaInstance),
        ManagerRow<catalog::SpecManager>("SpecManager", &Managers::SpecInstance),
        ManagerRow<managers::IDungeonRewardService>("IDungeonRewardService", &Managers::DungeonRewardInstance),
        ManagerRow<managers::ISoundService>("ISoundService", &Managers::SoundInstance),
        RecordRow<player::UserCurrencyData>("UserCurrencyData"),
        RecordRow<player::UserRelicsData>("UserRelicsData"),
        RecordRow<profile::UserGachaData>("UserGachaData"),
        RecordRow<domain::UserEquipData>("UserEquipData"),
        RecordRow<profile::UserPurchaseData>("UserPurchaseData"),
        RecordRow<profile::UserResetCountData>("UserResetCountData"),
        RecordRow<player::UserDungeonData>("UserDungeonData"),
        RecordRow<player::UserDungeonProgressData>("UserDungeonProgressData"),
        RecordRow<player::UserTutorialData>("UserTutorialData"),
        RecordRow<player::UserCampaignRewardData>("UserCampaignRewardData"),
        RecordRow<player::UserDailyMissionData>("UserDailyMissionData"),
        RecordRow<player::UserAttendanceData>("UserAttendanceData"),
        RecordRow<player::UserCampaignData>("UserCampaignData"),
        RecordRow<player::UserAbilityData>("UserAbilityData"),
        RecordRow<player::UserCardData>("UserCardData"),
        RecordRow<player::UserTrainingData>("UserTrainingData"),
        RecordRow<player::UserUltimateData>("UserUltimateData"),
        RecordRow<player::UserEncyclopediaData>("UserEncyclopediaData"),
        RecordRow<player::UserLobbyDungeonData>("UserLobbyDungeonData"),
        RecordRow<player::UserBuddyData>("UserBuddyData"),
        RecordRow<profile::UserFundData>("UserFundData"),
        RecordRow<player::UserExpeditionData>("UserExpeditionData"),
        RecordRow<player::UserAlramData>("UserAlramData"),
        RecordRow<profile::UserSubscribeData>("UserSubscribeData"),
        RecordRow<player::UserGuideQuestData>("UserGuideQuestData"),
        {"AbilityBonusCache", [](platform::di::Container& c) -> const void* { return c.TryResolve<player::AbilityBonusCache>(); },
         [](Managers& m) -> const void* { return &m.UserDataInstance().AbilityBonus(); }},
    };
}

// The root scope and the service locator are static state that would carry over from one test to
// the next, so both are reset on either side of the test body.
class RootLifetimeScopeTest : public testsupport::ManagerObjectFixture {
protected:
    // The base fixture goes first, so the manager object's set-up is done before a test can build
    // a root that refers to its managers.
    void SetUp() override {
        ManagerObjectFixture::SetUp();
        RootLifetimeScope::ResetStatics();
        services::GameServices::ResetStatics();
    }
    // The reverse of SetUp: the root and the locator let go of the managers before the base
    // fixture tears its own part down.
    void TearDown() override {
        RootLifetimeScope::ResetStatics();
        services::GameServices::ResetStatics();
        ManagerObjectFixture::TearDown();
    }
};

// Compares addresses, not contents: a second instance with equal data would still be wrong, since
// changes made through one would not show in the other.
TEST_F(RootLifetimeScopeTest, EachManagerAndRecordResolvesToTheManagerObjectsOwn) {
    Managers* managers = Managers::Instance();
    ASSERT_NE(managers, nullptr);
    platform::di::Container& root = RootLifetimeScope::GetOrCreate().Container();
    for (const RootRegistration& row : RootRegistrations()) {
        const void* resolved = row.Resolved(root);
        // Kept apart from the next check so that a failure tells a missing registration from one
        // that leads to another instance. Neither check stops the loop, so a single run reports
        // all the rows that are wrong.
        EXPECT_NE(resolved, nullptr) << row.Name << " is not registered";
        EXPECT_EQ(resolved, row.Expected(*managers)) << row.Name << " is not the manager object's";
    }
    // A scene scope finds them through its parent.
    auto scene = SceneLifetimeScope::Build({});
    // Has to stop the test on failure, as the next line dereferences the scope.
    ASSERT_TRUE(scene.Ok()) << scene.Error;
    EXPECT_EQ(scene.Value->Container().TryResolve<managers::ISceneService>(), &managers->SceneInstance());
}

TEST_F(RootLifetimeScopeTest, TheProgramRegistersAfterTheRecordsAndTheTelemetryStartsBeforeAnyScene) {
    std::vector<std::string> order;
    // Bound before anything asks for the root: the configuration runs while the root is being
    // built, so binding it later would leave the order empty of the program's lines.
    RootLifetimeScope::BindConfiguration([&order](platform::di::Container& root) {
        // The managers and the records are in already, the entry point not yet.
        order.push_back(std::string("program: ui ") + (root.TryResolve<ui::IUIService>() ? "in" : "missing") + ", last record " +
                        (root.TryResolve<player::UserGuideQuestData>() ? "in" : "missing") + ", telemetry " +
                        (root.IsRegistered(typeid(StudioTelemetryFacade)) ? "in" : "missing"));
        // Registered during configuration but run when the root is built, which is why its line
        // comes second in the expected order and not inside the first.
        root.RegisterBuildCallback([&order](platform::di::Container&) { order.push_back("program's build callback"); });
    });
    // No root exists yet at this point, so building the scene also builds the root. The scene's
    // own configuration runs after that and finds the telemetry through the parent.
    auto scene = SceneLifetimeScope::Build([&order](platform::di::Container& scope) -> Result<void> {
        StudioTelemetryFacade* facade = scope.TryResolve<StudioTelemetryFacade>();
        // A facade that cannot be resolved is noted as not started, so a missing registration
        // fails the comparison below instead of crashing here.
        order.push_back(std::string("scene: telemetry ") + (facade && facade->IsStarted() ? "started" : "not started"));
        return Result<void>::Success();
    });
    ASSERT_TRUE(scene.Ok()) << scene.Error;
    // The whole sequence is compared, so a callback that ran twice would fail just as one that ran
    // too early.
    const std::vector<std::string> expected{
        "program: ui in, last record in, telemetry missing",
        "program's build callback",
        "scene: telemetry started",
    };
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(services::GameServices::IsInitialized());
    const StudioTelemetryFacade& facade = RootLifetimeScope::GetOrCreate().Container().Resolve<StudioTelemetryFacade>();
    EXPECT_EQ(facade.Recorded().size(), 2u);
}

TEST_F(RootLifetimeScopeTest, ARebootMakesTheRootsOwnSingletonsAnewAndKeepsTheManagers) {
    Managers* managers = Managers::Instance();
    ASSERT_NE(managers, nullptr);
    // A root singleton of the program's, counted as it is made and disposed.
    int made = 0;
    int disposed = 0;
    struct Counted {
        explicit Counted(int& disposed) : disposed_(disposed) {}
        ~Counted() { ++disposed_; }
        int& disposed_;
    };
    // Bound once for both roots. The reboot must keep this binding, or the second root could not
    // resolve Counted.
    RootLifetimeScope::BindConfiguration([&](platform::di::Container& root) {
        root.RegisterFactory<Counted>([&](platform::di::Container&) {
            ++made;
            return std::make_unique<Counted>(disposed);
        });
    });
    (void)RootLifetimeScope::GetOrCreate().Container().Resolve<Counted>();
    // Makes sure the first facade has started before the reboot; otherwise a start seen later
    // would not prove that a new one was made.
    ASSERT_TRUE(RootLifetimeScope::GetOrCreate().Container().Resolve<StudioTelemetryFacade>().IsStarted());
    RootLifetimeScope::DisposeForReboot();
    // The count is read before the next root exists, so this disposal can come from nothing but
    // the first root.
    EXPECT_EQ(disposed, 1);

    // The next root makes and starts a telemetry facade of its own (the old one, started already,
    // would say nothing again) and a new program singleton.
    log::LogCapture logs;
    // Built after the log capture begins. The first root's start lines were written before it, so
    // the single line counted below belongs to this root's facade.
    platform::di::Container& second = RootLifetimeScope::GetOrCreate().Container();
    EXPECT_EQ(logs.Count(log::Level::Info, std::string("[StudioTelemetryFacade] ") + StudioTelemetryFacade::CrashReporterStep), 1);
    EXPECT_TRUE(second.Resolve<StudioTelemetryFacade>().IsStarted());
    (void)second.Resolve<Counted>();
    // One making for the first root and one for the second: 1 + 1 = 2. A count of 1 would mean
    // that the old instance had outlived the reboot.
    EXPECT_EQ(made, 2);
    // The managers are the manager object's, before and after.
    EXPECT_EQ(second.TryResolve<managers::ISoundService>(), &managers->SoundInstance());
    // The same address as the registry's record after the reboot too, so the player's data is
    // carried over and not made again.
    EXPECT_EQ(second.TryResolve<player::UserCurrencyData>(), &managers->UserDataInstance().Get<player::UserCurrencyData>());
}

// A coupon service the locator resolves while it fills, noting what the facade instantiates with
// at that moment.
class InstantiatorNotingCoupons final : public services::ICouponService {
public:
    // Needed to make the class concrete; no test here redeems a coupon. The noting is done by the
    // factory that makes this object, not by the object itself.
    platform::async::Task<services::CouponRedeemResponse> RedeemAsync(services::CouponRedeemRequest) override {
        co_return services::CouponRedeemResponse{};
    }
};

// Casts the pointer and not the reference, so another kind of instantiator gives null instead of
// throwing. It asks for the type alone and cannot tell one scene's pooled instantiator from
// another's.
bool FacadeInstantiatesThroughThePools(const Managers& managers) {
    return dynamic_cast<managers::StowlyProjectInstantiator*>(&managers.AssetFacade().Instantiator()) != nullptr;
}

TEST_F(RootLifetimeScopeTest, ASceneScopeInstallsTheInstantiatorBeforeItFillsTheLocatorAndTakesItBack) {
    Managers* managers = Managers::Instance();
    ASSERT_NE(managers, nullptr);
    // The starting point: unless the pooled instantiator is absent here, finding it later would
    // not show that the scene scope installed it.
    ASSERT_FALSE(FacadeInstantiatesThroughThePools(*managers));
    std::vector<std::string> order;
    auto scene = SceneLifetimeScope::Build([&](platform::di::Container& scope) -> Result<void> {
        // The factory serves as a probe. Registering it here notes nothing; its body runs when the
        // locator asks for the coupon service, and that is the moment whose state matters.
        scope.RegisterFactory<services::ICouponService>([&](platform::di::Container&) {
            order.push_back(std::string("locator fills: pooled instantiator ") + (FacadeInstantiatesThroughThePools(*managers) ? "in" : "missing"));
            return std::make_unique<InstantiatorNotingCoupons>();
        });
        return Result<void>::Success();
    });
    ASSERT_TRUE(scene.Ok()) << scene.Error;
    // Exactly one entry: the locator did ask for the service, and the factory ran once. An empty
    // list would mean the order was never observed.
    EXPECT_EQ(order, std::vector<std::string>{"locator fills: pooled instantiator in"});
    EXPECT_NE(services::GameServices::Coupon(), nullptr);
    EXPECT_TRUE(FacadeInstantiatesThroughThePools(*managers));

    // Gone with the scope: the facade copies again, nothing points at the scope.
    scene.Value.reset();
    // Destroying the scope also empties the locator, so its services are not reachable through it
    // between two scenes.
    EXPECT_FALSE(services::GameServices::IsInitialized());
    EXPECT_FALSE(FacadeInstantiatesThroughThePools(*managers));
    // The next scene installs its own.
    auto next = SceneLifetimeScope::Build({});
    ASSERT_TRUE(next.Ok()) << next.Error;
    // Shows that the removal above is no one-way step: a later scope can install its instantiator
    // on the same facade.
    EXPECT_TRUE(FacadeInstantiatesThroughThePools(*managers));
}

TEST_F(RootLifetimeScopeTest, WithoutTheManagerObjectOnlyTheProgramsAndTheTelemetryAreRegistered) {
    // Must come before the root is first asked for, because the root takes up the managers while
    // it is built. The next line confirms that there is no manager object left to find.
    managerobject::Managers::ResetConfiguration();
    ASSERT_EQ(Managers::Instance(), nullptr);
    platform::di::Container& root = RootLifetimeScope::GetOrCreate().Container();
    // One manager interface and one record stand for their two groups. TryResolve is used because
    // a missing registration is the expected result here, reported as null.
    EXPECT_EQ(root.TryResolve<ui::IUIService>(), nullptr);
    EXPECT_EQ(root.TryResolve<player::UserCurrencyData>(), nullptr);
    StudioTelemetryFacade* facade = root.TryResolve<StudioTelemetryFacade>();
    // Stops the test before the null pointer would be dereferenced.
    ASSERT_NE(facade, nullptr);
    // The entry point is started by the root's build itself and depends on no manager being there.
    EXPECT_TRUE(facade->IsStarted());
}

}  // namespace
}  // namespace cb::app
