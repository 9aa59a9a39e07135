#pragma once
// The content build's prologue video: every file of content/video/Prologue.json drawn, given its
// sound and encoded as MP4 into <output>/<name> (the packaged folder the game plays it from),
// cached by the SHA-256 of its inputs and of the file recorded beside it (<name>.sha256), and the
// check that every file decodes to the frames it should hold.

#include <filesystem>
#include <string>
#include <vector>

namespace cb::content {

inline constexpr const char* kVideoDocument = "video/Prologue.json";

struct VideoFile {
    std::string name;   // a plain file name ending in ".mp4"
    std::string codec;  // "libx264" or "libx265"
    int width = 0, height = 0;
    int quality = 28;  // the encoder's constant rate factor
};

struct VideoDocument {
    int frameRate = 30;
    double seconds = 4.0;
    int sampleRate = 44100;
    std::vector<VideoFile> files;
};

// The document, or the mistakes found in it ("video/Prologue.json: /files/0/width: ...").
VideoDocument ReadVideoDocument(const std::filesystem::path& path, const std::string& shownName, std::vector<std::string>& errors);

// Encodes one file; false with the reason when the encoder refuses.
bool EncodeVideo(const VideoDocument& doc, const VideoFile& file, const std::filesystem::path& out, std::string& error);

// The number of pictures the file decodes to and whether it has a sound track; false with the
// reason when it does not open or decode.
bool InspectVideo(const std::filesystem::path& path, int& frames, bool& hasAudio, int& width, int& height, std::string& error);

struct VideoBuild {
    std::vector<std::string> errors;
    int made = 0;
    int cached = 0;
    bool Ok() const { return errors.empty(); }
};

// Makes the files whose inputs changed (or whose file is gone or not the one made).
VideoBuild BuildVideos(const std::filesystem::path& contentRoot, const std::filesystem::path& outputRoot);

// Every file must decode to its frame count at its size, with sound.
std::vector<std::string> CheckVideos(const std::filesystem::path& contentRoot, const std::filesystem::path& outputRoot);

}  // namespace cb::content
