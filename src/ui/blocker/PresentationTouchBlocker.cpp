/*
 * Keeps a single shared state record behind static methods: the hold count, a reference to the
 * surface object and a flag for a spawn under way. A hold is counted first, and only then is the
 * surface shown or a spawn started. The spawn runs as a detached task that looks the state up
 * again when it ends and follows the count it finds by then. Counting and waiting do not depend on
 * a surface, so they also work when none could be made.
 */
#include "ui/blocker/PresentationTouchBlocker.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "managers/assets/IAddressableService.h"
#include "platform/async/Awaitables.h"
#include "platform/async/ExceptionText.h"
#include "platform/base/Log.h"
#include "platform/base/StaticAccessPoint.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "ui/framework/IUIService.h"

namespace cb::ui {
namespace {

using platform::engine::GameObject;

struct BlockerState {
    platform::engine::Ref<GameObject> blocker;
    int32_t count = 0;
    // Set by Acquire and cleared when the spawn ends; while it is set, further holds are counted
    // but start no second spawn.
    bool spawning = false;
    PresentationTouchBlocker::Surface surface;
    // A surface was made: once it is gone (its scene went), the holds counted for it are too.
    bool made = false;
    // Moves on at every reset, so a surface still being made for an earlier state is dropped.
    uint64_t generation = 0;
};

using BlockerPoint = StaticAccessPoint<"PresentationTouchBlocker", std::unique_ptr<BlockerState>>;

// The record is created on first use, so callers need no setup. It stays at one address, since a
// reset assigns into it rather than replacing it.
BlockerState& BlockerSlot() {
    if (!BlockerPoint::IsBound()) BlockerPoint::Bind(std::make_unique<BlockerState>());
    return *BlockerPoint::Get();
}

constexpr const char* kSpawnFailed = "[PresentationTouchBlocker] 차단막 스폰 실패 — 입력이 차단되지 않는다\n{}";

// The maker is taken by value: a lambda coroutine reads its captures from the closure, so this
// copy must live through the await even if the bound maker is replaced.
platform::async::Task<void> SpawnBlockerAsync(PresentationTouchBlocker::Surface surface, uint64_t generation) {
    GameObject* made = nullptr;
    std::exception_ptr failure;
    try {
        made = co_await surface();
    } catch (...) {
        failure = std::current_exception();
    }
    BlockerState& state = BlockerSlot();
    // Tested before the flag is touched, because after a reset the flag may already belong to a
    // newer spawn.
    if (state.generation != generation) co_return;
    state.spawning = false;
    // A failed spawn leaves the count and the unset made flag alone, so the next Acquire keeps the
    // earlier holds and tries again.
    if (failure) {
        log::Error(fmt::format(kSpawnFailed, platform::async::DescribeException(failure)));
        co_return;
    }
    if (!made) {
        log::Error(fmt::format(kSpawnFailed, "the surface could not be made"));
        co_return;
    }
    state.blocker = platform::engine::Ref<GameObject>(made);
    state.made = true;
    // Holds may have come and gone while it was being made.
    made->SetActive(state.count >= 1);
}

}  // namespace

void PresentationTouchBlocker::BindSurface(Surface surface) { BlockerSlot().surface = std::move(surface); }

PresentationTouchBlocker::Surface PresentationTouchBlocker::TapCatcher(managers::IAddressableService& assets, IUIService& popups) {
    // Both services are captured by reference and must outlive the bound maker.
    return [&assets, &popups]() -> platform::async::Task<GameObject*> {
        std::string address = CatcherAddress;
        platform::async::CancellationToken none;
        GameObject* catcher = co_await assets.InstantiateAsync(std::move(address), nullptr, false, std::move(none));
        if (catcher) popups.SetPopupCanvas(*catcher, CanvasOrderType::Top);
        co_return catcher;
    };
}

void PresentationTouchBlocker::Acquire() {
    BlockerState& state = BlockerSlot();
    GameObject* blocker = state.blocker.Get();
    // Holds left over from a surface whose scene has gone are forgotten. Holds taken while no
    // surface could be made are not: their presentations still play.
    if (!blocker && state.made) {
        // With 2 holds left from a lost scene, the count drops to 0 here and this hold makes it 1.
        state.count = 0;
        state.made = false;
    }
    ++state.count;
    if (blocker) {
        blocker->SetActive(true);
        return;
    }
    if (state.spawning || !state.surface) return;
    // Set before the task starts: a task that finishes without suspending clears the flag at once,
    // and setting it afterwards would keep AcquireAsync waiting.
    state.spawning = true;
    SpawnBlockerAsync(state.surface, state.generation).Forget([](std::exception_ptr failure) {
        log::Error(fmt::format(kSpawnFailed, platform::async::DescribeException(failure)));
    });
}

// Also completes after a failed spawn or without a maker, so completion does not prove that a
// surface is up.
platform::async::Task<void> PresentationTouchBlocker::AcquireAsync() {
    Acquire();
    while (BlockerSlot().spawning) co_await platform::async::NextFrame();
}

void PresentationTouchBlocker::Release() {
    BlockerState& state = BlockerSlot();
    const int32_t before = state.count;
    // From 2 the count goes to 1 and the surface stays; from 1 it goes to 0 and hides; an extra
    // release at 0 stays at 0.
    state.count = before > 1 ? before - 1 : 0;
    if (before <= 1) {
        if (GameObject* blocker = state.blocker.Get()) blocker->SetActive(false);
    }
}

platform::async::Task<void> PresentationTouchBlocker::WaitReleasedAsync(platform::async::CancellationToken ct) {
    // The count is read after the frame, so a hold taken later in the calling frame is still
    // waited for.
    do {
        co_await platform::async::NextFrame(ct);
    } while (BlockerSlot().count > 0);
}

int32_t PresentationTouchBlocker::HoldCount() { return BlockerSlot().count; }
bool PresentationTouchBlocker::IsSpawning() { return BlockerSlot().spawning; }
GameObject* PresentationTouchBlocker::BlockerObject() { return BlockerSlot().blocker.Get(); }

void PresentationTouchBlocker::ResetStatics() {
    BlockerState& state = BlockerSlot();
    // The generation survives the reset: a spawn begun at 3 finds 4 when it ends and leaves the
    // new state untouched.
    const uint64_t next = state.generation + 1;
    state = BlockerState{};
    state.generation = next;
}

}  // namespace cb::ui
