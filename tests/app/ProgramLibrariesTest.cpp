#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace cb::app {
namespace {

// Whether FFmpeg's format library was in the process before any code of ours ran: the libraries a
// program is linked to are all mapped before its first static initialiser, so this reads what
// linking the program brings, whatever a test does later.
const bool kFfmpegMappedAtStart = [] {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("libavformat") != std::string::npos) return true;
    }
    return false;
}();

// FFmpeg and its dependencies were most of the program's loading time, for every command: only
// the video player opens them, when it prepares a video.
TEST(ProgramLibrariesTest, FfmpegIsNotLoadedWithTheProgram) { EXPECT_FALSE(kFfmpegMappedAtStart); }

}  // namespace
}  // namespace cb::app
