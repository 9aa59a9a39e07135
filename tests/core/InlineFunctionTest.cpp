#include "core/common/InlineFunction.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

using cb::core::InlineFunction;

// Counts the live copies of a callable, so every copy, move and reset must leave the count right.
struct Tracked {
    explicit Tracked(int* live, int value = 0) : live(live), value(value) { ++*live; }
    Tracked(const Tracked& o) : live(o.live), value(o.value) { ++*live; }
    Tracked(Tracked&& o) noexcept : live(o.live), value(o.value) { ++*live; }
    ~Tracked() { --*live; }
    int operator()(int x) { return value += x; }
    int* live;
    int value;
};

// The same, too large for the in-place room and so kept on the heap.
struct BigTracked : Tracked {
    using Tracked::Tracked;
    std::array<char, 200> padding{};
};

using Fn = InlineFunction<int(int), 32>;

template <typename Callable>
void CheckLifetimes() {
    int live = 0;
    {
        Fn a = Callable(&live, 1);
        EXPECT_EQ(live, 1);
        Fn b = a;  // a copy owns its own state
        EXPECT_EQ(live, 2);
        EXPECT_EQ(a(10), 11);
        EXPECT_EQ(b(1), 2);
        Fn c = std::move(a);
        EXPECT_FALSE(a);  // NOLINT(bugprone-use-after-move): moved-from is empty
        EXPECT_EQ(live, 2);
        EXPECT_EQ(c(1), 12);
        b = c;
        EXPECT_EQ(live, 2);
        EXPECT_EQ(b(0), 12);
        b = b;  // NOLINT: self-assignment keeps the callable
        EXPECT_EQ(b(0), 12);
        c = nullptr;
        EXPECT_EQ(live, 1);
        EXPECT_TRUE(c == nullptr);
        a = std::move(b);
        EXPECT_EQ(live, 1);
        EXPECT_EQ(a(1), 13);
        a.swap(c);
        EXPECT_FALSE(a);
        EXPECT_EQ(c(1), 14);
    }
    EXPECT_EQ(live, 0);
}

TEST(InlineFunctionTest, SmallCallableKeepsItsStateThroughCopiesMovesAndResets) { CheckLifetimes<Tracked>(); }

TEST(InlineFunctionTest, LargeCallableOnTheHeapBehavesTheSame) { CheckLifetimes<BigTracked>(); }

TEST(InlineFunctionTest, EmptyFunctionsAreFalseAndThrowWhenCalled) {
    Fn empty;
    EXPECT_FALSE(empty);
    EXPECT_THROW(empty(1), std::bad_function_call);
    int (*none)(int) = nullptr;
    Fn fromNullPointer = none;
    EXPECT_FALSE(fromNullPointer);
    Fn fromPointer = +[](int x) { return x * 2; };
    EXPECT_EQ(fromPointer(4), 8);
    // Wrapping an empty wrapper stays empty, so "if (callback)" guards keep working.
    std::function<int(int)> emptyStd;
    Fn fromEmptyStd = emptyStd;
    EXPECT_FALSE(fromEmptyStd);
    InlineFunction<int(int), 64> fromEmptyInline = empty;
    EXPECT_FALSE(fromEmptyInline);
    Fn fromStd = std::function<int(int)>([](int x) { return x + 1; });
    EXPECT_EQ(fromStd(1), 2);
}

TEST(InlineFunctionTest, ArgumentsAreForwardedWithoutCopies) {
    InlineFunction<std::string(std::unique_ptr<std::string>), 16> take = [](std::unique_ptr<std::string> p) { return *p; };
    EXPECT_EQ(take(std::make_unique<std::string>("moved")), "moved");
    InlineFunction<void(std::string&), 16> append = [](std::string& s) { s += "!"; };
    std::string text = "hit";
    append(text);
    EXPECT_EQ(text, "hit!");
}

// Counts how it was made: built in place it is neither copied nor moved, wherever it lives.
struct MadeOnce {
    MadeOnce(int* copies, int base, int step) : copies(copies), value(base + step) {}
    MadeOnce(const MadeOnce& o) : copies(o.copies), value(o.value) { ++*copies; }
    MadeOnce(MadeOnce&& o) noexcept : copies(o.copies), value(o.value) { ++*copies; }
    int operator()(int x) const { return value + x; }
    int* copies;
    int value;
};

struct BigMadeOnce : MadeOnce {
    using MadeOnce::MadeOnce;
    std::array<char, 200> padding{};
};

template <typename Callable>
void CheckMadeInPlace() {
    int copies = 0;
    Fn f(std::in_place_type<Callable>, &copies, 40, 2);
    ASSERT_TRUE(f);
    EXPECT_EQ(copies, 0);
    EXPECT_EQ(f(1), 43);
    // Made in place, it is an ordinary function afterwards: copies and moves work as usual.
    Fn g = f;
    Fn h = std::move(f);
    EXPECT_EQ(g(0), 42);
    EXPECT_EQ(h(0), 42);
    EXPECT_FALSE(f);  // NOLINT(bugprone-use-after-move): moved-from is empty
}

TEST(InlineFunctionTest, CallableMadeInPlaceIsNeverCopiedOrMoved) {
    CheckMadeInPlace<MadeOnce>();
    CheckMadeInPlace<BigMadeOnce>();
}

TEST(InlineFunctionTest, CallableMadeInPlaceIsDestroyedOnce) {
    int live = 0;
    {
        Fn small(std::in_place_type<Tracked>, &live, 5);
        Fn big(std::in_place_type<BigTracked>, &live, 7);
        EXPECT_EQ(live, 2);
        EXPECT_EQ(small(1), 6);
        EXPECT_EQ(big(1), 8);
        small = nullptr;
        EXPECT_EQ(live, 1);
    }
    EXPECT_EQ(live, 0);
}

}  // namespace
