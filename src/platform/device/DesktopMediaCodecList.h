#pragma once

#include "platform/device/CallJournal.h"
#include "platform/device/IMediaCodecList.h"

namespace cb::platform::device {

// Gives the codecs it was set up with (none by default: a desktop has no phone decoders);
// records "CodecInfos()".
class DesktopMediaCodecList final : public IMediaCodecList, public CallJournal {
public:
    DesktopMediaCodecList() : CallJournal("DesktopMediaCodecList") {}
    std::optional<std::vector<std::optional<MediaCodecInfo>>> CodecInfos() override;
    void SetCodecs(std::optional<std::vector<std::optional<MediaCodecInfo>>> codecs) { codecs_ = std::move(codecs); }

private:
    std::optional<std::vector<std::optional<MediaCodecInfo>>> codecs_ = std::vector<std::optional<MediaCodecInfo>>{};
};

}  // namespace cb::platform::device
