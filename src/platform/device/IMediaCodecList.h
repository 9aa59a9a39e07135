#pragma once
// The device's list of media codecs (decoders and encoders). Calls may throw PlatformError.

#include <optional>
#include <string>
#include <vector>

namespace cb::platform::device {

struct MediaCodecInfo {
    std::string Name;                                       // "OMX.google.hevc.decoder", "c2.qti.hevc.decoder"
    bool IsEncoder = false;
    std::optional<std::vector<std::string>> SupportedTypes;  // MIME types; none when the codec gives no list
    bool IsHardwareAccelerated = false;                      // as the OS reports it (API level 29+)
};

class IMediaCodecList {
public:
    virtual ~IMediaCodecList() = default;
    // The regular codecs in the platform's order; an entry may be missing (nullopt); nullopt
    // when the platform gives no list.
    virtual std::optional<std::vector<std::optional<MediaCodecInfo>>> CodecInfos() = 0;
};

}  // namespace cb::platform::device
