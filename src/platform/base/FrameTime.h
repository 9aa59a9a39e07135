#pragma once
// The time of one frame of the frame loop, as every per-frame callback sees it. The frame loop
// fills it from a real clock in the program and from a virtual clock in tests.

#include <cstdint>

namespace cb {

struct FrameTime {
    int64_t FrameCount = 0;         // frames completed before this one
    double Time = 0.0;              // scaled seconds since start (stops while paused, follows TimeScale)
    double UnscaledTime = 0.0;      // seconds since start, ignoring TimeScale
    double RealTime = 0.0;          // monotonic real seconds, also advancing while paused
    float DeltaTime = 0.0f;         // scaled seconds since the previous frame
    float UnscaledDeltaTime = 0.0f; // unscaled seconds since the previous frame
    float TimeScale = 1.0f;
    float FixedDeltaTime = 0.02f;   // the fixed simulation step
};

}  // namespace cb
