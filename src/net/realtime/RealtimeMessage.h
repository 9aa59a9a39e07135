#pragma once
// One decoded inbound realtime frame: its kind ("type"), the room it belongs to ("roomId"), its
// request id ("reqId") and the whole JSON object. Only the realtime client and its callers
// include this header, so the JSON library stays out of the widely included ones.

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace cb::net {

class RealtimeMessage {
public:
    RealtimeMessage(std::string type, std::optional<std::string> channelId, std::optional<std::string> reqId,
                    nlohmann::json frame)
        : type_(std::move(type)), channelId_(std::move(channelId)), reqId_(std::move(reqId)), frame_(std::move(frame)) {}

    // Never empty.
    const std::string& Type() const noexcept { return type_; }
    const std::optional<std::string>& ChannelId() const noexcept { return channelId_; }
    const std::optional<std::string>& ReqId() const noexcept { return reqId_; }
    const nlohmann::json& Frame() const noexcept { return frame_; }

    // The frame as a typed record through the record's own from_json.
    template <class T>
    T ToObject() const {
        return frame_.get<T>();
    }

private:
    std::string type_;
    std::optional<std::string> channelId_;
    std::optional<std::string> reqId_;
    nlohmann::json frame_;
};

}  // namespace cb::net
