/*
 * Plays a video over a scene change and then opens a mask animation onto what lies behind it.
 * Cover creates the completion source _videoDone and starts the first candidate file; Reveal
 * starts a flow that waits for that source. The video's end, a tap, the last failed candidate, the
 * backstop and destruction all meet in CompleteVideo, so the flow has one thing to wait for.
 * _videoActive and _attempt tell late callbacks and timers whether they still concern the current
 * video. Waits use unscaled time and end early when the popup is destroyed.
 */
#include "ui/framework/UIProloguePlayer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/sceneutils/StreamingVideoCandidates.h"
#include "managers/sound/ISoundService.h"
#include "platform/anim/Animator.h"
#include "platform/async/Awaitables.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/video/VideoPlayer.h"
#include "ui/framework/UIEventHandler.h"

namespace cb::ui {

namespace {

// Searches depth first and returns the first match, so a name deep under an early child wins over
// the same name on a later sibling. The root's own name is not tested.
platform::engine::GameObject* FindChildNamed(platform::engine::GameObject& root, std::string_view name) {
    for (int i = 0; i < root.ChildCount(); ++i) {
        platform::engine::GameObject& child = *root.Child(i);
        if (child.Name() == name) return &child;
        if (platform::engine::GameObject* deeper = FindChildNamed(child, name)) return deeper;
    }
    return nullptr;
}

template <class T>
T* ChildComponent(platform::engine::GameObject& root, std::string_view name) {
    platform::engine::GameObject* go = FindChildNamed(root, name);
    return go ? go->GetComponent<T>() : nullptr;
}

void SetAlpha(platform::ui::Image* image, float alpha) {
    if (!image) return;
    platform::ui::Color c = image->GetColor();
    c.a = alpha;
    image->SetColor(c);
}

// The root canvas's size, where the popup has a canvas under one.
std::optional<Vector2> RootSize(UIPopup& popup) {
    platform::ui::Canvas* canvas = popup.PopupCanvas();
    if (!canvas) canvas = popup.GetGameObject().GetComponent<platform::ui::Canvas>();
    if (!canvas) return std::nullopt;
    platform::ui::Canvas& root = canvas->RootCanvas();
    const platform::ui::Rect r = platform::ui::RectTransform::Of(root.GetGameObject()).GetRect();
    // A root without an area gives no size; both layout methods then leave their object as it is.
    if (r.width <= 0 || r.height <= 0) return std::nullopt;
    return Vector2{r.width, r.height};
}

// With both anchors on the same point, the size delta is the object's actual size.
void Centre(platform::engine::GameObject& go, Vector2 size) {
    platform::ui::RectTransform& rt = platform::ui::RectTransform::Of(go);
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetAnchoredPosition({0, 0});
    rt.SetSizeDelta(size);
}

}  // namespace

void UIProloguePlayer::Initialize() {
    UIPopup::Initialize();
    platform::engine::GameObject& root = GetGameObject();
    _backdrop = ChildComponent<platform::ui::Image>(root, "Backdrop");
    _videoSurface = ChildComponent<platform::ui::RawImage>(root, "VideoSurface");
    _mask = ChildComponent<platform::ui::Image>(root, "Mask");
    _flash = ChildComponent<platform::ui::Image>(root, "Flash");
    // Mask, flash and surface are each optional: a missing one stays null and its steps are
    // skipped.
    _maskAnimator = _mask ? _mask->GetGameObject().GetComponent<platform::anim::Animator>() : nullptr;
    SetAlpha(_backdrop, 1.0f);
    if (_mask) _mask->GetGameObject().SetActive(false);
    if (_flash) _flash->GetGameObject().SetActive(false);
    if (_videoSurface) {
        _videoSurface->SetEnabled(false);
        _videoSurface->SetRaycastTarget(false);
    }
    if (_maskAnimator) {
        // Unscaled like the waits in the reveal flow, so the animation and its timing stay
        // together when the game's time scale changes. The animator stays disabled until the
        // reveal starts it.
        _maskAnimator->SetUpdateMode(platform::anim::AnimatorUpdateMode::UnscaledTime);
        _maskAnimator->SetEnabled(false);
    }
}

void UIProloguePlayer::Cover() {
    if (platform::ui::Canvas* canvas = PopupCanvas() ? PopupCanvas() : GetGameObject().GetComponent<platform::ui::Canvas>()) canvas->SetSortingOrder(10000);
    SetAlpha(_backdrop, 1.0f);
    IsCovering_ = true;
    // Must exist before StartVideo, which can complete the video at once when the player cannot be
    // created. A source made afterwards would miss that completion and the reveal would keep
    // waiting.
    _videoDone.emplace();
    StartVideo();
    // Raised a frame later rather than inside Cover, so a listener can still subscribe right after
    // calling it.
    CoveredNoticeAsync().Forget();
}

platform::async::Task<void> UIProloguePlayer::CoveredNoticeAsync() {
    try {
        co_await platform::async::NextFrame(DestroyToken());
    } catch (const platform::async::OperationCanceledException&) {
        co_return;
    }
    covered_.Raise();
}

void UIProloguePlayer::Reveal() {
    if (_revealStarted) return;
    _revealStarted = true;
    RevealFlowAsync().Forget();
}

void UIProloguePlayer::PlayMaskRevealSfx() {
    if (managers::ISoundService* sound = UiClickSound::Get()) sound->PlaySFX(RevealSfx);
}

void UIProloguePlayer::Skip() {
    // Completing only releases the waiting reveal flow; the surface stays until that flow takes it
    // down. A second tap finds the source completed and does nothing.
    if (!_videoActive || !_videoDone || _videoDone->IsCompleted()) return;
    log::Info(std::string(Tag) + " 건너뜀");
    CompleteVideo();
}

void UIProloguePlayer::OnPointerClick(platform::ui::PointerEventData&) { Skip(); }

void UIProloguePlayer::StartVideo() {
    managers::ISoundService* sound = UiClickSound::Get();
    if (sound) sound->StopBGM(0.0f);
    // Follows the music setting: muted music or a missing sound service gives 0, and the player
    // then gets no sound output.
    _audioVolume = sound && !sound->IsBgmMuted() ? sound->BgmVolume() : 0.0f;
    _candidates = core::StreamingVideoCandidates::BuildForThisDevice(_videoFileHigh, _videoFileLow);
    _candidateIndex = 0;
    // Set before the player is prepared, because its handlers and AdvanceCandidate do nothing
    // while it is false.
    _videoActive = true;
    try {
        _videoPlayer = std::make_unique<platform::video::VideoPlayer>();
        _videoPlayer->SetDirectAudio(_audioVolume > 0 ? platform::video::VideoSoundOutput::Get() : nullptr, _audioVolume);
        errorSub_ = _videoPlayer->ErrorReceived.Subscribe([this](const std::string& m) { OnVideoError(m); });
        preparedSub_ = _videoPlayer->Prepared.Subscribe([this] { OnPrepared(); });
        endSub_ = _videoPlayer->LoopPointReached.Subscribe([this] {
            if (_videoActive) CompleteVideo();
        });
    } catch (const std::exception& e) {
        log::Warning(std::string(Tag) + " 영상 준비 실패 — 마스크 전환만 재생합니다: " + e.what());
        _videoPlayer.reset();
        // Without a player the video counts as ended, so the reveal goes on with the mask alone.
        CompleteVideo();
        return;
    }
    PrepareCurrentCandidate();
}

void UIProloguePlayer::PrepareCurrentCandidate() {
    if (!_videoPlayer || _candidateIndex < 0 || _candidateIndex >= static_cast<int>(_candidates.size())) {
        CompleteVideo();
        return;
    }
    const std::optional<std::filesystem::path> folder = PackageFolder::Get();
    const std::string file = _candidates[static_cast<size_t>(_candidateIndex)];
    _videoPlayer->SetUrl(folder ? (*folder / file).string() : file);
    // Noted before Prepare, so an error raised inside that call is recognised as one of this frame
    // and ignored.
    _prepareStartedFrame = GetWorld().Time().FrameCount;
    // A new number for each prepare retires the timers of earlier ones: a watchdog started for
    // attempt 1 quits when it wakes during attempt 2.
    ++_attempt;
    FirstFrameWatchdogAsync(_attempt).Forget();
    _videoPlayer->Prepare();
}

void UIProloguePlayer::Update() {
    // The player's events come from its Update; not in the frame of a prepare, so an error it
    // reports is never one of that frame (those are ignored).
    if (_videoPlayer && _videoActive && GetWorld().Time().FrameCount != _prepareStartedFrame)
        _videoPlayer->Update(GetWorld().Time().UnscaledDeltaTime);
}

void UIProloguePlayer::OnPrepared() {
    if (!_videoActive || !_videoPlayer) return;
    const int w = _videoPlayer->Width(), h = _videoPlayer->Height();
    // Also keeps LayoutSurface from dividing by zero.
    if (w < 1 || h < 1) {
        AdvanceCandidate("invalid resolution");
        return;
    }
    _renderTexture = std::make_shared<platform::ui::PixelBuffer>();
    _renderTexture->Width = w;
    _renderTexture->Height = h;
    // Four bytes for each pixel, so 1280 x 720 takes 3,686,400 bytes, zeroed until the player
    // writes a picture. The casts come first so the product is not computed in int.
    _renderTexture->Rgba.assign(size_t(w) * size_t(h) * 4, 0);
    _videoPlayer->SetTargetTexture(_renderTexture);
    if (_videoSurface) _videoSurface->SetTexture(_renderTexture);
    LayoutSurface();
    if (_videoPlayer->AudioTrackCount() > 0) _videoPlayer->SetDirectAudio(_audioVolume > 0 ? platform::video::VideoSoundOutput::Get() : nullptr, _audioVolume);
    // Frame events are wanted for the first picture only; OnFirstFrame turns them off again.
    _videoPlayer->SetSendFrameReadyEvents(true);
    frameSub_ = _videoPlayer->FrameReady.Subscribe([this](int64_t) { OnFirstFrame(); });
    _videoPlayer->Play();
}

void UIProloguePlayer::OnFirstFrame() {
    if (_videoPlayer) _videoPlayer->SetSendFrameReadyEvents(false);
    frameSub_ = {};
    if (!_videoActive) return;
    _firstFrameShown = true;
    // Enabled only now that there is a picture; until then the backdrop is what shows.
    if (_videoSurface) _videoSurface->SetEnabled(true);
    double length = _videoPlayer ? _videoPlayer->Length() : 0.0;
    // A NaN, infinite or non-positive length becomes 0, which makes the backstop use its fixed
    // fallback time.
    if (!std::isfinite(length) || length <= 0) length = 0;
    EndBackstopAsync(_attempt, length).Forget();
}

void UIProloguePlayer::OnVideoError(const std::string& message) {
    // Once a picture has been shown, an error no longer changes the file; the backstop ends the
    // video if its end never comes. The index check lets each candidate fail through here just
    // once.
    if (!_videoActive || _firstFrameShown || _errorHandledIndex == _candidateIndex) return;
    // An error ignored here is not lost for good: if no picture follows, the first-frame watchdog
    // moves on to the next candidate.
    if (GetWorld().Time().FrameCount == _prepareStartedFrame) return;
    AdvanceCandidate(message);
}

void UIProloguePlayer::AdvanceCandidate(const std::string& reason) {
    if (!_videoActive) return;
    const std::string file = _candidateIndex < static_cast<int>(_candidates.size()) ? _candidates[static_cast<size_t>(_candidateIndex)] : std::string();
    // Marked before the release, so an error reported while the player stops does not skip the
    // next candidate as well.
    _errorHandledIndex = _candidateIndex;
    ReleaseCandidate();
    ++_candidateIndex;
    if (_candidateIndex < static_cast<int>(_candidates.size())) {
        const std::string& next = _candidates[static_cast<size_t>(_candidateIndex)];
        log::Warning(std::string(Tag) + " " + file + " 실패(" + reason + ") — " + next + "로 폴백합니다.");
        PrepareCurrentCandidate();
    } else {
        log::Warning(std::string(Tag) + " " + file + " 실패(" + reason + ") — 후보 소진, 마스크 전환만 재생합니다.");
        CompleteVideo();
    }
}

// Takes down what belongs to one file but keeps the player and its error, prepared and end
// subscriptions, which the next candidate uses again.
void UIProloguePlayer::ReleaseCandidate() {
    if (_videoPlayer) {
        _videoPlayer->Stop();
        _videoPlayer->SetSendFrameReadyEvents(false);
        _videoPlayer->SetTargetTexture(nullptr);
    }
    frameSub_ = {};
    if (_videoSurface) {
        _videoSurface->SetEnabled(false);
        _videoSurface->SetTexture(nullptr);
    }
    _renderTexture.reset();
}

void UIProloguePlayer::ReleaseVideo() {
    // Cleared first, so anything the player reports during the teardown is ignored and sleeping
    // watchdogs quit when they wake.
    _videoActive = false;
    errorSub_ = {};
    preparedSub_ = {};
    endSub_ = {};
    ReleaseCandidate();
}

void UIProloguePlayer::CompleteVideo() {
    if (_videoDone) _videoDone->TrySetResult();
}

void UIProloguePlayer::LayoutSurface() {
    if (!_videoSurface || !_videoPlayer) return;
    const std::optional<Vector2> root = RootSize(*this);
    if (!root) return;
    const float w = float(_videoPlayer->Width()), h = float(_videoPlayer->Height());
    // The smaller ratio fits the whole picture inside the root. A 1920 x 1080 video on a 1920 x
    // 1200 root gives min(1, 1.11) = 1 and leaves a strip of 60 above and below.
    const float scale = std::min(root->x / w, root->y / h);
    Centre(_videoSurface->GetGameObject(), {w * scale, h * scale});
}

void UIProloguePlayer::LayoutMask() {
    if (!_mask) return;
    const platform::ui::Sprite& sprite = _mask->GetSprite();
    const std::optional<Vector2> root = RootSize(*this);
    if (sprite.Empty() || sprite.size.x <= 0 || sprite.size.y <= 0 || !root) return;
    // The larger ratio covers the whole root and lets the sprite overhang. A 1000 x 1000 sprite on
    // 1920 x 1080 gives max(1.92, 1.08) = 1.92, so it becomes 1920 x 1920.
    const float scale = std::max(root->x / sprite.size.x, root->y / sprite.size.y);
    Centre(_mask->GetGameObject(), {sprite.size.x * scale, sprite.size.y * scale});
}

platform::async::Task<bool> UIProloguePlayer::ClampedUnscaledWaitAsync(double seconds) {
    if (seconds <= 0) co_return false;
    const platform::async::CancellationToken token = DestroyToken();
    double left = seconds;
    try {
        while (left > 0) {
            co_await platform::async::NextFrame(token);
            // One long frame must not use up the budget: with 8 s left, a frame of 5 s takes off
            // just 1 s and leaves 7. The video gets real frames to make progress before a watchdog
            // fires.
            left -= std::min(1.0, double(GetWorld().Time().UnscaledDeltaTime));
        }
    } catch (const platform::async::OperationCanceledException&) {
        co_return true;
    }
    co_return false;
}

platform::async::Task<bool> UIProloguePlayer::UnscaledWaitAsync(double seconds) {
    if (seconds <= 0) co_return false;
    try {
        co_await platform::async::Delay(seconds, platform::async::DelayType::Unscaled, DestroyToken());
    } catch (const platform::async::OperationCanceledException&) {
        co_return true;
    }
    co_return false;
}

platform::async::Task<void> UIProloguePlayer::FirstFrameWatchdogAsync(int attempt) {
    const bool cancelled = co_await ClampedUnscaledWaitAsync(_firstFrameTimeoutSeconds);
    // Does nothing if the popup is gone, the video is over, another attempt has begun or a picture
    // has arrived in time.
    if (cancelled || !_videoActive || _attempt != attempt || _firstFrameShown) co_return;
    AdvanceCandidate(fmt::format("first frame timeout ({:.0f}s)", _firstFrameTimeoutSeconds));
}

platform::async::Task<void> UIProloguePlayer::EndBackstopAsync(int attempt, double length) {
    // A 30 s video gets 33 s with the default margin; one of unknown length gets the 45 s
    // fallback.
    const double budget = length > 0 ? length + _finishBackstopMargin : _finishBackstopFallback;
    const bool cancelled = co_await ClampedUnscaledWaitAsync(budget);
    if (cancelled || !_videoActive || _attempt != attempt) co_return;
    log::Warning(fmt::format("{} 종료 신호가 오지 않아 백스톱({:.1f}s)에서 완료 처리합니다.", Tag, budget));
    CompleteVideo();
}

// The longest clip of the controller counts, whichever state plays it; without a clip of positive
// length the fallback time is used.
float UIProloguePlayer::MaskSeconds() const {
    float longest = 0;
    if (_maskAnimator && _maskAnimator->Controller())
        for (const auto& clip : _maskAnimator->Controller()->clips)
            if (clip) longest = std::max(longest, clip->length);
    return longest > 0 ? longest : _maskFallbackSeconds;
}

platform::async::Task<void> UIProloguePlayer::RevealFlowAsync() {
    // The popup's destruction completes the video too: the flow then ends here.
    if (_videoDone) co_await _videoDone->Task();
    if (destroying_) co_return;
    LayoutMask();
    // Mask and flash are switched on before the video and backdrop go, with no wait in between, so
    // the new scene is not seen uncovered.
    if (_mask) _mask->GetGameObject().SetActive(true);
    if (_flash) _flash->GetGameObject().SetActive(true);
    ReleaseVideo();
    SetAlpha(_backdrop, 0.0f);
    if (_maskAnimator) {
        _maskAnimator->SetEnabled(true);
        // From the first frame of its default state, whatever it showed before.
        if (const platform::anim::AnimatorController* c = _maskAnimator->Controller(); c && !c->layers.empty() && !c->layers[0].defaultState.empty())
            _maskAnimator->Play(c->layers[0].defaultState, 0, 0.0f);
        _maskAnimator->Advance(0);
    }
    if (co_await UnscaledWaitAsync(_flashSeconds)) co_return;
    if (_flash) _flash->GetGameObject().SetActive(false);
    // The flash is part of the mask's time, so it is taken off. With a 1.5 s mask and the default
    // 0.05 s flash this waits 1.45 + 0.1 = 1.55 s; a mask shorter than the flash leaves just the
    // tail.
    const double wait = std::max(double(MaskSeconds()) - _flashSeconds, 0.0) + MaskTailMargin;
    if (co_await UnscaledWaitAsync(wait)) co_return;
    if (_mask) _mask->GetGameObject().SetActive(false);
    // Cleared before the event, so listeners already see the cover as gone.
    IsCovering_ = false;
    revealed_.Raise();
}

void UIProloguePlayer::OnApplicationPause(bool paused) {
    // Acts on the return from a pause, and only for a video that has shown a picture and is not
    // playing; before that, OnPrepared starts playback itself.
    if (paused || !_videoActive || !_videoPlayer || !_firstFrameShown || _videoPlayer->IsPlaying()) return;
    _videoPlayer->Play();
}

void UIProloguePlayer::OnDestroy() {
    // Listeners are dropped first, so none hears from a popup that is going away.
    covered_.Clear();
    revealed_.Clear();
    ReleaseVideo();
    // Set before CompleteVideo, because that releases a waiting reveal flow, which must see the
    // flag and stop before it touches the mask. That wait takes no token, so cancelling alone
    // would not end it.
    destroying_ = true;
    CompleteVideo();
    UIPopup::OnDestroy();
}

void MaskAnimationEventRelay::Awake() {
    // Starts at the animator's own object and climbs to the nearest prologue. If there is none,
    // _player stays null and the sound event is ignored.
    for (platform::engine::GameObject* go = &GetGameObject(); go && !_player; go = go->Parent()) _player = go->GetComponent<UIProloguePlayer>();
    if (auto* animator = GetGameObject().GetComponent<platform::anim::Animator>())
        events_ = animator->ClipEvents.Subscribe([this](const platform::anim::AnimationClip&, const platform::anim::ClipEvent& e) {
            if (e.function == "PlayRevealSfx") PlayRevealSfx();
        });
}

void MaskAnimationEventRelay::PlayRevealSfx() {
    if (_player) _player->PlayMaskRevealSfx();
}

}  // namespace cb::ui
