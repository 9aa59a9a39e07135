#pragma once

#include <optional>
#include <string>

namespace cb::net {

// Sent: the frame was encoded and the transport reported it sent. ReqId: the frame's request
// id, none when the frame could not be made into a JSON object.
struct RealtimeSendResult {
    bool Sent = false;
    std::optional<std::string> ReqId;
};

}  // namespace cb::net
