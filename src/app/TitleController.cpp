/*
 * Two flows share this state: the start coroutine sets target_ through the boot's progress
 * callback, while Update moves current_ towards it each frame and redraws the bar. The coroutine
 * polls current_ to learn that the bar has filled, then parks on touch_, which a click completes.
 * Destruction sets destroyed_ and cancels touch_, so the flow stops at its next check of the flag
 * or by an exception out of the touch wait. Awake has to find the widgets before anything can be
 * drawn, but the ports may arrive before or after it.
 */
#include "app/TitleController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <exception>
#include <limits>
#include <string_view>

#include "app/GameBootstrap.h"
#include "platform/async/Awaitables.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/ExceptionText.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::app {

namespace {

// Looks at all direct children before descending, so a near match wins over a deeper one of the
// same name. The parent itself is not compared, and a null parent gives null, which lets Awake
// chain lookups.
platform::engine::GameObject* ChildNamed(platform::engine::GameObject* parent, std::string_view name) {
    if (parent == nullptr) return nullptr;
    for (int i = 0; i < parent->ChildCount(); ++i) {
        platform::engine::GameObject* child = parent->Child(i);
        if (child->Name() == name) return child;
    }
    for (int i = 0; i < parent->ChildCount(); ++i) {
        if (platform::engine::GameObject* found = ChildNamed(parent->Child(i), name)) return found;
    }
    return nullptr;
}

// Asks only the first object of that name for the component; if it has none the result is null and
// the search does not go on.
template <class T>
T* WidgetNamed(platform::engine::GameObject* root, std::string_view name) {
    platform::engine::GameObject* go = ChildNamed(root, name);
    return go ? go->GetComponent<T>() : nullptr;
}

// The tolerance grows with the larger value: near 1.0, differences under about 0.000001 count as
// equal. The tiny floor lets two zeros pass the strict comparison.
bool Approximately(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8.0f);
}

}  // namespace

void TitleController::Construct(Ports ports) {
    ports_ = std::move(ports);
    // Awake writes the same text, so the version shows whichever of the two runs first.
    if (versionText_) versionText_->SetText("v" + ports_.AppVersion);
}

// A saved run leads into the run even for a player who has played before, but without the
// prologue. A first play whose prologue was already seen gives InGame and false.
TitleSceneChoice TitleController::ChooseScene(bool firstPlay, bool hasRunSave, bool prologueSeen) {
    if (firstPlay || hasRunSave) return {managers::SceneType::InGame, firstPlay && !hasRunSave && !prologueSeen};
    return {managers::SceneType::Robby, false};
}

std::string TitleController::PercentText(float fraction) {
    // The default rounding mode rounds halves to even.
    const int previous = std::fegetround();
    // nearbyint obeys the thread's current rounding mode, so it is set here and put back
    // afterwards. With it 0.125 gives 12.5 and then "12%", while 0.375 gives 37.5 and then "38%".
    std::fesetround(FE_TONEAREST);
    const double whole = std::nearbyint(static_cast<double>(fraction) * 100.0);
    std::fesetround(previous);
    return fmt::format("{}%", static_cast<long long>(whole));
}

// Moves only the target; the visible bar follows in StepBar. An empty message keeps the previous
// step text.
void TitleController::SetProgress(float target, const std::string& message) {
    target_ = target;
    if (!message.empty()) {
        stepText_ = message;
        if (progressText_) progressText_->SetText(message);
    }
}

void TitleController::StepBar(float deltaTime) {
    if (!Approximately(target_, current_)) {
        const float step = LerpSpeed * std::max(0.0f, deltaTime);
        // The clamp stops the bar from overshooting: with a frame time of 0.1 the step is 0.3, so
        // a bar at 0 with target 0.5 goes to 0.3 and then to 0.5. A negative frame time counts as
        // zero.
        current_ = target_ > current_ ? std::min(target_, current_ + step) : std::max(target_, current_ - step);
    }
    ShowBar();
}

void TitleController::ShowBar() {
    if (fill_) fill_->SetFillAmount(current_);
    if (loadText_) loadText_->SetText(PercentText(current_));
}

void TitleController::Awake() {
    platform::engine::GameObject* root = &GetGameObject();
    // "Fill" is searched under "LoadSlider" only, so another object of that name elsewhere in the
    // title is not taken.
    fill_ = WidgetNamed<platform::ui::Image>(ChildNamed(root, "LoadSlider"), "Fill");
    loadText_ = WidgetNamed<platform::ui::Label>(root, "LoadText");
    progressText_ = WidgetNamed<platform::ui::Label>(root, "ProgressText");
    versionText_ = WidgetNamed<platform::ui::Label>(root, "VersionText");
    touchToStart_ = ChildNamed(root, "TouchToStart");
    // The document shows the title as it looks once ready; until then the bar starts empty.
    if (touchToStart_) touchToStart_->SetActive(false);
    if (progressText_) progressText_->SetText("");
    if (versionText_) versionText_->SetText("v" + ports_.AppVersion);
    ShowBar();
}

void TitleController::Start() {
    // A title closed while it waits (the window closed, the program stopping) ends its flow by
    // cancellation: nothing failed.
    StartFlowAsync().Forget([](std::exception_ptr failure) {
        if (!failure || platform::async::IsCancellation(failure)) return;
        log::Error(fmt::format("[TitleController] {}", platform::async::DescribeException(failure)));
    });
}

void TitleController::Update() { StepBar(ports_.DeltaTime ? ports_.DeltaTime() : 0.0f); }

void TitleController::OnDestroy() {
    // The flag ends a flow that is waiting for the boot or the bar; cancelling the source ends one
    // that is waiting for the touch.
    destroyed_ = true;
    if (touch_) touch_->TrySetCanceled();
}

void TitleController::OnPointerClick(platform::ui::PointerEventData&) {
    // A click before the flow has created touch_ is dropped, not remembered for later.
    if (touch_) touch_->TrySetResult(true);
}

// Also returns when the title is destroyed, so the caller must check destroyed_ before going on.
platform::async::Task<void> TitleController::WaitForSliderFillAsync() {
    while (current_ < 0.99f && !destroyed_) co_await platform::async::NextFrame();
}

platform::async::Task<void> TitleController::StartFlowAsync() {
    if (ports_.Boot == nullptr) co_return;
    const BootstrapResult result =
        co_await ports_.Boot->EnsureReadyAsync([this](float fraction, const std::string& message) { SetProgress(fraction, message); });
    if (destroyed_) co_return;
    if (result != BootstrapResult::Success) {
        // The bar keeps the failure's text; the popups of the result offer what can be done.
        if (ports_.ShowFailure) co_await ports_.ShowFailure(result);
        co_return;
    }
    // An automatic start (nobody watches the bar) does not wait for it to fill.
    if (ports_.AutoStart) current_ = target_;
    co_await WaitForSliderFillAsync();
    if (destroyed_) co_return;
    if (ports_.PlayTitleMusic) ports_.PlayTitleMusic();
    // The wait lets go at 0.99; this target makes Update finish the bar to 100%.
    target_ = 1.0f;
    if (!ports_.AutoStart) {
        // Created before the prompt shows and before OnTouchToStart runs, so a click made from
        // inside that callback already counts.
        touch_ = std::make_shared<platform::async::CompletionSource<bool>>();
        if (touchToStart_) touchToStart_->SetActive(true);
        if (ports_.OnTouchToStart) ports_.OnTouchToStart();
        const std::shared_ptr<platform::async::CompletionSource<bool>> touch = touch_;
        co_await touch->Task();
        touch_.reset();
        if (touchToStart_) touchToStart_->SetActive(false);
    } else if (ports_.OnTouchToStart) {
        ports_.OnTouchToStart();
    }
    SetProgress(1.0f, text::ExtensionLocalization::LocalizeOrValue("Code.Title.Connecting", "접속 중..."));
    const TitleSceneChoice choice = ChooseScene(ports_.IsFirstPlay && ports_.IsFirstPlay(), ports_.HasRunSave && ports_.HasRunSave(),
                                                ports_.PrologueSeen && ports_.PrologueSeen());
    // Set before the load is awaited, so HasStartedScene is already true while the scene loads.
    sceneStarted_ = true;
    if (ports_.LoadScene) co_await ports_.LoadScene(choice.Target, choice.Prologue);
}

}  // namespace cb::app
