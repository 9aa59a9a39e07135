#pragma once
// One unit of work for a JobSerializer: an asynchronous operation that is started by whoever
// pops it and awaited to its end. The token is lent for the call only: an implementation that
// needs it after its first suspension (a coroutine body) keeps a copy of its own.

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::core {

class IJob {
public:
    virtual ~IJob() = default;
    virtual platform::async::Task<void> ExecuteAsync(const platform::async::CancellationToken& ct) = 0;
};

}  // namespace cb::core
