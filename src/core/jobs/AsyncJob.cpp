#include "core/jobs/AsyncJob.h"

#include <stdexcept>
#include <utility>

namespace cb::core {

AsyncJob::AsyncJob(Function func) : _func(std::move(func)) {
    if (!_func) throw std::invalid_argument("func");
}

async::Task<void> AsyncJob::ExecuteAsync(async::CancellationToken ct) { return _func(std::move(ct)); }

}  // namespace cb::core
