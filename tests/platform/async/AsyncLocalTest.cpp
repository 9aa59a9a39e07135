/*
 * Checks that an AsyncLocal value belongs to a chain of coroutine calls and not to the thread they
 * share: a callee starts with its caller's value, and what it sets stays out of the caller. Parent
 * and Child write what they read into one trace, while `clock` steps the frames that carry them
 * past NextFrame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoopFixture.h"
#include "platform/async/Async.h"

namespace cb::platform::async::test {
namespace {

using AsyncLocalTest = LoopTest;

AsyncLocal<std::string>& RequestId() {
    static AsyncLocal<std::string> local;
    return local;
}

Task<void> Child(std::vector<std::string>& seen, std::string name) {
    // Runs inside the call itself, before the first wait, so it still sees the value Parent has
    // just set.
    seen.push_back(name + " starts with " + RequestId().Value());
    RequestId().SetValue(name);
    co_await NextFrame();
    seen.push_back(name + " resumes with " + RequestId().Value());
}

Task<void> Parent(std::vector<std::string>& seen, std::string name) {
    RequestId().SetValue(name);
    auto child = Child(seen, name + ".child");
    // The child has set its own value and is suspended by now; Parent must get its own back as
    // soon as the call returns.
    seen.push_back(name + " after starting child: " + RequestId().Value());
    co_await NextFrame();
    seen.push_back(name + " resumes with " + RequestId().Value());
    co_await child;
    seen.push_back(name + " after child: " + RequestId().Value());
}

TEST_F(AsyncLocalTest, EachCallChainKeepsItsOwnValueAcrossWaits) {
    std::vector<std::string> seen;
    RequestId().SetValue("root");
    auto a = Parent(seen, "A");
    auto b = Parent(seen, "B");
    EXPECT_EQ(RequestId().Value(), "root") << "the tasks' values never leak to their caller";
    clock.StepFrames(2);
    EXPECT_TRUE(a.IsCompleted() && b.IsCompleted());
    EXPECT_EQ(RequestId().Value(), "root");
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "A.child starts with A",
                        "A after starting child: A",
                        "B.child starts with B",
                        "B after starting child: B",
                        "A.child resumes with A.child",
                        "A resumes with A",
                        "A after child: A",  // the child finished earlier in this frame
                        "B.child resumes with B.child",
                        "B resumes with B",
                        "B after child: B",
                    }));
    // The local is static, so "root" would otherwise remain for later tests.
    RequestId().SetValue("");
}

TEST(AsyncLocalPlainTest, UnsetValueIsTheDefault) {
    AsyncLocal<int> local;
    EXPECT_EQ(local.Value(), 0);
    local.SetValue(5);
    EXPECT_EQ(local.Value(), 5);
    local.SetValue(6);
    EXPECT_EQ(local.Value(), 6);
    AsyncLocal<int> other;
    EXPECT_EQ(other.Value(), 0);
    local.SetValue(0);
}

}  // namespace
}  // namespace cb::platform::async::test
