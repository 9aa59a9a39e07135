/*
 * Runs the video build on small JSON documents in a temporary folder and checks the errors, the
 * cache and the encoded files. The fixture gives each test its own folder with a content part; a
 * test writes the document there first, then BuildVideos reads it and fills the out folder beside
 * it. CheckVideos and InspectVideo look at the results afterwards, so they depend on a build
 * having run.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "VideoMake.h"

namespace cb::content {
namespace {

namespace fs = std::filesystem;

class VideoMakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test programs running at the same time out of each
        // other's folders.
        root_ = fs::temp_directory_path() / ("cb_video_make_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        // Made here because an output stream creates the file but not its folders.
        fs::create_directories(root_ / "content/video");
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code doesn't throw, so a failed clean-up doesn't fail the
        // test.
        fs::remove_all(root_, ec);
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on file
    // before a build reads it.
    void WriteDocument(const std::string& text) { std::ofstream(root_ / "content" / kVideoDocument) << text; }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Two small files, one of each codec, half a second each.
    static constexpr const char* kSmall = R"({"frameRate": 10, "seconds": 0.5, "files": [
        {"name": "a.mp4", "codec": "libx264", "width": 64, "height": 112, "quality": 30},
        {"name": "b.mp4", "codec": "libx265", "width": 64, "height": 112, "quality": 30}]})";
    fs::path root_;
};

TEST_F(VideoMakeTest, DocumentMistakesNameTheirAddress) {
    struct Case {
        const char* file;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {R"({"name": "../x.mp4", "codec": "libx264", "width": 64, "height": 64})", "/files/0/name"},
        {R"({"name": "x.avi", "codec": "libx264", "width": 64, "height": 64})", "/files/0/name"},
        {R"({"name": "x.mp4", "codec": "mpeg2", "width": 64, "height": 64})", "/files/0/codec"},
        {R"({"name": "x.mp4", "codec": "libx264", "width": 65, "height": 64})", "even"},
        {R"({"name": "x.mp4", "codec": "libx264", "width": 8, "height": 64})", "/files/0/width"},
        {R"({"name": "x.mp4", "codec": "libx264", "width": 64, "height": 64, "quality": 99})", "/files/0/quality"},
    };
    // Each entry breaks a single rule, such as an odd width of 65, and has to give exactly one
    // error. The wrapper sets no frame rate or length, so leaving those out is not a mistake.
    for (const Case& c : cases) {
        WriteDocument(std::string(R"({"files": [)") + c.file + "]}");
        std::vector<std::string> errors;
        ReadVideoDocument(root_ / "content" / kVideoDocument, kVideoDocument, errors);
        ASSERT_EQ(errors.size(), 1u) << c.file;
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
        // A match at position 0 means the message starts with the document's name.
        EXPECT_EQ(errors[0].rfind(kVideoDocument, 0), 0u) << errors[0];
        // Nothing is written for a document with mistakes.
        const VideoBuild build = BuildVideos(root_ / "content", root_ / "out");
        EXPECT_FALSE(build.Ok());
        EXPECT_FALSE(fs::exists(root_ / "out" / "x.mp4"));
    }
}

TEST_F(VideoMakeTest, BuildsEachFileOnceAndAgainWhenDamaged) {
    WriteDocument(kSmall);
    VideoBuild first = BuildVideos(root_ / "content", root_ / "out");
    ASSERT_TRUE(first.Ok()) << first.errors[0];
    EXPECT_EQ(first.made, 2);
    EXPECT_TRUE(CheckVideos(root_ / "content", root_ / "out").empty());
    const std::string bytes = Read(root_ / "out/a.mp4");

    VideoBuild second = BuildVideos(root_ / "content", root_ / "out");
    // Nothing changed since the first build, so both files are taken from the cache.
    EXPECT_EQ(second.made, 0);
    EXPECT_EQ(second.cached, 2);

    // A damaged file fails the check and is made again, byte for byte as before.
    { std::ofstream(root_ / "out/a.mp4", std::ios::binary | std::ios::trunc) << "damaged"; }
    const std::vector<std::string> errors = CheckVideos(root_ / "content", root_ / "out");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("a.mp4: ", 0), 0u) << errors[0];
    VideoBuild third = BuildVideos(root_ / "content", root_ / "out");
    // Only the damaged file is encoded again; b.mp4 is left alone.
    EXPECT_EQ(third.made, 1);
    EXPECT_EQ(Read(root_ / "out/a.mp4"), bytes);
    EXPECT_FALSE(fs::exists(root_ / "out/a.mp4.partial"));
}

TEST_F(VideoMakeTest, FilesHoldTheirPicturesAndSound) {
    WriteDocument(kSmall);
    ASSERT_TRUE(BuildVideos(root_ / "content", root_ / "out").Ok());
    for (const char* name : {"a.mp4", "b.mp4"}) {
        int frames = 0, width = 0, height = 0;
        bool audio = false;
        std::string error;
        ASSERT_TRUE(InspectVideo(root_ / "out" / name, frames, audio, width, height, error)) << error;
        // Half a second at 10 frames a second gives 5 frames.
        EXPECT_EQ(frames, 5) << name;
        EXPECT_EQ(width, 64);
        EXPECT_EQ(height, 112);
        EXPECT_TRUE(audio);
    }
}

}  // namespace
}  // namespace cb::content
