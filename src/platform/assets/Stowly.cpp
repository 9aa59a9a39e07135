/*
 * Runs asset loading over an AssetSystem: one shared initialisation, single, batch and label
 * loads, scene loads, and prefab instances made from cached templates. The loading coroutines
 * first await EnsureInitialized, then pass their keys through LoadAllAsync, which turns a wrong
 * asset kind into a failed operation, so most load faults come back as a status and not as an
 * exception. Instances go through GetOrLoadPrefabAsync, where callers of one key share a cache
 * entry and its live count. Coroutines can outlast the facade, so several hold a weak reference to
 * alive_ and check it after a wait before they touch members again.
 */
#include "platform/assets/Stowly.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "platform/async/Awaitables.h"
#include "platform/async/Async.h"
#include "platform/async/ExceptionText.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/async/Scheduler.h"
#include "platform/engine/World.h"

namespace cb::platform::assets {

namespace {

constexpr const char* SystemName = "ContentCatalog";

// Gets the text by throwing the exception again and catching it by type. The pointer must not be
// null, since rethrowing a null exception_ptr is undefined.
std::string MessageOf(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// The labels "ui" and "icons" give "ui, icons"; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& labels) {
    std::string out;
    for (const std::string& l : labels) out += (out.empty() ? "" : ", ") + l;
    return out;
}

}  // namespace

// ---- settings, instantiator, releasers -----------------------------------------------------

std::optional<StowlySettings> StowlySettings::FromJson(std::string_view text) {
    using json = nlohmann::json;
    // With exceptions turned off, text that does not parse gives a discarded value, which is not
    // an object, so it ends in nullopt like an array or a number would.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (!doc.is_object()) return std::nullopt;
    StowlySettings s;
    // Reading is strict: one unknown key or one value of the wrong type rejects the whole
    // document. {"enableTracking": 1} gives nullopt, because 1 is a number and not a boolean. A
    // key that is absent keeps its default.
    for (const auto& [key, v] : doc.items()) {
        if (key == "logLevel" && v.is_string()) {
            const auto level = LogLevelFromName(v.get<std::string>());
            if (!level) return std::nullopt;
            s.logLevel = *level;
        } else if (key == "enableTracking" && v.is_boolean()) s.enableTracking = v.get<bool>();
        else if (key == "enableLeakDetection" && v.is_boolean()) s.enableLeakDetection = v.get<bool>();
        else if (key == "autoInitialize" && v.is_boolean()) s.autoInitialize = v.get<bool>();
        else return std::nullopt;
    }
    return s;
}

// Only the position is corrected for world space. With a template at local (3, 0, 0) and a parent
// at (100, 0, 0), the copy ends at world (3, 0, 0) when inWorldSpace is set. Without a parent the
// flag has no effect.
engine::GameObject* DefaultInstantiator::Instantiate(engine::GameObject& prefab, engine::GameObject* parent, bool inWorldSpace) {
    engine::GameObject& copy = prefab.GetWorld().Instantiate(prefab, parent);
    // The template stands at the origin of its hidden holder, so its local placement is its
    // world placement.
    if (parent && inWorldSpace) copy.GetTransform().SetPosition(prefab.GetTransform().LocalPosition());
    return &copy;
}

void DefaultInstantiator::Destroy(engine::GameObject& instance) { instance.GetWorld().Destroy(instance); }

// Hands the handle's ownership to a component on the object, adding that component on first use. A
// null handle is ignored and adds nothing.
void HandleReleaser::Bind(engine::GameObject& go, std::unique_ptr<SafeHandle> handle) {
    if (!handle) return;
    HandleReleaser* releaser = go.GetComponent<HandleReleaser>();
    if (!releaser) releaser = &go.AddComponent<HandleReleaser>();
    // A pooled object comes back again and again: drop the handles already given back.
    std::erase_if(releaser->handles_, [](const std::unique_ptr<SafeHandle>& h) { return h->IsReleased(); });
    // Appending keeps the order of binding, which ReleaseAll runs through backwards.
    releaser->handles_.push_back(std::move(handle));
}

void HandleReleaser::ReleaseAll() {
    // The list moves to a local first, so a Dispose that leads back into this object finds an
    // empty list and cannot release a handle twice or upset the loop.
    std::vector<std::unique_ptr<SafeHandle>> handles = std::move(handles_);
    handles_.clear();
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
        // The catch sits inside the loop, so one handle that throws does not keep the others from
        // being released.
        try {
            (*it)->Dispose();
        } catch (const std::exception& e) {
            StowlyLog::Error(Tag, std::string("핸들 해제 중 예외: ") + e.what());
        }
    }
}

void StowlySceneScope::Dispose() {
    if (disposed_) return;
    // Set before the handles go, so a second or nested call returns at once. Handles are given up
    // in reverse order, the last one first.
    disposed_ = true;
    std::vector<std::unique_ptr<SafeHandle>> handles = std::move(handles_);
    handles_.clear();
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) (*it)->Dispose();
}

// Returns a reference, so the case without an operation needs a string that outlives the call; the
// static one serves for that. ErrorText does the same.
const std::string& AssetHandleBase::Key() const {
    static const std::string none;
    return op_ ? op_->Key() : none;
}

const std::string& AssetHandleBase::ErrorText() const {
    static const std::string none;
    return op_ ? op_->Error() : none;
}

// The checks run from the most final state to the least: released, then no valid operation, then
// not loaded. A released handle thus reports ObjectDisposedError, and the other two cases throw
// logic_error.
const std::shared_ptr<const Asset>& AssetHandleBase::CheckedAsset() const {
    if (IsReleased()) throw ObjectDisposedError("AssetHandle", ReleasedMessage);
    if (!op_ || !op_->IsValid()) throw std::logic_error("핸들이 유효하지 않습니다.");
    if (op_->Status() != HandleStatus::Succeeded)
        throw std::logic_error(fmt::format("에셋이 아직 로드되지 않았습니다. 상태: {}", HandleStatusName(op_->Status())));
    return op_->Value();
}

// Does nothing without a valid operation, so the log line stands for a release that was really
// passed on.
void AssetHandleBase::ReleaseCore() {
    if (!op_ || !op_->IsValid()) return;
    op_->Release();
    StowlyLog::Verbose(Tag, "핸들 해제: " + typeName_);
}

// ---- the facade ------------------------------------------------------------------------------

struct Stowly::InitState {
    // The outcome of one attempt. Waiters hold the state by shared_ptr, so it stays valid for them
    // after init_ has been reset or replaced.
    async::CompletionSource<void> done;
};

// One cached prefab. While done is false the load is running; afterwards a handle means usable, a
// failure means the load threw, and neither means it ended without a usable template.
struct Stowly::PrefabEntry {
    async::CompletionSource<void> loaded;
    bool done = false;
    std::unique_ptr<AssetHandle<PrefabAsset>> handle;
    std::exception_ptr failure;
    // Uses given out by GetOrLoadPrefabAsync and not yet given back. It does not decide when the
    // entry leaves the cache.
    int live = 0;
};

// alive_ holds a pointer to this object behind a shared_ptr. Others keep weak copies, which expire
// once the destructor resets it.
Stowly::Stowly(AssetSystem& system) : system_(system), alive_(std::make_shared<Stowly*>(this)) {}

Stowly::~Stowly() {
    alive_.reset();
    // Only the current instance clears the global pointer, so destroying another one leaves the
    // current one in place.
    if (Current() == this) SetCurrent(nullptr);
}

const StowlySettings& Stowly::Settings() {
    if (settings_) return *settings_;
    // Defaults are stored before the lookup, so a missing entry, an asset that is not text or a
    // rejected document leaves them standing. Later calls return the stored value without reading
    // again.
    settings_ = StowlySettings{};
    if (system_.HasResourceLocators()) {
        if (const CatalogEntry* e = system_.Catalog()->Find(StowlySettings::ResourcePath); e && e->kind == AssetKind::Resource) {
            std::shared_ptr<LoadOperation> op = system_.LoadNow(e->address);
            if (const auto text = std::dynamic_pointer_cast<const TextAsset>(op->Value()))
                if (auto read = StowlySettings::FromJson(text->Text())) settings_ = *read;
            // The settings were copied out of the text by now, so the operation can be given back.
            op->Release();
        }
    }
    return *settings_;
}

// Does nothing when the setting is off or an attempt is already recorded, whether running or
// finished.
void Stowly::AutoInitialize() {
    if (!Settings().autoInitialize || init_) return;
    // Must come before InitializeCore, which takes its state from init_ as its first step.
    init_ = std::make_shared<InitState>();
    InitializeCore().Forget([](std::exception_ptr) {});
}

// Joins the attempt in init_ when there is one, otherwise starts one. A failed attempt reaches the
// awaiting caller as an exception.
async::Task<void> Stowly::Initialize() {
    if (initialized_) co_return;
    if (!init_) {
        init_ = std::make_shared<InitState>();
        InitializeCore().Forget([](std::exception_ptr) {});
    }
    std::shared_ptr<InitState> state = init_;
    async::Task<void> wait = state->done.Task();
    co_await wait;
}

// The gate in front of the loads: returns at once when ready, waits for an attempt under way, or
// starts one.
async::Task<void> Stowly::EnsureInitialized() {
    if (initialized_) co_return;
    if (init_) {
        std::shared_ptr<InitState> state = init_;
        async::Task<void> wait = state->done.Task();
        co_await wait;
        if (initialized_) co_return;
    }
    async::Task<void> start = Initialize();
    co_await start;
}

async::Task<void> Stowly::InitializeCore() {
    std::shared_ptr<InitState> state = init_;
    // The count rises with each failed attempt and a successful start sets it back to 0. At the
    // limit the system is no longer asked, and the caller gets this error instead.
    if (initFailCount_ >= MaxInitAttempts) {
        // Stays in init_: every later caller gets this same failure.
        state->done.SetException(std::make_exception_ptr(std::runtime_error(fmt::format("Stowly 초기화 최대 재시도 {}회 초과", MaxInitAttempts))));
        co_return;
    }
    // Taken before the wait below, as the facade may be destroyed while this coroutine is
    // suspended.
    std::weak_ptr<Stowly*> alive = alive_;
    try {
        Settings().Apply();
        StowlyLog::Info(Tag, std::string(SystemName) + " 초기화 시작");
        // Locators that are already there mean the system was initialised elsewhere, so it is only
        // marked as ready and not initialised again.
        if (system_.HasResourceLocators()) {
            initialized_ = true;
            StowlyLog::Info(Tag, std::string(SystemName) + " 이미 초기화됨 (스킵)");
            state->done.SetResult();
            co_return;
        }
        const Result<void> started = system_.Initialize();
        if (started.Ok()) {
            // Set before the result is published, so a waiter that resumes at once already sees
            // the facade as initialised.
            initialized_ = true;
            initFailCount_ = 0;
            StowlyLog::Info(Tag, std::string(SystemName) + " 초기화 완료");
            state->done.SetResult();
            co_return;
        }
        // A failed start is not yet counted as an error: it is taken for a race with another
        // initialisation. Either the locators turn up during the wait, or its timeout throws into
        // the catch below.
        StowlyLog::Verbose(Tag, std::string(SystemName) + ".Initialize 경합 감지, 자동 초기화 완료 대기: " + started.Error);
        async::Task<void> wait = WaitForResourceLocators();
        co_await wait;
        if (!alive.lock()) co_return;
        initialized_ = true;
        initFailCount_ = 0;
        StowlyLog::Info(Tag, std::string(SystemName) + " 초기화 완료 (자동 초기화 대기)");
        state->done.SetResult();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // Members are touched only while the facade lives. The state is a local copy, so waiters
        // learn of the failure in either case.
        if (alive.lock()) {
            ++initFailCount_;
            // Clearing init_ lets the next call start a new attempt; the comparison keeps a newer
            // attempt from being dropped.
            if (init_ == state) init_.reset();
            StowlyLog::Error(Tag, fmt::format("초기화 실패 ({}/{}): {}", initFailCount_, MaxInitAttempts, MessageOf(failure)));
        }
        state->done.SetException(failure);
    }
}

// Polls once per frame on the unscaled clock. The time is checked before each wait, so the timeout
// is thrown on the first frame at or past the limit.
async::Task<void> Stowly::WaitForResourceLocators() {
    async::Scheduler& scheduler = async::Scheduler::Require();
    const double start = scheduler.NowOf(async::DelayType::Unscaled);
    while (!system_.HasResourceLocators()) {
        if (scheduler.NowOf(async::DelayType::Unscaled) - start >= LocatorWaitSeconds)
            throw std::runtime_error(fmt::format("{} 자동 초기화 대기 시간 초과 ({} s)", SystemName, LocatorWaitSeconds));
        co_await async::NextFrame();
    }
}

async::Task<std::shared_ptr<LoadOperation>> Stowly::LoadOneAsync(std::string key, uint32_t kinds, const char* typeName) {
    async::Task<void> ready = EnsureInitialized();
    co_await ready;
    std::vector<std::string> keys{key};
    std::vector<std::shared_ptr<LoadOperation>> ops = co_await LoadAllAsync(std::move(keys), {}, kinds);
    // LoadAllAsync returns one operation per key, so front() is valid here for the single key.
    std::shared_ptr<LoadOperation> op = std::move(ops.front());
    if (op->Status() == HandleStatus::Failed) StowlyLog::Error(Tag, fmt::format("에셋 로드 실패: {} ({})", key, op->Error()));
    else StowlyLog::Verbose(Tag, fmt::format("에셋 로드 완료: {} ({})", key, typeName));
    co_return op;
}

// Result i belongs to keys[i], failed loads included; callers rely on this to name the key in
// their logs. An empty list runs no loop, so the progress division never meets zero.
async::Task<std::vector<std::shared_ptr<LoadOperation>>> Stowly::LoadAllAsync(std::vector<std::string> keys, Progress onProgress, uint32_t kinds) {
    // Every load starts before any is awaited; they finish together in the next frame.
    std::vector<async::Task<std::shared_ptr<LoadOperation>>> loads;
    loads.reserve(keys.size());
    for (const std::string& key : keys) loads.push_back(system_.LoadAsync(key));
    std::vector<std::shared_ptr<LoadOperation>> ops;
    ops.reserve(keys.size());
    int completed = 0;
    for (size_t i = 0; i < loads.size(); ++i) {
        std::shared_ptr<LoadOperation> op = co_await loads[i];
        // The mask has one bit per asset kind. With kinds = 5 (binary 101), kinds 0 and 2 pass and
        // kind 1 is refused.
        if (op->Status() == HandleStatus::Succeeded && !(kinds & (1u << static_cast<int>(op->Value()->Kind())))) {
            const std::string kind(AssetKindName(op->Value()->Kind()));
            // The asset did load, so its operation must be released before a failed one takes its
            // place; no caller will see it to release it.
            op->Release();
            op = LoadOperation::Failed(keys[i], "\"" + keys[i] + "\" is a " + kind);
        }
        ops.push_back(std::move(op));
        ++completed;
        if (onProgress) {
            // Progress counts finished loads, failed ones too: four keys report 0.25, 0.5, 0.75
            // and 1. An exception from the callback is logged and the remaining loads are still
            // collected.
            try {
                onProgress(static_cast<float>(completed) / static_cast<float>(keys.size()));
            } catch (const std::exception& e) {
                StowlyLog::Error(Tag, std::string("진행률 콜백 예외: ") + e.what());
            }
        }
    }
    co_return ops;
}

async::Task<std::vector<std::shared_ptr<LoadOperation>>> Stowly::LoadBatchOpsAsync(std::vector<std::string> keys, Progress onProgress,
                                                                                   uint32_t kinds, const char* typeName) {
    async::Task<void> ready = EnsureInitialized();
    co_await ready;
    // Comes after the initialisation wait, so even an empty batch can fail with an initialisation
    // error. It makes no progress call.
    if (keys.empty()) co_return std::vector<std::shared_ptr<LoadOperation>>{};
    // The keys are copied and not moved, because the failure log below still reads them.
    std::vector<std::shared_ptr<LoadOperation>> ops = co_await LoadAllAsync(keys, std::move(onProgress), kinds);
    int failed = 0;
    for (size_t i = 0; i < ops.size(); ++i)
        if (ops[i]->Status() == HandleStatus::Failed) {
            StowlyLog::Error(Tag, "배치 로드 실패: " + keys[i] + " (" + ops[i]->Error() + ")");
            ++failed;
        }
    if (failed == 0) StowlyLog::Verbose(Tag, fmt::format("배치 로드 완료: {}개 ({})", ops.size(), typeName));
    else StowlyLog::Warning(Tag, fmt::format("배치 로드: {}개 중 {}개 실패", ops.size(), failed));
    co_return ops;
}

async::Task<std::vector<std::shared_ptr<LoadOperation>>> Stowly::LoadLabelOpsAsync(std::vector<std::string> labels, MergeMode mode, bool single,
                                                                                   Progress onProgress, uint32_t kinds, const char* typeName) {
    async::Task<void> ready = EnsureInitialized();
    co_await ready;
    const std::string joined = Joined(labels);
    std::vector<std::string> keys;
    // Filters by kind before loading, so labelled assets of other kinds are left out silently,
    // where a direct load of such a key gives a failed operation.
    for (const CatalogEntry* e : system_.Catalog()->LocateLabels(labels, mode))
        if (kinds & (1u << static_cast<int>(e->kind))) keys.push_back(e->address);
    if (keys.empty()) {
        // The single flag changes only the wording of the logs, not what is loaded.
        if (single) StowlyLog::Warning(Tag, "라벨 '" + joined + "'에 해당하는 에셋 없음");
        else StowlyLog::Warning(Tag, fmt::format("라벨 [{}]에 해당하는 에셋 없음 ({})", joined, MergeModeName(mode)));
        co_return std::vector<std::shared_ptr<LoadOperation>>{};
    }
    const std::string desc = single ? "라벨 '" + joined + "'" : fmt::format("라벨 [{}] ({})", joined, MergeModeName(mode));
    std::vector<std::shared_ptr<LoadOperation>> ops = co_await LoadAllAsync(keys, std::move(onProgress), kinds);
    int failed = 0;
    for (size_t i = 0; i < ops.size(); ++i)
        if (ops[i]->Status() == HandleStatus::Failed) {
            StowlyLog::Error(Tag, "라벨 로드 실패: " + keys[i] + " (" + ops[i]->Error() + ")");
            ++failed;
        }
    if (failed == 0) StowlyLog::Verbose(Tag, fmt::format("{} 로드 완료: {}개 ({})", desc, ops.size(), typeName));
    else StowlyLog::Warning(Tag, fmt::format("{} 로드: {}개 중 {}개 실패", desc, ops.size(), failed));
    co_return ops;
}

async::Task<bool> Stowly::ExistsAsync(std::string key) {
    async::Task<void> ready = EnsureInitialized();
    co_await ready;
    // Asks the catalog only; nothing is loaded, so true does not promise that a load would
    // succeed.
    co_return !system_.Catalog()->Locate(key).empty();
}

async::Task<std::unique_ptr<AssetHandle<SceneAsset>>> Stowly::LoadSceneAsync(std::string key, bool additive) {
    std::shared_ptr<LoadOperation> op = co_await LoadOneAsync(key, KindsOf<SceneAsset>(), SimpleNameOf<SceneAsset>());
    if (op->Status() == HandleStatus::Succeeded) {
        engine::World* world = engine::World::Current();
        // A missing world counts as a failed load. The asset operation is then released and
        // replaced, so the caller still gets a handle, one that carries the error.
        if (!world || !world->LoadScene(key, additive ? engine::LoadSceneMode::Additive : engine::LoadSceneMode::Single)) {
            op->Release();
            op = LoadOperation::Failed(key, "the scene did not load");
        }
    }
    if (op->Status() == HandleStatus::Failed) StowlyLog::Error(Tag, fmt::format("씬 로드 실패: {} ({})", key, op->Error()));
    else StowlyLog::Verbose(Tag, "씬 로드 완료: " + key);
    co_return std::make_unique<AssetHandle<SceneAsset>>(std::move(op), SimpleNameOf<SceneAsset>());
}

// ---- instantiation ---------------------------------------------------------------------------

void Stowly::SetInstantiator(IStowlyInstantiator* instantiator) { instantiator_ = instantiator ? instantiator : &defaultInstantiator_; }

// Gives 0 for an unknown key and also during the first load, since the count rises only after the
// load has finished.
int Stowly::LiveCount(const std::string& key) const {
    const auto it = prefabCache_.find(key);
    return it == prefabCache_.end() ? 0 : it->second->live;
}

// Never starts a load: null means that the key is not cached, is still loading, or has no ready
// handle.
engine::GameObject* Stowly::CachedTemplate(const std::string& key) const {
    const auto it = prefabCache_.find(key);
    if (it == prefabCache_.end() || !it->second->handle || !it->second->handle->IsReady()) return nullptr;
    return it->second->handle->Value()->Template();
}

// Works without waiting and only from the cache. This path neither raises the live count nor tags
// the copy.
engine::GameObject* Stowly::InstantiateCached(const std::string& key, engine::GameObject* parent) {
    engine::GameObject* prefab = CachedTemplate(key);
    return prefab ? instantiator_->Instantiate(*prefab, parent, false) : nullptr;
}

// On success the entry comes back with its live count already raised by one, so a caller that ends
// up without an instance must lower it again. Gives null when no usable template was loaded or the
// facade is gone, and rethrows what the load threw.
async::Task<std::shared_ptr<Stowly::PrefabEntry>> Stowly::GetOrLoadPrefabAsync(std::string key) {
    std::shared_ptr<PrefabEntry> entry;
    if (const auto it = prefabCache_.find(key); it != prefabCache_.end()) {
        entry = it->second;
    } else {
        // Stored before the first wait, so a second instantiation of the key joins this load.
        entry = std::make_shared<PrefabEntry>();
        prefabCache_.emplace(key, entry);
        // Has no captures on purpose: the lambda object dies at the end of this block while its
        // coroutine may still run. Parameters are kept in the coroutine frame, captures would not
        // be.
        auto load = [](Stowly* self, std::shared_ptr<PrefabEntry> e, std::string k) -> async::Task<void> {
            try {
                std::unique_ptr<AssetHandle<PrefabAsset>> handle = co_await self->LoadAsync<PrefabAsset>(k);
                if (handle->IsReady() && handle->Value() && handle->Value()->Template()) {
                    e->handle = std::move(handle);
                } else {
                    StowlyLog::Error(Tag, "프리팹 로드 실패: " + k);
                    handle->Dispose();
                }
            } catch (...) {
                e->failure = std::current_exception();
            }
            // Reached after success, failure and exception alike, so waiters are woken in each
            // case. done is set first, so callers that come later skip the wait.
            e->done = true;
            e->loaded.SetResult();
        };
        load(this, entry, key).Forget();
    }
    if (!entry->done) {
        std::weak_ptr<Stowly*> alive = alive_;
        async::Task<void> wait = entry->loaded.Task();
        co_await wait;
        if (!alive.lock()) co_return nullptr;
    }
    // Looked up afresh, since the map may have changed during the wait. The key may be gone or
    // hold a newer entry, for example after ReleasePrefab and another load, and only this load's
    // own entry may be erased.
    const auto it = prefabCache_.find(key);
    const bool current = it != prefabCache_.end() && it->second == entry;
    if (entry->failure) {
        // A failed load is not kept: the next instantiation of the key loads again.
        if (current) prefabCache_.erase(it);
        std::rethrow_exception(entry->failure);
    }
    if (!entry->handle) {
        if (current) prefabCache_.erase(it);
        co_return nullptr;
    }
    ++entry->live;
    co_return entry;
}

async::Task<engine::GameObject*> Stowly::CreateInstanceAsync(std::string key, engine::GameObject* parent, bool inWorldSpace,
                                                             async::CancellationToken ct) {
    if (ct.IsCancellationRequested()) throw async::OperationCanceledException(ct);
    async::Task<void> ready = EnsureInitialized();
    co_await ready;
    // The reference turns empty when the parent is destroyed, which the raw pointer cannot show
    // after the load.
    engine::Ref<engine::GameObject> parentRef(parent);
    std::shared_ptr<PrefabEntry> entry = co_await GetOrLoadPrefabAsync(key);
    if (!entry) co_return nullptr;
    // Cancelling does not stop the shared load, which others may be waiting for; it only gives
    // back this caller's count.
    if (ct.IsCancellationRequested()) {
        if (entry->live > 0) --entry->live;
        throw async::OperationCanceledException(ct);
    }
    if (parent && !parentRef) {
        // The parent went away during the load: nothing to put the instance under.
        if (entry->live > 0) --entry->live;
        co_return nullptr;
    }
    engine::GameObject* instance = instantiator_->Instantiate(*entry->handle->Value()->Template(), parent, inWorldSpace);
    // A custom instantiator may return null, so the count taken for this instance is given back
    // here too.
    if (!instance) {
        StowlyLog::Error(Tag, "Instantiator가 null 인스턴스 반환: " + key);
        if (entry->live > 0) --entry->live;
        co_return nullptr;
    }
    // Tagged without a handle, so Destroy goes straight to the instantiator until a handle is set
    // on the tag.
    MarkInstance(*instance, key, nullptr);
    StowlyLog::Verbose(Tag, "인스턴스 생성: " + key);
    co_return instance;
}

// Reuses an existing tag and overwrites it, so an object that is handed out again does not keep
// its old key or handle.
void Stowly::MarkInstance(engine::GameObject& instance, const std::string& key, SafeHandle* handle) {
    StowlyInstanceTag* tag = instance.GetComponent<StowlyInstanceTag>();
    if (!tag) tag = &instance.AddComponent<StowlyInstanceTag>();
    tag->Key = key;
    tag->Handle = handle;
}

// Usable after the facade is gone: the object is then destroyed through its own world, since
// neither the instantiator nor the counts can be reached.
void Stowly::ReleaseInstanceOf(const std::weak_ptr<Stowly*>& alive, const std::string& key, const engine::Ref<engine::GameObject>& instance) {
    if (const auto self = alive.lock()) {
        (*self)->ReleaseInstance(key, instance);
    } else if (engine::GameObject* go = instance.Get()) {
        go->GetWorld().Destroy(*go);
    }
}

void Stowly::ReleaseInstance(const std::string& key, const engine::Ref<engine::GameObject>& instance) {
    // An object already gone or about to go is not destroyed twice, but its count below is still
    // lowered.
    if (engine::GameObject* go = instance.Get(); go && !go->IsDestroyPending()) {
        // The handle is gone from here on: a later Destroy goes straight to the instantiator.
        if (StowlyInstanceTag* tag = go->GetComponent<StowlyInstanceTag>()) tag->Handle = nullptr;
        instantiator_->Destroy(*go);
    }
    // Stops at zero, and the template stays cached even then; ReleasePrefab is what drops it.
    if (const auto it = prefabCache_.find(key); it != prefabCache_.end() && it->second->live > 0) --it->second->live;
}

void Stowly::Destroy(engine::GameObject* instance) {
    if (!instance || instance->IsDestroyPending()) return;
    if (StowlyInstanceTag* tag = instance->GetComponent<StowlyInstanceTag>(); tag && tag->Handle) {
        SafeHandle* handle = tag->Handle;
        // Cleared before Dispose, so a nested Destroy of the same object does not dispose the
        // handle again.
        tag->Handle = nullptr;
        handle->Dispose();
        return;
    }
    instantiator_->Destroy(*instance);
}

// Does not look at the live count. An entry still loading has no handle yet and just leaves the
// map; coroutines waiting on it keep it through their own shared_ptr.
void Stowly::ReleasePrefab(const std::string& key) {
    const auto it = prefabCache_.find(key);
    if (it == prefabCache_.end()) return;
    if (it->second->handle) it->second->handle->Dispose();
    prefabCache_.erase(it);
}

void Stowly::ReleaseAllPrefabs() {
    // Handles are disposed before the map is cleared; entries without one are simply dropped.
    for (auto& [key, entry] : prefabCache_)
        if (entry->handle) entry->handle->Dispose();
    prefabCache_.clear();
}

}  // namespace cb::platform::assets
