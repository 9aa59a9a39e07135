// The static access point: bound values are read back, reset leaves nothing behind, an owning
// point destroys what it held, and a read that needs a bound value fails naming the point.
#include "platform/base/StaticAccessPoint.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace cb {
namespace {

struct Port {
    int value = 0;
};

using PortPoint = StaticAccessPoint<"Test.Port", Port*>;
using OtherPoint = StaticAccessPoint<"Test.Other", Port*>;
using FunctionPoint = StaticAccessPoint<"Test.Function", std::function<int()>>;

// Counts its destruction, to see what an owning point does with what it held.
struct Owned {
    // Keeps a reference to the test's counter, so the count can be read after the object itself is
    // gone.
    explicit Owned(int& destroyed) : destroyed_(destroyed) {}
    ~Owned() { ++destroyed_; }
    int& destroyed_;
};
using OwningPoint = StaticAccessPoint<"Test.Owning", std::unique_ptr<Owned>>;

// A record of ports, each of which may be empty.
struct Ports {
    // Null or an empty function marks a port that nobody supplied; the record as a whole can still
    // be bound.
    Port* Target = nullptr;
    std::function<int()> Count;
};
using PortsPoint = PortsAccessPoint<"Test.Ports", Ports>;

// The points are static and outlive a single test, so a value left bound would be seen by the next
// one. The first test, for example, starts by expecting PortPoint to be unbound.
class StaticAccessPointTest : public ::testing::Test {
protected:
    // Runs after each test body, also when a fatal assertion ended it early. A new point used in
    // these tests needs its own Reset here.
    void TearDown() override {
        PortPoint::Reset();
        OtherPoint::Reset();
        FunctionPoint::Reset();
        OwningPoint::Reset();
        PortsPoint::Reset();
    }
};

TEST_F(StaticAccessPointTest, BindReadAndResetAndEachNameIsItsOwnSlot) {
    EXPECT_FALSE(PortPoint::IsBound());
    EXPECT_EQ(PortPoint::Get(), nullptr);
    Port port{7};
    PortPoint::Bind(&port);
    EXPECT_TRUE(PortPoint::IsBound());
    EXPECT_EQ(PortPoint::Get()->value, 7);
    EXPECT_EQ(PortPoint::Required(), &port);
    EXPECT_FALSE(OtherPoint::IsBound()) << "another name, another slot, though the value type is the same";
    PortPoint::Reset();
    EXPECT_FALSE(PortPoint::IsBound());
    PortPoint::Bind(&port);
    // Whether a point is bound is judged by the value it holds, not by whether Bind was called, so
    // a null pointer counts as unbound.
    PortPoint::Bind(nullptr);
    EXPECT_FALSE(PortPoint::IsBound()) << "binding the empty value unbinds";
}

TEST_F(StaticAccessPointTest, ARequiredReadUnboundThrowsNamingThePoint) {
    // The exception is caught by hand because EXPECT_THROW would not let the test read its text.
    // FAIL is reached only when Required returns.
    try {
        (void)FunctionPoint::Required();
        FAIL() << "an unbound required read must throw";
    } catch (const UnboundAccessPoint& error) {
        EXPECT_NE(std::string(error.what()).find("Test.Function"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(FunctionPoint::Get()) << "the plain read answers the empty value";
    FunctionPoint::Bind([] { return 3; });
    // The first parentheses read the point, the second call the function it holds.
    EXPECT_EQ(FunctionPoint::Required()(), 3);
}

TEST_F(StaticAccessPointTest, AnOwningPointDestroysWhatItHeldOnRebindAndReset) {
    int destroyed = 0;
    OwningPoint::Bind(std::make_unique<Owned>(destroyed));
    // The second Bind destroys the first object, which brings the count to 1; Reset then destroys
    // the second and brings it to 2.
    OwningPoint::Bind(std::make_unique<Owned>(destroyed));
    EXPECT_EQ(destroyed, 1);
    OwningPoint::Reset();
    EXPECT_EQ(destroyed, 2);
    // Passes because UnboundAccessPoint is a kind of std::logic_error, so callers may catch either
    // type.
    EXPECT_THROW((void)OwningPoint::Required(), std::logic_error);
}

TEST_F(StaticAccessPointTest, ExchangeHandsBackTheEarlierValueWithTheNewOneInPlace) {
    int destroyed = 0;
    EXPECT_EQ(OwningPoint::Exchange(std::make_unique<Owned>(destroyed)), nullptr) << "nothing was bound";
    // Only observes the object: the point still owns it until the next Exchange hands it over.
    Owned* first = OwningPoint::Get().get();
    std::unique_ptr<Owned> earlier = OwningPoint::Exchange(std::make_unique<Owned>(destroyed));
    EXPECT_EQ(earlier.get(), first);
    EXPECT_EQ(destroyed, 0) << "the earlier value is the caller's to finish";
    EXPECT_TRUE(OwningPoint::IsBound());
    // The addresses are sure to differ only while the first object is still alive in earlier. Once
    // it is freed, an allocator may reuse its address, so this check must stay above the reset.
    EXPECT_NE(OwningPoint::Get().get(), first);
    earlier.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(StaticAccessPointTest, APortsPointReadsTheBoundRecordOrOneWithEveryPortEmpty) {
    EXPECT_FALSE(PortsPoint::IsBound());
    // Reading is allowed with nothing bound, so a caller tests the single port it needs and not
    // the record.
    EXPECT_EQ(PortsPoint::BoundOrEmpty().Target, nullptr);
    EXPECT_FALSE(PortsPoint::BoundOrEmpty().Count);
    Port port{4};
    PortsPoint::Bind(Ports{&port, [] { return 9; }});
    EXPECT_TRUE(PortsPoint::IsBound());
    EXPECT_EQ(PortsPoint::BoundOrEmpty().Target, &port);
    EXPECT_EQ(PortsPoint::BoundOrEmpty().Count(), 9);
    // Bound whole: a second record replaces the first, ports it leaves empty included.
    PortsPoint::Bind(Ports{nullptr, [] { return 1; }});
    EXPECT_EQ(PortsPoint::BoundOrEmpty().Target, nullptr);
    // Required is read through -> and throws when no record is bound, where BoundOrEmpty answers
    // an empty one. The 1 comes from the second record; the first would give 9.
    EXPECT_EQ(PortsPoint::Required()->Count(), 1);
    PortsPoint::Reset();
    EXPECT_FALSE(PortsPoint::BoundOrEmpty().Count);
    EXPECT_THROW((void)PortsPoint::Required(), UnboundAccessPoint);
}

}  // namespace
}  // namespace cb
