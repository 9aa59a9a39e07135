#pragma once
// The prologue: a full-screen video that covers the change from the title to the first run, shown
// once on a player's first entry. It reports itself covered one frame after Cover, so the next
// scene loads while the video plays, and reveals only after the video ended: a white flash, then
// the mask's animation opening onto the new scene. A video that fails falls back to the other
// file and finally to the mask alone; two watchdogs (no first picture, no end) make sure the
// reveal never hangs. A tap while the video plays skips the rest of it: the reveal goes on as
// after the video's end.

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "managers/scene/ISceneTransition.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/Task.h"
#include "platform/base/StaticAccessPoint.h"
#include "platform/base/Subscription.h"
#include "platform/ui/EventSystem.h"
#include "ui/framework/UIPopup.h"

namespace cb::platform::ui {
class Image;
class RawImage;
struct PixelBuffer;
}  // namespace cb::platform::ui
namespace cb::platform::video {
class VideoPlayer;
}
namespace cb::platform::anim {
class Animator;
}

namespace cb::ui {

class UIProloguePlayer : public UIPopup, public managers::ISceneTransition, public platform::ui::IPointerClickHandler {
public:
    static constexpr const char* Tag = "[Prologue]";
    static constexpr float MaskTailMargin = 0.1f;
    static constexpr const char* RevealSfx = "sfx_prologue_reveal";

    // The packaged read-only folder the video files are read from (bound at start-up).
    using PackageFolder = StaticAccessPoint<"UIProloguePlayer.PackageFolder", std::optional<std::filesystem::path>>;

    Event<>& OnCovered() override { return covered_; }
    Event<>& OnRevealed() override { return revealed_; }
    bool IsCovering() const override { return IsCovering_; }
    void Initialize() override;
    void Cover() override;
    // Only the first call counts; the reveal waits for the video.
    void Reveal() override;
    void PlayMaskRevealSfx();
    // Ends the video now, as its end would (nothing once the video is over or before Cover).
    void Skip();
    void OnPointerClick(platform::ui::PointerEventData& e) override;

    // What the popup's document leaves to code: the two files, and the times.
    std::string _videoFileHigh = "prologue_1080_hevc.mp4";
    std::string _videoFileLow = "prologue_720.mp4";
    float _flashSeconds = 0.05f;
    float _maskFallbackSeconds = 1.5f;
    float _firstFrameTimeoutSeconds = 8.0f;
    float _finishBackstopMargin = 3.0f;
    float _finishBackstopFallback = 45.0f;

    // For tests and the log: which file plays and what has happened.
    int CandidateIndex() const { return _candidateIndex; }
    const std::array<std::string, 2>& Candidates() const { return _candidates; }
    bool FirstFrameShown() const { return _firstFrameShown; }
    int Attempt() const { return _attempt; }
    bool VideoActive() const { return _videoActive; }
    float AudioVolume() const { return _audioVolume; }
    platform::video::VideoPlayer* Player() const { return _videoPlayer.get(); }

protected:
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void StartVideo();
    void PrepareCurrentCandidate();
    void OnPrepared();
    void OnFirstFrame();
    void OnVideoError(const std::string& message);
    void AdvanceCandidate(const std::string& reason);
    void ReleaseCandidate();
    void ReleaseVideo();
    void CompleteVideo();
    void LayoutSurface();
    void LayoutMask();
    platform::async::Task<void> CoveredNoticeAsync();
    platform::async::Task<void> FirstFrameWatchdogAsync(int attempt);
    platform::async::Task<void> EndBackstopAsync(int attempt, double length);
    platform::async::Task<void> RevealFlowAsync();
    // Counts down frame by frame, at most 1 s a frame; true when cancelled.
    platform::async::Task<bool> ClampedUnscaledWaitAsync(double seconds);
    // True when cancelled.
    platform::async::Task<bool> UnscaledWaitAsync(double seconds);
    float MaskSeconds() const;

    Event<> covered_;
    Event<> revealed_;
    bool IsCovering_ = false;
    platform::ui::Image* _backdrop = nullptr;
    platform::ui::RawImage* _videoSurface = nullptr;
    platform::ui::Image* _mask = nullptr;
    platform::ui::Image* _flash = nullptr;
    platform::anim::Animator* _maskAnimator = nullptr;
    std::unique_ptr<platform::video::VideoPlayer> _videoPlayer;
    std::shared_ptr<platform::ui::PixelBuffer> _renderTexture;
    std::optional<platform::async::CompletionSource<void>> _videoDone;
    std::array<std::string, 2> _candidates;
    int _candidateIndex = 0;
    bool _firstFrameShown = false;
    bool _revealStarted = false;
    bool destroying_ = false;
    float _audioVolume = 0;
    bool _videoActive = false;
    int _attempt = 0;
    int64_t _prepareStartedFrame = -1;
    int _errorHandledIndex = -1;
    Subscription errorSub_, preparedSub_, endSub_, frameSub_;
};

// Forwards the mask animation's sound event ("PlayRevealSfx") to the prologue above it.
class MaskAnimationEventRelay : public platform::engine::Component {
public:
    void PlayRevealSfx();

protected:
    void Awake() override;

private:
    UIProloguePlayer* _player = nullptr;
    Subscription events_;
};

}  // namespace cb::ui
