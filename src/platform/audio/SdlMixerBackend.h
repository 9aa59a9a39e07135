#pragma once
// The audio backend over SDL2_mixer: samples through Mix_LoadWAV (WAV and OGG), one mixer
// channel per voice. SDL's audio driver is the process's choice (SDL_AUDIODRIVER=dummy gives
// a silent device that still mixes, which is what the tests use).

#include <vector>

#include "platform/audio/IAudioBackend.h"

namespace cb::platform::audio {

class SdlMixerBackend final : public IAudioBackend {
public:
    static constexpr int Voices = 32;
    SdlMixerBackend() = default;
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    bool Open() override;
    bool IsOpen() const override { return open_; }
    int Load(const std::string& path) override;
    int LoadPcm(const int16_t* samples, size_t frames, int rate, int channels) override;
    int Play(int sample, bool loop, float volume) override;
    void SetVolume(int voice, float volume) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void PauseAll() override;
    void ResumeAll() override;
    // The mixer's volume of a voice now (0 to 1), as the mixer holds it.
    float VolumeOf(int voice) const;

private:
    bool open_ = false;
    bool sdlStarted_ = false;
    std::vector<void*> samples_;  // Mix_Chunk*
};

}  // namespace cb::platform::audio
