/*
 * Changes between the title, the lobby and the run through a queue, and keeps track of which of
 * them stands. LoadSceneAsync gives the queue a step that closes the old scene and runs the
 * caller's own step; the queue's stage then opens the target. The two halves meet in current_,
 * which the step writes and the stage reads. shown_ is separate: it names a scene that did open,
 * and is empty between two scenes.
 */
#include "app/PlayScenes.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "core/jobs/ISceneTransitionStage.h"
#include "core/jobs/SceneTransitionQueue.h"
#include "managers/scene/SceneManager.h"
#include "platform/async/Awaitables.h"
#include "platform/base/Log.h"

namespace cb::app {

// The queue's stage: no cover to draw, and the target made at the load.
class PlayScenes::Stage final : public core::ISceneTransitionStage {
public:
    explicit Stage(PlayScenes& owner) : owner_(owner) {}
    platform::async::Task<void> CoverAsync(bool) override { co_return; }
    platform::async::Task<void> LoadAsync() override {
        // The stage is not told the target, so it takes it from current_, which has to be set by
        // then. A failed Result becomes an exception here, because a task returning void has no
        // other way to report it.
        if (const Result<void> opened = owner_.Open(owner_.current_); !opened.Ok())
            throw std::runtime_error("[PlayScenes] " + std::string(managers::SceneTypeName(owner_.current_)) + " cannot open: " + opened.Error);
        co_return;
    }
    platform::async::Task<void> RevealAsync() override { co_return; }

private:
    PlayScenes& owner_;
};

// The stage receives *this while the object is still under construction, which works because it
// only stores the reference. stage_ is declared before queue_, so it exists when the queue takes
// its bare pointer and outlives the queue.
PlayScenes::PlayScenes(Ports ports)
    : ports_(std::move(ports)), stage_(std::make_unique<Stage>(*this)), queue_(std::make_unique<core::SceneTransitionQueue>(stage_.get())) {}

PlayScenes::~PlayScenes() = default;

PlayScenes::Scene* PlayScenes::Of(managers::SceneType scene) {
    switch (scene) {
        case managers::SceneType::Title: return &ports_.Title;
        case managers::SceneType::Robby: return &ports_.Lobby;
        case managers::SceneType::InGame: return &ports_.Run;
    }
    return nullptr;
}

int PlayScenes::Opened(managers::SceneType scene) const {
    const int at = static_cast<int>(scene);
    // A value outside the array counts as 0 instead of being read past its end.
    return at >= 0 && at < 3 ? opened_[at] : 0;
}

Result<void> PlayScenes::Open(managers::SceneType scene) {
    Scene* made = Of(scene);
    if (!made || !made->Open) return Result<void>::Failure(ErrorKind::NotFound, "no such scene here");
    Result<void> opened = made->Open();
    if (!opened.Ok()) return opened;
    // Recorded only after the scene's own Open succeeded: a failed one is neither shown nor
    // counted, and Close will not try to destroy it.
    shown_ = scene;
    ++opened_[static_cast<int>(scene)];
    log::Info("[PlayScenes] " + std::string(managers::SceneTypeName(scene)) + " opened (" + std::to_string(opened_[static_cast<int>(scene)]) + ")");
    return opened;
}

void PlayScenes::Close() {
    if (!shown_) return;
    const managers::SceneType closing = *shown_;
    // Cleared before the scene's Close runs, so a nested call to Close finds nothing to do and the
    // scene is not destroyed twice.
    shown_.reset();
    if (Scene* made = Of(closing); made && made->Close) made->Close();
}

void PlayScenes::CloseShown() { Close(); }

Result<void> PlayScenes::ShowFirst(managers::SceneType scene) {
    current_ = scene;
    return Open(scene);
}

platform::async::Task<void> PlayScenes::LoadSceneAsync(managers::SceneType target, platform::async::CancellationToken ct, bool prologue,
                                                        Step onEnter) {
    // This lambda is a coroutine, so its captures live in the closure and not in the coroutine's
    // frame: the closure must stay alive until the step has finished. It is therefore moved into
    // the queue's call below.
    auto entering = [this, target, onEnter = std::move(onEnter)]() -> platform::async::Task<void> {
        // Whoever asked (a button's tap, the run's last step) finishes its frame before its scene goes.
        co_await platform::async::NextFrame();
        // Set in the step and not when the change is asked for, so a waiting change does not
        // redirect the one that runs. From here CurrentScene() names the target, even while the
        // old scene is still closing.
        current_ = target;
        // The scene that shows goes before the on-enter step: a reboot's teardown disposes the
        // root scope that the scene's own scope is a child of.
        Close();
        if (onEnter) co_await onEnter();
    };
    auto changing = queue_->RunAsync(prologue, std::move(ct), std::move(entering));
    co_await changing;
    // Skipped when the change failed, as the await above then throws.
    queue_->Reveal();
}

platform::async::Task<void> PlayScenes::PlayFadeTransitionAsync(Step middle) {
    if (middle) co_await middle();
}

platform::async::Task<void> PlayScenes::PreloadSceneAssets(managers::SceneType) { co_return; }
platform::async::Task<void> PlayScenes::CoverAsync() { co_return; }
platform::async::Task<void> PlayScenes::RevealAsync() { co_return; }

}  // namespace cb::app
