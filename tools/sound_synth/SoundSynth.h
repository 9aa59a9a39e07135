#pragma once
// The game's sounds, made from parameters: the document content/sound/Sounds.json names every
// effect and music track by its audio id, and each is synthesized here (oscillators, noise,
// envelopes, pitch sweeps, note sequences) and encoded as Ogg Vorbis. No recording is used.
//
// Document: {"sampleRate": n, "effects": {"<id>": Effect}, "music": {"<id>": Track}}
//   Effect: {"wave", "seconds", "pitch": hz or [from, to], "notes": [names], "step": seconds,
//            "noise": 0..1, "attack", "decay", "sustain", "release", "lowpass": hz, "gain": 0..1}
//   Track:  {"tempo": beats per minute, "stepsPerBeat": n, "voices": [Voice]}, one loop
//   Voice:  {"wave", "notes": "C4 - E4 . G4", "attack", "decay", "release", "lowpass", "gain"};
//           a token is a note ("C4", "F#3", "Bb2"), "-" (the note before holds) or "." (rest);
//           a shorter voice repeats until the longest one ends.
// Waves: "sine", "square", "triangle", "saw", "noise".

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace cb::content {

struct SoundItem {
    std::string id;
    bool music = false;
    // The item's members as written, in a canonical text: what the cache digest covers.
    std::string canonical;
};

struct SoundDocument {
    int sampleRate = 22050;
    std::vector<SoundItem> sounds;  // effects, then music, each in id order
};

// Reads and checks the document; every mistake is "<file>: <member path>: <what is wrong>".
SoundDocument ReadSoundDocument(const std::filesystem::path& file, const std::string& shownName, std::vector<std::string>& errors);

// The mono samples (-1 to 1) of one checked item; the same item always gives the same samples.
std::vector<float> Synthesize(const SoundItem& sound, int sampleRate);

// Ogg Vorbis bytes of mono samples; empty with `error` set when the encoder refuses.
std::string EncodeOgg(const std::vector<float>& samples, int sampleRate, uint32_t serial, std::string& error);

// Decodes a whole Ogg Vorbis file; false with the reason when it is missing, is no Ogg Vorbis
// stream, breaks off or holds no sample.
bool DecodesAsOgg(const std::filesystem::path& file, std::string& reason, int64_t* samples = nullptr);

}  // namespace cb::content
