/*
 * Turns item names into backend voices and keeps a record of each started voice, from which its
 * loudness is recomputed as categories or fades change. Play loads an item's file on first use and
 * adds a record to voices_; StopChannel drops records at once or gives them a fade rate, which
 * Update works off frame by frame. Update must also run for voices that ended by themselves to
 * leave the list.
 */
#include "platform/audio/AudioToolkit.h"

#include <algorithm>
#include <filesystem>

#include "platform/base/Log.h"

namespace cb::platform::audio {

namespace {
// Both looping channels share the BGM volume.
std::string_view CategoryOf(AudioChannel channel) { return channel == AudioChannel::Default ? AudioToolkit::CategorySfx : AudioToolkit::CategoryBgm; }
}  // namespace

std::string_view AudioChannelName(AudioChannel channel) {
    switch (channel) {
        case AudioChannel::Default: return "Default";
        case AudioChannel::Music: return "Music";
        case AudioChannel::Ambience: return "Ambience";
    }
    return "";
}

AudioToolkit::AudioToolkit(IAudioBackend& backend) : backend_(backend) {
    if (!backend_.IsOpen()) backend_.Open();
    categories_[std::string(CategoryBgm)] = 1.0f;
    categories_[std::string(CategorySfx)] = 1.0f;
}

void AudioToolkit::AddItem(std::string name, std::string path) {
    // The -2 makes the next Play load the new file, even where an earlier load under this name
    // failed; voices already started are left alone.
    items_[std::move(name)] = Item{std::move(path), -2};
}

int AudioToolkit::AddFolder(const std::string& folder) {
    int added = 0;
    std::error_code ec;
    // A missing folder sets ec, so the loop never runs and the count stays 0.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        // The match is case-sensitive: "a.OGG" is passed over.
        if (!it->is_regular_file(ec) || (file.extension() != ".ogg" && file.extension() != ".wav")) continue;
        AddItem(file.stem().string(), file.string());
        ++added;
    }
    return added;
}

void AudioToolkit::SetCategoryVolume(std::string_view category, float volume) {
    const auto it = categories_.find(category);
    const float v = std::clamp(volume, 0.0f, 1.0f);
    if (it == categories_.end()) categories_.emplace(std::string(category), v);
    else it->second = v;
    for (Voice& voice : voices_)
        if (CategoryOf(voice.channel) == category) Apply(voice);
}

float AudioToolkit::CategoryVolume(std::string_view category) const {
    const auto it = categories_.find(category);
    return it == categories_.end() ? 1.0f : it->second;
}

// Volume 0.8, half faded (0.5), in a category at 0.5 gives 0.2.
float AudioToolkit::Effective(const Voice& v) const { return v.volume * v.fade * CategoryVolume(CategoryOf(v.channel)); }

void AudioToolkit::Apply(Voice& v) { backend_.SetVolume(v.id, Effective(v)); }

void AudioToolkit::Warn(std::string_view name, std::string_view why) {
    // insert reports true the first time only, so a name once warned of as unknown stays quiet if
    // its file later fails to load.
    if (warned_.insert(std::string(name)).second) log::Warning("[AudioToolkit] " + std::string(why) + ": " + std::string(name));
}

bool AudioToolkit::Play(std::string_view name, AudioChannel channel, float volume) {
    const auto it = items_.find(name);
    if (it == items_.end()) {
        Warn(name, "No audio item");
        return false;
    }
    // Tested before loading, so that without an output the item stays at -2 and is not marked as
    // failed.
    if (!backend_.IsOpen()) return false;
    Item& item = it->second;
    // A failure is kept as -1, so a bad file is tried once and not on every Play.
    if (item.sample == -2) item.sample = backend_.Load(item.path);
    if (item.sample < 0) {
        Warn(name, "Audio file does not load");
        return false;
    }
    const bool looping = channel != AudioChannel::Default;
    if (looping) {
        // One voice per looping channel: what played there stops.
        for (const Voice& v : voices_)
            if (v.channel == channel) backend_.Stop(v.id);
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.channel == channel; }), voices_.end());
    }
    Voice voice{-1, std::string(name), channel, std::clamp(volume, 0.0f, 1.0f)};
    voice.id = backend_.Play(item.sample, looping, Effective(voice));
    if (voice.id < 0) return false;
    voices_.push_back(std::move(voice));
    return true;
}

void AudioToolkit::StopChannel(AudioChannel channel, float fadeSeconds) {
    for (Voice& v : voices_) {
        if (v.channel != channel) continue;
        if (fadeSeconds <= 0.0f) {
            backend_.Stop(v.id);
            v.fade = 0.0f;
            v.fadeRate = -1.0f;  // removed below
        } else if (v.fadeRate == 0.0f) {
            // A voice at full fade with fadeSeconds 2 gets 0.5 per second. One already fading
            // keeps its rate, so repeated calls do not stretch the fade.
            v.fadeRate = v.fade / fadeSeconds;
        }
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.fadeRate < 0.0f; }), voices_.end());
}

void AudioToolkit::StopItem(std::string_view name) {
    for (const Voice& v : voices_)
        if (v.item == name) backend_.Stop(v.id);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.item == name; }), voices_.end());
}

void AudioToolkit::PauseAll() {
    paused_ = true;
    backend_.PauseAll();
}

void AudioToolkit::ResumeAll() {
    paused_ = false;
    backend_.ResumeAll();
}

void AudioToolkit::Update(float unscaledDeltaTime) {
    // While paused, fades stand still and no voice is forgotten, whatever the backend says of it.
    if (paused_) return;
    for (Voice& v : voices_) {
        if (v.fadeRate <= 0.0f) continue;
        v.fade = std::max(0.0f, v.fade - v.fadeRate * unscaledDeltaTime);
        if (v.fade <= 0.0f) {
            backend_.Stop(v.id);
            v.fadeRate = -1.0f;
        } else {
            Apply(v);
        }
    }
    // The mark is tested first, so the backend is not asked about voices just stopped above;
    // one-shots that ran out go here too.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.fadeRate < 0.0f || !backend_.IsPlaying(v.id); }),
                  voices_.end());
}

std::vector<std::string> AudioToolkit::PlayingOn(AudioChannel channel) const {
    std::vector<std::string> out;
    for (const Voice& v : voices_)
        if (v.channel == channel) out.push_back(v.item);
    return out;
}

}  // namespace cb::platform::audio
