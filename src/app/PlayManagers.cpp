/*
 * Builds the process's single manager object out of the program's own engine parts and takes it
 * down again in a fixed order. Start fills Held with the asset system, its facade and the draw
 * source, hands bare pointers to the last two over in the environment, and only then has the
 * manager object made. Those pointers are why Held has to outlive both the manager object and the
 * configuration, an order the destructor keeps.
 */
#include "app/PlayManagers.h"

#include <stdexcept>

#include "catalog/lookup/SpecCatalog.h"
#include "core/helpers/SplitMixRandomSource.h"
#include "managerobject/Managers.h"
#include "platform/assets/AssetSystem.h"
#include "platform/assets/Stowly.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::app {

// Member order matters: the facade is built on the asset system, so it is declared after it and
// destroyed before it.
struct PlayManagers::Held {
    platform::engine::World* world = nullptr;
    std::unique_ptr<platform::assets::AssetSystem> assets;
    std::unique_ptr<platform::assets::Stowly> facade;
    std::unique_ptr<core::SplitMixRandomSource> draws;
};

PlayManagers::PlayManagers(std::unique_ptr<Held> held) : held_(std::move(held)) {}

Result<std::unique_ptr<PlayManagers>> PlayManagers::Start(const Parts& parts) {
    using R = Result<std::unique_ptr<PlayManagers>>;
    if (!parts.World || !parts.Loop || !parts.Files || !parts.Preferences)
        return R::Failure(ErrorKind::InvalidInput, "the manager object needs the world, the frame loop, the files and the preferences");
    // Checked before anything is reset, so a second Start fails without disturbing the statics and
    // configuration of the living object.
    if (managerobject::Managers::Existing()) return R::Failure(ErrorKind::InvalidInput, "a manager object exists already");
    auto held = std::make_unique<Held>();
    held->world = parts.World;
    held->assets = std::make_unique<platform::assets::AssetSystem>(parts.Package, parts.World, parts.Screen);
    held->facade = std::make_unique<platform::assets::Stowly>(*held->assets);
    held->draws = std::make_unique<core::SplitMixRandomSource>(parts.DrawSeed);
    managerobject::Managers::Environment environment;
    environment.World = parts.World;
    environment.Loop = parts.Loop;
    environment.Stowly = held->facade.get();
    environment.FileSystem = parts.Files;
    environment.PersistentFolder = parts.DataFolder;
    environment.GraphNodes = &tables::BehaviorTypeRegistry::Shared();
    environment.Preferences = parts.Preferences;
    environment.DrawRandom = held->draws.get();
    managerobject::Managers::ResetStatics();
    managerobject::Managers::Configure(std::move(environment));
    // Held moves into the wrapper before the manager object is made. If none comes back, the
    // return below destroys the wrapper, whose destructor clears the statics and the configuration
    // while the facade and the draws still exist.
    std::unique_ptr<PlayManagers> made(new PlayManagers(std::move(held)));
    made->managers_ = managerobject::Managers::Instance();
    if (!made->managers_) return R::Failure(ErrorKind::InvalidInput, "the manager object was not made");
    // Its wake made its own table service the catalog; the program's tables are the ones loaded.
    if (parts.Tables) catalog::SpecCatalog::Bind(parts.Tables);
    return R::Success(std::move(made));
}

PlayManagers::~PlayManagers() {
    // Gone now (its clean-up releases what it loaded through the facade), not at some later
    // frame's end after the facade.
    if (managerobject::Managers* managers = managerobject::Managers::Existing(); managers && managers == managers_) {
        // Reached only when the living manager object is the one Start made; otherwise just the
        // resets below run.
        platform::engine::GameObject& object = managers->GetGameObject();
        held_->world->Destroy(object);
        held_->world->EndFrame();
    }
    // held_ is freed after this body ends, so the configuration pointing into it is dropped first.
    managerobject::Managers::ResetStatics();
    managerobject::Managers::ResetConfiguration();
}

}  // namespace cb::app
