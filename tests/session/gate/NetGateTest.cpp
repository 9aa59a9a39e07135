// The gate's decisions over scripted answers: classification, re-login, kicks, popups, the
// reconnect loop with its waits and buttons, the guard, on a virtual clock with recording ports.

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include "fixtures/session/GateRecorders.h"
#include "session/gate/UINetReconnectView.h"
#include "net/common/ApiException.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/base/Log.h"

namespace cb::session {
namespace {

using testsession::ScriptedGateBackend;

// Builds an answer as the API clients would hand it to the gate. Without the envelope both
// ResponseStatus and ErrorInfo stay unset, which is how the tables below express an unsigned
// answer.
net::ApiResult Answer(int32_t status, std::string errorType = {}, bool envelope = true) {
    net::ApiResult result;
    result.StatusCode = status;
    if (envelope) {
        auto statusRecord = std::make_shared<net::ResponseStatus>();
        statusRecord->Code = status;
        statusRecord->Message = "status " + std::to_string(status);
        statusRecord->Timestamp = 1'767'225'600;
        result.ResponseStatus = statusRecord;
        auto error = std::make_shared<net::ErrorInfo>();
        error->ErrorType = std::move(errorType);
        // The error type is kept only outside 200 to 299, so Answer(200, "SESSION_INVALID") is a
        // plain success with no ErrorInfo. The typed test near the end relies on this when it
        // passes the same type for a 401 and a 200.
        if (status < 200 || status > 299) result.ErrorInfo = error;
    }
    return result;
}

// A call that answers from a script (the last answer repeats) and counts its invocations.
struct ScriptedCall {
    // Must hold at least one answer before the call runs, because front() on an empty deque is
    // undefined. With {401, 200} the first hit takes the 401 and removes it, and from the second
    // hit on the 200 stays and repeats.
    std::deque<net::ApiResult> Answers;
    int Hits = 0;

    // The returned callable captures this, so the ScriptedCall has to outlive every task started
    // from it. Tests therefore keep it as a named local and not as a temporary.
    NetGate::Call AsCall() {
        return [this]() {
            ++Hits;
            net::ApiResult answer = Answers.front();
            if (Answers.size() > 1) Answers.pop_front();
            return platform::async::Task<net::ApiResult>::FromResult(std::move(answer));
        };
    }
};

class NetGateTest : public ::testing::Test {
protected:
    // Takes the guard flag last and off by default, while RunAsync wants it right after the kind,
    // so take care with the order of the bools when calling the gate directly. The task is
    // returned unfinished and needs the pump to complete it.
    platform::async::Task<NetCallResult> Run(ScriptedCall& call, NetCallKind kind, bool recovery = true, bool reconnect = true,
                                   platform::async::CancellationToken ct = {}, bool guard = false) {
        return NetGate::RunAsync(call.AsCall(), kind, guard, recovery, reconnect, std::move(ct), "TestCall");
    }

    log::LogCapture logs;
    testsession::FramePump pump;
    testsession::GateRecorders ports;
    // A shorthand into ports, not a second backend. It has to stay declared after ports, since
    // members are initialised in declaration order.
    ScriptedGateBackend& backend = ports.Backend;
};

// Outcome and Block are judged separately. A 4xx with an envelope is a definitive reject, but the
// same status without one is Unknown, because nothing shows that the backend itself refused. An
// unsigned 401 still carries the Session block, so it can be Unknown and a session problem at
// once.
TEST(NetGateClassify, OutcomeAndBlockOfEachKindOfAnswer) {
    struct Case {
        const char* Name;
        int32_t Status;
        const char* ErrorType;
        bool Envelope;
        NetOutcome Outcome;
        NetBlock Block;
        ErrorKind Kind;
    };
    const Case cases[] = {
        {"2xx", 200, "", true, NetOutcome::Success, NetBlock::None, ErrorKind::None},
        {"409 unknown type", 409, "SOMETHING_ELSE", true, NetOutcome::DefinitiveReject, NetBlock::None, ErrorKind::Conflict},
        {"401 typed", 401, "SESSION_INVALID", true, NetOutcome::DefinitiveReject, NetBlock::Session, ErrorKind::Server},
        {"401 untyped", 401, "", true, NetOutcome::DefinitiveReject, NetBlock::Session, ErrorKind::Server},
        {"401 unsigned", 401, "", false, NetOutcome::Unknown, NetBlock::Session, ErrorKind::Server},
        {"400 unsigned", 400, "", false, NetOutcome::Unknown, NetBlock::None, ErrorKind::Server},
        {"503 maintenance", 503, "SERVER_UNDER_MAINTENANCE", true, NetOutcome::Unknown, NetBlock::Maintenance,
         ErrorKind::Unavailable},
        // A maintenance is Unavailable whatever status carried it.
        {"400 maintenance", 400, "SERVER_UNDER_MAINTENANCE", true, NetOutcome::DefinitiveReject, NetBlock::Maintenance,
         ErrorKind::Unavailable},
        {"500", 500, "INTERNAL_ERROR", true, NetOutcome::Unknown, NetBlock::None, ErrorKind::Server},
        {"0", 0, "", false, NetOutcome::Unknown, NetBlock::None, ErrorKind::Network},
        {"302", 302, "", true, NetOutcome::Unknown, NetBlock::None, ErrorKind::Server},
        {"superseded", 401, "SESSION_SUPERSEDED", true, NetOutcome::DefinitiveReject, NetBlock::Superseded, ErrorKind::Server},
        {"banned", 403, "USER_BANNED", true, NetOutcome::DefinitiveReject, NetBlock::Banned, ErrorKind::Server},
        {"skew", 401, "HMAC_TIMESTAMP_EXPIRED", true, NetOutcome::DefinitiveReject, NetBlock::ClockSkew, ErrorKind::Server},
    };
    for (const Case& c : cases) {
        const net::ApiResult raw = Answer(c.Status, c.ErrorType, c.Envelope);
        const NetCallResult result = NetGate::Classify(&raw, nullptr, {});
        EXPECT_EQ(result.Outcome, c.Outcome) << c.Name;
        EXPECT_EQ(result.Block, c.Block) << c.Name;
        EXPECT_EQ(result.StatusCode, c.Status) << c.Name;
        // The common vocabulary agrees with the verdict: Ok exactly on Success, a kind and a
        // text on every failure.
        EXPECT_EQ(result.Kind, c.Kind) << c.Name;
        EXPECT_EQ(result.Ok(), c.Outcome == NetOutcome::Success) << c.Name;
        EXPECT_EQ(result.Error.empty(), c.Outcome == NetOutcome::Success) << c.Name;
        // These three are optionals. They must be unset on success even though the scripted
        // envelope carries the message "status 200".
        if (c.Outcome == NetOutcome::Success) {
            EXPECT_FALSE(result.ErrorType || result.Message || result.ErrorBody) << c.Name;
        }
    }
}

// Covers the inputs where there is no readable answer: an exception in place of a result, neither
// of the two, and a result that carries an exception. The argument order is result, thrown
// exception, caller's token.
TEST(NetGateClassify, ThrownCallsCancellationsAndBrokenAnswers) {
    const auto thrown = std::make_exception_ptr(std::runtime_error("boom"));
    const NetCallResult threw = NetGate::Classify(nullptr, thrown, {});
    EXPECT_EQ(threw.Outcome, NetOutcome::Unknown);
    EXPECT_EQ(threw.ErrorType, "std::runtime_error");
    EXPECT_EQ(threw.Message, "boom");
    EXPECT_EQ(threw.StatusCode, 0);
    // The operations never throw, so one that did is a fault of ours; a thrown cancellation is not.
    EXPECT_EQ(threw.Kind, ErrorKind::Internal);
    EXPECT_EQ(threw.Error, "boom");
    const auto stopped = std::make_exception_ptr(platform::async::OperationCanceledException());
    // The token passed here is empty, so the Cancelled kind comes from the exception's type alone.
    EXPECT_EQ(NetGate::Classify(nullptr, stopped, {}).Kind, ErrorKind::Cancelled);

    // With neither a result nor an exception the verdict is still a failure. No error type is
    // invented for it, but Ok() must be false.
    const NetCallResult none = NetGate::Classify(nullptr, nullptr, {});
    EXPECT_EQ(none.Outcome, NetOutcome::Unknown);
    EXPECT_FALSE(none.ErrorType.has_value());
    EXPECT_FALSE(none.Ok());

    // A 4xx whose exception is a cancellation is Unknown only when the caller's token fired.
    platform::async::CancellationTokenSource source;
    net::ApiResult cancelled = Answer(499, "CANCELLED");
    // The 499 with an envelope would count as a definitive reject like other 4xx answers. The same
    // object is classified before and after Cancel(), so the token's state is the only thing that
    // changes the outcome from DefinitiveReject to Unknown.
    cancelled.Exception = std::make_exception_ptr(platform::async::OperationCanceledException(source.Token()));
    EXPECT_EQ(NetGate::Classify(&cancelled, nullptr, source.Token()).Outcome, NetOutcome::DefinitiveReject);
    source.Cancel();
    EXPECT_EQ(NetGate::Classify(&cancelled, nullptr, source.Token()).Outcome, NetOutcome::Unknown);
    EXPECT_EQ(NetGate::Classify(&cancelled, nullptr, source.Token()).Kind, ErrorKind::Cancelled);

    // An answer that arrived but could not be read: its message and the inner one.
    net::ApiResult unreadable = Answer(200);
    // The status is 200, yet the outcome has to be Unknown: the server answered, but the client
    // cannot tell what it said. The nested exception is joined to the outer message with " | " so
    // that the log keeps the real cause.
    unreadable.Exception = std::make_exception_ptr(
        net::ApiException("Could not read.", 200, std::make_exception_ptr(std::runtime_error("bad member"))));
    const NetCallResult broken = NetGate::Classify(&unreadable, nullptr, {});
    EXPECT_EQ(broken.Outcome, NetOutcome::Unknown);
    EXPECT_EQ(broken.Message, "Could not read. | bad member");
    // Otherwise the envelope's message comes first.
    EXPECT_EQ(NetGate::DescribeFailure(Answer(500)), "status 500");
}

// Several server types fold into one block, for example both a purged user and a deleted player
// become AccountGone. Matching does no trimming and no case folding, so a trailing space is enough
// to fall through to None.
TEST(NetGateClassify, MapBlockIsExactAndCaseSensitive) {
    EXPECT_EQ(NetGate::MapBlock("SESSION_ID_MISSING"), NetBlock::Session);
    EXPECT_EQ(NetGate::MapBlock("UNAUTHORIZED"), NetBlock::Session);
    EXPECT_EQ(NetGate::MapBlock("USER_ALREADY_PURGED"), NetBlock::AccountGone);
    EXPECT_EQ(NetGate::MapBlock("PLAYER_ALREADY_DELETED"), NetBlock::AccountGone);
    EXPECT_EQ(NetGate::MapBlock("USER_INACTIVE"), NetBlock::InactivePending);
    EXPECT_EQ(NetGate::MapBlock("AUTH_STALE_CLIENT_TIMESTAMP"), NetBlock::ClockSkew);
    EXPECT_EQ(NetGate::MapBlock("session_invalid"), NetBlock::None);
    EXPECT_EQ(NetGate::MapBlock("SESSION_INVALID "), NetBlock::None);
    EXPECT_EQ(NetGate::MapBlock(""), NetBlock::None);
}

// Zero stands for no known purge time. A missing member, a value that is not a number, an empty or
// malformed body, an unset body and a null result all end there, and none of them may throw.
TEST(NetGateClassify, PurgeTimeFromTheErrorBody) {
    const std::pair<std::optional<std::string>, int64_t> cases[] = {
        {R"({"purgeSchedule":{"scheduledAt":1768000000}})", 1768000000},
        {R"({"other":1})", 0},
        {R"({"purgeSchedule":{"scheduledAt":"soon"}})", 0},
        {"", 0},
        {"not json", 0},
        {std::nullopt, 0},
    };
    for (const auto& [body, expected] : cases) {
        NetCallResult result;
        result.ErrorBody = body;
        EXPECT_EQ(NetGate::PurgeAt(&result), expected) << body.value_or("(none)");
    }
    EXPECT_EQ(NetGate::PurgeAt(nullptr), 0);
}

// The fixture starts in boot mode, so no reconnect follows the re-logins. The trace is 401,
// re-login, 401, re-login, 401, stop: three runs with two re-logins between them, and one
// analytics failure for each run.
TEST_F(NetGateTest, SessionForeverWithRecoveryRunsThreeTimesAndLogsInTwice) {
    ScriptedCall call{{Answer(401, "SESSION_INVALID")}};
    const NetCallResult result = pump.Run(Run(call, NetCallKind::Read));
    EXPECT_EQ(result.Block, NetBlock::Session);
    EXPECT_EQ(call.Hits, 3);
    EXPECT_EQ(backend.Relogins, 2);
    EXPECT_EQ(ports.Analytics.Failures.size(), 3u);

    // With recovery off the first 401 is final. Relogins is a running total over the whole test,
    // so 2 here means that this call added none.
    ScriptedCall without{{Answer(401, "")}};
    const NetCallResult plain = pump.Run(Run(without, NetCallKind::Read, false));
    EXPECT_EQ(plain.Block, NetBlock::Session);
    EXPECT_EQ(without.Hits, 1);
    EXPECT_EQ(backend.Relogins, 2);
}

// A mutation may be repeated here because the enveloped 401 is a definitive reject, so the first
// attempt was not applied. That differs from an Unknown outcome, after which a mutation is never
// repeated.
TEST_F(NetGateTest, AHealedSessionRunsAMutationAgainOnlyForTheSameAccount) {
    ScriptedCall call{{Answer(401, "SESSION_INVALID"), Answer(200)}};
    EXPECT_TRUE(pump.Run(Run(call, NetCallKind::Mutation)).IsSuccess());
    EXPECT_EQ(call.Hits, 2);

    // The re-login landed on another account: the call is not sent for it.
    backend.UidAfterRelogin = 99;
    ScriptedCall other{{Answer(401, "SESSION_INVALID"), Answer(200)}};
    const NetCallResult result = pump.Run(Run(other, NetCallKind::Mutation));
    EXPECT_EQ(result.Block, NetBlock::Session);
    // The second scripted answer is a 200, so sending the call again would have turned the result
    // into a success. One hit and the Session block show that the original failure was handed
    // back.
    EXPECT_EQ(other.Hits, 1);
}

TEST_F(NetGateTest, AFailedReloginReconnectsWhenInteractiveAndRunsAgain) {
    NetGate::EnableInteractive();
    // The only re-login attempt fails, so the gate falls back to the reconnect loop. One
    // successful probe is enough for it to run the mutation again, which is allowed because the
    // 401 was a definitive reject.
    backend.ReloginResults = {false};
    ScriptedCall call{{Answer(401, "SESSION_INVALID"), Answer(200)}};
    EXPECT_TRUE(pump.Run(Run(call, NetCallKind::Mutation)).IsSuccess());
    EXPECT_EQ(call.Hits, 2);
    EXPECT_EQ(backend.Probes, 1);
}

// Boot mode runs first and interactive mode second on the same recorders, so the totals checked
// after the loop also prove that the boot pass left nothing behind.
TEST_F(NetGateTest, MaintenanceOnConcurrentCallsKicksOnceAndNeverInBootMode) {
    for (bool interactive : {false, true}) {
        // The vector is sized up front and never grows, so the references captured by the lambdas
        // below stay valid. It is declared before the tasks and therefore outlives them.
        if (interactive) NetGate::EnableInteractive();
        // Five calls in flight together, all answered with maintenance.
        std::vector<platform::async::CompletionSource<net::ApiResult>> answers(5);
        std::vector<platform::async::Task<NetCallResult>> tasks;
        for (auto& answer : answers) {
            tasks.push_back(NetGate::RunAsync([&answer] { return answer.Task(); }, NetCallKind::Read, false, true, true,
                                              {}, "Concurrent"));
        }
        for (auto& answer : answers) answer.TrySetResult(Answer(503, "SERVER_UNDER_MAINTENANCE"));
        for (auto& task : tasks) {
            const NetCallResult result = pump.Run(std::move(task));
            EXPECT_EQ(result.Block, NetBlock::Maintenance);
            EXPECT_EQ(result.Outcome, NetOutcome::Unknown);
        }
        // The calls return without waiting for the kick, so extra frames are needed for the
        // version gate and the reboot to happen before they are counted.
        pump.RunFor(0.5);
        const int expected = interactive ? 1 : 0;
        EXPECT_EQ(ports.Views.VersionGates.size(), static_cast<size_t>(expected)) << interactive;
        EXPECT_EQ(ports.Reboot.Reboots, expected) << interactive;
        // Maintenance goes straight to the kick and not through the reconnect loop, so no probe is
        // sent in either mode.
        EXPECT_EQ(backend.Probes, 0);
    }
    ASSERT_EQ(ports.Views.VersionGates.size(), 1u);
    EXPECT_EQ(ports.Views.VersionGates[0].first, VersionGateKind::Maintenance);
    EXPECT_EQ(ports.Views.VersionGates[0].second, "SERVER_UNDER_MAINTENANCE");
    // Of the five maintenance answers the first starts the kick and the other four are logged as
    // ignored. Exactly four also means that the boot pass logged none.
    EXPECT_EQ(logs.Count(log::Level::Warning, "[NetGate] 킥 요청 무시 — 이미 진행 중"), 4);
    EXPECT_FALSE(NetGate::Interactive());  // the reboot put the gate back into boot mode
}

TEST_F(NetGateTest, AccountBlocksShowTheBlockedPopupThenReboot) {
    struct Case {
        const char* Type;
        NetBlock Block;
        bool UserId;
    };
    const Case cases[] = {
        {"SESSION_SUPERSEDED", NetBlock::Superseded, true},
        {"USER_BANNED", NetBlock::Banned, true},
        {"USER_ALREADY_PURGED", NetBlock::AccountGone, true},
        {"USER_INACTIVE", NetBlock::InactivePending, true},
    };
    // Keeps each popup open until CloseAll(), so the state before and after closing can be checked
    // apart.
    ports.Views.AutoClose = false;
    int reboots = 0;
    for (const Case& c : cases) {
        // Needed in every round, because the reboot that ended the previous round put the gate
        // back into boot mode, where no popup is shown.
        NetGate::EnableInteractive();
        ScriptedCall call{{Answer(401, c.Type)}};
        // The call finishes while the popup is still open. Callers get their blocked result at
        // once and must not expect the kick to be over by then.
        const NetCallResult result = pump.Run(Run(call, NetCallKind::Mutation));
        EXPECT_EQ(result.Block, c.Block) << c.Type;
        EXPECT_EQ(call.Hits, 1) << c.Type;
        ASSERT_FALSE(ports.Views.Blocked.empty());
        const BlockedPopupRequest& popup = ports.Views.Blocked.back();
        EXPECT_EQ(popup.Reason, NetBlockName(c.Block)) << c.Type;
        EXPECT_EQ(popup.Message, NetGate::BlockMessage(c.Block)) << c.Type;
        EXPECT_EQ(popup.ShowUserId, c.UserId) << c.Type;
        EXPECT_FALSE(popup.ShowRetry) << c.Type;
        EXPECT_EQ(popup.ErrorCode, c.Type);
        // Nothing reboots while the popup is open; closing it leads to the title.
        pump.RunFor(0.2);
        EXPECT_EQ(ports.Reboot.Reboots, reboots) << c.Type;
        ports.Views.CloseAll();
        pump.RunFor(0.2);
        // The pre-increment moves the running total on by one for each case, so both a missing and
        // a doubled reboot would fail here.
        EXPECT_EQ(ports.Reboot.Reboots, ++reboots) << c.Type;
    }
    EXPECT_EQ(ports.Analytics.Popups.size(), 4u);
    EXPECT_EQ(ports.Analytics.Popups[1].Action, "notice_continue");
    EXPECT_EQ(NetGate::BlockMessage(NetBlock::Banned), "이용이 제한된 계정입니다.\n고객센터로 문의해 주세요.");
}

// Clock skew is the one block here that only informs: each run hits the server once, the caller
// gets the block, and neither a re-login loop nor a reboot follows.
TEST_F(NetGateTest, TwoSkewErrorsShowOnePopup) {
    NetGate::EnableInteractive();
    ScriptedCall call{{Answer(401, "HMAC_TIMESTAMP_EXPIRED")}};
    for (int i = 0; i < 2; ++i) {
        const NetCallResult result = pump.Run(Run(call, NetCallKind::Read));
        EXPECT_EQ(result.Block, NetBlock::ClockSkew);
    }
    ASSERT_EQ(ports.Views.OkMessages.size(), 1u);
    EXPECT_EQ(ports.Views.OkMessages[0], NetGate::BlockMessage(NetBlock::ClockSkew));
    EXPECT_EQ(call.Hits, 2);
    EXPECT_EQ(ports.Reboot.Reboots, 0);
    // Once closed, the next skew shows it again.
    ports.Views.CloseAll();
    // Gives the gate a frame to notice that the popup was closed before the next skew arrives.
    pump.Frame();
    (void)pump.Run(Run(call, NetCallKind::Read));
    EXPECT_EQ(ports.Views.OkMessages.size(), 2u);
}

// The waits double from two seconds: 2, 4 and 8, which puts the probes at 2, 6 and 14 seconds
// after the start. Two probes fail, the third succeeds, and only then is the read sent again.
TEST_F(NetGateTest, AReadIsRunAgainAfterTheReconnectWithTheBackoffWaits) {
    NetGate::EnableInteractive();
    backend.ProbeAnswers = {ScriptedGateBackend::Failed(0), ScriptedGateBackend::Failed(502), ScriptedGateBackend::Ok()};
    ScriptedCall call{{Answer(500, "INTERNAL_ERROR"), Answer(200)}};
    const double start = pump.Now();
    EXPECT_TRUE(pump.Run(Run(call, NetCallKind::Read)).IsSuccess());
    EXPECT_EQ(call.Hits, 2);
    ASSERT_EQ(backend.ProbeTimes.size(), 3u);
    EXPECT_NEAR(backend.ProbeTimes[0] - start, 2.0, 0.05);
    EXPECT_NEAR(backend.ProbeTimes[1] - start, 6.0, 0.05);
    EXPECT_NEAR(backend.ProbeTimes[2] - start, 14.0, 0.05);
    const auto& view = ports.Views.View;
    // The panel is shown once for the whole loop and not once per probe, and the last thing the
    // view hears is that it should hide.
    EXPECT_EQ(view.Count("ShowConnecting"), 1);
    EXPECT_EQ(view.Events.back(), "HideImmediate");
    EXPECT_EQ(view.Count("ShowTitleButton"), 0);
}

// The reconnect still runs to its end, so the client is back online, but the caller gets the
// original 500. The server may have applied the mutation before failing, and a second send could
// apply it twice.
TEST_F(NetGateTest, AMutationWithAnUnknownOutcomeIsNeverRunAgain) {
    NetGate::EnableInteractive();
    backend.ProbeAnswers = {ScriptedGateBackend::Failed(0), ScriptedGateBackend::Failed(0), ScriptedGateBackend::Ok()};
    ScriptedCall call{{Answer(500, "INTERNAL_ERROR"), Answer(200)}};
    const NetCallResult result = pump.Run(Run(call, NetCallKind::Mutation));
    EXPECT_EQ(result.Outcome, NetOutcome::Unknown);
    EXPECT_EQ(result.StatusCode, 500);
    EXPECT_EQ(call.Hits, 1);
    EXPECT_EQ(backend.Probes, 3);
}

TEST_F(NetGateTest, AReadThatAlwaysFailsStopsAfterThreeRecoveredReconnects) {
    NetGate::EnableInteractive();
    ScriptedCall call{{Answer(500, "INTERNAL_ERROR")}};
    const NetCallResult result = pump.Run(Run(call, NetCallKind::Read));
    EXPECT_EQ(result.Outcome, NetOutcome::Unknown);
    // Each failed run is followed by one successful reconnect, the last one included, but that
    // last reconnect brings no further run. A limit of 3 would give 4 hits and 4 probes.
    EXPECT_EQ(call.Hits, 1 + NetGate::MaxReadReruns);
    EXPECT_EQ(backend.Probes, 1 + NetGate::MaxReadReruns);
}

TEST_F(NetGateTest, TheAttemptLineAndTitleButtonAndTheButtonsDuringAWait) {
    NetGate::EnableInteractive();
    backend.ProbeAnswers = {ScriptedGateBackend::Failed(0)};
    ScriptedCall call{{Answer(0, "", false)}};
    auto task = Run(call, NetCallKind::Read);
    // The back-off stops growing at 8 seconds, so the probes fall at 2, 6, 14 and 22 seconds. The
    // extra half second leaves the loop inside its fifth wait, with the next probe not due before
    // 30.
    pump.RunFor(2.0 + 4.0 + 8.0 + 8.0 + 0.5);  // four probes
    EXPECT_EQ(backend.Probes, 4);
    EXPECT_TRUE(ports.Views.View.TitleButton);
    EXPECT_EQ(ports.Views.View.TitleButtonAtAttempt, NetGate::TitleButtonFromAttempt);
    EXPECT_EQ(ports.Views.View.Count("SetAttempt:1"), 1);
    // Retry cuts the 8 s wait short.
    ports.Views.View.ClickRetry();
    pump.Frame();
    pump.Frame();
    EXPECT_EQ(backend.Probes, 5);
    // Title ends the loop: the call returns its failure.
    ports.Views.View.ClickTitle();
    const NetCallResult result = pump.Run(std::move(task));
    EXPECT_EQ(result.Outcome, NetOutcome::Unknown);
    EXPECT_EQ(call.Hits, 1);
    EXPECT_EQ(ports.Views.View.State, testsession::RecordingReconnectView::Shown::Hidden);
    EXPECT_FALSE(NetGate::IsReconnecting());
}

// Both reads wait on the same reconnect loop. One second is still inside the first two-second
// wait, so the reset has to end the wait itself and release both callers, with no probe sent and
// no read repeated.
TEST_F(NetGateTest, ARebootDuringAWaitAbortsTheLoopAndItsCallers) {
    NetGate::EnableInteractive();
    ScriptedCall first{{Answer(500)}};
    ScriptedCall second{{Answer(500)}};
    auto a = Run(first, NetCallKind::Read);
    auto b = Run(second, NetCallKind::Read);
    pump.RunFor(1.0);
    EXPECT_TRUE(NetGate::IsReconnecting());
    NetGate::ResetForReboot();
    const NetCallResult ra = pump.Run(std::move(a));
    const NetCallResult rb = pump.Run(std::move(b));
    EXPECT_EQ(ra.Outcome, NetOutcome::Unknown);
    EXPECT_EQ(rb.Outcome, NetOutcome::Unknown);
    EXPECT_EQ(first.Hits + second.Hits, 2);
    EXPECT_EQ(backend.Probes, 0);
    EXPECT_TRUE(logs.Contains("재연결 결과=Aborted"));
}

// The last two probes succeed as requests and end the loop only through their flags. The second
// scripted answer is a 200, so a read that was wrongly repeated would show up as a success.
TEST_F(NetGateTest, TheProbeEndsTheLoopOnMaintenanceAndForceUpdate) {
    NetGate::EnableInteractive();
    struct Case {
        const char* Name;
        GateProbeAnswer Probe;
    };
    GateProbeAnswer underMaintenance = ScriptedGateBackend::Ok();
    underMaintenance.IsUnderMaintenance = true;
    GateProbeAnswer force = ScriptedGateBackend::Ok();
    force.ForceUpdate = true;
    const Case cases[] = {
        {"503 maintenance", ScriptedGateBackend::Failed(503, "SERVER_UNDER_MAINTENANCE")},
        {"flag", underMaintenance},
        {"force", force},
    };
    for (const Case& c : cases) {
        backend.ProbeAnswers = {c.Probe};
        backend.Probes = 0;
        ScriptedCall call{{Answer(500), Answer(200)}};
        const NetCallResult result = pump.Run(Run(call, NetCallKind::Read));
        EXPECT_FALSE(result.IsSuccess()) << c.Name;
        EXPECT_EQ(call.Hits, 1) << c.Name;
        EXPECT_EQ(backend.Probes, 1) << c.Name;
    }
}

// The fraction is clamped to 0 to 1 and adds up to a quarter to each wait. At 0.5 the scale is
// 1.125, giving probes at 2.25 and 6.75 seconds; 7.0 acts as 1 and gives 2.5 and 7.5; -1.0 leaves
// 2 and 6.
TEST_F(NetGateTest, JitterLengthensTheWaitsByAtMostAQuarter) {
    NetGate::EnableInteractive();
    for (double fraction : {0.5, 7.0, -1.0}) {
        ports.Jitter = fraction;
        backend.ProbeTimes.clear();
        backend.ProbeAnswers = {ScriptedGateBackend::Failed(0), ScriptedGateBackend::Ok()};
        ScriptedCall call{{Answer(500), Answer(200)}};
        const double start = pump.Now();
        EXPECT_TRUE(pump.Run(Run(call, NetCallKind::Read)).IsSuccess());
        const double scale = fraction >= 1.0 ? 1.25 : fraction > 0 ? 1.0 + fraction * 0.25 : 1.0;
        ASSERT_EQ(backend.ProbeTimes.size(), 2u);
        EXPECT_NEAR(backend.ProbeTimes[0] - start, 2.0 * scale, 0.05) << fraction;
        EXPECT_NEAR(backend.ProbeTimes[1] - start, 6.0 * scale, 0.05) << fraction;
    }
}

TEST_F(NetGateTest, TwoGuardedCallsShowTheGuardOnceAndHideItAtTheEnd) {
    NetGate::EnableInteractive();
    pump.Frame();
    platform::async::CompletionSource<net::ApiResult> firstAnswer;
    platform::async::CompletionSource<net::ApiResult> secondAnswer;
    auto a = NetGate::RunAsync([&] { return firstAnswer.Task(); }, NetCallKind::Mutation, true, true, true, {}, "A");
    auto b = NetGate::RunAsync([&] { return secondAnswer.Task(); }, NetCallKind::Mutation, true, true, true, {}, "B");
    // No frame has run since the two calls started, so the guard goes up synchronously inside
    // RunAsync. The second call only raises the count.
    EXPECT_EQ(ports.Views.View.Count("ShowGuard"), 1);
    EXPECT_EQ(NetGate::GuardCount(), 2);
    firstAnswer.TrySetResult(Answer(200));
    EXPECT_TRUE(pump.Run(std::move(a)).IsSuccess());
    // One guarded call is still open, so the guard must stay up. It goes down when the count
    // reaches zero, and a rejected call releases its share just like a successful one.
    EXPECT_EQ(ports.Views.View.State, testsession::RecordingReconnectView::Shown::Guard);
    secondAnswer.TrySetResult(Answer(409, "CONFLICT"));
    EXPECT_EQ(pump.Run(std::move(b)).Outcome, NetOutcome::DefinitiveReject);
    EXPECT_EQ(ports.Views.View.State, testsession::RecordingReconnectView::Shown::Hidden);
    EXPECT_EQ(NetGate::GuardCount(), 0);
    // No guard in boot mode.
    NetGate::ResetForReboot();
    ScriptedCall call{{Answer(200)}};
    (void)pump.Run(Run(call, NetCallKind::Read, true, true, {}, true));
    // The count is still the one from the first part, although this call asked for the guard.
    EXPECT_EQ(ports.Views.View.Count("ShowGuard"), 1);
}

TEST_F(NetGateTest, ACancelledTokenOrAKickStopsTheGate) {
    NetGate::EnableInteractive();
    platform::async::CancellationTokenSource source;
    // The token has fired before the call starts, so the 500 must not lead into a reconnect that
    // nobody is waiting for.
    source.Cancel();
    ScriptedCall call{{Answer(500)}};
    EXPECT_EQ(pump.Run(Run(call, NetCallKind::Read, true, true, source.Token())).Outcome, NetOutcome::Unknown);
    EXPECT_EQ(backend.Probes, 0);

    // With the popup left open the kick stays in progress, which is the state the next call has to
    // meet.
    ports.Views.AutoClose = false;
    ScriptedCall banned{{Answer(403, "USER_BANNED")}};
    (void)pump.Run(Run(banned, NetCallKind::Read));
    EXPECT_TRUE(NetGate::IsKickInProgress());
    ScriptedCall during{{Answer(200)}};
    const NetCallResult refused = pump.Run(Run(during, NetCallKind::Mutation));
    // The refusal is definitive because the call never left the client: zero hits and status 0. A
    // caller can therefore treat the mutation as not applied.
    EXPECT_EQ(refused.Outcome, NetOutcome::DefinitiveReject);
    EXPECT_EQ(refused.ErrorType, "KICK_IN_PROGRESS");
    EXPECT_EQ(refused.StatusCode, 0);
    EXPECT_EQ(refused.Kind, ErrorKind::Unavailable);
    EXPECT_EQ(refused.Error, "KICK_IN_PROGRESS");
    EXPECT_EQ(during.Hits, 0);
}

TEST_F(NetGateTest, ACallThatThrowsIsUnknownAndEntersTheReconnect) {
    NetGate::EnableInteractive();
    int hits = 0;
    NetGate::Call throwing = [&]() -> platform::async::Task<net::ApiResult> {
        // Thrown before any task exists, so the gate has to guard the invocation itself and not
        // only the awaiting of its result. The second hit returns normally and ends the read with
        // success.
        if (++hits == 1) throw std::logic_error("no request");
        return platform::async::Task<net::ApiResult>::FromResult(Answer(200));
    };
    auto task = NetGate::RunAsync(throwing, NetCallKind::Read, false, true, true, {}, "Throwing");
    EXPECT_TRUE(pump.Run(std::move(task)).IsSuccess());
    EXPECT_EQ(hits, 2);
    ASSERT_FALSE(ports.Analytics.Failures.empty());
    EXPECT_EQ(ports.Analytics.Failures[0].Caller, "Throwing");
    EXPECT_TRUE(logs.Contains("type=std::logic_error"));
}

TEST_F(NetGateTest, TheTypedFormKeepsTheLastAnswersData) {
    int hits = 0;
    NetGate::CallOf<int> call = [&]() {
        net::ApiResultOf<int> answer;
        // Assigns only the base part of the typed answer, which leaves Value to be set on the next
        // line. The increment happens here, so the first run carries 401 with 10 and the second
        // 200 with 20.
        static_cast<net::ApiResult&>(answer) = Answer(++hits == 1 ? 401 : 200, "SESSION_INVALID");
        answer.Value = hits * 10;
        return platform::async::Task<net::ApiResultOf<int>>::FromResult(answer);
    };
    auto task = NetGate::RunAsync<int>(call, NetCallKind::Read, false, true, false, {}, "Typed");
    const NetCallResultOf<int> result = pump.Run(std::move(task));
    ASSERT_TRUE(result.IsSuccess());
    EXPECT_EQ(result.Value, 20);

    NetGate::CallOf<int> failing = [&]() {
        net::ApiResultOf<int> answer;
        static_cast<net::ApiResult&>(answer) = Answer(409, "CONFLICT");
        // A value that arrives with a rejected answer must not reach the caller; the typed result
        // is left empty so that it cannot be mistaken for data.
        answer.Value = 5;
        return platform::async::Task<net::ApiResultOf<int>>::FromResult(answer);
    };
    auto failed = NetGate::RunAsync<int>(failing, NetCallKind::Read, false, true, false, {}, "Typed");
    EXPECT_FALSE(pump.Run(std::move(failed)).Value.has_value());
}

TEST_F(NetGateTest, AnOutsideMaintenanceNoticeKicksOnlyWhenInteractive) {
    // In boot mode the notice is dropped and not stored. If it were kept, enabling interactive
    // mode would show it and the later count would be 2.
    NetGate::NotifyMaintenance();
    pump.RunFor(0.2);
    EXPECT_TRUE(ports.Views.VersionGates.empty());
    NetGate::EnableInteractive();
    NetGate::NotifyMaintenance();
    pump.RunFor(0.2);
    ASSERT_EQ(ports.Views.VersionGates.size(), 1u);
    EXPECT_EQ(ports.Views.VersionGates[0].first, VersionGateKind::Maintenance);
    EXPECT_EQ(ports.Reboot.Reboots, 1);
}

TEST_F(NetGateTest, AMissingOverlayLeavesTheGateWorking) {
    // Only the first load fails. The gate logs it and carries on, so the overlay must never be a
    // precondition for running or repeating a call.
    ports.Views.FailLoads = 1;
    NetGate::EnableInteractive();
    pump.Frame();
    EXPECT_TRUE(logs.Contains("[NetGate] 재연결 오버레이 로드 실패: Common/UINetReconnect"));
    ScriptedCall call{{Answer(500), Answer(200)}};
    EXPECT_TRUE(pump.Run(Run(call, NetCallKind::Read)).IsSuccess());
    // The reconnect tried the overlay again and showed its panel.
    EXPECT_EQ(ports.Views.Loads, 2);
    EXPECT_EQ(ports.Views.View.Count("ShowConnecting"), 1);
}

}  // namespace
}  // namespace cb::session

namespace cb::session {
namespace {

// What the overlay's objects were told, as the last value of each.
class RecordingWidgets final : public IReconnectOverlayWidgets {
public:
    void SetActive(bool active) override { Active = active; }
    void SetDimAlpha(float alpha) override { Dim = alpha; }
    void SetSpinner(bool shown) override { Spinner = shown; }
    void SetStatus(bool shown) override { Status = shown; }
    void SetButtons(bool shown) override { Buttons = shown; }
    void SetTitleButton(bool shown) override { Title = shown; }
    void SetAttemptLine(bool shown, const std::string& text) override {
        AttemptShown = shown;
        AttemptText = text;
    }
    // Active starts as true so that the hide done by the view's constructor is visible as a
    // change.
    bool Active = true, Spinner = false, Status = false, Buttons = false, Title = false, AttemptShown = false;
    // Starts outside the alpha range, so a Dim of 0 proves that the guard really set it.
    float Dim = -1.0f;
    std::string AttemptText;
};

TEST(ReconnectOverlay, TheGuardShowsItsSpinnerOnlyWhenStillUpAfterHalfASecond) {
    testsession::FramePump pump;
    RecordingWidgets widgets;
    // The second argument is the dim used by the connecting panel; the guard blocks input with a
    // dim of 0 and so stays invisible at first.
    UINetReconnectView view(widgets, 0.6f);
    EXPECT_FALSE(widgets.Active);  // hidden from the start

    view.ShowGuard();
    EXPECT_TRUE(widgets.Active);
    EXPECT_EQ(widgets.Dim, 0.0f);
    EXPECT_FALSE(widgets.Spinner || widgets.Buttons || widgets.Status);
    // The first check falls at 0.4 seconds, before the delay ends, and the second at 0.6, just
    // after it.
    pump.RunFor(0.4);
    EXPECT_FALSE(widgets.Spinner);
    pump.RunFor(0.2);
    EXPECT_TRUE(widgets.Spinner);

    // A guard hidden before the delay never shows it, even when a new guard follows.
    view.HideGuard();
    view.ShowGuard();
    // The guard is hidden at 0.3 seconds, and the next half second runs past the moment its
    // spinner was due. A delay that was not cancelled or checked on waking would switch the
    // spinner on again.
    pump.RunFor(0.3);
    view.HideGuard();
    pump.RunFor(0.5);
    EXPECT_FALSE(widgets.Active);
    EXPECT_FALSE(widgets.Spinner);
}

TEST(ReconnectOverlay, TheConnectingPanelIsNeverReplacedByTheGuard) {
    testsession::FramePump pump;
    RecordingWidgets widgets;
    UINetReconnectView view(widgets, 0.6f);
    view.ShowGuard();
    view.ShowConnecting();
    EXPECT_EQ(widgets.Dim, 0.6f);
    EXPECT_TRUE(widgets.Spinner && widgets.Status && widgets.Buttons);
    EXPECT_FALSE(widgets.Title || widgets.AttemptShown);
    // Guarded calls may start and end while a reconnect is on screen. Neither request may touch
    // the panel, or the end of one call would hide the retry button from the others.
    view.ShowGuard();
    view.HideGuard();
    EXPECT_EQ(view.CurrentState(), UINetReconnectView::State::Connecting);
    EXPECT_TRUE(widgets.Active);

    // The first attempt is not worth a line of text; the counter appears from the second one on.
    view.SetAttempt(1);
    EXPECT_FALSE(widgets.AttemptShown);
    view.SetAttempt(2);
    EXPECT_TRUE(widgets.AttemptShown);
    EXPECT_FALSE(widgets.AttemptText.empty());
    view.ShowTitleButton();
    EXPECT_TRUE(widgets.Title);
    int retries = 0;
    view.OnRetry = [&] { ++retries; };
    view.ClickRetry();
    view.ClickTitle();  // no action set: nothing happens
    EXPECT_EQ(retries, 1);
    // Unlike HideGuard(), this takes the overlay down from the connecting state too.
    view.HideImmediate();
    EXPECT_FALSE(widgets.Active);
}

}  // namespace
}  // namespace cb::session
