#pragma once
// One exchange with the local backend, free of any transport: the request as it arrived and
// the answer with how it is to be delivered. The listener fills a request from the wire and
// carries out the delivery; tests and the client's in-process transport call the core directly.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace cb::backend {

struct BackendRequest {
    std::string Method;                       // "GET", "POST", ...
    std::string Target;                       // path with its query: "/api/inventory/list?page=0"
    std::map<std::string, std::string> Headers;  // names in lower case
    std::vector<uint8_t> Body;

    // The header's value, or empty.
    const std::string& Header(const std::string& lowerName) const;
};

// How the listener hands the answer over; anything but Normal is a fault the test control
// asked for.
enum class BackendDelivery {
    Normal,
    Hold,          // keep the answer past the client's time-out (HoldMilliseconds), then send it
    CloseHalfway,  // send the head and half the body, then close the connection
    ExitAfterCommit,  // the effect is committed: end the process without answering
};

struct BackendAnswer {
    int Status = 200;
    std::map<std::string, std::string> Headers;  // names in lower case
    std::vector<uint8_t> Body;
    BackendDelivery Delivery = BackendDelivery::Normal;
    int64_t HoldMilliseconds = 0;

    std::string BodyText() const { return {Body.begin(), Body.end()}; }
};

}  // namespace cb::backend
