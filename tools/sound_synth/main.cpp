// sound_synth CONTENT_DIR OUTPUT_DIR: synthesizes the sounds of CONTENT_DIR/sound/Sounds.json
// into OUTPUT_DIR/Sound (only those whose inputs changed), then checks that every sound decodes
// and that every track the music configuration names has one; exits 1 naming each file and
// address that is wrong.

#include <cstdio>
#include <filesystem>

#include "SoundBuild.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sound_synth CONTENT_DIR OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path content = argv[1], output = argv[2];
    const cb::content::SoundBuild build = cb::content::BuildSounds(content, output);
    for (const std::string& e : build.errors) std::fprintf(stderr, "error: %s\n", e.c_str());
    if (!build.Ok()) return 1;
    const std::vector<std::string> errors = cb::content::CheckSounds(content, output);
    for (const std::string& e : errors) std::fprintf(stderr, "error: %s\n", e.c_str());
    if (!errors.empty()) return 1;
    if (build.made > 0 || build.removed > 0)
        std::printf("sound_synth: %d sounds made, %d unchanged, %d removed\n", build.made, build.cached, build.removed);
    return 0;
}
