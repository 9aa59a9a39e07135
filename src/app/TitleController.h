#pragma once
// The title scene's controller: runs the boot behind the progress bar, leaves a failed boot's
// text on the bar and hands the result to the failure popups, and on success waits until the
// bar is full, shows "touch to start", waits for the touch (or goes on at once when the start
// is automatic) and loads the first scene: the run for a first play or an unfinished run (behind
// the prologue only for a player who never played, has no run and has not seen it), else the
// lobby. It only shows what the boot decided; the choice of scene reads the player's records.
//
// It finds its widgets by name under its object ("LoadSlider/Fill" filled image, "LoadText",
// "ProgressText", "VersionText", "TouchToStart"); a missing one is simply not drawn to.

#include <functional>
#include <memory>
#include <string>

#include "app/BootstrapResult.h"
#include "managers/sound/SceneType.h"
#include "platform/async/Task.h"
#include "platform/engine/Component.h"
#include "platform/ui/EventSystem.h"

namespace cb::platform::engine {
class GameObject;
}
namespace cb::platform::ui {
class Image;
class Label;
}  // namespace cb::platform::ui
namespace cb::platform::async {
template <class T>
class CompletionSource;
}

namespace cb::app {

class IGameBootstrap;

struct TitleSceneChoice {
    managers::SceneType Target = managers::SceneType::Robby;
    bool Prologue = false;
    bool operator==(const TitleSceneChoice&) const = default;
};

class TitleController final : public platform::engine::Component, public platform::ui::IPointerClickHandler {
public:
    static constexpr float LerpSpeed = 3.0f;

    struct Ports {
        IGameBootstrap* Boot = nullptr;
        // The time service's frame time (scaled, times its magnification).
        std::function<float()> DeltaTime;
        std::function<bool()> IsFirstPlay;
        std::function<bool()> HasRunSave;
        std::function<bool()> PrologueSeen;
        std::function<platform::async::Task<void>(managers::SceneType, bool prologue)> LoadScene;
        std::function<void()> PlayTitleMusic;
        // The popups a failed boot's result calls for (maintenance, blocked, restore offer).
        std::function<platform::async::Task<void>(BootstrapResult)> ShowFailure;
        std::string AppVersion;
        // Starts the first scene without waiting for a touch.
        bool AutoStart = false;
        // Called once "touch to start" shows.
        std::function<void()> OnTouchToStart;
    };

    void Construct(Ports ports);

    static TitleSceneChoice ChooseScene(bool firstPlay, bool hasRunSave, bool prologueSeen);
    // "{0}%" of the fraction, rounded to the nearest whole number, halves to even.
    static std::string PercentText(float fraction);

    // The boot's progress callback.
    void SetProgress(float target, const std::string& message);
    float CurrentProgress() const { return current_; }
    float TargetProgress() const { return target_; }
    const std::string& StepText() const { return stepText_; }
    bool IsWaitingForTouch() const { return touch_ != nullptr; }
    bool HasStartedScene() const { return sceneStarted_; }
    // The start flow (run by Start; callable directly by tests without a world).
    platform::async::Task<void> StartFlowAsync();
    // One frame of the bar: towards the target by at most LerpSpeed x the frame time.
    void StepBar(float deltaTime);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnPointerClick(platform::ui::PointerEventData& e) override;

private:
    platform::async::Task<void> WaitForSliderFillAsync();
    void ShowBar();

    Ports ports_;
    float target_ = 0.0f;
    float current_ = 0.0f;
    std::string stepText_;
    bool sceneStarted_ = false;
    bool destroyed_ = false;
    std::shared_ptr<platform::async::CompletionSource<bool>> touch_;
    platform::ui::Image* fill_ = nullptr;
    platform::ui::Label* loadText_ = nullptr;
    platform::ui::Label* progressText_ = nullptr;
    platform::ui::Label* versionText_ = nullptr;
    platform::engine::GameObject* touchToStart_ = nullptr;
};

}  // namespace cb::app
