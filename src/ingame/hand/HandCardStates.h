#pragma once
// The mode machine of one hand card on screen: Origin (resting in the hand, maybe pressed), View
// (lifted and enlarged after a long press) and Use (following the pointer, to be released above
// the use line). A press becomes a drag after 22 pixels of travel within 60 degrees of straight
// up, a preview after a hold of 0.3 seconds, and is abandoned (left to the hand) when it travels
// sideways or down first. A release in View or Use plays the card when the pointer is strictly
// above the use line and returns it to the hand otherwise; a release in Origin never plays.
//
// Every mode change goes through HandCardControl::ChangeState, which tells the headless hand
// card (and through it the card table) first, so the rules stay where the headless battle has
// them.

#include <cstdint>

#include "domain/context/CardZoneEnums.h"

namespace cb::ingame {

class HandCardControl;

class HandCardState {
public:
    virtual ~HandCardState() = default;
    virtual domain::HandCardMode Mode() const = 0;
    virtual void OnEnter(HandCardControl& card) = 0;
    virtual void OnExit(HandCardControl& card) = 0;
    // Every frame while the card is interactable; dt in game seconds.
    virtual void OnUpdate(HandCardControl& card, float dt) = 0;
    virtual void OnPointerDown(HandCardControl& /*card*/) {}
    // In the frame the pointer that pressed the card is released.
    virtual void OnInputPtrUp(HandCardControl& /*card*/) {}

protected:
    // The release of View and Use: back to Origin, played when above the use line.
    static void HandlePtrUp(HandCardControl& card);
};

class HandCardStateOrigin final : public HandCardState {
public:
    static constexpr float LONG_PRESS_DURATION = 0.3f;
    static constexpr float DEAD_ZONE_PIXELS = 22.0f;
    static constexpr float USE_ANGLE_TAN = 1.732f;
    static constexpr float PRESS_SCALE = 1.05f;
    static constexpr float PRESS_LIFT_Y = 12.0f;
    static constexpr float PRESS_IN_DURATION = 0.06f;
    static constexpr float PRESS_OUT_DURATION = 0.1f;

    domain::HandCardMode Mode() const override { return domain::HandCardMode::Origin; }
    void OnEnter(HandCardControl& card) override;
    void OnExit(HandCardControl& card) override;
    void OnUpdate(HandCardControl& card, float dt) override;
    void OnPointerDown(HandCardControl& card) override;
    void OnInputPtrUp(HandCardControl& card) override;

    // The long-press gauge runs: its progress 0..1, or none.
    bool GaugeRunning() const { return gaugeRunning_; }
    float GaugeProgress() const { return gaugeRunning_ ? gaugeElapsed_ / LONG_PRESS_DURATION : 0.0f; }
    bool Pressed() const { return pressed_; }

private:
    void ApplyPress(HandCardControl& card);
    void ReleasePress(HandCardControl& card);
    void KillGauge() { gaugeRunning_ = false; }

    bool gaugeRunning_ = false;
    float gaugeElapsed_ = 0.0f;
    bool pressed_ = false;
};

class HandCardStateView final : public HandCardState {
public:
    static constexpr float PHASE1_DURATION = 0.05f;
    static constexpr float PHASE1_SCALE = 1.2f;
    static constexpr float PHASE1_LIFT_Y = 50.0f;
    static constexpr float PHASE2_DURATION = 0.02f;

    domain::HandCardMode Mode() const override { return domain::HandCardMode::View; }
    void OnEnter(HandCardControl& card) override;
    void OnExit(HandCardControl& card) override;
    void OnUpdate(HandCardControl& card, float dt) override;
    void OnInputPtrUp(HandCardControl& card) override { HandlePtrUp(card); }

private:
    float elapsed_ = 0.0f;
    bool secondPhase_ = false;
};

class HandCardStateUse final : public HandCardState {
public:
    // World units of horizontal travel in one frame below which neighbours are not bumped.
    static constexpr float BUMP_VEL_THRESHOLD = 2.0f;
    // The follow's time scale: the card closes 1 - e^(-5 dt / UseModeDuration) of its gap a frame.
    static constexpr float UseModeDuration = 0.1f;

    domain::HandCardMode Mode() const override { return domain::HandCardMode::Use; }
    void OnEnter(HandCardControl& card) override;
    void OnExit(HandCardControl& card) override;
    void OnUpdate(HandCardControl& card, float dt) override;
    void OnInputPtrUp(HandCardControl& card) override { HandlePtrUp(card); }
};

class HandCardStateHandler {
public:
    // Exits the current state (also when it is the same mode) and enters the one of the mode.
    void ChangeState(HandCardControl& card, domain::HandCardMode mode);
    HandCardState& Resolve(domain::HandCardMode mode);
    HandCardState* CurrentState() const { return current_; }
    // Forget the current state without running its exit (the card was unbound).
    void Reset() { current_ = nullptr; }

    void OnUpdate(HandCardControl& card, float dt) {
        if (current_) current_->OnUpdate(card, dt);
    }
    void OnPointerDown(HandCardControl& card) {
        if (current_) current_->OnPointerDown(card);
    }
    void OnInputPtrUp(HandCardControl& card) {
        if (current_) current_->OnInputPtrUp(card);
    }
    const HandCardStateOrigin& Origin() const { return origin_; }

private:
    HandCardStateOrigin origin_;
    HandCardStateView view_;
    HandCardStateUse use_;
    HandCardState* current_ = nullptr;
};

}  // namespace cb::ingame
