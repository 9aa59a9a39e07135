#pragma once
// Plays a video file into a pixel buffer on the frame clock. One thread: the caller's frame loop
// calls Update with the unscaled frame time; every event is raised from Update or from the call
// that causes it, never from another thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Event.h"
#include "platform/base/StaticAccessPoint.h"
#include "platform/ui/Graphic.h"

namespace cb::platform::audio {
class IAudioBackend;
}

namespace cb::platform::video {

// Where videos send their sound when it goes straight to the output: the program binds its
// mixer at start-up (unbound: videos play silent).
using VideoSoundOutput = StaticAccessPoint<"VideoSoundOutput", audio::IAudioBackend*>;

class VideoPlayer {
public:
    // The sound track's format as Sound() hands it out.
    static constexpr int kSoundRate = 44100;
    static constexpr int kSoundChannels = 2;

    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    void SetUrl(std::string path);
    const std::string& Url() const { return url_; }
    // Opens the file and reads its first picture's format; Prepared (or ErrorReceived with the
    // reason) is raised on the next Update. A second Prepare starts over.
    void Prepare();
    bool IsPrepared() const { return prepared_; }
    // Starts (or resumes) the pictures; before Prepared it plays as soon as the file is ready.
    void Play();
    void Pause();
    // Closes the file and forgets its pictures; the target keeps the last one shown.
    void Stop();
    bool IsPlaying() const { return playing_; }

    // The pictures' size and the file's length in seconds (0 where the file does not say).
    int Width() const { return width_; }
    int Height() const { return height_; }
    double Length() const { return length_; }
    // The seconds played so far.
    double Time() const { return clock_; }
    // The number of sound tracks (0 or 1: only the first is decoded).
    int AudioTrackCount() const { return sound_.empty() ? 0 : 1; }
    // The sound track as interleaved 16-bit stereo at kSoundRate (empty without one).
    const std::vector<int16_t>& Sound() const { return sound_; }

    // Where pictures go (null: decoded and dropped). The buffer is resized to the pictures.
    void SetTargetTexture(std::shared_ptr<ui::PixelBuffer> target);
    const std::shared_ptr<ui::PixelBuffer>& TargetTexture() const { return target_; }
    void SetSendFrameReadyEvents(bool on) { sendFrameReady_ = on; }
    // The sound track goes straight to this mixer at the volume (0 to 1) once the pictures
    // start; null or a volume of 0: no sound. A pause silences the rest of the track (the mixer
    // cannot seek), a stop ends it.
    void SetDirectAudio(audio::IAudioBackend* output, float volume);
    float DirectAudioVolume() const { return audioVolume_; }
    bool SendFrameReadyEvents() const { return sendFrameReady_; }

    // Advances the video by the unscaled frame time.
    void Update(double unscaledDelta);

    Event<const std::string&> ErrorReceived;
    Event<> Prepared;
    // The number of the picture just shown (0 for the first).
    Event<int64_t> FrameReady;
    Event<> LoopPointReached;

private:
    struct Decoder;
    void Fail(const std::string& reason);
    void StartSound();
    void StopSound();
    bool ShowDuePictures();

    std::string url_;
    std::unique_ptr<Decoder> decoder_;
    std::shared_ptr<ui::PixelBuffer> target_;
    std::vector<int16_t> sound_;
    std::string pendingError_;
    bool pendingPrepared_ = false;
    bool prepared_ = false;
    bool playing_ = false;
    bool playWhenPrepared_ = false;
    bool sendFrameReady_ = false;
    int width_ = 0, height_ = 0;
    double length_ = 0;
    double clock_ = 0;
    audio::IAudioBackend* audioOutput_ = nullptr;
    float audioVolume_ = 0;
    bool soundStarted_ = false;
    int soundVoice_ = -1;
};

}  // namespace cb::platform::video
