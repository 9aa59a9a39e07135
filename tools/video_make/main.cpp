// video_make CONTENT_DIR OUTPUT_DIR: draws and encodes the prologue video files of
// CONTENT_DIR/video/Prologue.json into OUTPUT_DIR (only those whose inputs changed), then checks
// that each decodes; exits 1 naming each file that is wrong.

#include <cstdio>
#include <filesystem>

#include "VideoMake.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: video_make CONTENT_DIR OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path content = argv[1], output = argv[2];
    const cb::content::VideoBuild build = cb::content::BuildVideos(content, output);
    for (const std::string& e : build.errors) std::fprintf(stderr, "error: %s\n", e.c_str());
    if (!build.Ok()) return 1;
    const std::vector<std::string> errors = cb::content::CheckVideos(content, output);
    for (const std::string& e : errors) std::fprintf(stderr, "error: %s\n", e.c_str());
    if (!errors.empty()) return 1;
    if (build.made > 0) std::printf("video_make: %d videos made, %d unchanged\n", build.made, build.cached);
    return 0;
}
