#pragma once
// A first-in first-out queue of jobs. It only holds them: whoever owns it pops the front job,
// awaits it, and pops the next, so that queued work runs strictly one job after another. It
// never runs a job itself; jobs dropped by Clear are never run.
//
// The jobs sit in a ring that only grows: once it has held the most jobs queued at one time,
// pushing and popping allocate nothing (a battle pushes and pops a job for every behaviour).

#include <cstdint>
#include <memory>
#include <vector>

#include "core/jobs/IJob.h"

namespace cb::core {

class JobSerializer {
public:
    JobSerializer() = default;
    JobSerializer(const JobSerializer&) = delete;
    JobSerializer& operator=(const JobSerializer&) = delete;

    int32_t Count() const noexcept { return static_cast<int32_t>(count_); }
    // Appends the job at the back. A missing job is a caller fault (std::invalid_argument).
    void Push(std::unique_ptr<IJob> job);
    // Removes and gives the front job; nullptr when the queue is empty.
    std::unique_ptr<IJob> Pop();
    void Clear() noexcept;

private:
    void Grow();

    std::vector<std::unique_ptr<IJob>> _jobQueue;  // the ring; its size is the capacity
    size_t head_ = 0;                              // index of the front job
    size_t count_ = 0;
};

}  // namespace cb::core
