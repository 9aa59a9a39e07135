/*
 * A ring buffer of owned jobs: head_ marks the front and count_ the length, and indices wrap at
 * the vector's size.
 */
#include "core/jobs/JobSerializer.h"

#include <stdexcept>
#include <utility>

namespace cb::core {

void JobSerializer::Push(std::unique_ptr<IJob> job) {
    if (!job) throw std::invalid_argument("job");
    // Growing first also keeps the modulo below from dividing by zero on the first push.
    if (count_ == _jobQueue.size()) Grow();
    // With head_ 14, count_ 3 and 16 slots, the job goes to slot 17 % 16 = 1.
    _jobQueue[(head_ + count_) % _jobQueue.size()] = std::move(job);
    ++count_;
}

std::unique_ptr<IJob> JobSerializer::Pop() {
    if (count_ == 0) return nullptr;
    std::unique_ptr<IJob> job = std::move(_jobQueue[head_]);
    head_ = (head_ + 1) % _jobQueue.size();
    --count_;
    return job;
}

void JobSerializer::Clear() noexcept {
    // Destroys the waiting jobs but keeps the capacity.
    for (size_t i = 0; i < count_; ++i) _jobQueue[(head_ + i) % _jobQueue.size()].reset();
    head_ = 0;
    count_ = 0;
}

void JobSerializer::Grow() {
    // Lays the ring out again from its front, twice as large.
    std::vector<std::unique_ptr<IJob>> grown(_jobQueue.empty() ? 16 : _jobQueue.size() * 2);
    for (size_t i = 0; i < count_; ++i) grown[i] = std::move(_jobQueue[(head_ + i) % _jobQueue.size()]);
    _jobQueue = std::move(grown);
    head_ = 0;
}

}  // namespace cb::core
