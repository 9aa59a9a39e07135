#pragma once
// The engine's web-request facility: one HTTP exchange per WebRequest, started on the main
// thread and completed when the facility is polled (once per frame, by the frame loop; no
// worker thread). Two facilities serve it: libcurl's multi interface over the network
// (CurlWebRequests) and an in-process one that hands each request to a handler
// (InProcessWebRequests).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb::platform::io {

enum class WebRequestResult {
    InProgress = 0,
    Success = 1,
    // No answer: no connection, the time-out, an aborted or cut-off transfer, a body above
    // the size limit, a refused certificate.
    ConnectionError = 2,
    // An answer with an HTTP status of 400 or above (its body is there).
    ProtocolError = 3,
    DataProcessingError = 4,
};
std::string_view WebRequestResultName(WebRequestResult result);

struct WebRequestHeader {
    std::string Name;
    std::string Value;
    bool operator==(const WebRequestHeader&) const = default;
};

struct WebRequestSpec {
    std::string Url;     // absolute
    std::string Method;  // "GET", "POST", ...
    std::vector<WebRequestHeader> Headers;
    // The body to upload; none sends no body and no content type.
    std::optional<std::vector<uint8_t>> Upload;
    std::string UploadContentType;
    // Whole seconds; 0 means none.
    int32_t TimeoutSeconds = 0;
};

// One exchange. Completes once; OnCompleted runs its callback then (at once when already done).
class WebRequest {
public:
    bool IsDone() const noexcept { return result_ != WebRequestResult::InProgress; }
    WebRequestResult Result() const noexcept { return result_; }
    const std::string& Error() const noexcept { return error_; }
    int64_t ResponseCode() const noexcept { return responseCode_; }
    const std::vector<WebRequestHeader>& ResponseHeaders() const noexcept { return responseHeaders_; }
    const std::vector<uint8_t>& Downloaded() const noexcept { return downloaded_; }

    void OnCompleted(std::function<void()> callback);
    // Stops a running exchange; it completes at once as a connection error "Request aborted".
    void Abort();

    // --- for the facilities ---
    void Complete(WebRequestResult result, int64_t responseCode, std::vector<WebRequestHeader> headers,
                  std::vector<uint8_t> body, std::string error);
    void SetAbortHook(std::function<void()> hook) { abortHook_ = std::move(hook); }

private:
    WebRequestResult result_ = WebRequestResult::InProgress;
    std::string error_;
    int64_t responseCode_ = 0;
    std::vector<WebRequestHeader> responseHeaders_;
    std::vector<uint8_t> downloaded_;
    std::function<void()> completed_;
    std::function<void()> abortHook_;
};

class IWebRequestFacility {
public:
    virtual ~IWebRequestFacility() = default;
    // Starts an exchange; it completes during a later Poll (never inside Send).
    virtual std::shared_ptr<WebRequest> Send(WebRequestSpec spec) = 0;
    // Moves the running exchanges on and completes the finished ones; never blocks.
    virtual void Poll() = 0;
    virtual bool HasRunning() const = 0;
};

}  // namespace cb::platform::io
