#include "managerobject/Managers.h"

#include <stdexcept>
#include <utility>

#include "catalog/parse/SpecGachaSource.h"
#include "core/pool/IconAtlas.h"
#include "core/pool/PooledAssets.h"
#include "core/routines/TaskExtensions.h"
#include "managers/assets/AddressableManager.h"
#include "managers/atlas/AtlasManager.h"
#include "managers/config/IODatabaseManager.h"
#include "managers/input/InputManager.h"
#include "managers/observer/ObserverManager.h"
#include "managers/pool/PoolManager.h"
#include "managers/ports/DomainPorts.h"
#include "managers/reward/DungeonRewardManager.h"
#include "managers/save/SaveDataManager.h"
#include "managers/scene/SceneManager.h"
#include "managers/sound/SoundManager.h"
#include "managers/spawn/SpawnManager.h"
#include "managers/time/TimeManager.h"
#include "managers/tutorial/TutorialManager.h"
#include "managers/tutorial/TutorialSignalHub.h"
#include "managers/userdata/UserDataManager.h"
#include "platform/assets/Stowly.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "player/user/UserTutorialData.h"
#include "profile/gacha/IGachaRandom.h"
#include "profile/gacha/UserGachaData.h"
#include "services/economy/GachaManager.h"
#include "session/sync/PlayerDataSyncHandler.h"
#include "ui/framework/UIManager.h"

namespace cb::managerobject {

using platform::engine::GameObject;

// What the managers are made with that is no manager: the draw rules' view of the tables and
// the random source of draws.
struct Managers::Parts {
    explicit Parts(core::IRandomSource& random) : drawRandom(random) {}
    catalog::SpecGachaSource gachaSpec;
    profile::EngineGachaRandom drawRandom;
};

namespace {

void Require(const void* part, const char* name) {
    if (!part) throw std::invalid_argument(std::string("Managers: the environment has no ") + name);
}

GameObject* FindByName(platform::engine::World& world, std::string_view name) {
    std::vector<platform::engine::Scene*> scenes = world.LoadedScenes();
    scenes.insert(scenes.begin(), &world.PersistentScene());
    for (platform::engine::Scene* scene : scenes)
        for (GameObject* root : scene->Roots())
            if (root && !root->IsDestroyPending() && root->Name() == name) return root;
    return nullptr;
}

}  // namespace

void Managers::Configure(Environment environment) {
    Require(environment.World, "world");
    Require(environment.Loop, "frame loop");
    Require(environment.Stowly, "asset facade");
    Require(environment.FileSystem, "file system");
    Require(environment.GraphNodes, "graph node registry");
    Require(environment.Preferences, "preferences");
    Require(environment.DrawRandom, "draw random source");
    EnvironmentPoint::Bind(std::move(environment));
}

void Managers::ResetConfiguration() { EnvironmentPoint::Reset(); }

Managers* Managers::Instance() {
    Init();
    const std::optional<Statics>& state = StatePoint::Get();
    return state ? state->Instance : nullptr;
}

Managers* Managers::Existing() {
    const std::optional<Statics>& state = StatePoint::Get();
    return state ? state->Instance : nullptr;
}

void Managers::ResetStatics() { StatePoint::Reset(); }

void Managers::Init() {
    // Outside play (nothing configured the engine's parts) nothing is made.
    const std::optional<Environment>& environment = EnvironmentPoint::Get();
    if (!environment) return;
    environment->Loop->SetTargetFrameRate(TargetFrameRate);
    if (StatePoint::IsBound()) return;
    StatePoint::Bind(Statics{true, nullptr});

    platform::engine::World& world = *environment->World;
    GameObject* go = FindByName(world, ObjectName);
    if (!go) go = &world.CreateGameObject(ObjectName);
    // Adding the component constructs the managers and runs their wake steps right here;
    // meanwhile Instance() is still none.
    Managers* managers = go->GetComponent<Managers>();
    if (!managers) managers = &go->AddComponent<Managers>(*environment);
    world.DontDestroyOnLoad(*go);
    // The flag may have been reset by a wake step (a test): the start-up then starts again.
    if (StatePoint::IsBound()) StatePoint::Bind(Statics{true, managers});
}

Managers::Managers(const Environment& environment)
    : parts_(std::make_unique<Parts>(*environment.DrawRandom)), stowly_(environment.Stowly) {
    platform::engine::World& world = *environment.World;
    platform::assets::Stowly& stowly = *environment.Stowly;
    // In the table's order, but for the asset service, which the popup service is made with.
    _addressable = std::make_unique<managers::AddressableManager>(stowly);
    _ui = std::make_unique<ui::UIManager>(world, *_addressable, [&stowly](std::string address) { return stowly.ExistsAsync(std::move(address)); });
    _time = std::make_unique<managers::TimeManager>(*environment.Loop);
    _pool = std::make_unique<managers::PoolManager>(&world);
    _save = std::make_unique<managers::SaveDataManager>(*environment.FileSystem, environment.PersistentFolder);
    _observer = std::make_unique<managers::ObserverManager>();
    _tutorialSignal = std::make_unique<managers::TutorialSignalHub>(*environment.Loop);
    _input = std::make_unique<managers::InputManager>(environment.Pointer);
    _userData = std::make_unique<managers::UserDataManager>();
    _tutorial = std::make_unique<managers::TutorialManager>();
    _scene = std::make_unique<managers::SceneManager>(&world, &stowly);
    _ioDatabase = std::make_unique<managers::IODatabaseManager>(*environment.GraphNodes, [this] { return _spec ? _spec->Lookup() : nullptr; });
    _atlas = std::make_unique<managers::AtlasManager>();
    _spawn = std::make_unique<managers::SpawnManager>();
    _gacha = std::make_unique<services::GachaManager>(_userData->Get<profile::UserGachaData>(), &_userData->Get<player::UserTutorialData>(),
                                                      parts_->gachaSpec, parts_->drawRandom);
    _spec = std::make_unique<catalog::SpecManager>(environment.Spec);
    _dungeonReward = std::make_unique<managers::DungeonRewardManager>();
    _sound = std::make_unique<managers::SoundManager>(environment.Audio, *environment.Preferences);

    // The collaborators each manager is handed after all exist (no constructor takes another
    // manager but the popup service's asset service), in the table's order.
    _save->Construct(_observer.get());
    _scene->Construct(*_pool, *_addressable);
    _scene->SetTutorial(_tutorial.get());
    _scene->SetPopupClear([this] { _ui->Clear(); });
    _ioDatabase->Construct(_addressable.get());
    _atlas->Construct(*_addressable);
    _spawn->Construct(*_addressable);
}

Managers::~Managers() {
    // The ports must never outlive what they reach, whichever way the object went.
    if (ui::UIServiceAccess::Get() == _ui.get()) ui::UIServiceAccess::Reset();
    if (ports_) {
        core::PooledAssets::Bind({});
        core::IconAtlas::Bind({});
    }
    ports_.reset();
    const std::optional<Statics>& state = StatePoint::Get();
    if (state && state->Instance == this) StatePoint::Reset();
}

void Managers::Awake() {
    Init();
    _spec->Initialize();
    _sound->Initialize(_ui.get(), _ioDatabase.get());
    _tutorialSignal->Initialize(_observer.get());
    BindDomainPorts();
}

void Managers::BindDomainPorts() {
    // The game clock to the time service, the player-record catalog to the registry.
    ports_ = std::make_unique<managers::DomainPorts>(*_time, *_userData);
    core::PooledAssets::Bind([this](GameObject& go) { _addressable->Destroy(&go); });
    core::IconAtlas::Bind([this](std::string_view key, std::string_view name) { return _atlas->IconFor(key, name); });
    ui::UIServiceAccess::Bind(_ui.get());
}

void Managers::OnApplicationQuit() {
    // Started and not awaited: the quit is not delayed, and a failure ends in the log.
    if (sync_) core::TaskExtensions::FireAndLog(sync_->SaveDirtyAsync({}));
}

void Managers::OnDisable() { Clean(); }

void Managers::Clean() {
    if (cleaned_) return;
    cleaned_ = true;
    _sound->Cleanup(_ui.get());
    _ui->Clear();
    _pool->Clear();
    _addressable->ReleaseAll();
    _scene->ReleaseCurrentScene();
}

void Managers::OnDestroy() {
    if (GameObject* go = FindByName(GetWorld(), ObjectName); go && !go->IsDestroyPending()) GetWorld().Destroy(*go);
}

}  // namespace cb::managerobject
