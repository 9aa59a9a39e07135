#pragma once
// The content build's sounds: every item of content/sound/Sounds.json synthesized into
// <output>/Sound/<id>.ogg (the audio address "Sound/<id>"), cached by the SHA-256 of its inputs
// and of the file recorded beside it (<id>.ogg.sha256), and the checks that what the content names ships: every
// item's file decodes, and every track config/BgmConfig.json names has a file.

#include <filesystem>
#include <string>
#include <vector>

#include "SoundSynth.h"

namespace cb::content {

inline constexpr const char* kSoundDocument = "sound/Sounds.json";
inline constexpr const char* kSoundFolder = "Sound";

struct SoundBuild {
    std::vector<std::string> errors;
    int made = 0;
    int cached = 0;
    int removed = 0;  // files of items the document no longer has
    bool Ok() const { return errors.empty(); }
};

// Synthesizes the items whose inputs changed (or whose file is gone or not the one made) and removes the files of
// items that are no longer there; nothing is written for a document with mistakes.
SoundBuild BuildSounds(const std::filesystem::path& contentRoot, const std::filesystem::path& outputRoot);

// Every item's file must decode ("Sound/<id>.ogg: <reason>") and every music or ambience id of
// config/BgmConfig.json must have one ("config/BgmConfig.json: _dungeonMaps row 1 (Chapter_01),
// column "Boss": no sound "Sound/BGM_X"").
std::vector<std::string> CheckSounds(const std::filesystem::path& contentRoot, const std::filesystem::path& outputRoot);

}  // namespace cb::content
