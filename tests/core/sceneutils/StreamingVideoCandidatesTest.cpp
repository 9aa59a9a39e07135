/*
 * Checks the order in which two video files are offered: the high one in HEVC comes first only on
 * a device that is not low tier and has a hardware HEVC decoder. Build is the bare decision on two
 * flags, while BuildForThisDevice works those flags out from memory, screen size, API level and
 * the codec list. The fixture binds a desktop device whose readings each test sets, including
 * readings that fail. Doubt about the device leads to the low file first, and no exception gets
 * out.
 */
#include <gtest/gtest.h>

#include "core/sceneutils/StreamingVideoCandidates.h"
#include "platform/base/Log.h"
#include "platform/device/DesktopDevice.h"

using namespace cb::core;
using cb::platform::device::MediaCodecInfo;
using Files = std::array<std::string, 2>;

namespace {

const std::string kHigh = "prologue_1080_hevc.mp4";
const std::string kLow = "prologue_720.mp4";
const Files kHighFirst{kHigh, kLow};
const Files kLowFirst{kLow, kHigh};

// The false after the name is the encoder flag. The hardware flag is off by default, so a case
// must ask for it where API 29 and later read it.
MediaCodecInfo Decoder(std::string name, bool hardware = false, std::vector<std::string> types = {"video/hevc"}) {
    return {std::move(name), false, std::move(types), hardware};
}

class VideoChoiceTest : public ::testing::Test {
protected:
    cb::platform::device::DesktopDevice device;
    cb::log::LogCapture logs;
    // Each test has its own device, so the binding is renewed before each one.
    void SetUp() override { StreamingVideoCandidates::Bind(device.Services()); }
    // Sets every reading the choice depends on, so nothing carries over from the previous case on
    // the same device.
    void Device(int memoryMb, int width, int height, int sdk, std::vector<std::optional<MediaCodecInfo>> codecs) {
        device.System.SetSystemMemoryMb(memoryMb);
        device.Screen.SetSize(width, height);
        device.System.SetApiLevel(sdk);
        device.MediaCodecs.SetCodecs(std::move(codecs));
    }
};

// Of the four combinations just one puts the high file first: not low tier, with a decoder.
TEST_F(VideoChoiceTest, BuildOrdersByTierAndDecoder) {
    EXPECT_EQ(StreamingVideoCandidates::Build(false, true, kHigh, kLow), kHighFirst);
    EXPECT_EQ(StreamingVideoCandidates::Build(true, true, kHigh, kLow), kLowFirst);
    EXPECT_EQ(StreamingVideoCandidates::Build(false, false, kHigh, kLow), kLowFirst);
    EXPECT_EQ(StreamingVideoCandidates::Build(true, false, kHigh, kLow), kLowFirst);
}

TEST_F(VideoChoiceTest, DevicesOfTheEdgeCases) {
    struct Case {
        const char* What;
        int Memory, Width, Height, Sdk;
        std::vector<std::optional<MediaCodecInfo>> Codecs;
        Files Expected;
    };
    // The pairs pin the limits: 3072 MB is low tier and 3073 MB is not, and a longer side of 1440
    // is low while 1500 is not, in either orientation. Below API 29 hardware is judged from the
    // codec's name, with software prefixes matched in any case; from 29 on the codec's own flag
    // decides. In the last case an empty entry, an encoder, another type and an entry without
    // types come before the one that counts, whose type is in capitals.
    const Case cases[] = {
        {"3072 MB is low tier", 3072, 1080, 2400, 33, {Decoder("c2.qti.hevc.decoder", true)}, kLowFirst},
        {"3073 MB, 2400 long side, hardware HEVC", 3073, 1080, 2400, 33, {Decoder("c2.qti.hevc.decoder", true)}, kHighFirst},
        {"1440 long side is low tier", 8192, 1080, 1440, 33, {Decoder("c2.qti.hevc.decoder", true)}, kLowFirst},
        {"landscape 1500 is not low tier", 8192, 1500, 720, 33, {Decoder("c2.qti.hevc.decoder", true)}, kHighFirst},
        {"API 28 software prefix in any case", 8192, 1080, 2400, 28, {Decoder("omx.GOOGLE.hevc.decoder")}, kLowFirst},
        {"API 28 c2.android prefix", 8192, 1080, 2400, 28, {Decoder("C2.Android.hevc.decoder")}, kLowFirst},
        {"API 28 vendor prefix counts", 8192, 1080, 2400, 28, {Decoder("OMX.qcom.video.decoder.hevc")}, kHighFirst},
        {"API 28 empty name", 8192, 1080, 2400, 28, {Decoder("")}, kLowFirst},
        {"API 29 asks the codec", 8192, 1080, 2400, 29, {Decoder("OMX.qcom.video.decoder.hevc", false)}, kLowFirst},
        {"encoders and other types skipped, missing entry skipped", 8192, 1080, 2400, 33,
         {std::nullopt, MediaCodecInfo{"c2.qti.hevc.encoder", true, {{"video/hevc"}}, true},
          Decoder("c2.qti.avc.decoder", true, {"video/avc"}), MediaCodecInfo{"x", false, std::nullopt, true},
          Decoder("c2.qti.hevc.decoder", true, {"VIDEO/HEVC"})},
         kHighFirst},
    };
    for (const auto& c : cases) {
        Device(c.Memory, c.Width, c.Height, c.Sdk, c.Codecs);
        EXPECT_EQ(StreamingVideoCandidates::BuildForThisDevice(kHigh, kLow), c.Expected) << c.What;
    }
}

// 2048 MB already settles the order, but the codec list is still read once; skipping the scan for
// low-tier devices would break this count.
TEST_F(VideoChoiceTest, DecoderScanRunsAlsoOnLowTierDevices) {
    Device(2048, 720, 1280, 33, {Decoder("c2.qti.hevc.decoder", true)});
    StreamingVideoCandidates::BuildForThisDevice(kHigh, kLow);
    EXPECT_EQ(device.MediaCodecs.Calls().size(), 1u);
}

TEST_F(VideoChoiceTest, UnreadableCodecListWarnsOnceAndPutsLowFirst) {
    Device(8192, 1080, 2400, 33, {Decoder("c2.qti.hevc.decoder", true)});
    device.MediaCodecs.SetFailing(true);
    EXPECT_EQ(StreamingVideoCandidates::BuildForThisDevice(kHigh, kLow), kLowFirst);
    EXPECT_EQ(logs.Count(cb::log::Level::Warning,
                         "[StreamingVideoCandidates] HEVC 디코더 판정 실패 — H.264 우선으로 떨어집니다: "),
              1);
}

TEST_F(VideoChoiceTest, NoCodecListAndUnreadableLevelAreHandled) {
    Device(8192, 1080, 2400, 33, {});
    // No list at all, as opposed to the empty list set just above; it counts as having no hardware
    // decoder.
    device.MediaCodecs.SetCodecs(std::nullopt);
    EXPECT_FALSE(StreamingVideoCandidates::HasHardwareHevcDecoder());
    // Makes the memory and the API level unreadable together; the level then reads as 0.
    device.System.SetFailing(true);
    EXPECT_EQ(StreamingVideoCandidates::AndroidSdkInt(), 0);
    // Memory unreadable: low tier, with a warning, and no failure reaches the caller.
    EXPECT_EQ(StreamingVideoCandidates::BuildForThisDevice(kHigh, kLow), kLowFirst);
    EXPECT_EQ(logs.Count(cb::log::Level::Warning, "[StreamingVideoCandidates] Device tier unknown"), 1);
}

}  // namespace
