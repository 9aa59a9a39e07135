#pragma once
// The one result shape of our own fallible calls: a value, or the error that kept it from being
// made: its kind (what a caller decides on: retry, report, give up) and its text (for a log line
// or a person). Plain data on purpose: callers read Value, Kind and Error directly; Ok() is the
// test. Result<void> carries only the error. [[nodiscard]]: a result dropped unread is an error
// nobody looked at.
//
//   Result<int> r = Result<int>::Failure(ErrorKind::InvalidInput, "not a number");
//   if (!r.Ok()) log::Warning(r.Error);
//
// Where a design fixes another shape (a bool, a success record), that call keeps its shape and
// is a thin adapter over this one. Code that returns errors as values returns this.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace cb {

// What kind of failure a result carries (None on success).
enum class ErrorKind : uint8_t {
    None = 0,
    InvalidInput = 1,  // the input (a document, a text, an argument) cannot be read or is not allowed
    NotFound = 2,      // what was asked for does not exist
    Io = 3,            // a file, database or connection failed
    Cancelled = 4,     // the work was stopped before it finished
    Unavailable = 5,   // not possible in the current state (not loaded, not bound, busy)
    Internal = 6,      // a fault of ours
};

constexpr std::string_view ToString(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::None: return "None";
        case ErrorKind::InvalidInput: return "InvalidInput";
        case ErrorKind::NotFound: return "NotFound";
        case ErrorKind::Io: return "Io";
        case ErrorKind::Cancelled: return "Cancelled";
        case ErrorKind::Unavailable: return "Unavailable";
        case ErrorKind::Internal: return "Internal";
    }
    return "";
}

namespace detail {
// A failure always has a kind and a text: an empty text says "failed", no kind says Internal.
inline std::pair<ErrorKind, std::string> FailureOf(ErrorKind kind, std::string error) {
    return {kind == ErrorKind::None ? ErrorKind::Internal : kind, error.empty() ? std::string("failed") : std::move(error)};
}
}  // namespace detail

template <class T>
struct [[nodiscard]] Result {
    T Value{};                        // meaningful only when Ok()
    std::string Error;                // empty on success
    ErrorKind Kind = ErrorKind::None;  // None on success

    bool Ok() const { return Kind == ErrorKind::None; }

    static Result Success(T value) { return Result{std::move(value), {}, ErrorKind::None}; }
    static Result Failure(ErrorKind kind, std::string error) {
        Result r;
        std::tie(r.Kind, r.Error) = detail::FailureOf(kind, std::move(error));
        return r;
    }
    // A failure of reading input (the most common kind: a document or text that is not right).
    static Result Failure(std::string error) { return Failure(ErrorKind::InvalidInput, std::move(error)); }
    // The failure of another result, kind and text, as this result's.
    template <class U>
    static Result FailureOf(const Result<U>& failed) {
        return Failure(failed.Kind, failed.Error);
    }
};

template <>
struct [[nodiscard]] Result<void> {
    std::string Error;                // empty on success
    ErrorKind Kind = ErrorKind::None;  // None on success

    bool Ok() const { return Kind == ErrorKind::None; }

    static Result Success() { return {}; }
    static Result Failure(ErrorKind kind, std::string error) {
        Result r;
        std::tie(r.Kind, r.Error) = detail::FailureOf(kind, std::move(error));
        return r;
    }
    static Result Failure(std::string error) { return Failure(ErrorKind::InvalidInput, std::move(error)); }
    template <class U>
    static Result FailureOf(const Result<U>& failed) {
        return Failure(failed.Kind, failed.Error);
    }
};

}  // namespace cb
