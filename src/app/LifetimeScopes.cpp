/*
 * Builds the dependency-injection containers that scenes resolve from and ties them to the manager
 * object and the service locator. A scene build fetches or creates the root scope, fills a child
 * container with the scene's parts, wraps it in a SceneLifetimeScope and builds it; the build
 * callback OnBuilt then injects the managers and fills GameServices. The title and lobby builders
 * supply only their registrations and share that path. The root scope and its configuration sit in
 * static access points, so BindConfiguration has to come before the first scene build to affect
 * that root. Tear-down runs backwards: scene scope first, then root.
 */
#include "app/LifetimeScopes.h"

#include <utility>

#include "app/TitleController.h"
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
#include "managers/tutorial/TutorialSignalHub.h"
#include "managers/userdata/UserDataManager.h"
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
#include "run/context/NullGameContext.h"
#include "services/economy/GachaManager.h"
#include "telemetry/StudioTelemetryFacade.h"
#include "ui/framework/UIManager.h"
#include "lobby/currency/LobbyCurrencyChangeSource.h"
#include "lobby/robby/GameStartButton.h"
#include "lobby/robby/LobbyPlayerData.h"
#include "managers/userdata/UserDataManager.h"
#include "lobby/robby/RobbyController.h"
#include "lobby/scene/RobbyMain.h"
#include "profile/currency/ICurrencyChangeSource.h"
#include "platform/assets/Stowly.h"
#include "platform/base/StaticAccessPoint.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "services/locator/GameServices.h"

namespace cb::app {
namespace {

using RootScopePoint = StaticAccessPoint<"RootLifetimeScope", std::unique_ptr<RootLifetimeScope>>;
using RootConfigurationPoint = StaticAccessPoint<"RootLifetimeScope.Configuration", RootLifetimeScope::Configuration>;

// Record is both the type asked of the registry and the key in the container, so a resolver has to
// ask for the concrete record type.
template <class Record>
void RegisterRootRecord(platform::di::Container& root, const managers::UserDataManager& userData) {
    root.RegisterInstance<Record>(userData.Get<Record>());
}

}  // namespace

// Storing the function runs nothing. It is read when a root scope is configured, so binding it
// while a root exists affects only the next root, the one built after a reboot.
void RootLifetimeScope::BindConfiguration(Configuration configure) { RootConfigurationPoint::Bind(std::move(configure)); }

// The container starts empty and unbuilt; GetOrCreate fills it through Configure once the scope is
// bound.
RootLifetimeScope::RootLifetimeScope() : container_(std::make_unique<platform::di::Container>()) {}

// Defined here because the header only forward-declares Container, and destroying the unique_ptr
// needs the complete type.
RootLifetimeScope::~RootLifetimeScope() = default;

RootLifetimeScope& RootLifetimeScope::GetOrCreate() {
    if (!RootScopePoint::IsBound()) {
        // Bound before it is configured, so a configuration that calls Current or GetOrCreate
        // reaches this same scope instead of starting a second one. What it finds then is a
        // container still being filled. The constructor is private, hence new instead of
        // make_unique.
        RootScopePoint::Bind(std::unique_ptr<RootLifetimeScope>(new RootLifetimeScope()));
        RootLifetimeScope& root = *RootScopePoint::Get();
        root.Configure();
        // The configuration receives the container itself and may already have built it; the check
        // keeps Build from running a second time.
        if (!root.Container().IsBuilt()) root.Container().Build();
    }
    return *RootScopePoint::Get();
}

void RootLifetimeScope::Configure() {
    platform::di::Container& root = *container_;
    if (managerobject::Managers* managers = managerobject::Managers::Instance()) RegisterManagers(root, *managers);
    // An empty function tests false, so a root without a configuration still gets the managers,
    // the records and telemetry.
    if (const Configuration& configure = RootConfigurationPoint::Get()) configure(root);
    RegisterTelemetry(root);
}

// Resolving goes by the type in the angle brackets: these lines offer the pool manager as
// IPoolService, not as PoolManager. Changing such a type has to go together with the code that
// resolves it, for example OnBuilt, which looks up the observer, pool and addressable services by
// interface and skips injections when one is not found.
void RootLifetimeScope::RegisterManagers(platform::di::Container& root, managerobject::Managers& managers) {
    root.RegisterInstance<ui::IUIService>(managers.UIInstance());
    root.RegisterInstance<managers::ITimeService>(managers.TimeInstance());
    root.RegisterInstance<managers::IPoolService>(managers.PoolInstance());
    root.RegisterInstance<managers::SaveDataManager>(managers.SaveInstance());
    root.RegisterInstance<managers::IObserverService>(managers.ObserverInstance());
    root.RegisterInstance<managers::IInputService>(managers.InputInstance());
    root.RegisterInstance<managers::UserDataManager>(managers.UserDataInstance());
    root.RegisterInstance<domain::IIODatabaseService>(managers.IODatabaseInstance());
    root.RegisterInstance<managers::IAtlasService>(managers.AtlasInstance());
    root.RegisterInstance<managers::ITutorialFlowService>(managers.TutorialInstance());
    root.RegisterInstance<managers::ISceneService>(managers.SceneInstance());
    root.RegisterInstance<managers::IAddressableService>(managers.AddressableInstance());
    root.RegisterInstance<managers::ISpawnService>(managers.SpawnInstance());
    root.RegisterInstance<services::IGachaFlowService>(managers.GachaInstance());
    root.RegisterInstance<catalog::SpecManager>(managers.SpecInstance());
    root.RegisterInstance<managers::IDungeonRewardService>(managers.DungeonRewardInstance());
    root.RegisterInstance<managers::ISoundService>(managers.SoundInstance());
    RegisterUserData(root, managers);
}

void RootLifetimeScope::RegisterUserData(platform::di::Container& root, managerobject::Managers& managers) {
    // The records come from the one registry that RegisterManagers puts in the root as
    // UserDataManager. A new record type needs its own line below before it can be resolved by
    // type.
    const managers::UserDataManager& userData = managers.UserDataInstance();
    RegisterRootRecord<player::UserCurrencyData>(root, userData);
    RegisterRootRecord<player::UserRelicsData>(root, userData);
    RegisterRootRecord<profile::UserGachaData>(root, userData);
    RegisterRootRecord<domain::UserEquipData>(root, userData);
    RegisterRootRecord<profile::UserPurchaseData>(root, userData);
    RegisterRootRecord<profile::UserResetCountData>(root, userData);
    RegisterRootRecord<player::UserDungeonData>(root, userData);
    RegisterRootRecord<player::UserDungeonProgressData>(root, userData);
    RegisterRootRecord<player::UserTutorialData>(root, userData);
    RegisterRootRecord<player::UserCampaignRewardData>(root, userData);
    RegisterRootRecord<player::UserDailyMissionData>(root, userData);
    RegisterRootRecord<player::UserAttendanceData>(root, userData);
    RegisterRootRecord<player::UserCampaignData>(root, userData);
    RegisterRootRecord<player::UserAbilityData>(root, userData);
    RegisterRootRecord<player::UserCardData>(root, userData);
    RegisterRootRecord<player::UserTrainingData>(root, userData);
    RegisterRootRecord<player::UserUltimateData>(root, userData);
    RegisterRootRecord<player::UserEncyclopediaData>(root, userData);
    RegisterRootRecord<player::UserLobbyDungeonData>(root, userData);
    RegisterRootRecord<player::UserBuddyData>(root, userData);
    RegisterRootRecord<profile::UserFundData>(root, userData);
    RegisterRootRecord<player::UserExpeditionData>(root, userData);
    RegisterRootRecord<player::UserAlramData>(root, userData);
    RegisterRootRecord<profile::UserSubscribeData>(root, userData);
    RegisterRootRecord<player::UserGuideQuestData>(root, userData);
    // The bonus cache is reached through its own accessor on the registry rather than through Get,
    // so it does not go through RegisterRootRecord.
    root.RegisterInstance<player::AbilityBonusCache>(userData.AbilityBonus());
}

void RootLifetimeScope::RegisterTelemetry(platform::di::Container& root) {
    // The lambda only describes how to make the facade. It is first needed when the callback below
    // resolves it during Build, and the unique_ptr it returns hands ownership to the container.
    root.RegisterFactory<telemetry::StudioTelemetryFacade>([](platform::di::Container&) { return std::make_unique<telemetry::StudioTelemetryFacade>(); });
    // An entry point: the built root makes it and starts it, before any scene scope is built.
    root.RegisterBuildCallback([](platform::di::Container& built) { built.Resolve<telemetry::StudioTelemetryFacade>().Start(); });
}

// Looks without creating. The result is null while no root exists, so callers have to check it.
RootLifetimeScope* RootLifetimeScope::Current() { return RootScopePoint::Get().get(); }

void RootLifetimeScope::DisposeForReboot() {
    // Taken out first, so what its singletons do while they go never finds it half disposed.
    std::unique_ptr<RootLifetimeScope> disposed = RootScopePoint::Exchange(nullptr);
    // Scene containers are children of the container destroyed here, so scene scopes have to be
    // gone before this runs. The bound configuration is left in place, and the next root is
    // configured with it again.
    disposed.reset();
}

// Unlike DisposeForReboot this drops the configuration too, so BindConfiguration has to be called
// again before a later root can have the program's registrations.
void RootLifetimeScope::ResetStatics() {
    RootScopePoint::Reset();
    RootConfigurationPoint::Reset();
}

SceneLifetimeScope::SceneLifetimeScope(std::unique_ptr<platform::di::Container> container) : container_(std::move(container)) {}

// Clearing the locator and the popup service's container does not check who set them last. A scope
// therefore has to go before the next one is built; destroyed afterwards, it would wipe what the
// newer scope had just set.
SceneLifetimeScope::~SceneLifetimeScope() {
    services::GameServices::Clear();
    // The manager object may have gone first (a quit): then nothing of it is left to take back.
    if (managers_ && managerobject::Managers::Existing() == managers_) {
        managers_->UIInstance().Construct(nullptr);
        platform::assets::Stowly& facade = managers_->AssetFacade();
        // Taken back only while the facade still uses this scope's instantiator, so one installed
        // by another scope in the meantime stays.
        if (&facade.Instantiator() == instantiator_.get()) facade.SetInstantiator(nullptr);
    }
    // Members are destroyed in reverse order of declaration, which would take instantiator_ before
    // container_. Resetting here makes the container and what it owns go while the instantiator
    // still exists.
    container_.reset();
}

// Runs inside container_->Build() as the build callback that SceneLifetimeScope::Build registers.
// Remembering the manager object in managers_ tells the destructor that there is something to take
// back, and from which object.
void SceneLifetimeScope::OnBuilt(platform::di::Container& built) {
    if (managerobject::Managers* managers = managerobject::Managers::Existing()) {
        managers_ = managers;
        // Method injection in the manager object's order: each manager gets what it asks for from
        // this scope (the root's managers, through the parent).
        managers->UIInstance().Construct(&built);
        // These lookups may come back null, and each injection below is made only when its
        // services were found. With assets but no pools, for example, the configuration assets,
        // atlases and spawning are injected and the scene manager is skipped.
        auto* observer = built.TryResolve<managers::IObserverService>();
        auto* pools = built.TryResolve<managers::IPoolService>();
        auto* assets = built.TryResolve<managers::IAddressableService>();
        if (observer) managers->SaveInstance().Construct(observer);
        if (assets) {
            managers->IODatabaseInstance().Construct(assets);
            managers->AtlasInstance().Construct(*assets);
            if (pools) managers->SceneInstance().Construct(*pools, *assets);
            managers->SpawnInstance().Construct(*assets);
        }
        if (observer) managers->SpecInstance().Construct(observer);
        // From now on what the facade instantiates comes from the pools and is injected here.
        instantiator_ = std::make_unique<managers::StowlyProjectInstantiator>(pools, &built);
        // The facade gets a raw pointer while this scope keeps ownership, which is why the
        // destructor has to withdraw it.
        managers->AssetFacade().SetInstantiator(instantiator_.get());
    }
    // Outside the manager check on purpose of order: the locator is filled last, after any
    // injection, and also when there is no manager object.
    services::GameServices::Initialize(built);
}

// Shared path of the scene builders. Registrations have to be finished before Build runs, and the
// scope is returned only after OnBuilt has completed.
Result<std::unique_ptr<SceneLifetimeScope>> SceneLifetimeScope::Build(const ConfigureSceneSpecific& configure) {
    using R = Result<std::unique_ptr<SceneLifetimeScope>>;
    // The first scene scope built creates the root scope through its parent.
    std::unique_ptr<platform::di::Container> container = RootLifetimeScope::GetOrCreate().Container().CreateChild();
    // Runs before a SceneLifetimeScope exists. On failure only the unbuilt child container is
    // dropped: the managers and GameServices are not touched by it, and a root created above stays
    // for the next attempt.
    if (configure) {
        if (Result<void> configured = configure(*container); !configured.Ok()) return R::Failure(configured.Kind, configured.Error);
    }
    std::unique_ptr<SceneLifetimeScope> scope(new SceneLifetimeScope(std::move(container)));
    // The raw pointer stays valid when the unique_ptr is moved out at the end, because the scope
    // object itself does not move. The callback has to be registered before Build, which is what
    // runs it.
    scope->container_->RegisterBuildCallback([raw = scope.get()](platform::di::Container& built) { raw->OnBuilt(built); });
    scope->container_->Build();
    return R::Success(std::move(scope));
}

Result<std::unique_ptr<SceneLifetimeScope>> TitleLifetimeScope::Build(platform::engine::GameObject& scene) {
    // Capturing scene by reference works because SceneLifetimeScope::Build calls this lambda
    // before it returns and does not keep it.
    return SceneLifetimeScope::Build([&scene](platform::di::Container& scope) -> Result<void> {
        TitleController* title = scene.GetComponentInChildren<TitleController>(true);
        if (!title) return Result<void>::Failure(ErrorKind::NotFound, "[TitleLifetimeScope] the scene holds no TitleController");
        scope.RegisterInstance<TitleController>(*title);
        return Result<void>::Success();
    });
}

Result<std::unique_ptr<SceneLifetimeScope>> RobbyLifetimeScope::Build(platform::engine::GameObject& scene, player::UserCurrencyData* currencies) {
    return SceneLifetimeScope::Build([&scene, currencies](platform::di::Container& scope) -> Result<void> {
        lobby::RobbyController* controller = scene.GetComponentInChildren<lobby::RobbyController>(true);
        if (!controller) return Result<void>::Failure(ErrorKind::NotFound, "[RobbyLifetimeScope] the scene holds no RobbyController");
        scope.RegisterInstance<lobby::RobbyController>(*controller);
        // An optional part: without a button nothing is registered and the build goes on, whereas
        // a missing controller above fails it.
        if (auto* start = scene.GetComponentInChildren<lobby::GameStartButton>(true)) scope.RegisterInstance<lobby::GameStartButton>(*start);
        // The factory can run long after this function has returned, so the pointer is captured by
        // value. The currency record it points to has to exist until then and for as long as the
        // source uses it.
        scope.RegisterFactory<profile::ICurrencyChangeSource>(
            [currencies](platform::di::Container&) { return std::make_unique<lobby::LobbyCurrencyChangeSource>(currencies); });
        // The player data recomputes when the records (in the root scope) report a stat change.
        scope.RegisterFactory<lobby::LobbyPlayerData>([](platform::di::Container& c) {
            // The registry is looked up through the scope's parent. Without one the player data is
            // made with a null event instead of failing.
            auto* records = c.TryResolve<managers::UserDataManager>();
            return std::make_unique<lobby::LobbyPlayerData>(records ? &records->OnUpdateStats : nullptr);
        });
        if (auto* main = scene.GetComponentInChildren<lobby::RobbyMain>(true)) scope.RegisterInstance<lobby::RobbyMain>(*main);
        // The lobby has no run: what asks for the game or battle context gets the stand-in over
        // the manager object's managers, one per scope.
        if (managerobject::Managers* managers = managerobject::Managers::Existing()) {
            std::unique_ptr<run::NullGameContext> stand = MakeNullGameContext(*managers);
            // Taken before the move below. Moving a unique_ptr leaves the object where it is, so
            // the reference stays good, and the first registration owns the object while the two
            // interface registrations refer to the same one.
            run::NullGameContext& context = *stand;
            scope.RegisterInstance<run::NullGameContext>(std::move(stand));
            scope.RegisterInstance<run::IGameContext>(context);
            scope.RegisterInstance<domain::IBattleContext>(context);
        }
        return Result<void>::Success();
    });
}

// Collects pointers into the manager object, so that object has to outlive the context made here.
std::unique_ptr<run::NullGameContext> MakeNullGameContext(managerobject::Managers& managers) {
    run::NullGameContext::Managers forwarded;
    forwarded.Time = &managers.TimeInstance();
    forwarded.Observer = &managers.ObserverInstance();
    forwarded.UserData = &managers.UserDataInstance();
    forwarded.IODatabase = &managers.IODatabaseInstance();
    // The signal hub, not the tutorial manager that the root registers as ITutorialFlowService.
    forwarded.Tutorial = &managers.TutorialSignalInstance();
    forwarded.Addressable = &managers.AddressableInstance();
    // The lookup is fetched once, when the context is made; the other entries are addresses of the
    // managers themselves.
    forwarded.Spec = managers.SpecInstance().Lookup();
    forwarded.Sound = &managers.SoundInstance();
    return std::make_unique<run::NullGameContext>(forwarded);
}

}  // namespace cb::app
