#pragma once
// The fixed form of one generated operation: method, path, the success status, whether it reads
// a success record (and so sends Accept "application/json"), the record's name for read errors,
// and the error statuses it documents with their texts and error bodies. Every client keeps its
// operations' forms as constants; a status not listed is unexpected.

#include <cstdint>
#include <span>
#include <string_view>

namespace cb::net::api {

// The record a documented error status's body is read as.
enum class ErrorBodyKind { ErrorResponseBody, UserInactiveResponse };

struct DocumentedStatus {
    int32_t Status = 0;
    std::string_view Text;
    ErrorBodyKind Body = ErrorBodyKind::ErrorResponseBody;
};

struct OperationShape {
    std::string_view Method;
    // Relative to the base address, without a leading "/"; a path value is appended after it.
    std::string_view Path;
    int32_t SuccessStatus = 200;
    // The success record's name (for "Could not deserialize ... as <name>."); empty when the
    // operation reads no success record, sends no Accept header and ignores the success body.
    std::string_view DataName;
    std::span<const DocumentedStatus> Errors;

    bool ReadsData() const noexcept { return !DataName.empty(); }
    const DocumentedStatus* Find(int32_t status) const noexcept {
        for (const auto& documented : Errors) {
            if (documented.Status == status) return &documented;
        }
        return nullptr;
    }
};

// The three texts nearly every operation documents (the dash is an em dash).
namespace StatusText {
inline constexpr std::string_view Unauthorized = "Unauthorized — errorCode: UNAUTHORIZED";
inline constexpr std::string_view Forbidden = "Forbidden — errorCode: FORBIDDEN";
inline constexpr std::string_view InternalError = "Internal Server Error — errorCode: INTERNAL_ERROR";
}  // namespace StatusText

inline constexpr DocumentedStatus Unauthorized401{401, StatusText::Unauthorized};
inline constexpr DocumentedStatus Forbidden403{403, StatusText::Forbidden};
inline constexpr DocumentedStatus InternalError500{500, StatusText::InternalError};

}  // namespace cb::net::api
