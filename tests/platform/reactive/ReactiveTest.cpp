/*
 * Checks the delivery and lifetime rules of subjects, properties, commands and disposable groups.
 * The tests subscribe lambdas that record what reaches them, push values in, and compare the
 * record with an exact sequence, so order counts as much as content. Several callbacks change the
 * very object that is calling them: they dispose, subscribe, push again or destroy the subject.
 * Errors thrown by subscribers are observed through a log capture, because they do not reach the
 * caller of OnNext or SetValue.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/reactive/CompositeDisposable.h"
#include "platform/reactive/ReactiveCommand.h"
#include "platform/reactive/ReactiveProperty.h"
#include "platform/reactive/Subject.h"

namespace cb::platform::reactive::test {
namespace {

TEST(SubjectTest, DeliversInSubscriptionOrderUntilDisposed) {
    Subject<int> subject;
    std::vector<std::string> seen;
    auto a = subject.Subscribe([&](const int& v) { seen.push_back("a" + std::to_string(v)); });
    auto b = subject.Subscribe([&](const int& v) { seen.push_back("b" + std::to_string(v)); });
    subject.OnNext(1);
    a.Dispose();
    subject.OnNext(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1", "b2"}));
    EXPECT_TRUE(subject.HasObservers());
    b.Dispose();
    EXPECT_FALSE(subject.HasObservers());
}

TEST(SubjectTest, AThrowingSubscriberIsLoggedAndDoesNotStopTheOthers) {
    // The capture has to exist before the first OnNext, or the errors would be logged unseen.
    log::LogCapture capture;
    Subject<int> subject;
    int got = 0;
    auto bad = subject.Subscribe([](const int&) { throw std::runtime_error("subscriber broke"); });
    auto good = subject.Subscribe([&](const int& v) { got += v; });
    subject.OnNext(3);
    subject.OnNext(4);
    EXPECT_EQ(got, 7);
    // Two errors for two values: a subscriber that throws stays subscribed and is called again for
    // the next value.
    EXPECT_EQ(capture.Count(log::Level::Error, "[Subject] A subscriber failed: subscriber broke"), 2);
}

TEST(SubjectTest, SubscribeAndUnsubscribeDuringDeliveryAreSafe) {
    Subject<int> subject;
    std::vector<std::string> seen;
    // Filled from inside the callback and kept out here, so the new subscription outlives the call
    // that made it.
    std::optional<Subscription> added;
    Subscription later;
    // The lambda refers to the variable it is about to initialise. That works because a plain
    // subject calls nobody during Subscribe: the callback first runs at OnNext(1), when both this
    // and the later subscription have been assigned.
    Subscription first = subject.Subscribe([&](const int& v) {
        seen.push_back("first" + std::to_string(v));
        first.Dispose();  // itself, while running
        later.Dispose();  // a later one: it gets nothing more, not even this value
        if (!added) added = subject.Subscribe([&](const int& w) { seen.push_back("added" + std::to_string(w)); });
    });
    later = subject.Subscribe([&](const int& v) { seen.push_back("later" + std::to_string(v)); });
    subject.OnNext(1);
    subject.OnNext(2);
    // OnNext(1) reaches the first subscriber, which ends itself and the later one and adds a
    // third. The third does not get the value being delivered, so its first entry is for 2.
    EXPECT_EQ(seen, (std::vector<std::string>{"first1", "added2"}));
}

TEST(SubjectTest, NestedOnNextAndDestroyingTheSubjectDuringDelivery) {
    auto subject = std::make_unique<Subject<int>>();
    std::vector<int> seen;
    auto a = subject->Subscribe([&](const int& v) {
        seen.push_back(v);
        if (v == 1) subject->OnNext(2);
    });
    auto b = subject->Subscribe([&](const int& v) {
        seen.push_back(v * 10);
        // Frees the subject while its own OnNext is still on the stack, so delivery must not touch
        // the subject's members once this callback returns.
        if (v == 1) subject.reset();
    });
    subject->OnNext(1);
    // Nested delivery runs depth first. The first subscriber records 1 and pushes 2, which both
    // subscribers receive in full (2, 20) before the outer delivery goes on to hand 1 to the
    // second (10).
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 20, 10}));
    EXPECT_EQ(subject, nullptr);
    a.Dispose();  // the subject is gone: nothing happens
}

TEST(SubjectTest, CompletionEndsSubscriptionsAndLateSubscribersAreToldAtOnce) {
    Subject<std::string> subject;
    std::vector<std::string> seen;
    auto a = subject.Subscribe([&](const std::string& v) { seen.push_back(v); }, [&] { seen.push_back("done a"); });
    subject.OnNext("x");
    subject.OnCompleted();
    subject.OnNext("ignored");
    subject.OnCompleted();
    // On a completed subject the completion callback runs inside Subscribe, and the subscription
    // returned is already inactive.
    auto late = subject.Subscribe([&](const std::string& v) { seen.push_back(v); }, [&] { seen.push_back("done late"); });
    EXPECT_EQ(seen, (std::vector<std::string>{"x", "done a", "done late"}));
    EXPECT_FALSE(subject.HasObservers());
    EXPECT_FALSE(late.IsActive());
}

TEST(SubjectTest, DisposedSubjectDeliversNothing) {
    Subject<int> subject;
    int calls = 0;
    auto a = subject.Subscribe([&](const int&) { ++calls; });
    subject.Dispose();
    subject.OnNext(1);
    // Subscribing to a disposed subject is allowed and does not throw; the callback is just never
    // called.
    auto b = subject.Subscribe([&](const int&) { ++calls; });
    subject.OnNext(2);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(subject.IsDisposed());
}

TEST(ReactivePropertyTest, SubscribeGetsCurrentValueThenDistinctChanges) {
    ReactiveProperty<int> property(5);
    std::vector<int> seen;
    auto sub = property.Subscribe([&](const int& v) { seen.push_back(v); });
    property.SetValue(5);
    property.SetValue(6);
    property.SetValue(6);
    property.SetValue(5);
    property.SetValueAndForceNotify(5);
    // The first 5 arrives on subscribing. Setting 5 again is skipped as equal, 6 is delivered
    // once, then 5 as a change, and the forced call delivers 5 although nothing changed.
    EXPECT_EQ(seen, (std::vector<int>{5, 6, 5, 5}));
    EXPECT_EQ(property.Value(), 5);
}

TEST(ReactivePropertyTest, EachSubscriberSeesTheValueAsItWasSet) {
    ReactiveProperty<std::string> property("a");
    std::vector<std::string> seen;
    auto first = property.Subscribe([&](const std::string& v) {
        // The nested set notifies this callback again with "c", where the condition fails, so the
        // recursion ends after one level.
        if (v == "b") property.SetValue("c");
    });
    auto second = property.Subscribe([&](const std::string& v) { seen.push_back(v); });
    property.SetValue("b");
    // The second subscriber sees "c" before "b": the nested set finishes its round first, and the
    // outer round then still hands over the "b" it was started with, not the current value. The
    // last value a subscriber receives is therefore not always what Value() returns.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(property.Value(), "c");
}

TEST(ReactivePropertyTest, ThrowingOnTheInitialValueIsLoggedAndStillSubscribes) {
    log::LogCapture capture;
    ReactiveProperty<int> property(1);
    int calls = 0;
    auto sub = property.Subscribe([&](const int&) {
        ++calls;
        throw std::runtime_error("initial");
    });
    property.SetValue(2);
    // One call for the initial value and one for 2: throwing inside Subscribe neither escapes to
    // the caller nor drops the subscription.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(capture.Count(log::Level::Error, "[Subject]"), 2);
}

TEST(ReactiveCommandTest, ExecutesOnlyWhenItCan) {
    ReactiveCommand<> command;
    int runs = 0;
    auto sub = command.Subscribe([&](const Unit&) { ++runs; });
    EXPECT_TRUE(command.Execute());
    command.CanExecute().SetValue(false);
    EXPECT_FALSE(command.Execute());
    command.CanExecute().SetValue(true);
    EXPECT_TRUE(command.Execute());
    // The refused Execute in the middle did not reach the subscriber, so its false result means
    // nothing ran.
    EXPECT_EQ(runs, 2);
    command.Dispose();
    EXPECT_FALSE(command.Execute());
    // Disposing also turns the flag off, and the flag can still be read afterwards.
    EXPECT_FALSE(command.CanExecute().Value());
}

TEST(ReactiveCommandTest, ParameterReachesSubscribers) {
    ReactiveCommand<std::string> command(true);
    std::string got;
    auto sub = command.Subscribe([&](const std::string& v) { got = v; });
    command.Execute("go");
    EXPECT_EQ(got, "go");
}

TEST(CompositeDisposableTest, DisposeEndsMembersInOrderAndLateAddsAtOnce) {
    Subject<int> subject;
    std::vector<std::string> ended;
    int calls = 0;
    CompositeDisposable group;
    group.Add(subject.Subscribe([&](const int&) { ++calls; }));
    // A group takes plain callables as well as subscriptions; a callable is run once when its turn
    // to be disposed comes.
    group.Add([&] { ended.push_back("first"); });
    group.Add([&] { ended.push_back("second"); });
    EXPECT_EQ(group.Count(), 3u);
    subject.OnNext(1);
    group.Dispose();
    subject.OnNext(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ended, (std::vector<std::string>{"first", "second"}));
    // Once the group is disposed an added member is ended on the spot and not stored, which is why
    // the count stays 0 and the second Dispose adds nothing to the list.
    group.Add([&] { ended.push_back("late"); });
    EXPECT_EQ(ended.back(), "late");
    EXPECT_EQ(group.Count(), 0u);
    group.Dispose();
    EXPECT_EQ(ended.size(), 3u);
}

TEST(CompositeDisposableTest, ClearKeepsTheGroupUsableAndDestructionDisposes) {
    // Declared outside the block because the group's destructor still writes to it.
    int ended = 0;
    {
        CompositeDisposable group;
        group.Add([&] { ++ended; });
        group.Clear();
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(group.IsDisposed());
        group.Add([&] { ++ended; });
        // Clear ended the first member but left the group open, so this one is held until the
        // closing brace destroys the group and brings the count to 2.
        EXPECT_EQ(ended, 1);
    }
    EXPECT_EQ(ended, 2);
}

}  // namespace
}  // namespace cb::platform::reactive::test
