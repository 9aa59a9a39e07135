/*
 * Runs the life of scenes and their components, turning changes of state into callbacks and
 * holding back structural changes until it is fit to make them. Creation, cloning and scene builds
 * end in Reconcile, which compares what a component should be with the callbacks it has had. Frame
 * phases walk a snapshot of the live components and send callbacks through Call, which counts the
 * nesting depth. While that depth is above zero, scene loads, unloads and Quit are put off; object
 * destruction is queued at any depth. ProcessDeferred drains this work in rounds.
 */
#include "platform/engine/World.h"

#include <algorithm>
#include <array>
#include <exception>
#include <fmt/format.h>
#include <stdexcept>

#include "platform/base/Log.h"
#include "platform/base/StaticAccessPoint.h"

namespace cb::platform::engine {

namespace {
// The first world made is current until it goes or another is made current.
using CurrentWorld = StaticAccessPoint<"World.Current", World*>;
// The index of a name is the enum value, so the order must match LoadSceneMode.
constexpr std::array<std::string_view, 2> ModeNames = {"Single", "Additive"};

// Parents come before their children and siblings keep their order, so reading the list backwards
// gives children first. DestroyNow relies on both directions.
void CollectPreOrder(GameObject& go, std::vector<Ref<GameObject>>& out) {
    out.emplace_back(go);
    for (int i = 0; i < go.ChildCount(); ++i) CollectPreOrder(*go.Child(i), out);
}

void CollectComponentsPreOrder(GameObject& go, std::vector<Ref<Component>>& out) {
    for (int i = 0; i < go.ComponentCount(); ++i) out.emplace_back(go.ComponentAt(i));
    for (int i = 0; i < go.ChildCount(); ++i) CollectComponentsPreOrder(*go.Child(i), out);
}

// A snapshot, because callbacks run while the result is walked and may change the object's own
// component list.
std::vector<Ref<Component>> ComponentsOf(const GameObject& go) {
    std::vector<Ref<Component>> out;
    for (int i = 0; i < go.ComponentCount(); ++i) out.emplace_back(go.ComponentAt(i));
    return out;
}

// Keeps the callback depth right even when a callback throws.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};
}  // namespace

// A value outside the enum makes at() throw std::out_of_range.
std::string_view LoadSceneModeName(LoadSceneMode mode) { return ModeNames.at(static_cast<size_t>(mode)); }

std::optional<LoadSceneMode> LoadSceneModeFromName(std::string_view name) {
    for (size_t i = 0; i < ModeNames.size(); ++i)
        if (ModeNames[i] == name) return static_cast<LoadSceneMode>(i);
    return std::nullopt;
}

World::World() {
    persistent_ = &AddScene(Scene::PersistentSceneName, true);
    activeScene_ = &AddScene(InitialSceneName, false);
    if (!CurrentWorld::IsBound()) CurrentWorld::Bind(this);
}

World::~World() {
    // Unbinds only itself: destroying a second world leaves the first one current.
    if (CurrentWorld::Get() == this) CurrentWorld::Reset();
    // Free without callbacks: the program is going away (Quit runs the callbacks).
    while (!scenes_.empty()) scenes_.pop_back();
}

World* World::Current() { return CurrentWorld::Get(); }

void World::SetCurrent(World* world) { CurrentWorld::Bind(world); }

Scene& World::AddScene(std::string address, bool persistent) {
    scenes_.push_back(std::make_unique<Scene>(std::move(address), persistent));
    return *scenes_.back();
}

// Every component callback goes through here. The raised depth is what makes LoadScene,
// UnloadScene and Quit defer themselves when called from the callback, and catching here lets the
// walk go on to the next component after one fails.
template <class F>
void World::Call(Component& component, const char* what, F&& callback) {
    DepthGuard guard(depth_);
    try {
        callback();
    } catch (const std::exception& e) {
        log::Error(fmt::format("[World] {} on \"{}\" failed: {}", what, component.GetGameObject().Name(), e.what()));
    } catch (...) {
        log::Error(fmt::format("[World] {} on \"{}\" failed", what, component.GetGameObject().Name()));
    }
}

bool World::Start(std::string_view firstSceneAddress) {
    if (started_) throw std::logic_error("World::Start called twice");
    started_ = true;
    hooks_.Run(StartupStage::SubsystemRegistration, *this);
    hooks_.Run(StartupStage::BeforeSceneLoad, *this);
    const bool loaded = LoadScene(firstSceneAddress, LoadSceneMode::Single);
    hooks_.Run(StartupStage::AfterSceneLoad, *this);
    return loaded;
}

// ---- objects ----

GameObject& World::CreateGameObject(std::string name, GameObject* parent) {
    if (parent && &parent->GetWorld() != this) throw std::logic_error("World::CreateGameObject: a parent of another world");
    std::unique_ptr<GameObject> owned(new GameObject(*this, std::move(name)));
    GameObject& go = *owned;
    if (parent) {
        go.parent_ = parent;
        parent->children_.push_back(std::move(owned));
    } else {
        // Only roots record a scene here; a child is attached through its parent instead.
        go.scene_ = activeScene_;
        activeScene_->roots_.push_back(std::move(owned));
    }
    Reconcile(go);
    return go;
}

// Builds a detached tree: no callback of the life cycle runs, and the caller attaches and
// reconciles it. If a component deeper down cannot be copied, the exception frees the partial copy
// through its unique_ptr, before any scene has seen it.
std::unique_ptr<GameObject> World::CloneTree(const GameObject& source) {
    std::unique_ptr<GameObject> copy(new GameObject(*this, source.name_));
    copy->activeSelf_ = source.activeSelf_;
    copy->hidden_ = source.hidden_;
    // A transform subclass copies itself (its own fields with the local frame); the plain one
    // is copied field by field.
    if (std::unique_ptr<Component> own = source.transform_->Clone()) {
        std::unique_ptr<Transform> t(static_cast<Transform*>(own.release()));
        t->owner_ = copy.get();
        // The new object already has a plain transform in its component list. Its slot is replaced
        // in place, and transform_ is redirected with it, so the pointer and the owning list keep
        // naming the same object.
        for (auto& c : copy->components_)
            if (c.get() == copy->transform_) c = std::move(t), copy->transform_ = static_cast<Transform*>(c.get());
    } else {
        copy->transform_->SetLocalPosition(source.transform_->LocalPosition());
        copy->transform_->SetLocalEulerAngles(source.transform_->LocalEulerAngles());
        copy->transform_->SetLocalScale(source.transform_->LocalScale());
    }
    for (const auto& c : source.components_) {
        if (c.get() == source.transform_) continue;
        std::unique_ptr<Component> part = c->Clone();
        if (!part)
            throw std::logic_error(fmt::format("World::Instantiate: a component of \"{}\" cannot be copied", source.name_));
        part->owner_ = copy.get();
        copy->components_.push_back(std::move(part));
    }
    for (const auto& child : source.children_) {
        auto childCopy = CloneTree(*child);
        childCopy->parent_ = copy.get();
        copy->children_.push_back(std::move(childCopy));
    }
    return copy;
}

GameObject& World::Instantiate(const GameObject& original, GameObject* parent) {
    if (parent && &parent->GetWorld() != this) throw std::logic_error("World::Instantiate: a parent of another world");
    std::unique_ptr<GameObject> copy = CloneTree(original);
    // Only the root of the copy gets the suffix; children keep their names.
    copy->name_ += GameObject::CloneSuffix;
    GameObject& go = *copy;
    if (parent) {
        go.parent_ = parent;
        parent->children_.push_back(std::move(copy));
    } else {
        go.scene_ = activeScene_;
        activeScene_->roots_.push_back(std::move(copy));
    }
    // The tree is attached by now, so the hook and the callbacks that Reconcile runs see the final
    // parent and scene.
    go.transform_->OnParentChanged();
    Reconcile(go);
    return go;
}

// Queuing the same object twice is harmless: once the first entry has freed it, the second entry's
// reference is empty and is skipped.
void World::Destroy(GameObject& object) {
    object.destroyPending_ = true;
    destroyQueue_.push_back({Ref<GameObject>(object), {}});
}

void World::Destroy(Component& component) {
    if (&component == &component.GetGameObject().GetTransform()) {
        log::Error(fmt::format("[World] The Transform of \"{}\" cannot be destroyed; destroy the object instead",
                               component.GetGameObject().Name()));
        return;
    }
    destroyQueue_.push_back({{}, Ref<Component>(component)});
}

void World::DontDestroyOnLoad(GameObject& object) {
    // The whole tree moves, even when a child is passed in, because scenes own root objects. No
    // life-cycle callbacks run for the move.
    GameObject& root = object.Root();
    if (root.scene_ == persistent_) return;
    auto owned = root.DetachFromOwner();
    root.scene_ = persistent_;
    persistent_->roots_.push_back(std::move(owned));
}

// ---- life cycle ----

void World::Reconcile(GameObject& root) {
    // During a scene build the object is just noted; LoadSceneNow reconciles it once the builder
    // has returned.
    if (suspended_ > 0) {
        suspendedDirty_.emplace_back(root);
        return;
    }
    // One snapshot of the subtree's components before any callback runs: a callback that adds
    // a component reconciles it itself, and one that destroys leaves a dead reference here.
    std::vector<Ref<Component>> parts;
    CollectComponentsPreOrder(root, parts);
    for (const auto& c : parts)
        if (Component* part = c.Get()) ReconcileComponent(*part);
}

// Brings one component in line with its state by comparing the wanted state with enableCalled_,
// which tells whether OnEnable is still unmatched by an OnDisable. Calling it again with nothing
// changed does nothing, so callers may reconcile freely. The transform takes no part in this.
void World::ReconcileComponent(Component& c) {
    GameObject& go = c.GetGameObject();
    if (&c == go.transform_) return;
    if (suspended_ > 0) {
        suspendedDirty_.emplace_back(go);
        return;
    }
    if (c.destroying_) return;
    // Awake needs an active object but not an enabled component. The flag is set before the call,
    // so a reconcile started from within Awake does not call it again.
    if (!c.awoken_ && go.ActiveInHierarchy()) {
        c.awoken_ = true;
        Call(c, "Awake", [&] { c.Awake(); });
    }
    // Awake may have changed the object's state; look again.
    const bool wanted = c.awoken_ && c.enabled_ && go.ActiveInHierarchy() && !c.destroying_;
    if (wanted && !c.enableCalled_) {
        c.enableCalled_ = true;
        // Start waits for the next start pass. startQueued_ keeps a component that is switched off
        // and on again before that pass from being queued twice.
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            pendingStart_.emplace_back(c);
        }
        Call(c, "OnEnable", [&] { c.OnEnable(); });
    } else if (!wanted && c.enableCalled_) {
        c.enableCalled_ = false;
        Call(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void World::RunStartPass() {
    // Components enabled by a Start of this pass start in the same pass.
    while (!pendingStart_.empty()) {
        std::vector<Ref<Component>> batch;
        // Swapping leaves pendingStart_ free to grow while Start callbacks run; what they add
        // becomes the next batch of the loop.
        batch.swap(pendingStart_);
        for (const auto& ref : batch) {
            Component* c = ref.Get();
            if (!c) continue;
            c->startQueued_ = false;
            // Disabled again before its Start: it is queued anew at its next OnEnable.
            if (c->started_ || !c->enableCalled_) continue;
            c->started_ = true;
            Call(*c, "Start", [&] { c->Start(); });
        }
    }
}

// Walks depth first with an explicit stack. Roots and children are pushed in reverse so that they
// pop in order: with roots A (children B, C) and D, the visits are A, B, C, D. No callbacks run
// during the walk, so sharing walkStack_ between nested ForEachLive calls is fine.
void World::CollectLiveComponents(std::vector<Ref<Component>>& out) const {
    out.clear();
    std::vector<const GameObject*>& stack = walkStack_;
    stack.clear();
    for (const auto& scene : scenes_) {
        for (auto it = scene->roots_.rbegin(); it != scene->roots_.rend(); ++it) stack.push_back(it->get());
        while (!stack.empty()) {
            const GameObject* go = stack.back();
            stack.pop_back();
            // An inactive object hides its whole subtree, since its children are never pushed.
            if (!go->activeSelf_) continue;
            for (const auto& c : go->components_)
                if (c->enableCalled_) out.emplace_back(*c);
            for (auto it = go->children_.rbegin(); it != go->children_.rend(); ++it) stack.push_back(it->get());
        }
    }
}

// The snapshot fixes who is visited and in what order, but not their state. A component freed
// meanwhile has an empty reference and is skipped; one disabled meanwhile is still passed on,
// which is why the visitors test enableCalled_ again.
template <class F>
void World::ForEachLive(F&& visit) {
    std::vector<Ref<Component>> live;
    if (!spareLiveLists_.empty()) {
        live = std::move(spareLiveLists_.back());
        spareLiveLists_.pop_back();
    }
    CollectLiveComponents(live);
    for (const Ref<Component>& ref : live)
        if (Component* c = ref.Get()) visit(*c);
    live.clear();
    spareLiveLists_.push_back(std::move(live));
}

void World::FixedUpdate() {
    RunStartPass();
    ForEachLive([this](Component& c) {
        if (c.enableCalled_ && c.started_) Call(c, "FixedUpdate", [&c] { c.FixedUpdate(); });
    });
}

void World::Update() {
    RunStartPass();
    ForEachLive([this](Component& c) {
        if (c.enableCalled_ && c.started_) Call(c, "Update", [&c] { c.Update(); });
    });
}

// There is no start pass here: a component first enabled during Update has started_ still false,
// is skipped now, and gets its Start in the next FixedUpdate or Update.
void World::LateUpdate() {
    ForEachLive([this](Component& c) {
        if (c.enableCalled_ && c.started_) Call(c, "LateUpdate", [&c] { c.LateUpdate(); });
    });
}

void World::EndFrame() { ProcessDeferred(); }

void World::Tick(const FrameTime& time, int fixedSteps) {
    SetTime(time);
    for (int i = 0; i < fixedSteps; ++i) FixedUpdate();
    Update();
    LateUpdate();
    EndFrame();
}

void World::SendApplicationPause(bool paused) {
    ForEachLive([this, paused](Component& c) {
        // Unlike the frame phases, this does not ask for started_, so an enabled component can
        // hear of a pause before its Start.
        if (c.enableCalled_) Call(c, "OnApplicationPause", [&c, paused] { c.OnApplicationPause(paused); });
    });
}

void World::SendApplicationFocus(bool hasFocus) {
    ForEachLive([this, hasFocus](Component& c) {
        if (c.enableCalled_) Call(c, "OnApplicationFocus", [&c, hasFocus] { c.OnApplicationFocus(hasFocus); });
    });
}

void World::Quit() {
    if (quit_) return;
    if (InsideCallback()) {
        quitRequested_ = true;
        return;
    }
    QuitNow();
}

void World::QuitNow() {
    if (quit_) return;
    // Set before the callbacks, so a Quit called from one of them returns at once.
    quit_ = true;
    ForEachLive([this](Component& c) {
        if (c.enableCalled_) Call(c, "OnApplicationQuit", [&c] { c.OnApplicationQuit(); });
    });
    // Tear down the scenes, the persistent one last.
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) {
        Scene& scene = **it;
        for (const auto& root : scene.Roots()) {
            Ref<GameObject> ref(root);
            if (ref) DestroyNow(*root);
        }
    }
    // Requests made by the teardown callbacks are dropped, as the objects and scenes are already
    // going.
    destroyQueue_.clear();
    pendingOps_.clear();
}

// ---- destruction ----

void World::DestroyNow(GameObject& object) {
    std::vector<Ref<GameObject>> objects;
    CollectPreOrder(object, objects);
    // The whole subtree is marked before the first callback. ReconcileComponent returns early on
    // the mark, so an OnDisable that changes active or enabled flags cannot bring a sibling or
    // child back to life.
    for (const auto& ref : objects)
        for (const auto& c : ComponentsOf(*ref.Get())) c.Get()->destroying_ = true;
    for (const auto& ref : objects) {
        GameObject* go = ref.Get();
        if (!go) continue;
        for (const auto& cref : ComponentsOf(*go)) {
            Component* c = cref.Get();
            if (c && c->enableCalled_) {
                c->enableCalled_ = false;
                Call(*c, "OnDisable", [&] { c->OnDisable(); });
            }
        }
    }
    // The reverse walk gives OnDestroy to children before parents. A component that never had
    // Awake gets no OnDestroy.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        GameObject* go = it->Get();
        if (!go) continue;
        for (const auto& cref : ComponentsOf(*go)) {
            Component* c = cref.Get();
            if (c && c->awoken_ && c != go->transform_) Call(*c, "OnDestroy", [&] { c->OnDestroy(); });
        }
    }
    if (Ref<GameObject> self(object); self) {
        // Detaching takes the tree out of its owner's list first, so the destructors run when that
        // list no longer holds it.
        auto owned = object.DetachFromOwner();
        owned.reset();
    }
}

void World::DestroyComponentNow(Component& c) {
    c.destroying_ = true;
    Ref<Component> self(c);
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        Call(c, "OnDisable", [&] { c.OnDisable(); });
    }
    if (c.awoken_) Call(c, "OnDestroy", [&] { c.OnDestroy(); });
    // The callbacks may have led to the component being freed already; then there is nothing left
    // to erase.
    if (!self) return;
    auto& list = c.GetGameObject().components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

// Each round takes the queued destructions first, then the scene operations, then a requested
// quit. If a deferred load unloads a scene whose OnDestroy calls Destroy on a persistent object,
// that object is freed in the next round.
void World::ProcessDeferred() {
    // Destruction and scene changes can cause more of both; a bound keeps a runaway loop finite.
    for (int round = 0; round < 1000; ++round) {
        if (destroyQueue_.empty() && pendingOps_.empty() && !quitRequested_) return;
        std::vector<DestroyEntry> queue;
        // Both queues are swapped out before use, so whatever the callbacks add waits for the next
        // round instead of changing the vector being walked.
        queue.swap(destroyQueue_);
        for (const auto& entry : queue) {
            if (GameObject* go = entry.Object.Get())
                DestroyNow(*go);
            else if (Component* c = entry.Part.Get())
                DestroyComponentNow(*c);
        }
        std::vector<std::function<void()>> ops;
        ops.swap(pendingOps_);
        for (auto& op : ops) op();
        // Quit waits until both queues are empty, so work asked for before it is carried out
        // first.
        if (quitRequested_ && destroyQueue_.empty() && pendingOps_.empty()) {
            quitRequested_ = false;
            QuitNow();
        }
    }
    log::Error("[World] Deferred destruction did not settle within 1000 rounds");
}

// ---- scenes ----

Scene* World::GetScene(std::string_view address) const {
    // The same address can be loaded more than once in additive mode; the earliest loaded one
    // wins.
    for (const auto& s : scenes_)
        if (!s->persistent_ && s->address_ == address) return s.get();
    return nullptr;
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_)
        if (!s->persistent_) out.push_back(s.get());
    return out;
}

int World::AddSceneLoadedListener(SceneLoadedHandler handler) {
    const int id = nextListenerId_++;
    sceneLoaded_.emplace_back(id, std::move(handler));
    return id;
}

void World::RemoveSceneLoadedListener(int id) {
    std::erase_if(sceneLoaded_, [id](const auto& p) { return p.first == id; });
}

bool World::LoadScene(std::string_view address, LoadSceneMode mode) {
    if (!builders_.Contains(address)) {
        log::Error(fmt::format("[World] No scene is registered at \"{}\"", address));
        return false;
    }
    if (InsideCallback()) {
        // The address is copied because the caller's string_view may not outlive the callback.
        // True here means the load was accepted, not that it has happened.
        pendingOps_.push_back([this, a = std::string(address), mode] { LoadSceneNow(a, mode); });
        return true;
    }
    LoadSceneNow(std::string(address), mode);
    ProcessDeferred();
    return true;
}

void World::LoadSceneNow(std::string address, LoadSceneMode mode) {
    const SceneRegistry::Builder* builder = builders_.Find(address);
    if (!builder) return;
    // Listed before the new scene is added, so it cannot unload itself. With "Untitled" loaded, a
    // single-mode load of "A" lists just "Untitled".
    std::vector<Scene*> others = mode == LoadSceneMode::Single ? LoadedScenes() : std::vector<Scene*>{};
    Scene& scene = AddScene(address, false);
    // The new scene is active before the old ones unload, so root objects created by their
    // OnDisable or OnDestroy land in it and survive.
    activeScene_ = &scene;
    for (Scene* old : others) UnloadSceneNow(*old);
    {
        // The scene's objects wake together once it is built.
        DepthGuard guard(depth_);
        ++suspended_;
        try {
            (*builder)(*this, scene);
        } catch (const std::exception& e) {
            log::Error(fmt::format("[World] Building scene \"{}\" failed: {}", address, e.what()));
        }
        --suspended_;
    }
    if (suspended_ == 0) {
        std::vector<Ref<GameObject>> dirty;
        dirty.swap(suspendedDirty_);
        // Roots are woken in scene order first. The noted objects follow, to reach those changed
        // outside this scene; ones already handled are unaffected by the second pass.
        for (GameObject* root : scene.Roots()) Reconcile(*root);
        for (const auto& ref : dirty)
            if (GameObject* go = ref.Get()) Reconcile(*go);
    }
    // Handlers run from a copy, so they may add or remove listeners. One removed during this loop
    // is still called for this load.
    auto listeners = sceneLoaded_;
    for (auto& [id, handler] : listeners) {
        DepthGuard guard(depth_);
        try {
            handler(scene, mode);
        } catch (const std::exception& e) {
            log::Error(fmt::format("[World] A scene-loaded listener failed: {}", e.what()));
        }
    }
}

bool World::UnloadScene(std::string_view address) {
    Scene* scene = GetScene(address);
    if (!scene) {
        log::Warning(fmt::format("[World] Scene \"{}\" is not loaded", address));
        return false;
    }
    if (LoadedScenes().size() <= 1) {
        log::Error(fmt::format("[World] Scene \"{}\" is the last loaded scene and cannot be unloaded", address));
        return false;
    }
    if (InsideCallback()) {
        // The conditions are checked again when the operation runs. With A and B loaded, a
        // callback asking to unload both gets true twice; A goes, and B stays as the last scene.
        pendingOps_.push_back([this, a = std::string(address)] {
            Scene* s = GetScene(a);
            if (s && LoadedScenes().size() > 1) UnloadSceneNow(*s);
        });
        return true;
    }
    UnloadSceneNow(*scene);
    ProcessDeferred();
    return true;
}

void World::UnloadSceneNow(Scene& scene) {
    // Objects made into the scene while it unloads are destroyed too (bounded).
    for (int round = 0; round < 100 && scene.RootCount() > 0; ++round) {
        for (GameObject* root : scene.Roots()) {
            Ref<GameObject> ref(root);
            // A root that a callback has moved to the persistent scene no longer belongs here and
            // is left alone.
            if (ref && root->scene_ == &scene) DestroyNow(*root);
        }
    }
    scene.loaded_ = false;
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
    // Ownership is taken out of the list first, so the scene still exists while a new active scene
    // is picked from those that remain.
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes_.erase(it);
    if (activeScene_ == &scene) {
        auto loaded = LoadedScenes();
        activeScene_ = loaded.empty() ? nullptr : loaded.front();
    }
    owned.reset();
}

}  // namespace cb::platform::engine
