/*
 * Routes one room's traffic between its users and the client, which it holds only weakly, so a
 * channel can outlive the client.
 */
#include "net/realtime/RealtimeChannel.h"

#include "net/realtime/RealtimeClient.h"
#include "net/realtime/RealtimeMessage.h"

namespace cb::net {

platform::async::Task<RealtimeSendResult> RealtimeChannel::SendAsync(nlohmann::json frame) {
    auto client = client_.lock();
    if (!client) return platform::async::Task<RealtimeSendResult>::FromResult(RealtimeSendResult{});
    return client->SendAsync(std::move(frame));
}

void RealtimeChannel::SetResumeFrame(std::optional<nlohmann::json> frame) {
    resumeFrame_ = frame ? std::make_shared<nlohmann::json>(std::move(*frame)) : nullptr;
}

// Unregistering comes last because the client's list may hold the last reference to this channel;
// touch no member after it.
void RealtimeChannel::Close() {
    closed_ = true;
    resumeFrame_.reset();
    OnMessage.Clear();
    if (auto client = client_.lock()) client->RemoveChannel(*this);
}

void RealtimeChannel::Deliver(const RealtimeMessage& message) {
    if (OnMessage.HasSubscribers()) OnMessage.Raise(message);
}

}  // namespace cb::net
