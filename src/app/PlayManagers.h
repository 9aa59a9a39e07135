#pragma once
// The manager object of `play`, kept for the program's life: the asset system and its facade over
// the package folder, a draw random source, the engine's parts handed to Managers::Configure, and
// "@Managers" made at once, so the root scope registers its managers and player records. The
// program's own table service stays the table catalog (the manager object's wake binds its own,
// empty one). Its end destroys "@Managers" while the facade it loads through still lives, then
// forgets the configuration.
//
//   auto managers = PlayManagers::Start(parts);   // before the first scope is built
//   managers.Value->Object().UserDataInstance();  // the records the boot loads

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/base/Result.h"

namespace cb {
class IPreferences;
}  // namespace cb
namespace cb::catalog {
class ISpecCatalogSource;
}  // namespace cb::catalog
namespace cb::platform::device {
class IScreen;
}  // namespace cb::platform::device
namespace cb::platform::engine {
class IFileSystem;
class World;
}  // namespace cb::platform::engine
namespace cb::platform::loop {
class FrameLoop;
}  // namespace cb::platform::loop
namespace cb::managerobject {
class Managers;
}  // namespace cb::managerobject

namespace cb::app {

class PlayManagers {
public:
    // What the manager object is made of; each must outlive this object.
    struct Parts {
        platform::engine::World* World = nullptr;
        platform::loop::FrameLoop* Loop = nullptr;
        platform::engine::IFileSystem* Files = nullptr;
        // The package folder with its content catalog.
        std::filesystem::path Package;
        // Where the local saves live.
        std::filesystem::path DataFolder;
        IPreferences* Preferences = nullptr;
        platform::device::IScreen* Screen = nullptr;
        // The program's table service, which stays the catalog; none: the manager object's.
        catalog::ISpecCatalogSource* Tables = nullptr;
        // Seeds the draws' random source (never a run's replayed stream).
        uint64_t DrawSeed = 0;
    };

    // Fails when a part is missing or the manager object is not made.
    static Result<std::unique_ptr<PlayManagers>> Start(const Parts& parts);
    ~PlayManagers();
    PlayManagers(const PlayManagers&) = delete;
    PlayManagers& operator=(const PlayManagers&) = delete;

    managerobject::Managers& Object() const { return *managers_; }

private:
    struct Held;
    explicit PlayManagers(std::unique_ptr<Held> held);
    std::unique_ptr<Held> held_;
    managerobject::Managers* managers_ = nullptr;
};

}  // namespace cb::app
