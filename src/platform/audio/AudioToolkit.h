#pragma once
// The audio controller: named items on three channels with category volumes, fades on the frame
// clock, pause and resume. See README.md.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/IAudioBackend.h"

namespace cb::platform::audio {

enum class AudioChannel : int32_t { Default = 0, Music = 1, Ambience = 2 };

std::string_view AudioChannelName(AudioChannel channel);

class AudioToolkit {
public:
    static constexpr std::string_view CategoryBgm = "BGM";
    static constexpr std::string_view CategorySfx = "SFX";

    // Opens the backend; without an output the toolkit exists but plays nothing.
    explicit AudioToolkit(IAudioBackend& backend);

    // Names an item by its file; a name given again takes the new file.
    void AddItem(std::string name, std::string path);
    bool HasItem(std::string_view name) const { return items_.count(name) > 0; }
    // Names every WAV or OGG file directly in the folder by its file name without the extension
    // ("Sound/sfx_click.ogg" is the item "sfx_click"); the number of items named, 0 when the
    // folder is missing.
    int AddFolder(const std::string& folder);

    // 0 to 1 (clamped); voices of the category follow at once.
    void SetCategoryVolume(std::string_view category, float volume);
    float CategoryVolume(std::string_view category) const;

    // Plays the item on the channel at volume (0 to 1) from its start; Music and Ambience loop
    // and replace what their channel played. False (silence, one warning per name) when the item
    // is unknown or its file does not load.
    bool Play(std::string_view name, AudioChannel channel, float volume = 1.0f);
    // Fades the channel's voices out over fadeSeconds (0: at once) and stops them.
    void StopChannel(AudioChannel channel, float fadeSeconds);
    // Stops every voice of the item at once.
    void StopItem(std::string_view name);
    void PauseAll();
    void ResumeAll();
    bool IsPaused() const { return paused_; }

    // Advances fades by the unscaled frame time; forgets voices that ended.
    void Update(float unscaledDeltaTime);

    // The items playing on a channel (fading ones included), in start order.
    std::vector<std::string> PlayingOn(AudioChannel channel) const;

private:
    struct Item {
        std::string path;
        int sample = -2;  // -2 not loaded yet, -1 failed
    };
    struct Voice {
        int id;
        std::string item;
        AudioChannel channel;
        float volume;
        float fade = 1.0f;       // 1 down to 0 while fading
        float fadeRate = 0.0f;   // per second; 0: not fading
    };

    float Effective(const Voice& v) const;
    void Apply(Voice& v);
    void Warn(std::string_view name, std::string_view why);

    IAudioBackend& backend_;
    std::map<std::string, Item, std::less<>> items_;
    std::map<std::string, float, std::less<>> categories_;
    std::vector<Voice> voices_;
    std::set<std::string, std::less<>> warned_;
    bool paused_ = false;
};

}  // namespace cb::platform::audio
