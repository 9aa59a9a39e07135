/*
 * Decides how a revive prompt ends and lets a fixed policy answer it. In ReviveCountdown the end
 * of the time, giving up and a rewarded ad all lead to Resolve, behind a check of resolved_, so
 * the first answer stays. PolicyReviveOffer drives a new countdown for each offer and returns its
 * answer.
 */
#include "run/rooms/IReviveOffer.h"

#include <cmath>

namespace cb::run {

std::string_view ToString(ReviveAnswer answer) {
    switch (answer) {
        case ReviveAnswer::Revive: return "revive";
        case ReviveAnswer::GiveUp: return "give_up";
        case ReviveAnswer::CountdownEnded: return "countdown_ended";
    }
    return "give_up";
}

// NaN, infinity and negative times become 0. The prompt still starts unresolved: it is the first
// Tick, even one of 0 seconds, that ends it.
ReviveCountdown::ReviveCountdown(float seconds) : remain_(std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f) {}

void ReviveCountdown::Resolve(ReviveAnswer answer) {
    counting_ = false;
    resolved_ = true;
    answer_ = answer;
}

void ReviveCountdown::Tick(float unscaledSeconds) {
    if (!counting_ || resolved_) return;
    remain_ -= unscaledSeconds;
    if (remain_ <= 0.0f) {
        remain_ = 0.0f;
        Resolve(ReviveAnswer::CountdownEnded);
    }
}

void ReviveCountdown::GiveUp() {
    if (!resolved_) Resolve(ReviveAnswer::GiveUp);
}

bool ReviveCountdown::BeginAd() {
    if (resolved_) return false;
    counting_ = false;
    return true;
}

void ReviveCountdown::EndAd(AdWatch watch) {
    if (resolved_) return;
    if (watch == AdWatch::Rewarded)
        Resolve(ReviveAnswer::Revive);
    else
        counting_ = true;
}

// 2.1 seconds left show as 3, so 0 appears only when no time is left.
int32_t ReviveCountdown::ShownSeconds() const { return static_cast<int32_t>(std::ceil(remain_)); }

platform::async::Task<ReviveAnswer> PolicyReviveOffer::OfferAsync(float countdownSeconds, platform::async::CancellationToken ct) {
    ++offers_;
    ReviveCountdown countdown(countdownSeconds);
    switch (policy_) {
        case Policy::GiveUp: countdown.GiveUp(); break;
        case Policy::Revive:
            if (countdown.BeginAd()) {
                ++adsAsked_;
                countdown.EndAd(AdWatch::Rewarded);
            }
            break;
        case Policy::Unavailable:
            if (countdown.BeginAd()) {
                ++adsAsked_;
                countdown.EndAd(AdWatch::Unavailable);
            }
            // Nobody presses anything more: the countdown runs out, frame by frame.
            while (!countdown.Resolved() && !ct.IsCancellationRequested()) countdown.Tick(FrameSeconds);
            break;
    }
    // A cancellation during the countdown loop can leave the prompt unresolved, which is answered
    // as giving up.
    co_return countdown.Resolved() ? countdown.Answer() : ReviveAnswer::GiveUp;
}

}  // namespace cb::run
