#pragma once
// The asset facade: every asset operation of the program, as awaitable calls over one asset
// system. It starts the asset system once (at most three failed attempts in its life), wraps
// every load in a handle that gives its reference back once, and caches object templates per
// key, so concurrent and later instantiations of one key share one template load.
//
// Loads are not cached here: each call takes a new reference (the asset system counts them).
// The application makes one facade and binds it as Stowly::Current(); tests make their own.
//
// Log lines go through StowlyLog with the tag "Stowly" (handles: "SafeHandle").

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/assets/AssetSystem.h"
#include "platform/assets/Handles.h"
#include "platform/assets/StowlyLog.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "platform/base/StaticAccessPoint.h"
#include "platform/base/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace cb::platform::assets {

class Stowly;

// The settings asset: the packaged resource "StowlySettings" (a JSON object with "logLevel",
// "enableTracking", "enableLeakDetection", "autoInitialize"), or the defaults when it is absent.
struct StowlySettings {
    static constexpr const char* ResourcePath = "StowlySettings";
    LogLevel logLevel = LogLevel::Info;
    bool enableTracking = true;
    bool enableLeakDetection = true;
    bool autoInitialize = true;
    void Apply() const { StowlyLog::SetLevel(logLevel); }
    // Reads the resource's text; none when it does not read (the defaults then apply).
    static std::optional<StowlySettings> FromJson(std::string_view text);
};

// How the facade makes and destroys instances; the application plugs in its own.
class IStowlyInstantiator {
public:
    virtual ~IStowlyInstantiator() = default;
    virtual engine::GameObject* Instantiate(engine::GameObject& prefab, engine::GameObject* parent, bool inWorldSpace) = 0;
    virtual void Destroy(engine::GameObject& instance) = 0;
};

// A copy of the template under the parent (or at the scene's root); destroying destroys.
class DefaultInstantiator final : public IStowlyInstantiator {
public:
    engine::GameObject* Instantiate(engine::GameObject& prefab, engine::GameObject* parent, bool inWorldSpace) override;
    void Destroy(engine::GameObject& instance) override;
};

// Marks an instance the facade made: its key, and the handle that owns it.
class StowlyInstanceTag final : public engine::CloneableComponent<StowlyInstanceTag> {
public:
    StowlyInstanceTag() = default;
    // A copy of a tagged object is not owned by the original's handle.
    StowlyInstanceTag(const StowlyInstanceTag& other) : CloneableComponent(other), Key(other.Key) {}
    std::string Key;
    SafeHandle* Handle = nullptr;
};

// Disposes the handles bound to its object when the object is destroyed, last bound first.
class HandleReleaser final : public engine::Component {
public:
    static constexpr const char* Tag = "HandleReleaser";
    static void Bind(engine::GameObject& go, std::unique_ptr<SafeHandle> handle);
    size_t Count() const { return handles_.size(); }
    // What OnDestroy runs; also for objects that never woke.
    void ReleaseAll();

protected:
    void OnDestroy() override { ReleaseAll(); }

private:
    std::vector<std::unique_ptr<SafeHandle>> handles_;
};

// Holds handles for one scene and disposes them together (last tracked first), once.
class StowlySceneScope final : public IDisposable {
public:
    ~StowlySceneScope() override { Dispose(); }
    void Track(std::unique_ptr<SafeHandle> handle) {
        if (handle) handles_.push_back(std::move(handle));
    }
    size_t Count() const { return handles_.size(); }
    void Dispose() override;
    bool IsDisposed() const { return disposed_; }

private:
    std::vector<std::unique_ptr<SafeHandle>> handles_;
    bool disposed_ = false;
};

// Which catalog kinds a load of T accepts.
template <class T>
constexpr uint32_t KindsOf() {
    auto bit = [](AssetKind k) { return 1u << static_cast<int>(k); };
    if constexpr (std::is_same_v<T, TextAsset>) return bit(AssetKind::Document) | bit(AssetKind::Resource);
    else if constexpr (std::is_same_v<T, PrefabAsset>) return bit(AssetKind::Prefab);
    else if constexpr (std::is_same_v<T, SpriteAsset>) return bit(AssetKind::Sprite);
    else if constexpr (std::is_same_v<T, SpriteAtlas>) return bit(AssetKind::Atlas);
    else if constexpr (std::is_same_v<T, AudioClip>) return bit(AssetKind::Audio);
    else if constexpr (std::is_same_v<T, SceneAsset>) return bit(AssetKind::Scene);
    else return ~0u;
}

template <class T>
const char* SimpleNameOf() {
    if constexpr (std::is_same_v<T, TextAsset>) return "TextAsset";
    else if constexpr (std::is_same_v<T, PrefabAsset>) return "GameObject";
    else if constexpr (std::is_same_v<T, SpriteAsset>) return "Sprite";
    else if constexpr (std::is_same_v<T, SpriteAtlas>) return "SpriteAtlas";
    else if constexpr (std::is_same_v<T, AudioClip>) return "AudioClip";
    else if constexpr (std::is_same_v<T, SceneAsset>) return "SceneInstance";
    else return "Object";
}

class Stowly {
public:
    static constexpr const char* Tag = "Stowly";
    static constexpr int MaxInitAttempts = 3;
    // How long start-up waits for the locators when the asset system's own start failed: a
    // time, so a fast headless loop does not run out of it in a few milliseconds.
    static constexpr double LocatorWaitSeconds = 5.0;

    using Progress = std::function<void(float)>;
    template <class T>
    using Handles = std::vector<std::unique_ptr<AssetHandle<T>>>;

    explicit Stowly(AssetSystem& system);
    ~Stowly();
    Stowly(const Stowly&) = delete;
    Stowly& operator=(const Stowly&) = delete;

    // The application's facade.
    static Stowly* Current() { return Point::Get(); }
    static void SetCurrent(Stowly* stowly) { Point::Bind(stowly); }

    AssetSystem& System() const { return system_; }
    const StowlySettings& Settings();

    // ---- start-up ----
    bool IsInitialized() const { return initialized_; }
    int InitFailCount() const { return initFailCount_; }
    // Starts the asset system when the settings ask for it and nothing has started it yet.
    void AutoInitialize();
    // Brings the asset system up, or joins the attempt in flight.
    async::Task<void> Initialize();
    // What every load awaits first.
    async::Task<void> EnsureInitialized();

    // ---- loading ----
    template <class T>
    async::Task<std::unique_ptr<AssetHandle<T>>> LoadAsync(std::string key) {
        std::shared_ptr<LoadOperation> op = co_await LoadOneAsync(std::move(key), KindsOf<T>(), SimpleNameOf<T>());
        co_return std::make_unique<AssetHandle<T>>(std::move(op), SimpleNameOf<T>());
    }
    template <class T>
    async::Task<Handles<T>> LoadBatchAsync(std::vector<std::string> keys, Progress onProgress = {}) {
        std::vector<std::shared_ptr<LoadOperation>> ops = co_await LoadBatchOpsAsync(std::move(keys), std::move(onProgress), KindsOf<T>(), SimpleNameOf<T>());
        co_return Wrap<T>(std::move(ops));
    }
    template <class T>
    async::Task<Handles<T>> LoadByLabelAsync(std::string label, Progress onProgress = {}) {
        std::vector<std::string> labels{std::move(label)};
        std::vector<std::shared_ptr<LoadOperation>> ops =
            co_await LoadLabelOpsAsync(std::move(labels), MergeMode::Union, true, std::move(onProgress), KindsOf<T>(), SimpleNameOf<T>());
        co_return Wrap<T>(std::move(ops));
    }
    template <class T>
    async::Task<Handles<T>> LoadByLabelAsync(std::vector<std::string> labels, MergeMode mode = MergeMode::Union, Progress onProgress = {}) {
        std::vector<std::shared_ptr<LoadOperation>> ops =
            co_await LoadLabelOpsAsync(std::move(labels), mode, false, std::move(onProgress), KindsOf<T>(), SimpleNameOf<T>());
        co_return Wrap<T>(std::move(ops));
    }
    // The same loads with the accepted kinds as a value (a KindsOf mask), for callers that pick
    // the kind at run time.
    async::Task<std::unique_ptr<AssetHandle<Asset>>> LoadAsAsync(std::string key, uint32_t kinds) {
        std::shared_ptr<LoadOperation> op = co_await LoadOneAsync(std::move(key), kinds, "Object");
        co_return std::make_unique<AssetHandle<Asset>>(std::move(op), "Object");
    }
    async::Task<Handles<Asset>> LoadByLabelAsAsync(std::string label, uint32_t kinds) {
        std::vector<std::string> labels{std::move(label)};
        std::vector<std::shared_ptr<LoadOperation>> ops = co_await LoadLabelOpsAsync(std::move(labels), MergeMode::Union, true, {}, kinds, "Object");
        co_return Wrap<Asset>(std::move(ops));
    }
    async::Task<bool> ExistsAsync(std::string key);
    // The scene by address through the engine's scene builders (single or additive).
    async::Task<std::unique_ptr<AssetHandle<SceneAsset>>> LoadSceneAsync(std::string key, bool additive = false);

    // ---- instantiation ----
    IStowlyInstantiator& Instantiator() const { return *instantiator_; }
    // Not owned; none installs the default instantiator.
    void SetInstantiator(IStowlyInstantiator* instantiator);

    // A new instance of the template at key, under parent; none when no instance could be
    // made. A token cancelled before the call or during the template load throws
    // OperationCanceledException (no instance is left behind).
    template <class T = engine::GameObject>
    async::Task<std::unique_ptr<InstanceHandle<T>>> InstantiateAsync(std::string key, engine::GameObject* parent = nullptr,
                                                                    bool inWorldSpace = false, async::CancellationToken ct = {}) {
        engine::GameObject* instance = co_await CreateInstanceAsync(key, parent, inWorldSpace, ct);
        co_return instance ? WrapInstance<T>(*instance, key) : nullptr;
    }
    // The same, placed at a world position after it was made under the parent.
    template <class T = engine::GameObject>
    async::Task<std::unique_ptr<InstanceHandle<T>>> InstantiateAtAsync(std::string key, Vector3 position, engine::GameObject* parent = nullptr,
                                                                      async::CancellationToken ct = {}) {
        engine::GameObject* instance = co_await CreateInstanceAsync(key, parent, false, ct);
        if (!instance) co_return nullptr;
        instance->GetTransform().SetPosition(position);
        co_return WrapInstance<T>(*instance, key);
    }
    // Gives an instance back: through its handle when the facade made it, else the instantiator.
    void Destroy(engine::GameObject* instance);
    void ReleasePrefab(const std::string& key);
    void ReleaseAllPrefabs();
    bool IsPrefabCached(const std::string& key) const { return prefabCache_.count(key) > 0; }
    int LiveCount(const std::string& key) const;

    // Loads a label's assets into a scene scope.
    template <class T>
    async::Task<void> LoadIntoScopeAsync(StowlySceneScope& scope, std::string label, Progress onProgress = {}) {
        Handles<T> handles = co_await LoadByLabelAsync<T>(std::move(label), std::move(onProgress));
        for (auto& h : handles) scope.Track(std::move(h));
    }
    template <class T>
    async::Task<void> LoadIntoScopeAsync(StowlySceneScope& scope, std::vector<std::string> labels, MergeMode mode = MergeMode::Intersection,
                                         Progress onProgress = {}) {
        Handles<T> handles = co_await LoadByLabelAsync<T>(std::move(labels), mode, std::move(onProgress));
        for (auto& h : handles) scope.Track(std::move(h));
    }

    // The template of key once loaded (none otherwise): for tools and benchmarks.
    engine::GameObject* CachedTemplate(const std::string& key) const;
    // The instance the template key makes, now, from a cached template (none when not cached).
    engine::GameObject* InstantiateCached(const std::string& key, engine::GameObject* parent = nullptr);

private:
    using Point = StaticAccessPoint<"Stowly", Stowly*>;
    struct PrefabEntry;

    async::Task<void> InitializeCore();
    async::Task<void> WaitForResourceLocators();
    async::Task<std::shared_ptr<LoadOperation>> LoadOneAsync(std::string key, uint32_t kinds, const char* typeName);
    async::Task<std::vector<std::shared_ptr<LoadOperation>>> LoadBatchOpsAsync(std::vector<std::string> keys, Progress onProgress, uint32_t kinds,
                                                                               const char* typeName);
    async::Task<std::vector<std::shared_ptr<LoadOperation>>> LoadLabelOpsAsync(std::vector<std::string> labels, MergeMode mode, bool single,
                                                                               Progress onProgress, uint32_t kinds, const char* typeName);
    async::Task<std::vector<std::shared_ptr<LoadOperation>>> LoadAllAsync(std::vector<std::string> keys, Progress onProgress, uint32_t kinds);
    async::Task<engine::GameObject*> CreateInstanceAsync(std::string key, engine::GameObject* parent, bool inWorldSpace, async::CancellationToken ct);
    async::Task<std::shared_ptr<PrefabEntry>> GetOrLoadPrefabAsync(std::string key);
    void ReleaseInstance(const std::string& key, const engine::Ref<engine::GameObject>& instance);
    static void ReleaseInstanceOf(const std::weak_ptr<Stowly*>& alive, const std::string& key, const engine::Ref<engine::GameObject>& instance);
    void MarkInstance(engine::GameObject& instance, const std::string& key, SafeHandle* handle);

    template <class T>
    static Handles<T> Wrap(std::vector<std::shared_ptr<LoadOperation>> ops) {
        Handles<T> out;
        out.reserve(ops.size());
        for (auto& op : ops) out.push_back(std::make_unique<AssetHandle<T>>(std::move(op), SimpleNameOf<T>()));
        return out;
    }
    template <class T>
    std::unique_ptr<InstanceHandle<T>> WrapInstance(engine::GameObject& instance, const std::string& key) {
        T* value = nullptr;
        if constexpr (std::is_same_v<T, engine::GameObject>) value = &instance;
        else value = instance.GetComponent<T>();
        engine::Ref<engine::GameObject> ref(instance);
        std::weak_ptr<Stowly*> alive = alive_;
        auto handle = std::make_unique<InstanceHandle<T>>(value, [alive, key, ref] { ReleaseInstanceOf(alive, key, ref); });
        MarkInstance(instance, key, handle.get());
        return handle;
    }

    AssetSystem& system_;
    std::optional<StowlySettings> settings_;
    bool initialized_ = false;
    int initFailCount_ = 0;
    struct InitState;
    std::shared_ptr<InitState> init_;
    DefaultInstantiator defaultInstantiator_;
    IStowlyInstantiator* instantiator_ = &defaultInstantiator_;
    std::map<std::string, std::shared_ptr<PrefabEntry>, std::less<>> prefabCache_;
    std::shared_ptr<Stowly*> alive_;
};

}  // namespace cb::platform::assets
