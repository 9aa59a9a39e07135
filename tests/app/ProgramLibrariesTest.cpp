#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace cb::app {
namespace {

// The process's mapped files before any code of ours ran: the libraries a program is linked to
// are all mapped before its first static initialiser, so this reads what linking the program
// brings, whatever a test does later.
const std::string kMappedAtStart = [] {
    std::ifstream maps("/proc/self/maps");
    std::string all;
    for (std::string line; std::getline(maps, line);) all += line + "\n";
    return all;
}();

// These libraries and their dependencies were most of the program's loading time, for every
// command: each is opened by the one part that uses it (the video player, SDL with its font and
// image drawing, the window, the audio output, the web client) when that part is first used.
TEST(ProgramLibrariesTest, LibrariesOnlySomeCommandsUseAreNotLoadedWithTheProgram) {
    for (const char* library : {"libavformat", "libavcodec", "libSDL2-2.0", "libSDL2_ttf", "libSDL2_image", "libSDL2_mixer", "libcurl"})
        EXPECT_EQ(kMappedAtStart.find(library), std::string::npos) << library;
    // The C++ runtime is linked to every program: the check reads the map.
    EXPECT_NE(kMappedAtStart.find("libstdc++"), std::string::npos);
}

}  // namespace
}  // namespace cb::app
