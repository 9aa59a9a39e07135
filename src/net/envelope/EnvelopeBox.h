#pragma once
// What the handler chain found in the answer of one API call: the envelope's status and error
// info, the final HTTP status (0 when none was recorded) and, for 4xx answers with more than
// status and error info, the whole error envelope as compact JSON.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/envelope/ErrorInfo.h"
#include "net/envelope/ResponseStatus.h"

namespace cb::net {

struct EnvelopeBox {
    std::shared_ptr<const ResponseStatus> Status;
    std::shared_ptr<const net::ErrorInfo> Error;
    int32_t StatusCode = 0;
    std::optional<std::string> ErrorBody;
};

}  // namespace cb::net
