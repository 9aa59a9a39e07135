// The result shape: success carries the value and no kind; every failure carries a kind and a
// text (never an empty one, never the kind None), and a failure handed on keeps both.
#include "platform/base/Result.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <string_view>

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

// A detail with its own success rule, like a server's answer: a 2xx status.
struct AnswerDetail {
    int Status = 0;
    bool IsSuccess() const { return Status >= 200 && Status <= 299; }
};
// A detail that only adds data.
struct NoteDetail {
    std::string Note;
};

template <class R>
concept CanSucceedBare = requires { R::Success(); };
template <class R, class V>
concept CanSucceedWith = requires(V v) { R::Success(v); };

TEST(Result, ADetailWithItsOwnSuccessRuleHasTheLastWordOnOk) {
    struct Case {
        int status;
        ErrorKind kind;
        bool ok;
    };
    const Case cases[] = {
        {200, ErrorKind::None, true},
        {0, ErrorKind::None, false},    // an answer never filled in is no success, whatever Kind says
        {500, ErrorKind::None, false},  // a failed answer whose kind nobody set is no success either
        {200, ErrorKind::Server, false},  // a kind set says failed even on a 2xx
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + std::string(ToString(c.kind)));
        Result<int, AnswerDetail> typed;
        typed.Status = c.status;
        typed.Kind = c.kind;
        EXPECT_EQ(typed.Ok(), c.ok);
        Result<void, AnswerDetail> plain;
        plain.Status = c.status;
        plain.Kind = c.kind;
        EXPECT_EQ(plain.Ok(), c.ok);
    }
    // Where the detail decides, a bare Success() would not be Ok, so there is none to call.
    static_assert(!CanSucceedWith<Result<int, AnswerDetail>, int>);
    static_assert(!CanSucceedBare<Result<void, AnswerDetail>>);
    static_assert(CanSucceedWith<Result<int, NoteDetail>, int>);
    static_assert(CanSucceedBare<Result<void, NoteDetail>>);
    // A detail without a rule leaves Ok() to Kind alone.
    EXPECT_TRUE((Result<int, NoteDetail>::Success(1).Ok()));
    EXPECT_FALSE((Result<int, NoteDetail>::Failure(ErrorKind::Network, "down").Ok()));
}

TEST(Result, FailingKeepsTheDetailAndTheValuelessPartCarriesKindTextAndDetail) {
    Result<int, NoteDetail> typed;
    typed.Note = "status 409";
    typed.Value = 3;
    typed.Fail(ErrorKind::Conflict, "");
    EXPECT_EQ(typed.Kind, ErrorKind::Conflict);
    EXPECT_EQ(typed.Error, "failed");
    EXPECT_EQ(typed.Note, "status 409");

    // Handing on the value-less part (what a gate does with a typed answer) keeps all but Value.
    const Result<void, NoteDetail> plain = typed;
    EXPECT_FALSE(plain.Ok());
    EXPECT_EQ(plain.Kind, ErrorKind::Conflict);
    EXPECT_EQ(plain.Note, "status 409");
    // And a failure handed on across details keeps kind and text.
    const auto across = Result<std::string>::FailureOf(typed);
    EXPECT_EQ(across.Kind, ErrorKind::Conflict);
    EXPECT_EQ(across.Error, "failed");
}

TEST(Result, EveryKindHasItsOwnName) {
    const ErrorKind kinds[] = {ErrorKind::None,     ErrorKind::InvalidInput, ErrorKind::NotFound, ErrorKind::Io,
                               ErrorKind::Cancelled, ErrorKind::Unavailable, ErrorKind::Internal, ErrorKind::Network,
                               ErrorKind::Server,   ErrorKind::Conflict};
    std::set<std::string_view> names;
    for (const ErrorKind kind : kinds) {
        EXPECT_FALSE(ToString(kind).empty()) << static_cast<int>(kind);
        names.insert(ToString(kind));
    }
    EXPECT_EQ(names.size(), std::size(kinds));
}

}  // namespace
}  // namespace cb
