#pragma once
// The program's sound: an audio toolkit over a mixer backend (SDL2_mixer in the program), every
// sound the package ships in its Sound folder named by its id, and the sound service over them:
// the music configuration of the package ("BgmConfig.json"), the volumes and mutes of the device
// preferences (read when it opens, applied again whenever the service's setters change them),
// the popups' open and close sounds and the UI's click sound. The toolkit's fades follow the
// frame loop's unscaled time. Without an output device the backend's warning is the one line
// said, and the service plays nothing.

#include <filesystem>
#include <memory>

#include "platform/base/Subscription.h"

namespace cb {
class IPreferences;
}
namespace cb::managers {
class IPopupEvents;
class SoundManager;
}  // namespace cb::managers
namespace cb::platform::audio {
class AudioToolkit;
class IAudioBackend;
}  // namespace cb::platform::audio
namespace cb::platform::loop {
class FrameLoop;
}

namespace cb::app {

class GameAudio {
public:
    // The folder of the package the build writes the sounds into.
    static constexpr const char* SoundFolder = "Sound";

    // Opens the backend over the package's sounds; the preferences, the frame loop and the
    // popups (may be none) outlive the result. While it lives it is the UI's click sound.
    static std::unique_ptr<GameAudio> Open(std::unique_ptr<platform::audio::IAudioBackend> backend, const std::filesystem::path& package,
                                           IPreferences& preferences, platform::loop::FrameLoop& frames, managers::IPopupEvents* popups);
    // The program's backend: SDL2_mixer on the process's audio driver.
    static std::unique_ptr<platform::audio::IAudioBackend> MixerBackend();
    ~GameAudio();
    GameAudio(const GameAudio&) = delete;
    GameAudio& operator=(const GameAudio&) = delete;

    managers::SoundManager& Sound();
    // The toolkit the service plays through; none without an output device.
    platform::audio::AudioToolkit* Toolkit();
    // The sounds named from the package.
    int Items() const;

private:
    struct Parts;
    explicit GameAudio(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace cb::app
