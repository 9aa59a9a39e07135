#pragma once
// One unit of work for a JobSerializer: an asynchronous operation that is started by whoever
// pops it and awaited to its end.

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::core {

class IJob {
public:
    virtual ~IJob() = default;
    virtual async::Task<void> ExecuteAsync(async::CancellationToken ct) = 0;
};

}  // namespace cb::core
