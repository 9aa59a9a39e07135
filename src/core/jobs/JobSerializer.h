#pragma once
// A first-in first-out queue of jobs. It only holds them: whoever owns it pops the front job,
// awaits it, and pops the next, so that queued work runs strictly one job after another. It
// never runs a job itself; jobs dropped by Clear are never run.

#include <cstdint>
#include <deque>
#include <memory>

#include "core/jobs/IJob.h"

namespace cb::core {

class JobSerializer {
public:
    JobSerializer() = default;
    JobSerializer(const JobSerializer&) = delete;
    JobSerializer& operator=(const JobSerializer&) = delete;

    int32_t Count() const noexcept { return static_cast<int32_t>(_jobQueue.size()); }
    // Appends the job at the back. A missing job is a caller fault (std::invalid_argument).
    void Push(std::unique_ptr<IJob> job);
    // Removes and gives the front job; nullptr when the queue is empty.
    std::unique_ptr<IJob> Pop();
    void Clear() noexcept { _jobQueue.clear(); }

private:
    std::deque<std::unique_ptr<IJob>> _jobQueue;
};

}  // namespace cb::core
