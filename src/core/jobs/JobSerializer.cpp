#include "core/jobs/JobSerializer.h"

#include <stdexcept>
#include <utility>

namespace cb::core {

void JobSerializer::Push(std::unique_ptr<IJob> job) {
    if (!job) throw std::invalid_argument("job");
    _jobQueue.push_back(std::move(job));
}

std::unique_ptr<IJob> JobSerializer::Pop() {
    if (_jobQueue.empty()) return nullptr;
    std::unique_ptr<IJob> job = std::move(_jobQueue.front());
    _jobQueue.pop_front();
    return job;
}

}  // namespace cb::core
