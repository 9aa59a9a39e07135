/*
 * Runs two kinds of screen cover: one around a scene load, driven by _queue through
 * TransitionStage, and the iris of room changes, driven directly by callers. LoadSceneAsync only
 * queues a change; the queue then calls back into StageCoverAsync, StageLoadAsync and
 * StageRevealAsync. Each cover is kept as a Ref to its game object plus a raw pointer to the
 * component on it, and later steps test both before they use the pointer. Construct has to run
 * before the first cover is made. A scene load also destroys the iris and resets its flags, so no
 * room transition state carries into the next scene.
 */
#include "managers/scene/SceneManager.h"

#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "managers/assets/IAddressableService.h"
#include "managers/pool/IPoolService.h"
#include "managers/scene/ISceneTransition.h"
#include "managers/tutorial/ITutorialFlowService.h"
#include "platform/assets/Handles.h"
#include "platform/assets/Stowly.h"
#include "platform/async/CompletionSource.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "services/contracts/RunServices.h"
#include "services/locator/GameServices.h"

namespace cb::managers {

using platform::async::Task;
using platform::engine::GameObject;

namespace {

// Read in both directions by the two functions below. A scene type without a row has an empty
// name, and CurrentScene would take its active scene for Title.
constexpr std::pair<SceneType, std::string_view> kSceneNames[] = {
    {SceneType::Title, "Title"}, {SceneType::Robby, "Robby"}, {SceneType::InGame, "InGame"}};

// Starts the cover's cover (or reveal) and waits for the event that ends it. The handler is
// attached before the call, so a cover that reports inside the call is not missed.
Task<void> PlayAsync(ISceneTransition& cover, bool covering) {
    platform::async::CompletionSource<> done;
    // The local keeps the subscription for the length of the wait, and the handler works on its
    // own copy of done. The cover must raise the event, since nothing else ends this wait.
    Subscription once = (covering ? cover.OnCovered() : cover.OnRevealed()).Subscribe([done]() mutable { done.TrySetResult(); });
    if (covering) cover.Cover();
    else cover.Reveal();
    co_await done.Task();
}

// Null both for no object and for an object without the component; callers treat the two alike and
// go on uncovered.
ISceneTransition* CoverOf(GameObject* go) { return go ? go->GetComponent<ISceneTransition>() : nullptr; }

}  // namespace

std::string_view SceneTypeName(SceneType type) {
    for (const auto& [member, name] : kSceneNames)
        if (member == type) return name;
    return {};
}

std::optional<SceneType> SceneTypeFromName(std::string_view name) {
    for (const auto& [member, text] : kSceneNames)
        if (text == name) return member;
    return std::nullopt;
}

// The part after the slash equals the name in kSceneNames, which lets CurrentScene find the type
// from an active scene's address. Keep the two in step.
std::string SceneManager::SceneAddress(SceneType type) {
    switch (type) {
        case SceneType::Title: return "Title/Title";
        case SceneType::Robby: return "Lobby/Robby";
        case SceneType::InGame: return "Common/InGame";
    }
    return std::to_string(static_cast<int32_t>(type));
}

// Forwards the queue's calls to the private Stage methods, which it can reach as a nested class.
// The manager owns it, so owner_ stays valid for its whole life.
class SceneManager::TransitionStage final : public core::ISceneTransitionStage {
public:
    explicit TransitionStage(SceneManager& owner) : owner_(owner) {}
    Task<void> CoverAsync(bool prologue) override { return owner_.StageCoverAsync(prologue); }
    Task<void> LoadAsync() override { return owner_.StageLoadAsync(); }
    Task<void> RevealAsync() override { return owner_.StageRevealAsync(); }

private:
    SceneManager& owner_;
};

// The queue holds a plain pointer to the stage, so stage_ must be declared before _queue: it is
// then built first and destroyed last.
SceneManager::SceneManager(platform::engine::World* world, platform::assets::Stowly* stowly)
    : stage_(std::make_unique<TransitionStage>(*this)),
      _queue(std::make_unique<core::SceneTransitionQueue>(stage_.get())),
      world_(world),
      stowly_(stowly) {}

// Defaulted here because the header only declares TransitionStage and SafeHandle, and unique_ptr
// needs the complete types to delete them.
SceneManager::~SceneManager() = default;

void SceneManager::Construct(IPoolService& pool, IAddressableService& addressable) {
    _pool = &pool;
    _addressable = &addressable;
}

core::ISceneTransitionStage& SceneManager::Stage() { return *stage_; }

platform::engine::World* SceneManager::World() const { return world_ ? world_ : platform::engine::World::Current(); }

SceneType SceneManager::CurrentScene() {
    // The active scene is looked at once; after that the stored value answers, and only a scene
    // change or the entry load replaces it.
    if (!_currentScene) {
        std::string_view name;
        if (platform::engine::World* world = World(); world && world->ActiveScene()) {
            name = world->ActiveScene()->Address();
            // "Lobby/Robby" becomes "Robby"; an address without a slash is used whole. With no
            // world or scene the name stays empty, matches no row and gives Title.
            if (const size_t slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
        }
        _currentScene = SceneTypeFromName(name).value_or(SceneType::Title);
    }
    return *_currentScene;
}

Task<void> SceneManager::LoadSceneAsync(SceneType target, platform::async::CancellationToken ct, bool prologue, Step onEnter) {
    return _queue->RunAsync(prologue, std::move(ct), [this, target, onEnter = std::move(onEnter)]() -> Task<void> {
        // Set when the queue runs this step, not when the change is requested, so a waiting
        // request does not alter CurrentScene. It comes before onEnter, which therefore sees the
        // new scene, and StageLoadAsync later reads its target from it.
        _currentScene = target;
        if (onEnter) co_await onEnter();
    });
}

void SceneManager::RevealEntry() { _queue->Reveal(); }

bool SceneManager::IsEntryCovering() const { return _loadingPopup && _loadingPopupGo && _loadingPopup->IsCovering(); }

Task<void> SceneManager::PreloadSceneAssets(SceneType) { return Task<void>::CompletedTask(); }

Task<GameObject*> SceneManager::InstantiateCoverAsync(const char* key) {
    // A missing Construct throws, while a cover that cannot be made is only logged and gives null,
    // so the change itself still goes on.
    if (!_addressable) throw std::logic_error("SceneManager: covers need the asset service (Construct)");
    GameObject* go = co_await _addressable->InstantiateAsync(std::string(key), nullptr, false, {});
    if (!go) {
        log::Error(fmt::format("{} 커버를 만들 수 없습니다: {} (the change goes on uncovered)", Tag, key));
        co_return nullptr;
    }
    // The object is returned even without the component, so the caller holds it and can destroy it
    // later.
    if (!CoverOf(go)) log::Error(fmt::format("{} {} has no scene transition cover (the change goes on uncovered)", Tag, key));
    // The cover has to outlive the scene it was made in; otherwise the load it hides would remove
    // it with the old scene.
    go->GetWorld().DontDestroyOnLoad(*go);
    co_return go;
}

// ---- scene change: the queue's stage ----

Task<void> SceneManager::StageCoverAsync(bool prologue) {
    // Remembered for StageRevealAsync, which reports the prologue as seen once it has been
    // revealed.
    _isPrologueGap = prologue;
    GameObject* go = co_await InstantiateCoverAsync(prologue ? ProloguePopupKey : LoadingPopupKey);
    _loadingPopupGo = go ? platform::engine::Ref<GameObject>(*go) : platform::engine::Ref<GameObject>();
    _loadingPopup = CoverOf(go);
    if (_loadingPopup) co_await PlayAsync(*_loadingPopup, true);
}

Task<std::unique_ptr<platform::assets::SafeHandle>> SceneManager::LoadSceneHandleAsync(std::string address) {
    platform::assets::Stowly* stowly = stowly_ ? stowly_ : platform::assets::Stowly::Current();
    if (!stowly) throw std::logic_error("SceneManager: scenes load through the asset facade, and none is bound");
    std::unique_ptr<platform::assets::AssetHandle<platform::assets::SceneAsset>> handle = co_await stowly->LoadSceneAsync(address, false);
    if (!handle || !handle->IsReady()) {
        // A handle that came back unready is disposed before the throw, since no one else will
        // hold it.
        if (handle) handle->Dispose();
        // A scene that did not load must not pass for one that did: the queue lifts the cover
        // and the caller of the change learns of it.
        throw std::runtime_error(fmt::format("{} the scene {} did not load", Tag, address));
    }
    co_return std::unique_ptr<platform::assets::SafeHandle>(std::move(handle));
}

Task<void> SceneManager::StageLoadAsync() {
    _isSceneLoading = true;
    const SceneType target = CurrentScene();
    if (tutorial_ && tutorial_->IsRunning()) {
        log::Warning(fmt::format("{} 씬 전환 → {} — 실행 중 튜토리얼 중단", Tag, SceneTypeName(target)));
        tutorial_->StopTutorial(false);
    }
    // Popups, pooled objects and the iris go before the load begins. A failed load does not bring
    // them back, nor the stopped tutorial.
    if (clearPopups_) clearPopups_();
    if (_pool) _pool->Clear();
    // The iris was marked to survive scene loads, so it has to be destroyed by hand.
    DestroyIris();
    // Must fall together with the iris: left true, it would make the next CoverAsync return at
    // once without covering.
    _isTransitionCovered = false;
    _hasRevealedThisGap = false;
    std::unique_ptr<platform::assets::SafeHandle> loaded;
    try {
        loaded = co_await LoadSceneHandleAsync(SceneAddress(target));
    } catch (...) {
        // The previous scene is still the loaded one and keeps its handle.
        _isSceneLoading = false;
        throw;
    }
    // The new handle is stored before the old one is disposed, so the member never holds a
    // disposed handle. On the first load there is no previous one.
    std::unique_ptr<platform::assets::SafeHandle> previous = std::exchange(_currentSceneHandle, std::move(loaded));
    if (previous) previous->Dispose();
    _isSceneLoading = false;
}

Task<void> SceneManager::StageRevealAsync() {
    // Without a usable cover nothing is played and the prologue is not reported; whatever object
    // is left is still destroyed.
    if (!_loadingPopup || !_loadingPopupGo) {
        HideLoadingCover();
        co_return;
    }
    co_await PlayAsync(*_loadingPopup, false);
    if (_isPrologueGap) {
        _isPrologueGap = false;
        if (services::IDungeonService* dungeon = services::GameServices::Dungeon()) {
            // Not awaited: the answer changes nothing here, and a failure is the service's to log.
            dungeon->MarkPrologueSeen(services::MarkPrologueSeenRequest{}).Forget();
        }
    }
    HideLoadingCover();
}

// Can be called again without effect: the object is destroyed only if it still exists, and both
// fields are cleared together so the pointer never outlasts the Ref.
void SceneManager::HideLoadingCover() {
    if (GameObject* go = _loadingPopupGo.Get(); go && _addressable) _addressable->Destroy(go);
    _loadingPopupGo = {};
    _loadingPopup = nullptr;
}

Task<void> SceneManager::LoadEntrySceneAsync() {
    // Set before the load and kept if the load throws. _isSceneLoading is not touched on this
    // path.
    _currentScene = SceneType::Title;
    std::unique_ptr<platform::assets::SafeHandle> loaded = co_await LoadSceneHandleAsync(SceneAddress(SceneType::Title));
    std::unique_ptr<platform::assets::SafeHandle> previous = std::exchange(_currentSceneHandle, std::move(loaded));
    if (previous) previous->Dispose();
}

void SceneManager::ReleaseCurrentScene() {
    if (_currentSceneHandle) _currentSceneHandle->Dispose();
    _currentSceneHandle.reset();
}

// ---- room transitions: the iris ----

Task<void> SceneManager::EnsureIrisAsync() {
    // A finished reveal only deactivates the iris, so later room changes wake the same instance
    // instead of making another.
    if (GameObject* go = _roomTransitionGo.Get()) {
        go->SetActive(true);
        co_return;
    }
    GameObject* go = co_await InstantiateCoverAsync(RoomTransitionKey);
    _roomTransitionGo = go ? platform::engine::Ref<GameObject>(*go) : platform::engine::Ref<GameObject>();
    _roomTransition = CoverOf(go);
}

void SceneManager::DestroyIris() {
    if (GameObject* go = _roomTransitionGo.Get(); go && _addressable) _addressable->Destroy(go);
    _roomTransitionGo = {};
    _roomTransition = nullptr;
}

Task<void> SceneManager::CoverAsync() {
    if (_isTransitionCovered) co_return;
    co_await EnsureIrisAsync();
    if (_roomTransition && _roomTransitionGo) co_await PlayAsync(*_roomTransition, true);
    // Set even when no iris could be made, so covers and reveals still pair up; RevealAsync then
    // only clears the flag.
    _isTransitionCovered = true;
}

Task<void> SceneManager::RevealAsync() {
    if (!_isTransitionCovered) co_return;
    // The iris is gone or was never made: the cover state ends, but the gap is not marked as
    // revealed.
    if (!_roomTransition || !_roomTransitionGo) {
        _isTransitionCovered = false;
        co_return;
    }
    co_await PlayAsync(*_roomTransition, false);
    _isTransitionCovered = false;
    _hasRevealedThisGap = true;
    // The Ref is read afresh, as the object may have been destroyed during the wait.
    if (GameObject* go = _roomTransitionGo.Get()) go->SetActive(false);
}

Task<void> SceneManager::PlayFadeTransitionAsync(Step middle) {
    co_await EnsureIrisAsync();
    if (_roomTransition && _roomTransitionGo) co_await PlayAsync(*_roomTransition, true);
    if (middle) co_await middle();
    // Tested again because middle can run for long, and a scene load during it destroys the iris.
    if (_roomTransition && _roomTransitionGo) co_await PlayAsync(*_roomTransition, false);
    if (GameObject* go = _roomTransitionGo.Get()) go->SetActive(false);
}

}  // namespace cb::managers
