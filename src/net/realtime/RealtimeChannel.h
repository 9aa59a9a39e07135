#pragma once
// A local routing object of the realtime client for one room id: inbound frames whose "roomId"
// is this id go to its message event, and its resume frame is sent again every time the
// connection opens. Nothing is sent to the gateway on creation or close.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "net/realtime/RealtimeSendResult.h"
#include "platform/async/Task.h"
#include "platform/base/Event.h"

namespace cb::net {

class RealtimeClient;
class RealtimeMessage;

class RealtimeChannel {
public:
    RealtimeChannel(std::weak_ptr<RealtimeClient> client, std::string id) : client_(std::move(client)), id_(std::move(id)) {}

    const std::string& Id() const noexcept { return id_; }
    Event<const RealtimeMessage&> OnMessage;

    bool IsClosed() const noexcept { return closed_; }
    // The shared frame object (identity matters: a resend skips a frame replaced meanwhile).
    std::shared_ptr<nlohmann::json> ResumeFrame() const { return resumeFrame_; }

    // Exactly the client's SendAsync; the channel adds nothing (a frame meant for the room
    // carries "roomId" itself).
    platform::async::Task<RealtimeSendResult> SendAsync(nlohmann::json frame);
    // None removes it.
    void SetResumeFrame(std::optional<nlohmann::json> frame);
    // Closed for good: resume frame dropped, handlers removed, unregistered from the client.
    void Close();
    void Deliver(const RealtimeMessage& message);

private:
    std::weak_ptr<RealtimeClient> client_;
    std::string id_;
    std::shared_ptr<nlohmann::json> resumeFrame_;
    bool closed_ = false;
};

}  // namespace cb::net
