#pragma once
// A web-request facility without a network: each request is handed to a handler (a backend
// core in the same process, or a scripted answer) on the first Poll after it was sent, and
// completes on that frame or, when the answer is delayed, on the first Poll at or after its
// due time on the given clock. The time-out runs on the same clock. Faults of the delivery are
// part of the answer: held until the time-out, dropped, cut short half-way, delivered twice.

#include <deque>
#include <functional>
#include <memory>

#include "platform/base/IDeviceClock.h"
#include "platform/io/WebRequest.h"

namespace cb::platform::io {

struct InProcessRequest {
    std::string Method;
    std::string Url;
    std::vector<WebRequestHeader> Headers;
    std::optional<std::vector<uint8_t>> Body;
    std::string ContentType;
};

enum class DeliveryFault {
    None = 0,
    // The handler ran (its effects stand) but the answer never arrives: the time-out ends it.
    HeldPastTimeout = 1,
    // The request never reaches the handler: the time-out ends it.
    Dropped = 2,
    // The connection breaks half-way through the body: a connection error, no answer.
    CutShort = 3,
    // The request reaches the handler twice (a duplicate on the way); the first answer arrives.
    DeliveredTwice = 4,
};

struct InProcessReply {
    int32_t Status = 200;
    std::vector<WebRequestHeader> Headers;
    std::vector<uint8_t> Body;
    DeliveryFault Fault = DeliveryFault::None;
    // Seconds on the facility's clock before the answer arrives.
    double DelaySeconds = 0.0;
};

using InProcessHandler = std::function<InProcessReply(const InProcessRequest&)>;

class InProcessWebRequests final : public IWebRequestFacility {
public:
    // The clock must outlive the facility. A body above maxBodyBytes ends as a connection
    // error, as over the network.
    InProcessWebRequests(InProcessHandler handler, const IDeviceClock& clock, int64_t maxBodyBytes = 64LL << 20);

    std::shared_ptr<WebRequest> Send(WebRequestSpec spec) override;
    void Poll() override;
    bool HasRunning() const override { return !running_.empty(); }

    // The fault of the next request handed over (in order, one per request); a reply's own
    // Fault applies when none was injected.
    void InjectFault(DeliveryFault fault) { faults_.push_back(fault); }

    // Every request the handler was given, in order (duplicates included).
    const std::vector<InProcessRequest>& Delivered() const noexcept { return delivered_; }

private:
    struct Running {
        std::shared_ptr<WebRequest> Request;
        InProcessRequest Message;
        double StartedAt = 0.0;
        int32_t TimeoutSeconds = 0;
        uint64_t SentInPoll = 0;
        bool Handled = false;
        std::optional<InProcessReply> Reply;
    };

    InProcessHandler handler_;
    const IDeviceClock& clock_;
    int64_t maxBodyBytes_;
    uint64_t polls_ = 0;
    std::deque<std::shared_ptr<Running>> running_;
    std::vector<InProcessRequest> delivered_;
    std::deque<DeliveryFault> faults_;
};

}  // namespace cb::platform::io
