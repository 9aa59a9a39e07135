#pragma once
// Orders the two encodings of one video for this device: the high-quality file (needs a
// hardware HEVC decoder) first only on a device that is not low tier and has one; otherwise the
// low-quality H.264 file first. The caller plays the first and falls back to the second.

#include <array>
#include <cstdint>
#include <string>

#include "platform/device/DeviceServices.h"

namespace cb::core {

class StreamingVideoCandidates {
public:
    static constexpr int32_t LowTierMemoryMb = 3072;
    static constexpr int32_t LowTierScreenLongSide = 1500;

    // Binds the device probes (memory, screen, codec list, OS level).
    static void Bind(const platform::device::DeviceServices& services);

    static std::array<std::string, 2> BuildForThisDevice(const std::string& highFile, const std::string& lowFile);
    static std::array<std::string, 2> Build(bool lowTier, bool hardwareHevc, const std::string& highFile,
                                            const std::string& lowFile);
    // Memory at or below 3072 MB, or else the longer screen side below 1500 pixels. A device
    // whose memory or screen cannot be read counts as low tier (with a warning).
    static bool IsLowTier();
    static bool HasHardwareHevcDecoder();
    // The OS API level; 0 when it cannot be read.
    static int32_t AndroidSdkInt();
    static bool SupportsHevc(const platform::device::MediaCodecInfo& codec);
    static bool IsHardwareAccelerated(const platform::device::MediaCodecInfo& codec, int32_t sdk);
};

}  // namespace cb::core
