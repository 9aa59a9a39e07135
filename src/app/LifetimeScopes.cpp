#include "app/LifetimeScopes.h"

#include <utility>

#include "app/TitleController.h"
#include "lobby/currency/LobbyCurrencyChangeSource.h"
#include "lobby/robby/GameStartButton.h"
#include "lobby/robby/LobbyPlayerData.h"
#include "managers/userdata/UserDataManager.h"
#include "lobby/robby/RobbyController.h"
#include "lobby/scene/RobbyMain.h"
#include "profile/currency/ICurrencyChangeSource.h"
#include "platform/base/StaticAccessPoint.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "services/locator/GameServices.h"

namespace cb::app {
namespace {

using RootScopePoint = StaticAccessPoint<"RootLifetimeScope", std::unique_ptr<RootLifetimeScope>>;
using RootConfigurationPoint = StaticAccessPoint<"RootLifetimeScope.Configuration", RootLifetimeScope::Configuration>;

}  // namespace

void RootLifetimeScope::BindConfiguration(Configuration configure) { RootConfigurationPoint::Bind(std::move(configure)); }

RootLifetimeScope::RootLifetimeScope() : container_(std::make_unique<platform::di::Container>()) {}

RootLifetimeScope::~RootLifetimeScope() = default;

RootLifetimeScope& RootLifetimeScope::GetOrCreate() {
    if (!RootScopePoint::IsBound()) {
        RootScopePoint::Bind(std::unique_ptr<RootLifetimeScope>(new RootLifetimeScope()));
        RootLifetimeScope& root = *RootScopePoint::Get();
        if (const Configuration& configure = RootConfigurationPoint::Get()) configure(root.Container());
        if (!root.Container().IsBuilt()) root.Container().Build();
    }
    return *RootScopePoint::Get();
}

RootLifetimeScope* RootLifetimeScope::Current() { return RootScopePoint::Get().get(); }

void RootLifetimeScope::DisposeForReboot() {
    // Taken out first, so what its singletons do while they go never finds it half disposed.
    std::unique_ptr<RootLifetimeScope> disposed = RootScopePoint::Exchange(nullptr);
    disposed.reset();
}

void RootLifetimeScope::ResetStatics() {
    RootScopePoint::Reset();
    RootConfigurationPoint::Reset();
}

SceneLifetimeScope::SceneLifetimeScope(std::unique_ptr<platform::di::Container> container) : container_(std::move(container)) {}

SceneLifetimeScope::~SceneLifetimeScope() {
    services::GameServices::Clear();
    container_.reset();
}

Result<std::unique_ptr<SceneLifetimeScope>> SceneLifetimeScope::Build(const ConfigureSceneSpecific& configure) {
    using R = Result<std::unique_ptr<SceneLifetimeScope>>;
    // The first scene scope built creates the root scope through its parent.
    std::unique_ptr<platform::di::Container> container = RootLifetimeScope::GetOrCreate().Container().CreateChild();
    if (configure) {
        if (Result<void> configured = configure(*container); !configured.Ok()) return R::Failure(configured.Kind, configured.Error);
    }
    container->RegisterBuildCallback([](platform::di::Container& built) { services::GameServices::Initialize(built); });
    container->Build();
    return R::Success(std::unique_ptr<SceneLifetimeScope>(new SceneLifetimeScope(std::move(container))));
}

Result<std::unique_ptr<SceneLifetimeScope>> TitleLifetimeScope::Build(platform::engine::GameObject& scene) {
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
        if (auto* start = scene.GetComponentInChildren<lobby::GameStartButton>(true)) scope.RegisterInstance<lobby::GameStartButton>(*start);
        scope.RegisterFactory<profile::ICurrencyChangeSource>(
            [currencies](platform::di::Container&) { return std::make_unique<lobby::LobbyCurrencyChangeSource>(currencies); });
        // The player data recomputes when the records (in the root scope) report a stat change.
        scope.RegisterFactory<lobby::LobbyPlayerData>([](platform::di::Container& c) {
            auto* records = c.TryResolve<managers::UserDataManager>();
            return std::make_unique<lobby::LobbyPlayerData>(records ? &records->OnUpdateStats : nullptr);
        });
        if (auto* main = scene.GetComponentInChildren<lobby::RobbyMain>(true)) scope.RegisterInstance<lobby::RobbyMain>(*main);
        return Result<void>::Success();
    });
}

}  // namespace cb::app
