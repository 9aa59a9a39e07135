#pragma once
// The hero's death in a run: either the run's one revive is offered (IReviveOffer) or the run
// ends in failure. The routing is a table over what the run looks like at the moment of death
// (RouteDefeat) and over the offer's answer (RouteOfferAnswer), so the rules read in one place:
// one revive per run; a spent revive, a give-up or a countdown run out (no ad) fail the run; a
// revive brings the hero back with a share of the max HP and resumes the battle or the held-back
// event room.
//
// The handler keeps no references to the run beyond its host (IReviveHost), asked at the moment
// of use. Main thread only.

#include <cstdint>
#include <string_view>

#include "platform/async/Task.h"
#include "run/rooms/IReviveOffer.h"

namespace cb::run {

// What the revive flow reaches in the run when a death happens.
class IReviveHost {
public:
    virtual ~IReviveHost() = default;
    // The step machine has its composition.
    virtual bool HasComposition() const = 0;
    virtual bool IsResultStepCurrent() const = 0;
    // The current step is a battle step (or derived from one).
    virtual bool IsBattleStepCurrent() const = 0;
    // The battle facade records the defeat; a running loop stops.
    virtual void NotifyDefeat() = 0;
    virtual void PlaySfx(std::string_view key) = 0;
    // Holds back an open event room's completion and aborts its panel (nothing without one).
    virtual void AbortEventRoomForDeath() = 0;
    // The run data exists and is initialised.
    virtual bool HasRunData() const = 0;
    // Whether the run's one revive is spent (the run data keeps it).
    virtual bool ReviveUsed() const = 0;
    virtual void MarkReviveUsed() = 0;
    // A configuration number, or defaultValue when the key is missing or not a number.
    virtual float ConfigFloat(std::string_view key, float defaultValue) const = 0;
    // Completes once a running battle loop's end has been delivered (at once without a loop).
    virtual platform::async::Task<void> FireDeferredBattleEnd() = 0;
    virtual void ChangeResultState(bool isSuccess, bool isQuit) = 0;
    virtual float HeroMaxHp() const = 0;
    // Brings the hero back with hp: resurrect, idle state, bars, buff effects, the cards'
    // revive hooks and the revive effect.
    virtual platform::async::Task<void> RevivePlayerAsync(int32_t hp) = 0;
    virtual void ResumeBattleAfterRevive() = 0;
    // Runs an event room's held-back completion (nothing without one).
    virtual void ResumeEventRoomAfterRevive() = 0;
    virtual void ReportRevived() = 0;
    virtual void LogError(std::string_view message) = 0;
};

// What a death leads to.
enum class DefeatRoute : int32_t {
    // No composition yet (a damaged restore): the path step's safety net ends the run.
    LeaveToPathSafetyNet = 0,
    // The run already shows its result: nothing changes.
    Ignore = 1,
    // The revive is spent or the run data is missing: failure at once, without an offer.
    Fail = 2,
    // The revive is still there: it is offered.
    Offer = 3,
};

// What the offer's answer leads to.
enum class OfferRoute : int32_t { Revive = 0, Fail = 1 };

class ReviveHandler {
public:
    static constexpr const char* CONFIG_HP_PERCENT = "Revive_HpPercent";
    static constexpr const char* CONFIG_COUNTDOWN_SECONDS = "Revive_CountdownSeconds";
    static constexpr const char* POPUP_KEY = "UITryAgain";
    static constexpr const char* DEATH_SFX = "sfx_hero_death";
    static constexpr float DefaultHpPercent = 50.0f;
    static constexpr float DefaultCountdownSeconds = 10.0f;

    // offer may be none: a death with the revive unused then fails the run (no way to offer).
    ReviveHandler(IReviveHost& host, IReviveOffer* offer) : host_(host), offer_(offer) {}

    static DefeatRoute RouteDefeat(bool hasComposition, bool resultStepCurrent, bool canRevive);
    static OfferRoute RouteOfferAnswer(ReviveAnswer answer);
    // maxHp truncated to an integer, times percent, times 0.01 (32-bit products), rounded half
    // to even, at least 1.
    static int32_t ReviveHp(float maxHp, float percent);

    // The run data exists, is initialised and its revive is unused.
    bool CanRevive() const;
    float CountdownSeconds() const;
    bool IsResolvingDeath() const { return resolvingDeath_; }
    bool IsNonCombatDeath() const { return nonCombatDeath_; }
    void SetNonCombatDeath(bool value) { nonCombatDeath_ = value; }

    void HandleDefeat();
    void GiveUp();
    platform::async::Task<void> ReviveAndResumeAsync();

private:
    platform::async::Task<void> OfferAsync();
    platform::async::Task<void> ProceedDefeatAsync();

    IReviveHost& host_;
    IReviveOffer* offer_;
    bool resolvingDeath_ = false;
    bool nonCombatDeath_ = false;
};

}  // namespace cb::run
