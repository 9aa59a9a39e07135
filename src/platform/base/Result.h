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
// A layer whose callers read more than kind and text (a server's status code, its error
// envelope, a gate's verdict) names that as the result's Detail: Result<T, Detail> is still this
// shape, with the detail's members beside Value, Kind and Error. A detail with its own success
// rule (a member IsSuccess()) has the last word on Ok(): a result whose detail says it failed is
// never Ok, whatever Kind says. Result<T, D> derives from Result<void, D>, so the value-less part
// of any result can be handed on by itself.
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
    Io = 3,            // a file, database or local device failed
    Cancelled = 4,     // the work was stopped before it finished
    Unavailable = 5,   // not possible in the current state (not loaded, not bound, busy, down for maintenance)
    Internal = 6,      // a fault of ours
    Network = 7,       // no usable answer came back: the connection or the transport failed
    Server = 8,        // the server answered with a failure; its code and detail are in the result's detail
    Conflict = 9,      // refused because it conflicts with what is already there (a name taken, a stale state)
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
        case ErrorKind::Network: return "Network";
        case ErrorKind::Server: return "Server";
        case ErrorKind::Conflict: return "Conflict";
    }
    return "";
}

// The detail of a result that carries nothing beyond kind and text.
struct NoDetail {};

namespace detail {
// A failure always has a kind and a text: an empty text says "failed", no kind says Internal.
inline std::pair<ErrorKind, std::string> FailureOf(ErrorKind kind, std::string error) {
    return {kind == ErrorKind::None ? ErrorKind::Internal : kind, error.empty() ? std::string("failed") : std::move(error)};
}
}  // namespace detail

// Whether a detail decides success by its own members (a server answer's status).
template <class Detail>
concept HasOwnSuccessRule = requires(const Detail& d) { d.IsSuccess(); };

template <class T, class Detail = NoDetail>
struct Result;

template <class Detail>
struct [[nodiscard]] Result<void, Detail> : Detail {
    std::string Error;                // empty on success
    ErrorKind Kind = ErrorKind::None;  // None on success

    bool Ok() const {
        if constexpr (HasOwnSuccessRule<Detail>) {
            return Kind == ErrorKind::None && Detail::IsSuccess();
        } else {
            return Kind == ErrorKind::None;
        }
    }

    // Not offered where the detail decides success: a bare success of such a result would not be Ok.
    static Result Success()
        requires(!HasOwnSuccessRule<Detail>)
    {
        return {};
    }
    static Result Failure(ErrorKind kind, std::string error) {
        Result r;
        r.Fail(kind, std::move(error));
        return r;
    }
    // A failure of reading input (the most common kind: a document or text that is not right).
    static Result Failure(std::string error) { return Failure(ErrorKind::InvalidInput, std::move(error)); }
    // The failure of another result, kind and text, as this result's.
    template <class U, class D>
    static Result FailureOf(const Result<U, D>& failed) {
        return Failure(failed.Kind, failed.Error);
    }

    // Marks this result failed (kind and text as Failure gives them), keeping its detail.
    void Fail(ErrorKind kind, std::string error) { std::tie(Kind, Error) = detail::FailureOf(kind, std::move(error)); }
};

template <class T, class Detail>
struct [[nodiscard]] Result : Result<void, Detail> {
    T Value{};  // meaningful only when Ok()

    static Result Success(T value)
        requires(!HasOwnSuccessRule<Detail>)
    {
        Result r;
        r.Value = std::move(value);
        return r;
    }
    static Result Failure(ErrorKind kind, std::string error) {
        Result r;
        r.Fail(kind, std::move(error));
        return r;
    }
    static Result Failure(std::string error) { return Failure(ErrorKind::InvalidInput, std::move(error)); }
    template <class U, class D>
    static Result FailureOf(const Result<U, D>& failed) {
        return Failure(failed.Kind, failed.Error);
    }
};

}  // namespace cb
