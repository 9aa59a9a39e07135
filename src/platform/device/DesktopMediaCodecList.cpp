/*
 * Answers a codec query with a copy of the configured list, after journaling it.
 */
#include "platform/device/DesktopMediaCodecList.h"

namespace cb::platform::device {

std::optional<std::vector<std::optional<MediaCodecInfo>>> DesktopMediaCodecList::CodecInfos() {
    Record("CodecInfos()");
    return codecs_;
}

}  // namespace cb::platform::device
