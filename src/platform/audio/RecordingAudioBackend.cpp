/*
 * Stands in for a mixer by keeping text lines in calls and a table of voices that count as
 * playing. Load and LoadPcm hand out indexes into samples_, Play turns such an index into a voice,
 * and the voice stays in playing_ until Stop, since no sound ever runs out here.
 */
#include "platform/audio/RecordingAudioBackend.h"

#include <cstdio>

namespace cb::platform::audio {

namespace {
std::string Vol(float v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}
// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is kept.
std::string FileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }
}  // namespace

int RecordingAudioBackend::Load(const std::string& path) {
    calls.push_back("Load " + FileName(path));
    // The call is recorded even when it fails, but a failed load takes no sample id.
    if (unreadable.count(path) || unreadable.count(FileName(path))) return -1;
    samples_.push_back(path);
    return static_cast<int>(samples_.size()) - 1;
}

int RecordingAudioBackend::LoadPcm(const int16_t* samples, size_t frames, int rate, int channels) {
    calls.push_back("LoadPcm " + std::to_string(frames) + "x" + std::to_string(channels) + "@" + std::to_string(rate));
    if (!samples || frames == 0) return -1;
    samples_.push_back("pcm" + std::to_string(samples_.size()));
    return static_cast<int>(samples_.size()) - 1;
}

int RecordingAudioBackend::Play(int sample, bool loop, float volume) {
    // at() throws for an id that was never handed out, before anything is recorded.
    calls.push_back("Play " + FileName(samples_.at(static_cast<size_t>(sample))) + " loop=" + (loop ? "1" : "0") + " volume=" + Vol(volume));
    const int voice = nextVoice_++;
    playing_[voice] = {sample, volume};
    return voice;
}

void RecordingAudioBackend::SetVolume(int voice, float volume) {
    // Volume changes add no line to calls; VolumeOf shows them.
    if (const auto it = playing_.find(voice); it != playing_.end()) it->second.second = volume;
}

void RecordingAudioBackend::Stop(int voice) {
    // Stopping an unknown or already stopped voice records nothing.
    if (const auto it = playing_.find(voice); it != playing_.end()) {
        calls.push_back("Stop " + FileName(samples_.at(static_cast<size_t>(it->second.first))));
        playing_.erase(it);
    }
}

std::map<int, std::string> RecordingAudioBackend::Playing() const {
    std::map<int, std::string> out;
    for (const auto& [voice, v] : playing_) out[voice] = FileName(samples_.at(static_cast<size_t>(v.first)));
    return out;
}

float RecordingAudioBackend::VolumeOf(int voice) const {
    const auto it = playing_.find(voice);
    return it == playing_.end() ? 0.0f : it->second.second;
}

}  // namespace cb::platform::audio
