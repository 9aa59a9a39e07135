#include "core/jobs/AsyncJob.h"

#include <stdexcept>
#include <utility>

namespace cb::core {

AsyncJob::AsyncJob(Function func) : _func(std::move(func)) {
    if (!_func) throw std::invalid_argument("func");
}

// The function takes its token by value: its copy is the one a coroutine body keeps.
platform::async::Task<void> AsyncJob::ExecuteAsync(const platform::async::CancellationToken& ct) { return _func(ct); }

}  // namespace cb::core
