/*
 * Runs one asset load for a component as a detached coroutine that shares a State block with it.
 * The coroutine holds its own reference to that block, so the component may be destroyed while the
 * load is still suspended. Awake starts the load at most once; destruction marks the block as gone
 * and disposes a handle that has already arrived.
 */
#include "platform/assets/ComponentLoader.h"

#include "platform/assets/Stowly.h"
#include "platform/async/Async.h"

namespace cb::platform::assets {

struct ComponentLoader::State {
    std::unique_ptr<AssetHandle<Asset>> handle;
    async::CompletionSource<void> done;
    bool started = false;
    bool gone = false;
};

ComponentLoader::ComponentLoader(std::string address, Stowly* stowly)
    : address_(std::move(address)), stowly_(stowly), state_(std::make_shared<State>()) {}

// OnDestroy may already have run by now; a second run finds the handle reset and has nothing left
// to dispose.
ComponentLoader::~ComponentLoader() { OnDestroy(); }

void ComponentLoader::Awake() {
    if (address_.empty() || state_->started) return;
    state_->started = true;
    Load(stowly_ ? stowly_ : Stowly::Current(), address_, state_).Forget();
}

void ComponentLoader::OnDestroy() {
    state_->gone = true;
    if (state_->handle) {
        state_->handle->Dispose();
        state_->handle.reset();
    }
}

std::shared_ptr<const Asset> ComponentLoader::LoadedAsset() const { return IsLoaded() ? state_->handle->Value() : nullptr; }
bool ComponentLoader::IsLoaded() const { return state_->handle && state_->handle->IsReady(); }
HandleStatus ComponentLoader::Status() const { return state_->handle ? state_->handle->Status() : HandleStatus::None; }

async::Task<void> ComponentLoader::WaitForLoad() const {
    if (!state_->started || state_->done.IsCompleted()) return async::Task<void>::CompletedTask();
    return state_->done.Task();
}

async::Task<void> ComponentLoader::Load(Stowly* stowly, std::string address, std::shared_ptr<State> state) {
    try {
        if (!stowly) throw std::logic_error("no asset facade is bound");
        std::unique_ptr<AssetHandle<Asset>> handle = co_await stowly->LoadAsAsync(address, ~0u);
        if (state->gone) handle->Dispose();
        else state->handle = std::move(handle);
    } catch (const std::exception& e) {
        StowlyLog::Error(ComponentLoader::Tag, "로드 실패: " + address + " (" + e.what() + ")");
    }
    // Reached after a success, a logged failure and a late arrival alike, so a waiter learns only
    // that the load ended and asks IsLoaded for the outcome.
    state->done.TrySetResult();
}

}  // namespace cb::platform::assets
