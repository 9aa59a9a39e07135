// The death routing, the revive HP share, the countdown's single outcome and the bot's policies.

#include "run/rooms/ReviveHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/CompletionSource.h"

namespace cb::run {
namespace {

// Stands in for the game around the handler. The public fields answer its questions, and the
// actions are written to calls in the order they arrive, so a test can compare a whole death
// sequence at once.
class FakeHost final : public IReviveHost {
public:
    bool HasComposition() const override { return composition; }
    bool IsResultStepCurrent() const override { return resultCurrent; }
    bool IsBattleStepCurrent() const override { return battleCurrent; }
    void NotifyDefeat() override { calls.push_back("notify"); }
    void PlaySfx(std::string_view key) override { calls.push_back("sfx " + std::string(key)); }
    void AbortEventRoomForDeath() override { calls.push_back("abort event"); }
    bool HasRunData() const override { return runData; }
    bool ReviveUsed() const override { return reviveUsed; }
    // Sets the flag without adding to calls. Its place in the order is seen through the "(marked)"
    // suffix that RevivePlayerAsync writes.
    void MarkReviveUsed() override { reviveUsed = true; }
    float ConfigFloat(std::string_view key, float fallback) const override {
        // Only the HP share can be overridden, and only when a test sets it. Other keys get the
        // handler's own fallback, which gives 36 HP for the default 73.
        if (key == ReviveHandler::CONFIG_HP_PERCENT && hpPercent) return *hpPercent;
        return fallback;
    }
    platform::async::Task<void> FireDeferredBattleEnd() override {
        calls.push_back("battle end");
        // The task stays open until the test calls SetResult on battleEnd, which lets a test look
        // at the state between the battle end and the result screen.
        return battleEnd.Task();
    }
    void ChangeResultState(bool isSuccess, bool isQuit) override {
        calls.push_back(std::string("result ") + (isSuccess ? "success" : "fail") + (isQuit ? " quit" : ""));
    }
    float HeroMaxHp() const override { return maxHp; }
    platform::async::Task<void> RevivePlayerAsync(int32_t hp) override {
        // The suffix records whether the revive was already marked as used at this moment. Marking
        // it afterwards would drop the suffix and fail the expected sequence.
        calls.push_back("revive " + std::to_string(hp) + (reviveUsed ? " (marked)" : ""));
        co_return;
    }
    void ResumeBattleAfterRevive() override { calls.push_back("resume battle"); }
    void ResumeEventRoomAfterRevive() override { calls.push_back("resume event"); }
    void ReportRevived() override { calls.push_back("telemetry"); }
    void LogError(std::string_view message) override { errors.emplace_back(message); }

    // The defaults describe a first death in a running battle, so each test changes only what
    // makes its case different.
    bool composition = true;
    bool resultCurrent = false;
    bool battleCurrent = true;
    bool runData = true;
    bool reviveUsed = false;
    std::optional<float> hpPercent;
    float maxHp = 73.0f;
    platform::async::CompletionSource<void> battleEnd;
    std::vector<std::string> calls;
    std::vector<std::string> errors;
};

class ThrowingOffer final : public IReviveOffer {
public:
    platform::async::Task<ReviveAnswer> OfferAsync(float, platform::async::CancellationToken) override {
        throw std::runtime_error("popup missing");
        // Never reached, but it makes the function a coroutine. The exception is then raised in
        // the coroutine body and goes through the task's promise instead of leaving a plain call.
        co_return ReviveAnswer::Revive;
    }
};

TEST(ReviveRouting, DefeatTableCoversEveryCombination) {
    struct Case {
        bool composition, result, canRevive;
        DefeatRoute route;
    };
    // The conditions rank in this order: without a composition the result flag makes no
    // difference, with a result on screen the revive makes no difference, and only after both does
    // canRevive choose between Offer and Fail.
    const Case cases[] = {
        {false, false, true, DefeatRoute::LeaveToPathSafetyNet}, {false, true, true, DefeatRoute::LeaveToPathSafetyNet},
        {true, true, true, DefeatRoute::Ignore},                  {true, true, false, DefeatRoute::Ignore},
        {true, false, false, DefeatRoute::Fail},                  {true, false, true, DefeatRoute::Offer},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReviveHandler::RouteDefeat(c.composition, c.result, c.canRevive), c.route)
            << c.composition << c.result << c.canRevive;
    EXPECT_EQ(ReviveHandler::RouteOfferAnswer(ReviveAnswer::Revive), OfferRoute::Revive);
    EXPECT_EQ(ReviveHandler::RouteOfferAnswer(ReviveAnswer::GiveUp), OfferRoute::Fail);
    EXPECT_EQ(ReviveHandler::RouteOfferAnswer(ReviveAnswer::CountdownEnded), OfferRoute::Fail);
}

TEST(ReviveRouting, HpShareTruncatesMultipliesAndRoundsHalfToEven) {
    struct Case {
        float maxHp, percent;
        int32_t hp;
    };
    // Max HP is cut to a whole number first, then the share is rounded half to even, with 1 as the
    // lowest result. So 73 gives 36.5 and then 36, 75 gives 37.5 and then 38, and 1 gives 0.5,
    // which is raised to 1. Without the first cut, 73.9 would give 36.95 and so 37. A share of 250
    // is not capped at max HP: 10 becomes 25.
    const Case cases[] = {{73, 50, 36}, {75, 50, 38}, {1, 50, 1}, {0, 50, 1}, {73.9f, 50, 36}, {200, 30, 60}, {10, 250, 25}};
    for (const auto& c : cases) EXPECT_EQ(ReviveHandler::ReviveHp(c.maxHp, c.percent), c.hp) << c.maxHp << " " << c.percent;
}

TEST(ReviveCountdown, ShowsWholeSecondsRoundedUpAndGivesUpAtZero) {
    ReviveCountdown countdown(ReviveHandler::DefaultCountdownSeconds);
    EXPECT_EQ(countdown.ShownSeconds(), 10);
    countdown.Tick(0.8f);
    EXPECT_EQ(countdown.ShownSeconds(), 10);  // 9.2 left
    countdown.Tick(8.8f);
    EXPECT_EQ(countdown.ShownSeconds(), 1);  // 0.4 left
    EXPECT_FALSE(countdown.Resolved());
    countdown.Tick(0.4f);
    EXPECT_TRUE(countdown.Resolved());
    EXPECT_EQ(countdown.Answer(), ReviveAnswer::CountdownEnded);
    // An exact comparison: an ended countdown reports zero, with no small remainder and no
    // negative time.
    EXPECT_EQ(countdown.Remaining(), 0.0f);
}

TEST(ReviveCountdown, AdPausesAndASkippedAdResumesFromTheTimeLeft) {
    ReviveCountdown countdown(10.0f);
    countdown.Tick(3.0f);
    ASSERT_TRUE(countdown.BeginAd());
    countdown.Tick(5.0f);  // the ad plays: no time passes on the countdown
    EXPECT_FLOAT_EQ(countdown.Remaining(), 7.0f);
    countdown.EndAd(AdWatch::Skipped);
    EXPECT_TRUE(countdown.Counting());
    countdown.Tick(1.0f);
    EXPECT_FLOAT_EQ(countdown.Remaining(), 6.0f);
    // No second BeginAd precedes this report; a rewarded ad settles the countdown as Revive even
    // while it is counting.
    countdown.EndAd(AdWatch::Rewarded);
    EXPECT_EQ(countdown.Answer(), ReviveAnswer::Revive);
}

TEST(ReviveCountdown, FirstOutcomeWinsAndBadTimesCountAsNone) {
    ReviveCountdown countdown(10.0f);
    countdown.GiveUp();
    // Neither a late reward nor running out of time may replace the answer already given.
    countdown.EndAd(AdWatch::Rewarded);
    countdown.Tick(20.0f);
    EXPECT_FALSE(countdown.BeginAd());
    EXPECT_EQ(countdown.Answer(), ReviveAnswer::GiveUp);

    // These start values are treated as zero seconds, so the first tick ends the countdown. Taken
    // as they are, NaN and infinity would never count down to zero.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), -3.0f, std::numeric_limits<float>::infinity()}) {
        ReviveCountdown odd(bad);
        EXPECT_EQ(odd.ShownSeconds(), 0);
        odd.Tick(0.1f);
        EXPECT_EQ(odd.Answer(), ReviveAnswer::CountdownEnded) << bad;
    }
}

TEST(PolicyReviveOffer, EachPolicyGivesItsAnswer) {
    struct Case {
        PolicyReviveOffer::Policy policy;
        ReviveAnswer answer;
        int32_t ads;
    };
    // Unavailable does ask for an ad and, getting none, ends like a countdown that ran out. GiveUp
    // never asks.
    const Case cases[] = {{PolicyReviveOffer::Policy::Revive, ReviveAnswer::Revive, 1},
                          {PolicyReviveOffer::Policy::GiveUp, ReviveAnswer::GiveUp, 0},
                          {PolicyReviveOffer::Policy::Unavailable, ReviveAnswer::CountdownEnded, 1}};
    for (const auto& c : cases) {
        PolicyReviveOffer offer(c.policy);
        auto task = offer.OfferAsync(10.0f, {});
        ASSERT_TRUE(task.IsCompleted());
        EXPECT_EQ(task.Result(), c.answer);
        EXPECT_EQ(offer.AdsAsked(), c.ads);
    }
}

TEST(ReviveHandler, FirstDeathInBattleRevivesWithTheShareAndResumesTheBattle) {
    FakeHost host;
    PolicyReviveOffer offer(PolicyReviveOffer::Policy::Revive);
    ReviveHandler handler(host, &offer);
    ASSERT_TRUE(handler.CanRevive());
    // The offer and the host's revive finish without waiting, so the whole sequence is over when
    // this call returns.
    handler.HandleDefeat();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"notify", "sfx sfx_hero_death", "telemetry", "revive 36 (marked)", "resume battle"}));
    EXPECT_FALSE(handler.IsResolvingDeath());
    EXPECT_FALSE(handler.IsNonCombatDeath());
    EXPECT_FALSE(handler.CanRevive());

    // The second death of the run fails it without an offer, once the battle end is delivered.
    host.calls.clear();
    handler.HandleDefeat();
    EXPECT_EQ(offer.Offers(), 1);
    // The result is not requested yet: the handler is waiting for the battle end, which the host
    // still holds open.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"notify", "sfx sfx_hero_death", "battle end"}));
    // Completing the task resumes the handler within this call, so the next line already sees the
    // result.
    host.battleEnd.SetResult();
    EXPECT_EQ(host.calls.back(), "result fail");
}

TEST(ReviveHandler, DeathOutsideBattleHoldsTheEventRoomAndResumesItAfterRevive) {
    FakeHost host;
    host.battleCurrent = false;
    host.hpPercent = 30.0f;
    host.maxHp = 200.0f;
    PolicyReviveOffer offer(PolicyReviveOffer::Policy::Revive);
    ReviveHandler handler(host, &offer);
    handler.HandleDefeat();
    // The flag stays set after the revive, unlike the resolving flag, which is cleared once a
    // death in battle is handled.
    EXPECT_TRUE(handler.IsNonCombatDeath());
    // The event room is stopped before the offer is settled, and 30 percent of 200 gives 60 HP.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"notify", "sfx sfx_hero_death", "abort event", "telemetry", "revive 60 (marked)",
                                                    "resume event"}));
}

TEST(ReviveHandler, GiveUpNoAdFailedOfferAndMissingOfferEndTheRunInFailure) {
    PolicyReviveOffer giveUp(PolicyReviveOffer::Policy::GiveUp);
    PolicyReviveOffer noAd(PolicyReviveOffer::Policy::Unavailable);
    ThrowingOffer throwing;
    IReviveOffer* offers[] = {&giveUp, &noAd, &throwing, nullptr};
    for (IReviveOffer* offer : offers) {
        FakeHost host;
        // Completed in advance, so that each failure runs through to the result without stopping
        // at the battle end.
        host.battleEnd.SetResult();
        ReviveHandler handler(host, offer);
        handler.HandleDefeat();
        EXPECT_EQ(host.calls.back(), "result fail");
        EXPECT_FALSE(host.reviveUsed);  // the revive was not spent
        EXPECT_FALSE(handler.IsResolvingDeath());
        // Only the offer that throws is an error. A missing offer fails the run without logging
        // one.
        EXPECT_EQ(host.errors.size(), offer == &throwing ? 1u : 0u);
    }
}

TEST(ReviveHandler, DeathAfterTheResultOrBeforeTheCompositionChangesNothing) {
    FakeHost shown;
    shown.resultCurrent = true;
    PolicyReviveOffer offer(PolicyReviveOffer::Policy::Revive);
    ReviveHandler afterResult(shown, &offer);
    afterResult.HandleDefeat();
    // Not even the defeat notice or the death sound may come once the result is showing.
    EXPECT_TRUE(shown.calls.empty());
    EXPECT_TRUE(shown.errors.empty());

    FakeHost early;
    early.composition = false;
    ReviveHandler beforeComposition(early, &offer);
    beforeComposition.HandleDefeat();
    EXPECT_TRUE(early.calls.empty());
    ASSERT_EQ(early.errors.size(), 1u);
    EXPECT_NE(early.errors[0].find("Path"), std::string::npos);
    // Both handlers share this offer, so zero covers the two cases together.
    EXPECT_EQ(offer.Offers(), 0);
}

TEST(ReviveHandler, NoRunDataMeansNoRevive) {
    FakeHost host;
    host.runData = false;
    host.battleEnd.SetResult();
    PolicyReviveOffer offer(PolicyReviveOffer::Policy::Revive);
    ReviveHandler handler(host, &offer);
    EXPECT_FALSE(handler.CanRevive());
    handler.HandleDefeat();
    // The run fails directly, although the policy would have accepted a revive.
    EXPECT_EQ(offer.Offers(), 0);
    EXPECT_EQ(host.calls.back(), "result fail");
}

}  // namespace
}  // namespace cb::run
