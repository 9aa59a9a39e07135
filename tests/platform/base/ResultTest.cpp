// The result shape: success carries the value and no kind; every failure carries a kind and a
// text (never an empty one, never the kind None), and a failure handed on keeps both.
#include "platform/base/Result.h"

#include <gtest/gtest.h>

#include <string>

namespace cb {
namespace {

TEST(Result, SuccessCarriesTheValueAndNoError) {
    const auto ok = Result<int>::Success(7);
    EXPECT_TRUE(ok.Ok());
    EXPECT_EQ(ok.Value, 7);
    EXPECT_EQ(ok.Kind, ErrorKind::None);
    EXPECT_TRUE(ok.Error.empty());
    EXPECT_TRUE(Result<void>::Success().Ok());
}

TEST(Result, AFailureAlwaysHasAKindAndAText) {
    struct Case {
        ErrorKind kind;
        std::string text;
        ErrorKind expectedKind;
        std::string expectedText;
    };
    const Case cases[] = {
        {ErrorKind::NotFound, "no such card", ErrorKind::NotFound, "no such card"},
        {ErrorKind::Io, "", ErrorKind::Io, "failed"},                         // no text: "failed"
        {ErrorKind::None, "lost kind", ErrorKind::Internal, "lost kind"},     // no kind: a fault of ours
        {ErrorKind::Cancelled, "stopped", ErrorKind::Cancelled, "stopped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.kind)) + " '" + c.text + "'");
        const auto value = Result<int>::Failure(c.kind, c.text);
        EXPECT_FALSE(value.Ok());
        EXPECT_EQ(value.Kind, c.expectedKind);
        EXPECT_EQ(value.Error, c.expectedText);
        const auto none = Result<void>::Failure(c.kind, c.text);
        EXPECT_FALSE(none.Ok());
        EXPECT_EQ(none.Kind, c.expectedKind);
        EXPECT_EQ(none.Error, c.expectedText);
    }
    // The text-only form is a failure of reading input.
    const auto unread = Result<int>::Failure("not a number");
    EXPECT_EQ(unread.Kind, ErrorKind::InvalidInput);
    EXPECT_EQ(Result<void>::Failure("").Error, "failed");
}

TEST(Result, AFailureHandedOnKeepsItsKindAndText) {
    const auto inner = Result<std::string>::Failure(ErrorKind::Unavailable, "the tables are not loaded");
    const auto outer = Result<int>::FailureOf(inner);
    EXPECT_FALSE(outer.Ok());
    EXPECT_EQ(outer.Kind, ErrorKind::Unavailable);
    EXPECT_EQ(outer.Error, "the tables are not loaded");
    const auto asVoid = Result<void>::FailureOf(outer);
    EXPECT_EQ(asVoid.Kind, ErrorKind::Unavailable);
    EXPECT_EQ(ToString(asVoid.Kind), "Unavailable");
}

}  // namespace
}  // namespace cb
