/*
 * Builds the sound objects in one heap block, wires them to the popups, the frame loop and two
 * global access points, and takes the bindings back on destruction. Open does the whole setup and
 * hands the finished Parts to a GameAudio. The backend's IsOpen decides how much is wired: with a
 * closed one the service gets a null toolkit, no folder is added and no frame callback is made,
 * yet the service is still initialized and bound as the click sound.
 */
#include "app/GameAudio.h"

#include "domain/context/IIODatabaseService.h"
#include "domain/dungeon/BgmConfig.h"
#include "managers/sound/SoundManager.h"
#include "platform/audio/AudioToolkit.h"
#include "platform/audio/IAudioBackend.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/base/FrameTime.h"
#include "platform/loop/FrameLoop.h"
#include "platform/video/VideoPlayer.h"
#include "ui/framework/UIEventHandler.h"

namespace cb::app {
namespace {

// The one configuration asset the sound service reads.
class MusicConfiguration final : public domain::IIODatabaseService {
public:
    explicit MusicConfiguration(domain::BgmConfig config) : config_(std::move(config)) {}
    std::shared_ptr<const domain::MysteryGraphDatabase> MysteryGraphDatabase() const override { return nullptr; }
    const domain::BgmConfig* BgmConfig() const override { return &config_; }

private:
    domain::BgmConfig config_;
};

}  // namespace

// Members are built from top to bottom and destroyed in reverse. Toolkit is made from *Backend and
// Sound takes Toolkit's address, so this order must stay; Fades is last so that it goes before the
// toolkit its callback points to. The backend must not be null.
struct GameAudio::Parts {
    Parts(std::unique_ptr<platform::audio::IAudioBackend> backend, const std::filesystem::path& package, IPreferences& preferences)
        : Backend(std::move(backend)),
          Toolkit(*Backend),
          Music(domain::BgmConfig::Load(package / (std::string(domain::BgmConfig::ADDRESS) + ".json"))),
          Sound(Backend->IsOpen() ? &Toolkit : nullptr, preferences) {}
    std::unique_ptr<platform::audio::IAudioBackend> Backend;
    platform::audio::AudioToolkit Toolkit;
    MusicConfiguration Music;
    managers::SoundManager Sound;
    managers::IPopupEvents* Popups = nullptr;
    int Items = 0;
    Subscription Fades;
};

std::unique_ptr<platform::audio::IAudioBackend> GameAudio::MixerBackend() { return std::make_unique<platform::audio::SdlMixerBackend>(); }

std::unique_ptr<GameAudio> GameAudio::Open(std::unique_ptr<platform::audio::IAudioBackend> backend, const std::filesystem::path& package,
                                           IPreferences& preferences, platform::loop::FrameLoop& frames, managers::IPopupEvents* popups) {
    auto parts = std::make_unique<Parts>(std::move(backend), package, preferences);
    // The pointers handed out below lead into Parts. Moving the unique_ptr into GameAudio leaves
    // the object itself in place, so they stay valid.
    Parts& p = *parts;
    if (p.Backend->IsOpen()) p.Items = p.Toolkit.AddFolder((package / SoundFolder).string());
    p.Popups = popups;
    p.Sound.Initialize(popups, &p.Music);
    platform::audio::AudioToolkit* toolkit = p.Backend->IsOpen() ? &p.Toolkit : nullptr;
    if (toolkit)
        p.Fades = frames.Subscribe(platform::loop::Phase::LateUpdate, [toolkit](const FrameTime& time) { toolkit->Update(time.UnscaledDeltaTime); });
    ui::UiClickSound::Bind(&p.Sound);
    // Videos send their sound straight to the same mixer.
    if (p.Backend->IsOpen()) platform::video::VideoSoundOutput::Bind(p.Backend.get());
    return std::unique_ptr<GameAudio>(new GameAudio(std::move(parts)));
}

GameAudio::GameAudio(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

GameAudio::~GameAudio() {
    // An access point is reset only while it still holds this object's part, so a GameAudio opened
    // later keeps its binding.
    if (ui::UiClickSound::Get() == &parts_->Sound) ui::UiClickSound::Reset();
    if (platform::video::VideoSoundOutput::Get() == parts_->Backend.get()) platform::video::VideoSoundOutput::Reset();
    parts_->Sound.Cleanup(parts_->Popups);
}

managers::SoundManager& GameAudio::Sound() { return parts_->Sound; }
platform::audio::AudioToolkit* GameAudio::Toolkit() { return parts_->Backend->IsOpen() ? &parts_->Toolkit : nullptr; }
int GameAudio::Items() const { return parts_->Items; }

}  // namespace cb::app
