/*
 * Checks that a task nobody awaits still reports its failure. FireAndLog returns at once and logs
 * one error with file, line, member and exception when the task fails, while success and
 * cancellation stay silent. Both ways of naming the call site are covered: passed as arguments, or
 * taken from the source location. The small coroutines supply tasks that end later or at once, the
 * clock moves the later ones on, and the log capture shows the outcome. The final test checks the
 * string helpers without a loop.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/routines/TaskExtensions.h"
#include "platform/async/Async.h"
#include "platform/base/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"

namespace cb::core::test {
namespace {

// The message is taken by value, so it is kept in the coroutine frame and is still there after the
// suspension, when the caller's temporary is gone.
platform::async::Task<int> FailsLater(std::string message) {
    co_await platform::async::NextFrame();
    throw std::runtime_error(message);
}

// The tests cancel the token before they run the clock, so the delay ends by cancellation and not
// by running out.
platform::async::Task<void> CancelledLater(platform::async::CancellationToken token) { co_await platform::async::Delay(1.0, token); }

platform::async::Task<int> SucceedsLater() {
    co_await platform::async::NextFrame();
    co_return 3;
}

class FireAndLogTest : public ::testing::Test {
protected:
    // The loop comes first because the clock is bound to it. The capture is a member too, so it is
    // in place before a test body hands over a task.
    platform::loop::FrameLoop loop;
    platform::loop::VirtualClock clock{loop};
    log::LogCapture capture;
};

TEST_F(FireAndLogTest, FailureNamesFileLineAndMember) {
    TaskExtensions::FireAndLog(FailsLater("boom"), "Show", "/work/game/ui/popups/Popup.cs", 42);
    EXPECT_TRUE(capture.Entries().empty()) << "returns at once; the task runs on";
    clock.StepFrame();
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Severity, log::Level::Error);
    // The directories are cut from the path, and the exception's type and text follow on a second
    // line.
    EXPECT_EQ(entries[0].Message, "[FireAndLog] Popup.cs:42 (Show)\nstd::runtime_error: boom");
}

TEST_F(FireAndLogTest, BackslashPathsAndAnAlreadyFailedTask) {
    auto failed = platform::async::Task<void>::FromException(std::make_exception_ptr(std::invalid_argument("bad")));
    // Each doubled backslash in the literal is one separator, so the file name must be cut at
    // backslashes as well as slashes. The task has already failed, so the entry is there without
    // stepping a frame.
    TaskExtensions::FireAndLog(std::move(failed), "OnClick", "C:\\game\\Shop.cs", 7);
    EXPECT_TRUE(capture.Contains("[FireAndLog] Shop.cs:7 (OnClick)\nstd::invalid_argument: bad"));
}

TEST_F(FireAndLogTest, CancellationAndSuccessLogNothing) {
    platform::async::CancellationTokenSource source;
    TaskExtensions::FireAndLog(CancelledLater(source.Token()), "A", "a.cs", 1);
    TaskExtensions::FireAndLog(SucceedsLater(), "B", "b.cs", 2);
    TaskExtensions::FireAndLog(platform::async::Task<void>::CompletedTask(), "C", "c.cs", 3);
    TaskExtensions::FireAndLog(platform::async::Task<void>::FromCanceled(), "D", "d.cs", 4);
    // Cancelled before a frame has run, so the four tasks cover both quiet endings, cancellation
    // and success, each once as a later result and once as a finished task.
    source.Cancel();
    clock.RunUntilIdle();
    EXPECT_TRUE(capture.Entries().empty());
}

// A named function is needed because the member name comes from the enclosing function. Inside a
// TEST_F body that would be gtest's generated TestBody.
void CallingMember() { TaskExtensions::FireAndLog(FailsLater("from source location")); }

TEST_F(FireAndLogTest, CallSiteComesFromTheSourceLocation) {
    CallingMember();
    clock.StepFrame();
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It stops before the line number, which would change with edits to the file.
    EXPECT_EQ(entries[0].Message.rfind("[FireAndLog] TaskExtensionsTest.cpp:", 0), 0u) << entries[0].Message;
    EXPECT_NE(entries[0].Message.find(" (CallingMember)\nstd::runtime_error: from source location"), std::string::npos)
        << entries[0].Message;
}

void FiresQuietTasks(platform::async::CancellationToken token) {
    TaskExtensions::FireAndLog(CancelledLater(token));
    TaskExtensions::FireAndLog(SucceedsLater());
    TaskExtensions::FireAndLog(platform::async::Task<void>::FromCanceled());
}

TEST_F(FireAndLogTest, CancellationAndSuccessLogNothingFromTheSourceLocationEither) {
    platform::async::CancellationTokenSource source;
    FiresQuietTasks(source.Token());
    source.Cancel();
    clock.RunUntilIdle();
    EXPECT_TRUE(capture.Entries().empty());
}

platform::async::Task<int> SucceedsAtOnce() { co_return 4; }
// The unreachable co_return makes this function a coroutine. Without it the exception would leave
// the call directly instead of being stored in the task.
platform::async::Task<void> FailsAtOnce() {
    throw std::runtime_error("at once");
    co_return;
}

// A task already through when handed over: a success or a cancellation is let go without a word,
// a failure is still named by the call site.
TEST_F(FireAndLogTest, TasksAlreadyThroughFromTheSourceLocation) {
    TaskExtensions::FireAndLog(SucceedsAtOnce());
    TaskExtensions::FireAndLog(platform::async::Task<void>::CompletedTask());
    TaskExtensions::FireAndLog(platform::async::Task<void>::FromCanceled());
    EXPECT_TRUE(capture.Entries().empty());
    TaskExtensions::FireAndLog(FailsAtOnce());
    TaskExtensions::FireAndLog(platform::async::Task<void>::FromException(std::make_exception_ptr(std::invalid_argument("bad"))));
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NE(entries[0].Message.find("std::runtime_error: at once"), std::string::npos) << entries[0].Message;
    EXPECT_NE(entries[1].Message.find("std::invalid_argument: bad"), std::string::npos) << entries[1].Message;
    for (const auto& entry : entries) EXPECT_EQ(entry.Message.rfind("[FireAndLog] TaskExtensionsTest.cpp:", 0), 0u) << entry.Message;
}

TEST(TaskExtensionsNamesTest, MemberNameAndFileNamePart) {
    struct Case {
        const char* Signature;
        const char* Member;
    };
    // Return type, scopes, parameters, template arguments and a lambda suffix must all be
    // stripped. In "std::function<void(int)> cb::X::Make()" the first parenthesis belongs to the
    // return type, so cutting there would miss "Make"; in the lambda case the enclosing "Show" is
    // wanted.
    const Case cases[] = {
        {"void Show()", "Show"},
        {"void cb::ui::Popup::Show()", "Show"},
        {"cb::async::Task<int> cb::Shop::Buy(int, std::string)", "Buy"},
        {"std::function<void(int)> cb::X::Make()", "Make"},
        {"T cb::Cache::Get<T>(int) [with T = int]", "Get"},
        {"cb::Popup::Show()::<lambda()>", "Show"},
        {"const char* cb::Name(int&)", "Name"},
    };
    for (const auto& c : cases) EXPECT_EQ(TaskExtensions::MemberName(c.Signature), c.Member) << c.Signature;
    // The cut is after the last separator of either kind: "a/b\c.cs" gives "c.cs", a name without
    // separators stays whole, and a trailing separator leaves an empty string.
    EXPECT_EQ(TaskExtensions::FileNamePart("a/b\\c.cs"), "c.cs");
    EXPECT_EQ(TaskExtensions::FileNamePart("plain.cs"), "plain.cs");
    EXPECT_EQ(TaskExtensions::FileNamePart("dir/"), "");
}

}  // namespace
}  // namespace cb::core::test
