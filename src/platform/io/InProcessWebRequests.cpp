/*
 * Plays the network inside the process: Send queues a request, and Poll hands it to the handler
 * and completes it once its delay or time-out has passed on the clock. The reply waits in the
 * Running entry between polls, so a delayed answer does not call the handler again. An entry
 * leaves running_ on completion or through the abort hook.
 */
#include "platform/io/InProcessWebRequests.h"

#include <cmath>
#include <string>

namespace cb::platform::io {

InProcessWebRequests::InProcessWebRequests(InProcessHandler handler, const IDeviceClock& clock, int64_t maxBodyBytes)
    : handler_(std::move(handler)), clock_(clock), maxBodyBytes_(maxBodyBytes) {}

std::shared_ptr<WebRequest> InProcessWebRequests::Send(WebRequestSpec spec) {
    auto running = std::make_shared<Running>();
    running->Request = std::make_shared<WebRequest>();
    running->Message.Method = std::move(spec.Method);
    running->Message.Url = std::move(spec.Url);
    running->Message.Headers = std::move(spec.Headers);
    running->Message.Body = std::move(spec.Upload);
    running->Message.ContentType = std::move(spec.UploadContentType);
    running->StartedAt = clock_.MonotonicSeconds();
    running->TimeoutSeconds = spec.TimeoutSeconds;
    // Poll raises polls_ before comparing: a request sent after poll 4 carries 4 and is handled in
    // poll 5, while one sent during poll 5 waits for poll 6.
    running->SentInPoll = polls_;
    // The entry owns the request that is given this hook, so capturing a shared pointer would let
    // the two keep each other alive.
    std::weak_ptr<Running> weak = running;
    running->Request->SetAbortHook([this, weak] {
        if (const auto aborted = weak.lock()) {
            for (auto it = running_.begin(); it != running_.end(); ++it) {
                if (*it == aborted) {
                    running_.erase(it);
                    break;
                }
            }
        }
    });
    running_.push_back(running);
    return running->Request;
}

void InProcessWebRequests::Poll() {
    ++polls_;
    const double now = clock_.MonotonicSeconds();
    // Completing a request resumes its caller, which may send again: work on a snapshot.
    std::deque<std::shared_ptr<Running>> snapshot = running_;
    for (const auto& running : snapshot) {
        // The snapshot can still hold a request that became done while an earlier one was
        // completing.
        if (running->Request->IsDone() || running->SentInPoll >= polls_) continue;
        if (!running->Handled) {
            running->Handled = true;
            DeliveryFault fault = DeliveryFault::None;
            if (!faults_.empty()) {
                fault = faults_.front();
                faults_.pop_front();
            }
            if (fault == DeliveryFault::Dropped) {
                // A default reply stands in so that the code below has a fault to read; the
                // handler is not called and delivered_ gains nothing.
                running->Reply.emplace();
            } else {
                delivered_.push_back(running->Message);
                running->Reply = handler_(running->Message);
                if (fault == DeliveryFault::DeliveredTwice) {
                    delivered_.push_back(running->Message);
                    (void)handler_(running->Message);
                }
            }
            if (fault != DeliveryFault::None) running->Reply->Fault = fault;
        }
        const InProcessReply& reply = *running->Reply;
        // A time-out of 0 or less means none, so a held or dropped request then stays in running_
        // until it is aborted.
        const bool timedOut = running->TimeoutSeconds > 0 && now - running->StartedAt >= running->TimeoutSeconds;
        const bool arrives = reply.Fault != DeliveryFault::HeldPastTimeout && reply.Fault != DeliveryFault::Dropped &&
                             now - running->StartedAt >= reply.DelaySeconds;
        std::shared_ptr<WebRequest> request = running->Request;
        // The time-out wins when both are due: with a delay of 8, a time-out of 10 and polls at 7
        // and 11 seconds, the request times out.
        if (arrives && !timedOut) {
            // Removed before Complete, so a caller resumed by it no longer finds this entry
            // running; the snapshot keeps the entry and its reply alive.
            std::erase(running_, running);
            if (reply.Fault == DeliveryFault::CutShort) {
                request->Complete(WebRequestResult::ConnectionError, 0, {}, {},
                                  "Transferred a partial file: the connection closed half-way through the body");
            } else if (static_cast<int64_t>(reply.Body.size()) > maxBodyBytes_) {
                request->Complete(WebRequestResult::ConnectionError, 0, {}, {},
                                  "The response body exceeds the limit of " + std::to_string(maxBodyBytes_) + " bytes");
            } else {
                // Status 400 and above is a ProtocolError but still carries its headers and body,
                // unlike the connection errors.
                const auto result = reply.Status >= 400 ? WebRequestResult::ProtocolError : WebRequestResult::Success;
                request->Complete(result, reply.Status, reply.Headers, reply.Body, {});
            }
        } else if (timedOut) {
            std::erase(running_, running);
            request->Complete(WebRequestResult::ConnectionError, 0, {}, {},
                              "Operation timed out after " + std::to_string(running->TimeoutSeconds) + " seconds");
        }
    }
}

}  // namespace cb::platform::io
