#pragma once
// An audio backend that plays nothing and records every call ("Play sfx_popup.wav loop=0
// volume=1.00"): what tests of sound code assert on.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/IAudioBackend.h"

namespace cb::platform::audio {

class RecordingAudioBackend final : public IAudioBackend {
public:
    bool Open() override { return open_ = openable; }
    bool IsOpen() const override { return open_; }
    int Load(const std::string& path) override;
    // Recorded as "LoadPcm <frames>x<channels>@<rate>"; the sample plays as "pcm<id>".
    int LoadPcm(const int16_t* samples, size_t frames, int rate, int channels) override;
    int Play(int sample, bool loop, float volume) override;
    void SetVolume(int voice, float volume) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override { return playing_.count(voice) > 0; }
    void PauseAll() override { calls.push_back("PauseAll"); }
    void ResumeAll() override { calls.push_back("ResumeAll"); }

    // Files whose load fails.
    std::set<std::string> unreadable;
    bool openable = true;
    std::vector<std::string> calls;
    // The file each playing voice plays, and its volume now.
    std::map<int, std::string> Playing() const;
    float VolumeOf(int voice) const;

private:
    bool open_ = false;
    std::vector<std::string> samples_;
    std::map<int, std::pair<int, float>> playing_;  // voice -> (sample, volume)
    int nextVoice_ = 0;
};

}  // namespace cb::platform::audio
