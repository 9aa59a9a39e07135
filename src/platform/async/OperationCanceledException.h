#pragma once
// The failure that a cancelled operation ends with. Awaiting a cancelled wait, a cancelled task
// or a cancelled completion source throws it; fire-and-forget starts treat it (and anything
// derived from it) as a quiet end, never as a failure worth logging.

#include <exception>
#include <stdexcept>
#include <string>

#include "platform/async/CancellationToken.h"

namespace cb::platform::async {

class OperationCanceledException : public std::runtime_error {
public:
    OperationCanceledException();
    explicit OperationCanceledException(CancellationToken token);
    OperationCanceledException(const std::string& message, CancellationToken token = {});

    // The token whose cancellation ended the operation (the none token when unknown).
    const CancellationToken& Token() const { return token_; }

private:
    CancellationToken token_;
};

// True when the failure is an OperationCanceledException or derives from one.
bool IsCancellation(const std::exception_ptr& failure) noexcept;

}  // namespace cb::platform::async
