/*
 * Settles a hero's death: HandleDefeat reads three facts from the host, looks the route up in a
 * table, then returns, ends the run through GiveUp, or starts OfferAsync without waiting for it.
 * OfferAsync turns the answer into ReviveAndResumeAsync or GiveUp. resolvingDeath_ spans the
 * offer: it is raised before the task starts and lowered first thing in either outcome.
 */
#include "run/rooms/ReviveHandler.h"

#include <algorithm>
#include <cmath>

#include "core/routines/TaskExtensions.h"
#include "platform/async/ExceptionText.h"

namespace cb::run {

namespace {

// All three flags are compared, with no wildcard, so the table needs 2 × 2 × 2 = 8 rows; one more
// flag would double it.
struct DefeatRouteRow {
    bool HasComposition;
    bool ResultStepCurrent;
    bool CanRevive;
    DefeatRoute Route;
};

// Read top to bottom; the first row that matches wins (a missing composition outranks every
// other fact, a shown result outranks the revive).
constexpr DefeatRouteRow DefeatRoutes[] = {
    {false, false, false, DefeatRoute::LeaveToPathSafetyNet},
    {false, false, true, DefeatRoute::LeaveToPathSafetyNet},
    {false, true, false, DefeatRoute::LeaveToPathSafetyNet},
    {false, true, true, DefeatRoute::LeaveToPathSafetyNet},
    {true, true, false, DefeatRoute::Ignore},
    {true, true, true, DefeatRoute::Ignore},
    {true, false, false, DefeatRoute::Fail},
    {true, false, true, DefeatRoute::Offer},
};

struct OfferRouteRow {
    ReviveAnswer Answer;
    OfferRoute Route;
};

constexpr OfferRouteRow OfferRoutes[] = {
    {ReviveAnswer::Revive, OfferRoute::Revive},
    {ReviveAnswer::GiveUp, OfferRoute::Fail},
    {ReviveAnswer::CountdownEnded, OfferRoute::Fail},
};

}  // namespace

DefeatRoute ReviveHandler::RouteDefeat(bool hasComposition, bool resultStepCurrent, bool canRevive) {
    for (const auto& row : DefeatRoutes)
        if (row.HasComposition == hasComposition && row.ResultStepCurrent == resultStepCurrent && row.CanRevive == canRevive)
            return row.Route;
    return DefeatRoute::Fail;
}

OfferRoute ReviveHandler::RouteOfferAnswer(ReviveAnswer answer) {
    for (const auto& row : OfferRoutes)
        if (row.Answer == answer) return row.Route;
    return OfferRoute::Fail;
}

int32_t ReviveHandler::ReviveHp(float maxHp, float percent) {
    const float base = static_cast<float>(static_cast<int32_t>(maxHp));
    // For 65.9 max HP at 50 percent: 65 × 50 × 0.01 = 32.5, which rounds to the even 32.
    const float hp = base * percent * 0.01f;
    // 1 max HP at 50 percent gives 0.5, which rounds to 0; the floor lifts it to 1.
    return std::max<int32_t>(1, static_cast<int32_t>(std::nearbyint(hp)));
}

bool ReviveHandler::CanRevive() const {
    return host_.HasRunData() && !host_.ReviveUsed();
}

float ReviveHandler::CountdownSeconds() const {
    return host_.ConfigFloat(CONFIG_COUNTDOWN_SECONDS, DefaultCountdownSeconds);
}

void ReviveHandler::HandleDefeat() {
    const DefeatRoute route = RouteDefeat(host_.HasComposition(), host_.IsResultStepCurrent(), CanRevive());
    if (route == DefeatRoute::LeaveToPathSafetyNet) {
        host_.LogError("[ReviveHandler] 시퀀스 미초기화 상태의 사망 — 복원 세이브 손상 의심(PlayerHp<1). Path 백스톱에 위임");
        return;
    }
    if (route == DefeatRoute::Ignore) return;

    host_.NotifyDefeat();
    host_.PlaySfx(DEATH_SFX);
    // Written on the Fail and Offer routes alone; the two early returns above leave the earlier
    // value.
    nonCombatDeath_ = !host_.IsBattleStepCurrent();
    if (nonCombatDeath_) host_.AbortEventRoomForDeath();

    // OfferAsync uses offer_ unchecked, so a missing offer has to turn off here.
    if (route == DefeatRoute::Fail || !offer_) {
        GiveUp();
        return;
    }
    // Raised before the task starts: if the offer settled at once, raising it afterwards would
    // leave it stuck at true.
    resolvingDeath_ = true;
    core::TaskExtensions::FireAndLog(OfferAsync(), "HandleDefeat", __FILE__, __LINE__);
}

platform::async::Task<void> ReviveHandler::OfferAsync() {
    ReviveAnswer answer = ReviveAnswer::GiveUp;
    try {
        answer = co_await offer_->OfferAsync(CountdownSeconds(), {});
    } catch (...) {
        // An offer that fails still settles the death: the run ends rather than waits forever.
        host_.LogError("[ReviveHandler] revive offer failed; the run ends in failure: " +
                       platform::async::DescribeException(std::current_exception()));
        answer = ReviveAnswer::GiveUp;
    }
    // Outside the try block, so an error in the revive itself is not taken for a failed offer.
    if (RouteOfferAnswer(answer) == OfferRoute::Revive)
        co_await ReviveAndResumeAsync();
    else
        GiveUp();
}

void ReviveHandler::GiveUp() {
    resolvingDeath_ = false;
    core::TaskExtensions::FireAndLog(ProceedDefeatAsync(), "GiveUp", __FILE__, __LINE__);
}

// The battle's end is delivered before the result state changes; two false arguments mean neither
// success nor quit, so a defeat.
platform::async::Task<void> ReviveHandler::ProceedDefeatAsync() {
    co_await host_.FireDeferredBattleEnd();
    host_.ChangeResultState(false, false);
}

platform::async::Task<void> ReviveHandler::ReviveAndResumeAsync() {
    resolvingDeath_ = false;
    // Spent before the first await, so a second death during the revive cannot be offered another
    // one.
    if (host_.HasRunData()) host_.MarkReviveUsed();
    host_.ReportRevived();
    co_await host_.RevivePlayerAsync(ReviveHp(host_.HeroMaxHp(), host_.ConfigFloat(CONFIG_HP_PERCENT, DefaultHpPercent)));
    if (host_.IsBattleStepCurrent())
        host_.ResumeBattleAfterRevive();
    else
        host_.ResumeEventRoomAfterRevive();
}

}  // namespace cb::run
