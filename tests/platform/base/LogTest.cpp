// The log's captures: a process capture takes every thread's lines; a capture of one thread takes
// only that thread's, ahead of any process capture, and captures on several threads that start
// and end crosswise leave the process sink as it was.
#include "platform/base/Log.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace cb::log {
namespace {

using Scope = LogCapture::Scope;

TEST(Log, AProcessCaptureTakesLinesOfOtherThreads) {
    LogCapture capture;
    std::thread([] { Warning("[Worker] from another thread"); }).join();
    EXPECT_EQ(capture.Count(Level::Warning, "from another thread"), 1);
}

TEST(Log, TheInnermostCaptureOfAThreadTakesItsLinesUntilItEnds) {
    LogCapture process;
    {
        LogCapture outer(Scope::ThisThread);
        {
            LogCapture inner(Scope::ThisThread);
            Error("[Reader] inner");
            EXPECT_EQ(inner.Count(Level::Error, "inner"), 1);
        }
        Warning("[Reader] outer");
        EXPECT_FALSE(outer.Contains("inner"));
        EXPECT_EQ(outer.Count(Level::Warning, "outer"), 1);
    }
    EXPECT_TRUE(process.Entries().empty());
    Info("[Reader] after");
    EXPECT_EQ(process.Count(Level::Info, "after"), 1);
}

TEST(Log, ThreadCapturesEndingCrosswiseKeepTheirOwnLinesAndTheProcessSink) {
    // First starts, second starts, first ends, second ends: process-wide sinks swapped in this
    // order would leave the first (destroyed) capture as the sink.
    std::mutex mutex;
    std::condition_variable changed;
    int step = 0;
    auto waitFor = [&](int wanted) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return step >= wanted; });
    };
    auto advance = [&] {
        const std::scoped_lock lock(mutex);
        ++step;
        changed.notify_all();
    };
    std::vector<Entry> first, second;
    std::thread a([&] {
        LogCapture capture(Scope::ThisThread);
        advance();  // 1
        waitFor(2);
        Warning("[First] line");
        first = capture.Entries();
    });
    std::thread b([&] {
        waitFor(1);
        LogCapture capture(Scope::ThisThread);
        advance();  // 2
        a.join();
        Warning("[Second] line");
        second = capture.Entries();
    });
    b.join();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].Message, "[First] line");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].Message, "[Second] line");

    LogCapture process;
    Warning("[Main] after");
    EXPECT_EQ(process.Count(Level::Warning, "after"), 1);
}

}  // namespace
}  // namespace cb::log
