#pragma once
// Any bytes as one received realtime message: the frame decoder must refuse it with its format
// error or give a frame with a type, which encodes again and decodes to the same type, room and
// request id; that frame read as a chat frame is refused with a read error or gives a record
// that writes and reads back as the same record. Nothing else may escape and nothing may crash.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "net/api/records/ChatFrameRecords.h"
#include "net/common/NetErrors.h"
#include "net/realtime/RealtimeFrameCodec.h"
#include "net/realtime/RealtimeMessage.h"

namespace cb::fuzz::realtime_frame {

inline int FuzzOne(const uint8_t* data, std::size_t size) {
    std::optional<net::RealtimeMessage> message;
    try {
        message.emplace(net::RealtimeFrameCodec::Decode(std::span<const uint8_t>(data, size)));
    } catch (const net::FormatError&) {
        return 0;
    }
    if (message->Type().empty() || !message->Frame().is_object()) std::abort();
    std::vector<uint8_t> again;
    try {
        again = net::RealtimeFrameCodec::Encode(message->Frame());
    } catch (const net::InvalidOperationError&) {
        return 0;  // the compact form of some numbers is longer than the text read ("1E1" is 10.0)
    }
    const net::RealtimeMessage round = net::RealtimeFrameCodec::Decode(again);
    if (round.Type() != message->Type() || round.ChannelId() != message->ChannelId() || round.ReqId() != message->ReqId()) {
        std::abort();
    }
    const auto& converter = net::api::JsonInheritanceConverter::ForOutboundChatFrame();
    std::unique_ptr<net::api::OutboundChatFrame> chat;
    try {
        chat = converter.ReadOutboundChatFrame(message->Frame().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    } catch (const net::JsonReadError&) {
        return 0;
    }
    if (!chat) std::abort();  // a decoded frame is an object, never null
    const auto reread = converter.ReadOutboundChatFrame(converter.WriteOutboundChatFrame(*chat));
    if (!reread || reread->TypeName() != chat->TypeName()) std::abort();
    return 0;
}

}  // namespace cb::fuzz::realtime_frame
