#pragma once
// A frame loop at 60 frames per second driven by a virtual clock; its scheduler is the current
// one while the fixture lives.

#include <gtest/gtest.h>

#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"

namespace cb::platform::async::test {

class LoopTest : public ::testing::Test {
protected:
    loop::FrameLoop loop{60};
    loop::VirtualClock clock{loop};
};

}  // namespace cb::platform::async::test
