/*
 * Decides which of two video files to try first, the high or the low one, from the device's
 * memory, screen and HEVC decoders. The device services are bound once and read by each probe. A
 * probe that fails with a standard exception answers with a fallback value instead of passing the
 * error on, and those fallbacks lead to the low file first.
 */
#include "core/sceneutils/StreamingVideoCandidates.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "platform/base/Log.h"
#include "platform/base/StaticAccessPoint.h"
#include "platform/device/PlatformError.h"

namespace cb::core {

namespace {
using Devices = PortsAccessPoint<"StreamingVideoCandidates.Devices", platform::device::DeviceServices>;

// Folds ASCII letters only, so the result does not depend on the locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The sizes must be compared first: std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// Turns a service that is not there into an exception, so a probe handles it in the same catch
// block as a failing call.
template <class T>
T& Need(T* service, const char* what) {
    if (!service) throw platform::device::PlatformError(std::string("no ") + what);
    return *service;
}
}  // namespace

void StreamingVideoCandidates::Bind(const platform::device::DeviceServices& services) { Devices::Bind(services); }

std::array<std::string, 2> StreamingVideoCandidates::Build(bool lowTier, bool hardwareHevc, const std::string& highFile,
                                                          const std::string& lowFile) {
    // Both files are returned in either case; only the order changes. The high file leads only
    // when the device is not low tier and also decodes HEVC in hardware.
    if (!lowTier && hardwareHevc) return {highFile, lowFile};
    return {lowFile, highFile};
}

std::array<std::string, 2> StreamingVideoCandidates::BuildForThisDevice(const std::string& highFile,
                                                                       const std::string& lowFile) {
    // Both probes run every time.
    const bool lowTier = IsLowTier();
    const bool hevc = HasHardwareHevcDecoder();
    return Build(lowTier, hevc, highFile, lowFile);
}

bool StreamingVideoCandidates::IsLowTier() {
    try {
        // Low memory settles the answer, so the screen is not consulted then.
        if (Need(Devices::BoundOrEmpty().System, "system information").SystemMemoryMb() <= LowTierMemoryMb) return true;
        auto& screen = Need(Devices::BoundOrEmpty().Screen, "screen");
        // Taking the longer side makes the result independent of orientation: 1080 x 1920 and 1920
        // x 1080 both give 1920.
        const int32_t longSide = std::max(screen.Width(), screen.Height());
        return longSide < LowTierScreenLongSide;
    } catch (const std::exception& e) {
        log::Warning(std::string("[StreamingVideoCandidates] Device tier unknown, taken as low: ") + e.what());
        return true;
    }
}

int32_t StreamingVideoCandidates::AndroidSdkInt() {
    try {
        return Need(Devices::BoundOrEmpty().System, "system information").ApiLevel();
    } catch (const std::exception&) {
        // 0 is below 29, so IsHardwareAccelerated then judges by codec name.
        return 0;
    }
}

bool StreamingVideoCandidates::SupportsHevc(const platform::device::MediaCodecInfo& codec) {
    if (!codec.SupportedTypes) return false;
    return std::any_of(codec.SupportedTypes->begin(), codec.SupportedTypes->end(),
                       [](const std::string& type) { return EqualsIgnoreCase(type, "video/hevc"); });
}

bool StreamingVideoCandidates::IsHardwareAccelerated(const platform::device::MediaCodecInfo& codec, int32_t sdk) {
    // The platform reports this flag from API level 29 on; below that the name has to decide. At
    // level 28 "OMX.google.hevc.decoder" counts as software, and a name with neither prefix counts
    // as hardware.
    if (sdk >= 29) return codec.IsHardwareAccelerated;
    if (codec.Name.empty()) return false;
    return !StartsWithIgnoreCase(codec.Name, "OMX.google.") && !StartsWithIgnoreCase(codec.Name, "c2.android.");
}

bool StreamingVideoCandidates::HasHardwareHevcDecoder() {
    try {
        auto infos = Need(Devices::BoundOrEmpty().MediaCodecs, "media codec list").CodecInfos();
        if (!infos) return false;
        // A failed level read is handled inside AndroidSdkInt, so it does not end the codec scan.
        const int32_t sdk = AndroidSdkInt();
        for (const auto& entry : *infos) {
            if (!entry || entry->IsEncoder || !SupportsHevc(*entry)) continue;
            if (IsHardwareAccelerated(*entry, sdk)) return true;
        }
        return false;
    } catch (const std::exception& e) {
        log::Warning(std::string("[StreamingVideoCandidates] HEVC 디코더 판정 실패 — H.264 우선으로 떨어집니다: ") + e.what());
        return false;
    }
}

}  // namespace cb::core
