#pragma once
// The scene service of `play`: its three scenes (the title, the lobby, the run), each made anew
// when the game changes to it and destroyed when it changes away, one change at a time through a
// core::SceneTransitionQueue. A change waits for its turn, lets the frame that asked for it end
// (the button or the run step that asked is still on the stack), destroys the scene that shows
// (its scope with it, so nothing of it outlives the root scope it hangs off), runs the change's
// on-enter step (the reboot's teardown) and makes the target. The window has no cover to lift:
// a change reveals as soon as its scene is made.
//
//   PlayScenes scenes({.Title = {openTitle, closeTitle}, .Lobby = ..., .Run = ...});
//   scenes.ShowFirst(SceneType::Title);            // the program's first scene, no change
//   co_await scenes.LoadSceneAsync(SceneType::Robby);
//
// Main thread only; the queue's tasks run on the frame loop's scheduler.

#include <functional>
#include <memory>
#include <optional>

#include "managers/scene/ISceneService.h"
#include "platform/base/Result.h"

namespace cb::core {
class SceneTransitionQueue;
}

namespace cb::app {

class PlayScenes final : public managers::ISceneService {
public:
    // How one scene is made (failing naming why) and destroyed.
    struct Scene {
        std::function<Result<void>()> Open;
        std::function<void()> Close;
    };
    struct Ports {
        Scene Title;
        Scene Lobby;
        Scene Run;
    };

    explicit PlayScenes(Ports ports);
    ~PlayScenes() override;
    PlayScenes(const PlayScenes&) = delete;
    PlayScenes& operator=(const PlayScenes&) = delete;

    // Makes the program's first scene without a change; fails as its Open does.
    Result<void> ShowFirst(managers::SceneType scene);
    // Destroys the scene that shows, if any (the program's end).
    void CloseShown();
    // The scene made last and not destroyed since; none between two scenes.
    std::optional<managers::SceneType> Shown() const { return shown_; }
    // How many scenes of the type were made.
    int Opened(managers::SceneType scene) const;

    // ---- ISceneService ----
    managers::SceneType CurrentScene() override { return current_; }
    // A target that fails to open fails the change (the caller learns of it) and leaves no scene.
    platform::async::Task<void> LoadSceneAsync(managers::SceneType target, platform::async::CancellationToken ct = {}, bool prologue = false,
                                               Step onEnter = {}) override;
    void RevealEntry() override {}
    bool IsEntryCovering() const override { return false; }
    platform::async::Task<void> PlayFadeTransitionAsync(Step middle = {}) override;
    platform::async::Task<void> PreloadSceneAssets(managers::SceneType) override;
    bool IsTransitionCovered() const override { return false; }
    bool HasRevealedThisGap() const override { return false; }
    platform::async::Task<void> CoverAsync() override;
    platform::async::Task<void> RevealAsync() override;
    void BeginTransitionGap() override {}
    void MarkRevealedThisGap() override {}

private:
    class Stage;
    Scene* Of(managers::SceneType scene);
    void Close();
    Result<void> Open(managers::SceneType scene);

    Ports ports_;
    managers::SceneType current_ = managers::SceneType::Title;
    std::optional<managers::SceneType> shown_;
    int opened_[3] = {0, 0, 0};
    std::unique_ptr<Stage> stage_;
    std::unique_ptr<core::SceneTransitionQueue> queue_;
};

}  // namespace cb::app
