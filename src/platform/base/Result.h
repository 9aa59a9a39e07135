#pragma once
// The one result shape of our own fallible calls: a value, or the error that kept it from being
// made (a message for a log line or a caller). Plain data on purpose: callers read Value and
// Error directly; Ok() is the test. Result<void> carries only the error.
//
//   Result<int> r = Result<int>::Failure("not a number");
//   if (!r.Ok()) log::Warning(r.Error);
//
// Where a design fixes another shape (a bool, a success record), that call keeps its shape and
// is a thin adapter over this one.

#include <string>
#include <utility>

namespace cb {

template <class T>
struct Result {
    T Value{};          // meaningful only when Ok()
    std::string Error;  // empty on success

    bool Ok() const { return Error.empty(); }

    static Result Success(T value) { return Result{std::move(value), {}}; }
    static Result Failure(std::string error) {
        Result r;
        r.Error = error.empty() ? std::string("failed") : std::move(error);
        return r;
    }
};

template <>
struct Result<void> {
    std::string Error;  // empty on success

    bool Ok() const { return Error.empty(); }

    static Result Success() { return {}; }
    static Result Failure(std::string error) { return Result{error.empty() ? std::string("failed") : std::move(error)}; }
};

}  // namespace cb
