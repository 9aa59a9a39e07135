#pragma once
// The scene runtime: loaded scenes and their objects, the component life cycle, deferred
// destruction, scene loading by address and the start-up hooks. One World per process (its
// static access point Current() is bound when the first World is made, and can be rebound in
// tests); everything runs on the main thread.
//
// A frame is driven from outside (the Engine wires it into the frame loop; tests call Tick):
//   SetTime -> FixedUpdate x N -> Update -> LateUpdate -> EndFrame
// FixedUpdate and Update each begin with a start pass. EndFrame frees what was destroyed in the
// frame and then runs scene loads and unloads asked for during it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/FrameTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/engine/StartupHooks.h"

namespace cb::platform::engine {

enum class LoadSceneMode { Single = 0, Additive = 1 };

std::string_view LoadSceneModeName(LoadSceneMode mode);
std::optional<LoadSceneMode> LoadSceneModeFromName(std::string_view name);

class World {
public:
    static constexpr const char* InitialSceneName = "Untitled";

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The process's world: the first World made binds itself; a destroyed World unbinds itself.
    static World* Current();
    static void SetCurrent(World* world);

    StartupHooks& Hooks() { return hooks_; }
    SceneRegistry& SceneBuilders() { return builders_; }

    // Runs the start-up stages around the load of the first scene (single mode). False when the
    // first scene's address is unknown (the later hooks still run). Twice is a caller fault.
    bool Start(std::string_view firstSceneAddress);
    bool HasStarted() const { return started_; }

    // A new root object of the active scene, or a child of parent.
    GameObject& CreateGameObject(std::string name = std::string(GameObject::DefaultName), GameObject* parent = nullptr);
    // A copy of original's tree (names, active flags, transforms, components through
    // Component::Clone); the copy's root is named with "(Clone)" appended. A component that
    // cannot be copied is a caller fault (std::logic_error, nothing is created).
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
    // Destroys at the end of the frame: OnDisable across the subtree (parents first), then
    // OnDestroy (children first), then the objects are freed.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Moves object's root into the persistent scene, which single-mode loads keep.
    void DontDestroyOnLoad(GameObject& object);

    // Loads a scene by address. Single mode unloads every other loaded scene first (the
    // persistent scene stays). Called from inside a callback, the load happens at the end of the
    // frame. False (and a log line) when the address is unknown.
    bool LoadScene(std::string_view address, LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads the first loaded scene with that address (destroying its objects); false when none
    // is loaded or it is the last loaded scene. Deferred like LoadScene.
    bool UnloadScene(std::string_view address);
    Scene* ActiveScene() const { return activeScene_; }
    Scene* GetScene(std::string_view address) const;
    // Loaded scenes in load order, without the persistent scene.
    std::vector<Scene*> LoadedScenes() const;
    // The same scenes without building a list (a frame's draw walks them every frame).
    template <class F>
    void ForEachLoadedScene(F&& visit) const {
        for (const auto& s : scenes_)
            if (!s->IsPersistent()) visit(*s);
    }
    Scene& PersistentScene() const { return *persistent_; }

    using SceneLoadedHandler = std::function<void(Scene&, LoadSceneMode)>;
    int AddSceneLoadedListener(SceneLoadedHandler handler);
    void RemoveSceneLoadedListener(int id);

    // Frame phases.
    void SetTime(const FrameTime& time) { time_ = time; }
    const FrameTime& Time() const { return time_; }
    void FixedUpdate();
    void Update();
    void LateUpdate();
    void EndFrame();
    // One whole frame: SetTime, fixedSteps fixed updates, Update, LateUpdate, EndFrame.
    void Tick(const FrameTime& time, int fixedSteps = 0);

    // Application events from the platform, to every enabled component on an active object.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool hasFocus);
    // OnApplicationQuit to every enabled component, then every scene (the persistent one too)
    // is torn down with OnDisable/OnDestroy. From inside a callback it happens at the end of
    // the frame.
    void Quit();
    bool HasQuit() const { return quit_; }

private:
    friend class GameObject;
    friend class Component;

    struct DestroyEntry {
        Ref<GameObject> Object;
        Ref<Component> Part;
    };

    void Reconcile(GameObject& root);
    void ReconcileComponent(Component& component);
    void RunStartPass();
    // The enabled components on active objects, in walk order, into `out` (emptied first).
    void CollectLiveComponents(std::vector<Ref<Component>>& out) const;
    // Calls `visit` with each of them as they were when the walk began. The list is borrowed
    // from spareLiveLists_ and handed back, so the frame's walks allocate nothing once warm; a
    // walk begun inside another one's callback borrows a list of its own.
    template <class F>
    void ForEachLive(F&& visit);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void ProcessDeferred();
    bool InsideCallback() const { return depth_ > 0; }
    void LoadSceneNow(std::string address, LoadSceneMode mode);
    void UnloadSceneNow(Scene& scene);
    void QuitNow();
    Scene& AddScene(std::string address, bool persistent);
    std::unique_ptr<GameObject> CloneTree(const GameObject& source);
    template <class F>
    void Call(Component& component, const char* what, F&& callback);

    StartupHooks hooks_;
    SceneRegistry builders_;
    std::vector<std::unique_ptr<Scene>> scenes_;  // load order; the persistent scene is first
    Scene* persistent_ = nullptr;
    Scene* activeScene_ = nullptr;
    FrameTime time_;
    bool started_ = false;
    bool quit_ = false;
    bool quitRequested_ = false;
    int depth_ = 0;          // callbacks (and scene builders) in progress
    int suspended_ = 0;      // scene builds in progress: life-cycle callbacks wait
    std::vector<Ref<GameObject>> suspendedDirty_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<DestroyEntry> destroyQueue_;
    std::vector<std::function<void()>> pendingOps_;
    std::vector<std::pair<int, SceneLoadedHandler>> sceneLoaded_;
    int nextListenerId_ = 1;
    std::vector<std::vector<Ref<Component>>> spareLiveLists_;
    mutable std::vector<const GameObject*> walkStack_;
};

}  // namespace cb::platform::engine
