#pragma once
// The error bodies of the documented error statuses: ErrorResponseBody (the status and error
// parts of the envelope) and, for the two auth statuses that carry a purge schedule,
// UserInactiveResponse.

#include <cstdint>
#include <optional>

#include "net/api/records/RecordShape.h"
#include "net/envelope/ErrorInfo.h"
#include "net/envelope/ResponseStatus.h"

namespace cb::net::api {

struct ErrorResponseBody {
    static constexpr std::string_view RecordName = "ErrorResponseBody";
    std::optional<net::ResponseStatus> ResponseStatus;
    std::optional<net::ErrorInfo> ErrorInfo;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("responseStatus", r.ResponseStatus, Presence::Required);
        v("errorInfo", r.ErrorInfo, Presence::Required);
    }
};

struct PurgeSchedule {
    static constexpr std::string_view RecordName = "PurgeSchedule";
    // Unix seconds of the permanent deletion; until then the account can be restored.
    int64_t ScheduledAt = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("scheduledAt", r.ScheduledAt, Presence::Required);
    }
};

struct UserInactiveResponse {
    static constexpr std::string_view RecordName = "UserInactiveResponse";
    std::optional<net::ResponseStatus> ResponseStatus;
    std::optional<net::ErrorInfo> ErrorInfo;
    std::optional<api::PurgeSchedule> PurgeSchedule;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("responseStatus", r.ResponseStatus, Presence::Required);
        v("errorInfo", r.ErrorInfo, Presence::Required);
        v("purgeSchedule", r.PurgeSchedule, Presence::Optional);
    }
};

}  // namespace cb::net::api
