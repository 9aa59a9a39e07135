#pragma once
// The manager object: the one persistent scene object "@Managers", which makes the eighteen
// application managers in a fixed order, owns them until the program ends, starts the few that
// need an early start, binds the static ports through which the domain reaches them, and starts
// the save of dirty player records when the application quits.
//
// Two ways lead to a manager: what the container builds receives them through their service
// interfaces (the root scope registers these very objects), everything else reads
// Managers::Instance() and the properties below.
//
// The managers are built of the engine's parts (the world, the frame loop, the asset facade,
// the file system, ...), which the program hands over once with Configure before the first
// Instance(); a process that never configured them (a tool, a test without a world) is not "in
// play": Instance() is none and makes nothing. Main thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "catalog/lookup/SpecManager.h"
#include "platform/async/Task.h"
#include "platform/base/StaticAccessPoint.h"
#include "platform/engine/Component.h"

namespace cb {
class IPointerSource;
class IPreferences;
}  // namespace cb
namespace cb::core {
class IRandomSource;
}
namespace cb::platform::assets {
class Stowly;
}
namespace cb::platform::audio {
class AudioToolkit;
}
namespace cb::platform::engine {
class IFileSystem;
class World;
}  // namespace cb::platform::engine
namespace cb::platform::loop {
class FrameLoop;
}
namespace cb::tables {
class BehaviorTypeRegistry;
}
namespace cb::session {
class PlayerDataSyncHandler;
}
namespace cb::ui {
class UIManager;
}
namespace cb::services {
class GachaManager;
}
namespace cb::managers {
class AddressableManager;
class AtlasManager;
class DomainPorts;
class DungeonRewardManager;
class IODatabaseManager;
class InputManager;
class ObserverManager;
class PoolManager;
class SaveDataManager;
class SceneManager;
class SoundManager;
class SpawnManager;
class TimeManager;
class TutorialManager;
class TutorialSignalHub;
class UserDataManager;
}  // namespace cb::managers

namespace cb::managerobject {

class Managers final : public platform::engine::Component {
public:
    static constexpr const char* ObjectName = "@Managers";
    static constexpr int TargetFrameRate = 60;

    // The engine's parts the managers are made of; each must outlive the manager object.
    struct Environment {
        platform::engine::World* World = nullptr;
        platform::loop::FrameLoop* Loop = nullptr;
        platform::assets::Stowly* Stowly = nullptr;
        platform::engine::IFileSystem* FileSystem = nullptr;
        // Where the local saves live.
        std::filesystem::path PersistentFolder;
        // The node types the authored graphs may name.
        const tables::BehaviorTypeRegistry* GraphNodes = nullptr;
        // The shipped table database and the version sink of the table service.
        catalog::SpecManager::Services Spec;
        // None: the sound service plays nothing.
        platform::audio::AudioToolkit* Audio = nullptr;
        IPreferences* Preferences = nullptr;
        // The polled pointer of the window; none: no pointer is ever known.
        const IPointerSource* Pointer = nullptr;
        // The random source of client-side draws (never a replayed stream).
        core::IRandomSource* DrawRandom = nullptr;
    };

    // Hands over the engine's parts; the program calls it once before the first Instance().
    // Missing world, loop, asset facade, file system, graph nodes, preferences or draw random
    // source is a caller fault (std::invalid_argument naming the part).
    static void Configure(Environment environment);
    // Forgets the engine's parts (tests; the manager object must be gone by then).
    static void ResetConfiguration();

    // Runs the static start-up, then gives the manager object; none while it is still waking
    // or when the process is not in play.
    static Managers* Instance();
    // The manager object when it exists; never starts it up or makes it (for what outlives it
    // and must not reach it once it has gone).
    static Managers* Existing();
    // Forgets the instance and the start-up flag, so the next Instance() starts again (and
    // adopts an existing "@Managers" object by its name).
    static void ResetStatics();
    // The static start-up: sets the frame rate, and once finds or makes "@Managers", keeps it
    // across scene changes and remembers its component.
    static void Init();

    explicit Managers(const Environment& environment);
    ~Managers() override;
    Managers(const Managers&) = delete;
    Managers& operator=(const Managers&) = delete;

    // The eighteen managers, in the order they are made.
    ui::UIManager& UIInstance() const { return *_ui; }
    managers::TimeManager& TimeInstance() const { return *_time; }
    managers::PoolManager& PoolInstance() const { return *_pool; }
    managers::SaveDataManager& SaveInstance() const { return *_save; }
    managers::ObserverManager& ObserverInstance() const { return *_observer; }
    managers::TutorialSignalHub& TutorialSignalInstance() const { return *_tutorialSignal; }
    managers::InputManager& InputInstance() const { return *_input; }
    managers::UserDataManager& UserDataInstance() const { return *_userData; }
    managers::TutorialManager& TutorialInstance() const { return *_tutorial; }
    managers::SceneManager& SceneInstance() const { return *_scene; }
    managers::AddressableManager& AddressableInstance() const { return *_addressable; }
    managers::IODatabaseManager& IODatabaseInstance() const { return *_ioDatabase; }
    managers::AtlasManager& AtlasInstance() const { return *_atlas; }
    managers::SpawnManager& SpawnInstance() const { return *_spawn; }
    services::GachaManager& GachaInstance() const { return *_gacha; }
    catalog::SpecManager& SpecInstance() const { return *_spec; }
    // The asset facade the managers load through (the engine's part it was configured with).
    platform::assets::Stowly& AssetFacade() const { return *stowly_; }
    managers::DungeonRewardManager& DungeonRewardInstance() const { return *_dungeonReward; }
    managers::SoundManager& SoundInstance() const { return *_sound; }

    // The player-record sync the quit save goes through; none (before the boot's sign-in):
    // quitting saves nothing.
    void SetSyncHandler(session::PlayerDataSyncHandler* sync) { sync_ = sync; }

protected:
    void Awake() override;
    void OnDisable() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    struct Statics {
        bool IsInitialized = false;
        Managers* Instance = nullptr;
    };
    using StatePoint = StaticAccessPoint<"Managers", std::optional<Statics>>;
    using EnvironmentPoint = StaticAccessPoint<"Managers.Environment", std::optional<Environment>>;
    struct Parts;

    void BindDomainPorts();
    void Clean();

    std::unique_ptr<Parts> parts_;
    platform::assets::Stowly* stowly_ = nullptr;
    std::unique_ptr<ui::UIManager> _ui;
    std::unique_ptr<managers::TimeManager> _time;
    std::unique_ptr<managers::PoolManager> _pool;
    std::unique_ptr<managers::SaveDataManager> _save;
    std::unique_ptr<managers::ObserverManager> _observer;
    std::unique_ptr<managers::TutorialSignalHub> _tutorialSignal;
    std::unique_ptr<managers::InputManager> _input;
    std::unique_ptr<managers::UserDataManager> _userData;
    std::unique_ptr<managers::TutorialManager> _tutorial;
    std::unique_ptr<managers::SceneManager> _scene;
    std::unique_ptr<managers::AddressableManager> _addressable;
    std::unique_ptr<managers::IODatabaseManager> _ioDatabase;
    std::unique_ptr<managers::AtlasManager> _atlas;
    std::unique_ptr<managers::SpawnManager> _spawn;
    std::unique_ptr<services::GachaManager> _gacha;
    std::unique_ptr<catalog::SpecManager> _spec;
    std::unique_ptr<managers::DungeonRewardManager> _dungeonReward;
    std::unique_ptr<managers::SoundManager> _sound;
    std::unique_ptr<managers::DomainPorts> ports_;
    session::PlayerDataSyncHandler* sync_ = nullptr;
    bool cleaned_ = false;
};

}  // namespace cb::managerobject
