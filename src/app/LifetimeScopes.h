#pragma once
// The dependency-injection scopes over platform/di: one persistent root scope that lives from
// the first scene until a reboot, and one child scope per scene whose parent is always the root.
// The root holds what lives for the signed-in session, registered in this order: the managers of
// the manager object under their service interfaces and, last of them, the player records as their
// own types (both only when the manager object exists: a program that never configured it
// registers neither); then what the program binds (the services, the boot, the gate's views, the
// network client); then the telemetry entry point, made and started when the root is built.
// A scene scope registers its scene's parts and, once built, fills the service locator
// (GameServices) from its container, which it empties again when it goes.
//
//   RootLifetimeScope::BindConfiguration(configure);   // start-up
//   auto title = TitleLifetimeScope::Build(titleRoot); // creates the root scope first
//   ...
//   title.reset();                                      // GameServices empty again
//   RootLifetimeScope::DisposeForReboot();              // every root singleton goes

#include <functional>
#include <memory>

#include "platform/base/Result.h"

namespace cb::platform::di {
class Container;
}  // namespace cb::platform::di
namespace cb::platform::engine {
class GameObject;
}  // namespace cb::platform::engine
namespace cb::player {
class UserCurrencyData;
}  // namespace cb::player
namespace cb::managerobject {
class Managers;
}  // namespace cb::managerobject
namespace cb::run {
class NullGameContext;
}  // namespace cb::run
namespace cb::managers {
class StowlyProjectInstantiator;
}  // namespace cb::managers

namespace cb::app {

class RootLifetimeScope {
public:
    // What the program registers in the root scope (after the managers and the records), run once
    // each time a root scope is built.
    using Configuration = std::function<void(platform::di::Container&)>;
    static void BindConfiguration(Configuration configure);

    // The one root scope, created and built when there is none.
    static RootLifetimeScope& GetOrCreate();
    // The root scope, or none.
    static RootLifetimeScope* Current();
    // Disposes the root scope (its container disposes the singletons it made) and forgets it;
    // nothing when there is none. The next scene scope creates a fresh one.
    static void DisposeForReboot();
    // Forgets the root scope and its configuration; once at the program's start and in tests.
    static void ResetStatics();

    ~RootLifetimeScope();
    RootLifetimeScope(const RootLifetimeScope&) = delete;
    RootLifetimeScope& operator=(const RootLifetimeScope&) = delete;

    platform::di::Container& Container() { return *container_; }

    // The managers under their interfaces, in the manager object's order (popups, time, pools,
    // save files, observer hub, input, player records, configuration assets, atlases, tutorial
    // runner, scenes, assets, spawning, draws, tables, dungeon rewards, sound), then the records.
    // The save files, the player-record registry and the tables have no service interface of their
    // own: they are registered as SaveDataManager, UserDataManager and SpecManager.
    static void RegisterManagers(platform::di::Container& root, managerobject::Managers& managers);
    // The player records of the registry as their own types, then its ability-bonus cache.
    static void RegisterUserData(platform::di::Container& root, managerobject::Managers& managers);
    // The telemetry facade as an entry point: made and started when the root is built.
    static void RegisterTelemetry(platform::di::Container& root);

private:
    RootLifetimeScope();
    void Configure();
    std::unique_ptr<platform::di::Container> container_;
};

// A scene's scope: a child of the root scope. Building it registers the scene's parts, builds the
// container and then, when the manager object exists, injects the managers from this scope (the
// popup service gets this scope to inject its popups with, the others the services they ask for)
// and installs the asset facade's instantiator over the pools and this scope; last it fills
// GameServices. Destroying it empties GameServices, then takes back what it handed the managers
// (the popup service's scope, the facade's instantiator), so nothing is left pointing at a scope
// that has gone, before its own teardown.
class SceneLifetimeScope {
public:
    using ConfigureSceneSpecific = std::function<Result<void>(platform::di::Container&)>;
    // Fails when the scene-specific registrations fail (a required scene part is missing).
    static Result<std::unique_ptr<SceneLifetimeScope>> Build(const ConfigureSceneSpecific& configure);

    ~SceneLifetimeScope();
    SceneLifetimeScope(const SceneLifetimeScope&) = delete;
    SceneLifetimeScope& operator=(const SceneLifetimeScope&) = delete;

    platform::di::Container& Container() { return *container_; }

private:
    explicit SceneLifetimeScope(std::unique_ptr<platform::di::Container> container);
    void OnBuilt(platform::di::Container& built);
    std::unique_ptr<platform::di::Container> container_;
    // What the build handed the manager object (none without one).
    managerobject::Managers* managers_ = nullptr;
    std::unique_ptr<managers::StowlyProjectInstantiator> instantiator_;
};

// The title scene's scope: its TitleController, which must be in the scene.
class TitleLifetimeScope {
public:
    static Result<std::unique_ptr<SceneLifetimeScope>> Build(platform::engine::GameObject& scene);
};

// The lobby scene's scope: its RobbyController (it must be in the scene), the run start button
// and the Main tab's page when the scene holds them, and one each per scope, made on first
// resolution: the lobby's currency change source over the player's currency record (as
// ICurrencyChangeSource) and the lobby's player data; when the manager object exists, the null
// game context over its managers as the lobby's IGameContext and IBattleContext. Two visits of
// the lobby get two of each.
class RobbyLifetimeScope {
public:
    static Result<std::unique_ptr<SceneLifetimeScope>> Build(platform::engine::GameObject& scene, player::UserCurrencyData* currencies);
};

// The lobby's stand-in for the run's contexts over the managers of the manager object (its time,
// observer hub, player records, configuration assets, tutorial signals, assets, the tables' lookup
// and sound).
std::unique_ptr<run::NullGameContext> MakeNullGameContext(managerobject::Managers& managers);

}  // namespace cb::app
