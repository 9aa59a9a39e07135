#include "platform/audio/SdlMixerBackend.h"

#include <cstring>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "platform/base/Log.h"
#include "platform/base/SharedLibrary.h"

namespace cb::platform::audio {

namespace {

// SDL and its mixer library, opened when audio is first opened rather than linked to the program:
// with their dependencies (sound servers, decoders) they were most of loading the program, for
// commands that play no sound. Mix_GetError is SDL's SDL_GetError.
#define CB_MIXER_FUNCTIONS(X)                                                                                   \
    X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_GetError) X(SDL_RWFromConstMem)                              \
    X(Mix_OpenAudio) X(Mix_CloseAudio) X(Mix_AllocateChannels) X(Mix_LoadWAV) X(Mix_LoadWAV_RW) X(Mix_FreeChunk) \
    X(Mix_PlayChannel) X(Mix_HaltChannel) X(Mix_Volume) X(Mix_Playing) X(Mix_Pause) X(Mix_Resume)

struct MixerFunctions {
    CB_MIXER_FUNCTIONS(CB_SHARED_FUNCTION_MEMBER)
};

// Opened once for the process; every call below but Open's runs only once audio is open.
const Result<MixerFunctions>& Mixer() {
    static const Result<MixerFunctions> loaded = LoadSharedFunctions<MixerFunctions>(
        {"libSDL2-2.0.so.0", "libSDL2_mixer-2.0.so.0"}, [](SharedFunctions& from, MixerFunctions& to) { CB_MIXER_FUNCTIONS(CB_SHARED_FUNCTION_BIND) });
    return loaded;
}

int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// While SDL tries its audio drivers, the sound libraries under it (ALSA above all) write their
// own complaints to standard error when a machine has no device; the reason SDL gives is logged
// in one line instead. Holds the process's standard error on /dev/null while it lives (opening
// happens at start-up, on the main thread, before anything else writes).
class QuietStandardError {
public:
    QuietStandardError() {
        std::cerr.flush();
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStandardError() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};
}  // namespace

SdlMixerBackend::~SdlMixerBackend() {
    if (open_) {
        Mixer().Value.Mix_HaltChannel(-1);
        for (void* chunk : samples_) Mixer().Value.Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk));
        Mixer().Value.Mix_CloseAudio();
    }
    if (sdlStarted_) Mixer().Value.SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerBackend::Open() {
    if (open_) return true;
    if (const auto& mixer = Mixer(); !mixer.Ok()) {
        log::Warning("[SdlMixerBackend] No audio: SDL or its mixer library does not load: " + mixer.Error);
        return false;
    }
    std::string failure;
    {
        const QuietStandardError quiet;
        if (Mixer().Value.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = std::string("[SdlMixerBackend] No audio: ") + Mixer().Value.SDL_GetError();
        } else {
            sdlStarted_ = true;
            if (Mixer().Value.Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) failure = std::string("[SdlMixerBackend] No audio device: ") + Mixer().Value.SDL_GetError();
        }
    }
    if (!failure.empty()) {
        log::Warning(failure);
        return false;
    }
    Mixer().Value.Mix_AllocateChannels(Voices);
    open_ = true;
    return true;
}

int SdlMixerBackend::Load(const std::string& path) {
    if (!open_) return -1;
    Mix_Chunk* chunk = Mixer().Value.Mix_LoadWAV(path.c_str());
    if (!chunk) return -1;
    samples_.push_back(chunk);
    return static_cast<int>(samples_.size()) - 1;
}

int SdlMixerBackend::LoadPcm(const int16_t* samples, size_t frames, int rate, int channels) {
    if (!open_ || !samples || frames == 0 || rate <= 0 || channels <= 0) return -1;
    // The mixer converts a WAV image in memory to its own format, so the samples go in as one.
    const uint32_t dataBytes = static_cast<uint32_t>(frames * size_t(channels) * 2);
    std::vector<uint8_t> wav(44 + dataBytes);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) wav[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto put16 = [&](size_t at, uint16_t v) {
        wav[at] = static_cast<uint8_t>(v);
        wav[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    std::memcpy(wav.data(), "RIFF", 4);
    put32(4, 36 + dataBytes);
    std::memcpy(wav.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, static_cast<uint16_t>(channels));
    put32(24, static_cast<uint32_t>(rate));
    put32(28, static_cast<uint32_t>(rate * channels * 2));
    put16(32, static_cast<uint16_t>(channels * 2));
    put16(34, 16);
    std::memcpy(wav.data() + 36, "data", 4);
    put32(40, dataBytes);
    for (size_t i = 0; i < frames * size_t(channels); ++i) put16(44 + i * 2, static_cast<uint16_t>(samples[i]));
    Mix_Chunk* chunk = Mixer().Value.Mix_LoadWAV_RW(Mixer().Value.SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!chunk) return -1;
    samples_.push_back(chunk);
    return static_cast<int>(samples_.size()) - 1;
}

int SdlMixerBackend::Play(int sample, bool loop, float volume) {
    if (!open_ || sample < 0 || static_cast<size_t>(sample) >= samples_.size()) return -1;
    const int channel = Mixer().Value.Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(samples_[static_cast<size_t>(sample)]), loop ? -1 : 0);
    if (channel >= 0) Mixer().Value.Mix_Volume(channel, MixVolume(volume));
    return channel;
}

void SdlMixerBackend::SetVolume(int voice, float volume) {
    if (open_ && voice >= 0) Mixer().Value.Mix_Volume(voice, MixVolume(volume));
}

void SdlMixerBackend::Stop(int voice) {
    if (open_ && voice >= 0) Mixer().Value.Mix_HaltChannel(voice);
}

float SdlMixerBackend::VolumeOf(int voice) const {
    if (!open_ || voice < 0) return 0.0f;
    return static_cast<float>(Mixer().Value.Mix_Volume(voice, -1)) / MIX_MAX_VOLUME;
}

bool SdlMixerBackend::IsPlaying(int voice) const { return open_ && voice >= 0 && Mixer().Value.Mix_Playing(voice) != 0; }

void SdlMixerBackend::PauseAll() {
    if (open_) Mixer().Value.Mix_Pause(-1);
}

void SdlMixerBackend::ResumeAll() {
    if (open_) Mixer().Value.Mix_Resume(-1);
}

}  // namespace cb::platform::audio
