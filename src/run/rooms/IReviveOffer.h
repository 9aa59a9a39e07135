#pragma once
// The revive offer as the run reaches it: the popup that counts down while the player chooses
// between a revive paid by a rewarded ad and giving up. The popup's rules live in
// ReviveCountdown so a bot and the screen consume the same model.

#include <cstdint>
#include <string_view>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::run {

enum class ReviveAnswer : int32_t {
    // A rewarded ad was watched to its end.
    Revive = 0,
    GiveUp = 1,
    // The countdown reached zero.
    CountdownEnded = 2,
};
std::string_view ToString(ReviveAnswer answer);

// What the rewarded-ad stand-in answers.
enum class AdWatch : int32_t { Rewarded = 0, Skipped = 1, Unavailable = 2 };

class IReviveOffer {
public:
    virtual ~IReviveOffer() = default;
    // Completes once with the player's choice; the countdown starts from countdownSeconds.
    virtual platform::async::Task<ReviveAnswer> OfferAsync(float countdownSeconds, platform::async::CancellationToken ct) = 0;
};

// The popup's rules: a countdown in unscaled seconds, paused while an ad plays, and the first of
// give-up, countdown end and rewarded ad wins; later inputs are ignored.
class ReviveCountdown {
public:
    // A time that is not a positive number counts as none left.
    explicit ReviveCountdown(float seconds);

    // One frame of unscaled time; reaching zero resolves the prompt as CountdownEnded.
    void Tick(float unscaledSeconds);
    void GiveUp();
    // The continue button: the countdown pauses until the ad answers (false when resolved).
    bool BeginAd();
    // The ad's answer: a rewarded ad resolves as Revive; a skipped or unavailable one resumes
    // the countdown from the time that was left.
    void EndAd(AdWatch watch);

    // The whole seconds shown: the time left rounded up.
    int32_t ShownSeconds() const;
    float Remaining() const { return remain_; }
    bool Counting() const { return counting_; }
    bool Resolved() const { return resolved_; }
    ReviveAnswer Answer() const { return answer_; }

private:
    void Resolve(ReviveAnswer answer);

    float remain_;
    bool counting_ = true;
    bool resolved_ = false;
    ReviveAnswer answer_ = ReviveAnswer::GiveUp;
};

// The bot's offer over the ad stand-in, by policy: Revive watches an ad that rewards; GiveUp
// gives up at once; Unavailable asks for an ad that is not there and lets the countdown run out.
class PolicyReviveOffer final : public IReviveOffer {
public:
    enum class Policy : int32_t { Revive = 0, GiveUp = 1, Unavailable = 2 };
    static constexpr float FrameSeconds = 0.1f;

    explicit PolicyReviveOffer(Policy policy) : policy_(policy) {}
    platform::async::Task<ReviveAnswer> OfferAsync(float countdownSeconds, platform::async::CancellationToken ct) override;
    int32_t Offers() const { return offers_; }
    int32_t AdsAsked() const { return adsAsked_; }

private:
    Policy policy_;
    int32_t offers_ = 0;
    int32_t adsAsked_ = 0;
};

}  // namespace cb::run
