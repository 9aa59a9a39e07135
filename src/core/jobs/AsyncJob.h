#pragma once
// A job made from a function: ExecuteAsync calls the function with its token and gives back
// the function's task unchanged, so its failure or cancellation reaches whoever awaits it.

#include <functional>

#include "core/jobs/IJob.h"

namespace cb::core {

class AsyncJob final : public IJob {
public:
    using Function = std::function<platform::async::Task<void>(platform::async::CancellationToken)>;

    // A missing function is a caller fault (std::invalid_argument naming "func").
    explicit AsyncJob(Function func);

    platform::async::Task<void> ExecuteAsync(const platform::async::CancellationToken& ct) override;

private:
    Function _func;
};

}  // namespace cb::core
