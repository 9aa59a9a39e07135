#pragma once
// The mixer under the audio toolkit: samples loaded from files, voices that play them.

#include <cstddef>
#include <cstdint>
#include <string>

namespace cb::platform::audio {

class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    // Opens the output; false when there is none (the toolkit then plays nothing).
    virtual bool Open() = 0;
    virtual bool IsOpen() const = 0;
    // A sample id, or -1 when the file does not load.
    virtual int Load(const std::string& path) = 0;
    // A sample id for sound held in memory (interleaved 16-bit samples, `frames` per channel),
    // or -1 when this mixer takes none (as a mixer without an output does).
    virtual int LoadPcm(const int16_t* samples, size_t frames, int rate, int channels) {
        (void)samples, (void)frames, (void)rate, (void)channels;
        return -1;
    }
    // A voice id playing the sample at volume (0 to 1), or -1 when no voice is free.
    virtual int Play(int sample, bool loop, float volume) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    virtual void PauseAll() = 0;
    virtual void ResumeAll() = 0;
};

}  // namespace cb::platform::audio
