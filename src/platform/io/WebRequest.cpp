/*
 * Carries one HTTP exchange from in progress to done. Complete is the single way out: it stores
 * the outcome and then runs the waiting callback, and Abort goes through it too.
 */
#include "platform/io/WebRequest.h"

namespace cb::platform::io {

std::string_view WebRequestResultName(WebRequestResult result) {
    switch (result) {
        case WebRequestResult::InProgress: return "InProgress";
        case WebRequestResult::Success: return "Success";
        case WebRequestResult::ConnectionError: return "ConnectionError";
        case WebRequestResult::ProtocolError: return "ProtocolError";
        case WebRequestResult::DataProcessingError: return "DataProcessingError";
    }
    return {};
}

void WebRequest::OnCompleted(std::function<void()> callback) {
    if (IsDone()) {
        if (callback) callback();
        return;
    }
    // One callback is kept, so a later call replaces an earlier one.
    completed_ = std::move(callback);
}

void WebRequest::Abort() {
    if (IsDone()) return;
    // The hook runs while the request still counts as running; should it complete the request
    // itself, the call below does nothing.
    if (auto hook = std::move(abortHook_)) hook();
    Complete(WebRequestResult::ConnectionError, 0, {}, {}, "Request aborted");
}

void WebRequest::Complete(WebRequestResult result, int64_t responseCode, std::vector<WebRequestHeader> headers,
                          std::vector<uint8_t> body, std::string error) {
    if (IsDone() || result == WebRequestResult::InProgress) return;
    result_ = result;
    responseCode_ = responseCode;
    responseHeaders_ = std::move(headers);
    downloaded_ = std::move(body);
    error_ = std::move(error);
    abortHook_ = nullptr;
    // Runs last, so the callback can already read the result and body.
    if (auto callback = std::move(completed_)) callback();
}

}  // namespace cb::platform::io
