#pragma once
// The scene service: changes between the title, the lobby and the run behind a fade (or the
// prologue) cover through its own SceneTransitionQueue, whose stage it is; loads the title as
// the app's first scene; and plays the iris of room changes inside a run, which changes no scene.
//
// The queue's stage is a part of this service (Stage()): both interfaces name a parameterless
// RevealAsync, the iris's and the scene cover's, which one class could not tell apart.
//
// Covers are popups instantiated by address through the asset service; the service uses the
// first component of the instance that is an ISceneTransition. Scenes load through the asset
// facade (Stowly::LoadSceneAsync, single mode), and the previous scene's handle is disposed
// once the next one has loaded. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/jobs/ISceneTransitionStage.h"
#include "core/jobs/SceneTransitionQueue.h"
#include "managers/scene/ISceneService.h"
#include "platform/engine/Ref.h"

namespace cb::platform::assets {
class SafeHandle;
class Stowly;
}  // namespace cb::platform::assets
namespace cb::platform::engine {
class GameObject;
class World;
}  // namespace cb::platform::engine

namespace cb::managers {

class IAddressableService;
class IPoolService;
class ISceneTransition;
class ITutorialFlowService;

std::string_view SceneTypeName(SceneType type);
std::optional<SceneType> SceneTypeFromName(std::string_view name);

class SceneManager final : public ISceneService {
public:
    static constexpr const char* LoadingPopupKey = "Title/UISceneFade";
    static constexpr const char* ProloguePopupKey = "Title/UIProloguePlayer";
    static constexpr const char* RoomTransitionKey = "Title/UISceneIris";
    static constexpr const char* Tag = "[SceneManager]";

    // "Title/Title", "Lobby/Robby", "Common/InGame"; a value outside the table gives its number.
    static std::string SceneAddress(SceneType type);

    // world: where the active scene's name is read and covers are kept across scene changes;
    // stowly: the asset facade scenes load through (none: Stowly::Current() at each load).
    explicit SceneManager(platform::engine::World* world = nullptr, platform::assets::Stowly* stowly = nullptr);
    ~SceneManager() override;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Method injection once the services exist: the pools and the asset service (both must
    // outlive this service).
    void Construct(IPoolService& pool, IAddressableService& addressable);
    // The tutorial runner a scene change stops, and what clears the popup service (closing
    // every popup); either may be none.
    void SetTutorial(ITutorialFlowService* tutorial) { tutorial_ = tutorial; }
    void SetPopupClear(std::function<void()> clearPopups) { clearPopups_ = std::move(clearPopups); }

    // ---- ISceneService ----
    SceneType CurrentScene() override;
    platform::async::Task<void> LoadSceneAsync(SceneType target, platform::async::CancellationToken ct = {}, bool prologue = false,
                                               Step onEnter = {}) override;
    void RevealEntry() override;
    bool IsEntryCovering() const override;
    platform::async::Task<void> PlayFadeTransitionAsync(Step middle = {}) override;
    platform::async::Task<void> PreloadSceneAssets(SceneType scene) override;
    bool IsTransitionCovered() const override { return _isTransitionCovered; }
    bool HasRevealedThisGap() const override { return _hasRevealedThisGap; }
    platform::async::Task<void> CoverAsync() override;
    platform::async::Task<void> RevealAsync() override;
    void BeginTransitionGap() override { _hasRevealedThisGap = false; }
    void MarkRevealedThisGap() override { _hasRevealedThisGap = true; }

    // ---- outside the interfaces ----
    // The first scene: the title, loaded without the queue and without a cover.
    platform::async::Task<void> LoadEntrySceneAsync();
    // Disposes the current scene's handle (the manager object's clean-up).
    void ReleaseCurrentScene();
    // Set while a scene loads behind the cover; no tutorial starts meanwhile.
    bool IsSceneLoading() const { return _isSceneLoading; }
    const core::SceneTransitionQueue& Queue() const { return *_queue; }
    bool HasCurrentSceneHandle() const { return _currentSceneHandle != nullptr; }

    // The stage the queue drives: cover (fade or prologue), load, reveal.
    core::ISceneTransitionStage& Stage();

private:
    class TransitionStage;
    platform::async::Task<void> StageCoverAsync(bool prologue);
    platform::async::Task<void> StageLoadAsync();
    platform::async::Task<void> StageRevealAsync();

    platform::async::Task<std::unique_ptr<platform::assets::SafeHandle>> LoadSceneHandleAsync(std::string address);
    platform::async::Task<platform::engine::GameObject*> InstantiateCoverAsync(const char* key);
    platform::async::Task<void> EnsureIrisAsync();
    void HideLoadingCover();
    void DestroyIris();
    platform::engine::World* World() const;

    platform::engine::Ref<platform::engine::GameObject> _loadingPopupGo;
    ISceneTransition* _loadingPopup = nullptr;
    bool _isPrologueGap = false;
    platform::engine::Ref<platform::engine::GameObject> _roomTransitionGo;
    ISceneTransition* _roomTransition = nullptr;
    bool _isTransitionCovered = false;
    bool _hasRevealedThisGap = false;
    std::optional<SceneType> _currentScene;
    std::unique_ptr<platform::assets::SafeHandle> _currentSceneHandle;
    std::unique_ptr<TransitionStage> stage_;
    std::unique_ptr<core::SceneTransitionQueue> _queue;
    IPoolService* _pool = nullptr;
    IAddressableService* _addressable = nullptr;
    bool _isSceneLoading = false;

    platform::engine::World* world_;
    platform::assets::Stowly* stowly_;
    ITutorialFlowService* tutorial_ = nullptr;
    std::function<void()> clearPopups_;
};

}  // namespace cb::managers
