#pragma once
// The dependency-injection scopes over platform/di: one persistent root scope that lives from
// the first scene until a reboot, and one child scope per scene whose parent is always the root.
// The root holds what lives for the signed-in session (the program says what, through the
// configuration it binds: the player records, the boot, the gate's views, the network client,
// the services); a scene scope registers its scene's parts and, once built, fills the service
// locator (GameServices) from its container, which it empties again when it goes.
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

namespace cb::app {

class RootLifetimeScope {
public:
    // What the root scope registers, run once when it is built.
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

private:
    RootLifetimeScope();
    std::unique_ptr<platform::di::Container> container_;
};

// A scene's scope: a child of the root scope. Building it registers the scene's parts, builds the
// container and fills GameServices; destroying it empties GameServices before its own teardown.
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
    std::unique_ptr<platform::di::Container> container_;
};

// The title scene's scope: its TitleController, which must be in the scene.
class TitleLifetimeScope {
public:
    static Result<std::unique_ptr<SceneLifetimeScope>> Build(platform::engine::GameObject& scene);
};

// The lobby scene's scope: its RobbyController (it must be in the scene), the run start button
// and the Main tab's page when the scene holds them, and one each per scope, made on first
// resolution: the lobby's currency change source over the player's currency record (as
// ICurrencyChangeSource) and the lobby's player data. Two visits of the lobby get two of each.
class RobbyLifetimeScope {
public:
    static Result<std::unique_ptr<SceneLifetimeScope>> Build(platform::engine::GameObject& scene, player::UserCurrencyData* currencies);
};

}  // namespace cb::app
